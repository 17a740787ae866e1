/*
 * Scores a settings row by splitting the query, title, keywords and page with the same words() and
 * adding up the best-placed match of each query word. Because both sides are folded alike, plain
 * comparisons are enough afterwards.
 */
#include "VantrelCore/Shell/SettingsSearch.hpp"

#include <algorithm>

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::SettingsSearch {

std::vector<std::string> words(std::string_view text) { return Text::foldedWords(text); }

namespace {

// 0 when no word begins with `w`, 1 when one begins with it, 2 when one equals it.
int matchIn(const std::vector<std::string>& list, const std::string& w) {
  int best = 0;
  for (const auto& word : list) {
    if (word == w) return 2;
    // The loop goes on after a prefix match, since a later word may still be equal and return 2.
    if (Text::startsWith(word, w)) best = 1;
  }
  return best;
}

}  // namespace

std::optional<int> score(std::string_view query, std::string_view title, const std::vector<std::string>& keywords,
                         std::string_view page) {
  const auto q = words(query);
  if (q.empty()) return std::nullopt;
  const auto t = words(title);
  std::vector<std::string> k;
  for (const auto& keyword : keywords) {
    auto split = words(keyword);
    k.insert(k.end(), std::make_move_iterator(split.begin()), std::make_move_iterator(split.end()));
  }
  const auto p = words(page);
  int total = 0;
  for (const auto& w : q) {
    // The branches run from the highest score down. For the title "Microphone access", the query
    // "mic acc" earns 8 for the first word and 6 for the second, 14 in all.
    if (!t.empty() && t.front() == w) {
      total += 9;
    } else if (!t.empty() && Text::startsWith(t.front(), w)) {
      total += 8;
    } else if (const int m = matchIn(t, w)) {
      total += m == 2 ? 7 : 6;
    } else if (const int m = matchIn(k, w)) {
      total += m == 2 ? 5 : 4;
    } else if (const int m = matchIn(p, w)) {
      total += m == 2 ? 3 : 2;
    } else {
      return std::nullopt;
    }
  }
  return total;
}

}  // namespace vantrel::SettingsSearch
