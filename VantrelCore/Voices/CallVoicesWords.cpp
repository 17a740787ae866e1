// Which voice said what: the voice of a stretch and of a word, smoothing a run
// of words, spoken words and talk, and cutting a line that two voices share.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Voices/CallVoices.hpp"

namespace vantrel::CallVoices {

namespace {

using Timed = CallLanguageFollow::Timed;

// Totals per voice over a few voices, without a tree.
struct Totals {
  std::vector<std::pair<int, double>> entries;

  void add(int voice, double amount) {
    for (auto& [v, total] : entries) {
      if (v == voice) {
        total += amount;
        return;
      }
    }
    entries.emplace_back(voice, amount);
  }
  // The voice with the largest total above 0; the lower voice on a tie.
  std::optional<int> top() const {
    std::optional<std::pair<int, double>> best;
    for (const auto& entry : entries) {
      // The negated test also drops a total that is not a number, which would otherwise upset the
      // comparisons below.
      if (!(entry.second > 0)) continue;
      if (!best || entry.second > best->second || (entry.second == best->second && entry.first < best->first))
        best = entry;
    }
    if (!best) return std::nullopt;
    return best->first;
  }
};

// The scalar at `i` (U+FFFD for an ill-formed byte, which it steps over) and
// the index after it.
char32_t next(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  // The lead byte tells the length: 0xC3 shifted right by 5 is 6, so two bytes. A stray
  // continuation byte such as 0xA9 fits no case and gives 0, which makes it ill-formed.
  int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four.
  char32_t scalar = length == 1 ? lead : lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    const auto byte = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
    // Only the lead byte is stepped over here, so the byte that broke the sequence is read afresh
    // as a possible lead. Each path moves `i` forward, which the callers' loops rely on to end.
    if ((byte & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    scalar = (scalar << 6) | (byte & 0x3F);
  }
  i += static_cast<std::size_t>(length);
  return scalar;
}

// The letters and numbers of a word, lower-cased.
std::string talkKey(std::string_view word) {
  std::string kept;
  for (std::size_t i = 0; i < word.size();) {
    const std::size_t at = i;
    const char32_t c = next(word, i);
    if (Text::isLetter(c) || Text::isNumber(c)) kept.append(word.substr(at, i - at));
  }
  return Text::lowercased(kept);
}

// One spoken word with the voice and times of the timed word it came from. `text` is a view into
// that word, so the timed words must outlive the token.
struct Token {
  std::string_view text;
  std::optional<int> voice;
  std::optional<double> start;
  std::optional<double> end;
};

}  // namespace

// Adds up per voice how long its spans overlap the stretch. Spans that merely touch a stretch with
// a length add 0, and `top` ignores such a voice. For an instant (a equals b) each touching span
// counts as 1, so the voice with more touching spans wins, and the lower voice on a tie.
std::optional<int> majority(std::pair<double, double> over, std::span<const Span> in) {
  const auto [a, b] = over;
  Totals totals;
  for (const Span& span : in) {
    if (!(span.start <= b && span.end >= a)) continue;
    const double overlap = std::min(span.end, b) - std::max(span.start, a);
    totals.add(span.voice, a < b ? std::max(overlap, 0.0) : std::max(overlap, 1.0));
  }
  return totals.top();
}

// Asks `majority` first, and only when no voice overlaps takes the span nearest to the middle of
// the stretch, at most 1 away. Distance runs from the middle, not the edge: for 10 to 14 the
// middle is 12, so a span starting at 14.5 is too far.
std::optional<int> voice(std::pair<double, double> at, std::span<const Span> in, std::optional<double> longest) {
  const auto [a, b] = at;
  std::span<const Span> candidates = in;
  // Given the longest span's length, a binary search narrows the spans, which must then be in
  // order of start. For a stretch of 10 to 11 and a longest of 5, it keeps starts from 4 to just
  // under 12.001. A span starting before 4 ends before 9, out of reach of both the overlap and the
  // nearest search.
  if (longest) {
    const auto startsBefore = [](const Span& span, double time) { return earlier(span.start, time); };
    const auto low = std::lower_bound(in.begin(), in.end(), a - *longest - 1, startsBefore);
    const auto high = std::lower_bound(in.begin(), in.end(), b + 1.001, startsBefore);
    candidates = high > low ? std::span<const Span>(low, high) : std::span<const Span>();
  }
  if (auto found = majority(at, candidates)) return found;
  const double middle = (a + b) / 2;
  if (std::isnan(middle)) return std::nullopt;  // a word without a time is near nothing
  std::optional<int> nearest;
  double nearestDistance = 0;
  for (const Span& span : candidates) {
    double distance = 0;
    if (middle < span.start) {
      distance = span.start - middle;
    } else if (middle - span.end > 0) {
      distance = middle - span.end;
    }
    if (!(distance <= 1)) continue;
    // The strict comparison keeps the earlier span when two are equally near.
    if (!nearest || distance < nearestDistance) {
      nearest = span.voice;
      nearestDistance = distance;
    }
  }
  return nearest;
}

// Groups the voiced words into runs of one voice and gives a short run between two runs of the
// same other voice to that voice. Words without a voice neither break a run nor gain a voice. With
// voices 1 1 2 1, the lone 2 becomes 1. The first and last runs stay, having a neighbour on one
// side only.
std::vector<std::optional<int>> smooth(const std::vector<std::optional<int>>& voices, const std::vector<Timed>& words) {
  struct Run {
    int voice;
    std::vector<std::size_t> words;
  };
  std::vector<Run> runs;
  for (std::size_t i = 0; i < voices.size(); ++i) {
    if (!voices[i]) continue;
    if (runs.empty() || runs.back().voice != *voices[i]) runs.push_back(Run{*voices[i], {}});
    runs.back().words.push_back(i);
  }
  std::vector<std::optional<int>> result = voices;
  if (runs.size() < 3) return result;
  // `words` may be shorter than `voices`; a word past its end counts as one without times.
  const auto wordAt = [&](std::size_t i) { return i < words.size() ? words[i] : Timed{}; };
  for (std::size_t r = 1; r + 1 < runs.size(); ++r) {
    const Run& run = runs[r];
    // Neighbours are compared by the voices given, not by those already changed in `result`.
    if (runs[r - 1].voice != runs[r + 1].voice) continue;
    const double length = wordAt(run.words.back()).end.value_or(0) - wordAt(run.words.front()).start.value_or(0);
    // A run keeps its voice only with at least three words and a length of at least 1.
    if (run.words.size() < 3 || length < 1) {
      for (const std::size_t i : run.words) result[i] = runs[r - 1].voice;
    }
  }
  return result;
}

// Splits at white space and joins a part without letters or numbers to the word before it, so
// "Hola , amigo" gives "Hola ," and "amigo". With no word before it, such a part stands alone. The
// results are views into `text`, which must outlive them.
std::vector<std::string_view> spoken(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t at = i;
    if (Text::isWhitespace(next(text, i))) continue;
    const std::size_t begin = at;
    bool wordly = false;
    std::size_t end = i;
    i = at;
    while (i < text.size()) {
      at = i;
      const char32_t c = next(text, i);
      if (Text::isWhitespace(c)) {
        i = at;
        break;
      }
      wordly = wordly || Text::isLetter(c) || Text::isNumber(c);
      end = i;
    }
    if (!wordly && !words.empty()) {
      // The widened view runs from the earlier word's start through this part, including the white
      // space between them.
      const std::size_t from = static_cast<std::size_t>(words.back().data() - text.data());
      words.back() = text.substr(from, end - from);
    } else {
      words.push_back(text.substr(begin, end - begin));
    }
  }
  return words;
}

// Needs two different words by their folded key, so "No, no" is not talk while "No way" is.
bool isTalk(std::string_view text) {
  std::unordered_set<std::string> seen;
  for (const auto word : spoken(text)) {
    std::string key = talkKey(word);
    if (!key.empty()) seen.insert(std::move(key));
    if (seen.size() >= 2) return true;
  }
  return false;
}

// Cuts the line where the voice changes, or returns it whole with one voice. The text comes from
// the line and the voices from the timed words, paired by position, so a cut needs equal word
// counts. Timed words "Hola", "," and "amigo" make three tokens against two in the line "Hola ,
// amigo", and that line stays whole.
std::vector<Piece> cut(const MeetingSegment& line, const std::vector<Timed>& words,
                       const std::vector<std::optional<int>>& voices, std::span<const Span> spans) {
  std::vector<Token> tokens;
  std::vector<int> distinct;
  for (std::size_t i = 0; i < std::min(words.size(), voices.size()); ++i) {
    // A timed word can hold several spoken words; each takes its voice and times.
    for (const auto piece : spoken(words[i].text)) {
      tokens.push_back(Token{piece, voices[i], words[i].start, words[i].end});
      if (voices[i] && std::find(distinct.begin(), distinct.end(), *voices[i]) == distinct.end())
        distinct.push_back(*voices[i]);
    }
  }
  const auto lineTokens = spoken(line.text);
  if (distinct.size() >= 2 && tokens.size() == lineTokens.size()) {
    std::vector<Piece> pieces;
    struct Building {
      std::optional<int> voice;
      double start = 0;
      double end = 0;
      std::string text;
    };
    std::optional<Building> building;
    const auto closeBuilding = [&] {
      MeetingSegment segment = line;
      segment.start = building->start;
      // The end is held to the line's end but does not fall before the piece's own start.
      segment.end = std::max(std::min(building->end, line.end), building->start);
      segment.text = std::move(building->text);
      pieces.push_back(Piece{std::move(segment), building->voice});
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      const Token& token = tokens[i];
      // A word without a voice goes on with the piece being built. Before the first voiced word
      // there is none to follow, so such words form a piece without a voice.
      const std::optional<int> voice = token.voice ? token.voice : building ? building->voice : std::nullopt;
      if (!building || voice != building->voice) {
        if (building) closeBuilding();
        const double start = token.start ? std::max(line.start, *token.start) : line.start;
        building = Building{voice, start, start, {}};
      } else {
        building->text += ' ';
      }
      building->text.append(lineTokens[i]);
      if (token.end && *token.end > building->end) building->end = *token.end;
    }
    if (building) closeBuilding();
    if (pieces.size() > 1) return pieces;
  }
  // For an uncut line the voice with the most word time wins. A word of no or negative length
  // still counts as 0.01, and the spans decide only when no word has a voice and both times.
  Totals totals;
  bool timed = false;
  for (std::size_t i = 0; i < std::min(words.size(), voices.size()); ++i) {
    if (!voices[i] || !words[i].start || !words[i].end) continue;
    timed = true;
    const double length = *words[i].end - *words[i].start;
    totals.add(*voices[i], length > 0.01 ? length : 0.01);
  }
  return {Piece{line, timed ? totals.top() : majority({line.start, line.end}, spans)}};
}

}  // namespace vantrel::CallVoices
