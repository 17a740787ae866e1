/*
 * Compares the dictated text with the field after the user's edit and proposes the one word that
 * was corrected. `find` cuts both into cores and slides a window of the dictated length over the
 * edited ones; `contains` drops windows that stood there before, and `learned` judges the
 * differing pair, using `distance` to bound the respelling. Windows whose pair is refused are
 * passed over, while two accepted windows that disagree cancel the proposal.
 */
#include "VantrelCore/Dictation/DictationCorrection.hpp"

#include <algorithm>

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::DictationCorrection {

std::vector<std::string> cores(std::string_view text) {
  std::vector<std::string> out;
  // Empty cores are kept, so a lone dash still takes up a place when windows are compared.
  for (auto& token : MeetingKnownWords::tokens(text)) out.push_back(std::move(token.core));
  return out;
}

bool contains(const std::vector<std::string>& list, const std::vector<std::string>& run) {
  if (run.size() > list.size()) return false;
  return std::search(list.begin(), list.end(), run.begin(), run.end()) != list.end();
}

std::size_t distance(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.empty()) return b.size();
  if (b.empty()) return a.size();
  // A single row serves for the whole table: after round i, `row[j]` is the distance between the
  // first i characters of `a` and the first j of `b`.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // The old value is saved before it is overwritten, because the next column needs it as its
      // diagonal.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::optional<Learned> learned(std::string_view old, std::string_view replacement, const DictationWords& words,
                               const IsDictionaryWord& isDictionaryWord) {
  if (old.empty() || replacement.empty()) return std::nullopt;
  const auto characters = Text::characters(replacement);
  if (characters.size() < shortestLearned) return std::nullopt;
  for (const auto& c : characters) {
    if (Text::isNumber(c)) return std::nullopt;
    if (!Text::isLetter(c) && c != "'" && c != "\u2019" && c != "-") return std::nullopt;
  }
  if (words.knows(replacement)) return std::nullopt;
  // The dictionary is optional: an empty function skips this test. The word is looked up in lower
  // case, so a capital letter does not make an ordinary word look new.
  if (isDictionaryWord && isDictionaryWord(Text::lowercased(replacement))) return std::nullopt;

  const std::string oldKey = MeetingKnownWords::key(old);
  const std::string newKey = MeetingKnownWords::key(replacement);
  // The two differ only in what the key ignores, so no heard form is recorded.
  if (oldKey == newKey) return Learned{std::string(replacement), std::nullopt};
  const auto oldCharacters = Text::characters(oldKey);
  const auto newCharacters = Text::characters(newKey);
  const std::size_t longer = std::max(oldCharacters.size(), newCharacters.size());
  // The limit is 2 up to a length of 8 and grows from there: 9 characters allow 3 changes, 12
  // allow 4.
  const std::size_t limit = longer < 6 ? 2 : longer / 3;
  if (distance(oldCharacters, newCharacters) > limit) return std::nullopt;
  return Learned{std::string(replacement), std::string(old)};
}

std::optional<Learned> find(std::string_view typed, std::string_view before, std::string_view after,
                            const DictationWords& words, const IsDictionaryWord& isDictionaryWord) {
  if (after == before) return std::nullopt;
  const auto dictated = cores(typed);
  const auto edited = cores(after);
  if (dictated.size() < fewestWords || edited.size() < dictated.size()) return std::nullopt;
  std::optional<std::vector<std::string>> earlier;  // the cores before the edit, cut only when needed

  std::optional<Learned> proposal;
  const std::size_t width = dictated.size();
  // For the dictated "ask Jon today" and the edited "please ask John today", the window at 0
  // differs in every word and is dropped. The one at 1 differs only at index 1, so "Jon" and
  // "John" go to `learned`.
  for (std::size_t start = 0; start + width <= edited.size(); ++start) {
    std::optional<std::size_t> differing;
    bool tooMany = false;
    for (std::size_t i = 0; i < width; ++i) {
      // Cores are compared exactly, so a change of case alone counts as a difference.
      if (edited[start + i] == dictated[i]) continue;
      if (differing) {
        tooMany = true;
        break;
      }
      differing = i;
    }
    // A window equal to the dictated text is passed over as well, since it shows no correction.
    if (tooMany || !differing) continue;
    const std::vector<std::string> window(edited.begin() + static_cast<std::ptrdiff_t>(start),
                                          edited.begin() + static_cast<std::ptrdiff_t>(start + width));
    if (!earlier) earlier = cores(before);
    if (contains(*earlier, window)) continue;  // the user's words stood there before the edit
    auto answer = learned(dictated[*differing], window[*differing], words, isDictionaryWord);
    if (!answer) continue;
    if (!proposal) {
      proposal = std::move(answer);
    } else if (*proposal != *answer) {
      // The comparison includes the heard form, so the same word learned from two different
      // dictated words is also a conflict.
      return std::nullopt;
    }
  }
  return proposal;
}

}  // namespace vantrel::DictationCorrection
