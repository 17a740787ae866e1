/*
 * Turns recogniser results into text ready for typing. Each result passes through `apply`, which
 * trims it and either joins it to the settled text or keeps it as the replaceable partial. Where
 * several locales hear the same speech, the race functions compare confidences, with margins so
 * that a small lead does not cause a switch. The last two functions flatten white space and cut
 * the words into short pieces measured in UTF-16 units.
 */
#include "VantrelCore/Dictation/DictationTranscript.hpp"

#include <algorithm>

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

std::string DictationTranscript::joined(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  // The dereference relies on the check above: b holds at least one scalar here.
  const char32_t first = *Text::firstScalar(b);
  const bool attaches =
      Text::isPunctuation(first) || Text::isMathSymbol(first) || first == U'\'' || first == U'\u2019';
  std::string out(a);
  if (!attaches) out += ' ';
  out += b;
  return out;
}

void DictationTranscript::apply(std::string_view text, bool isFinal) {
  std::string trimmed = Text::trimWhitespaceAndNewlines(text);
  if (isFinal) {
    if (!trimmed.empty()) finalized = joined(finalized, trimmed);
    // A blank final result still drops the partial, while the settled text stays as it was.
    volatileText.clear();
  } else {
    volatileText = std::move(trimmed);
  }
}

namespace TranscriptRace {

namespace {
// The first candidate with the highest confidence.
const Candidate* leaderOf(const std::vector<const Candidate*>& candidates) {
  const Candidate* best = nullptr;
  for (const Candidate* c : candidates) {
    if (!best || c->confidence > best->confidence) best = c;
  }
  return best;
}
// The pointers refer into `among`, so they hold only while that vector lives unchanged.
std::vector<const Candidate*> all(const std::vector<Candidate>& among) {
  std::vector<const Candidate*> out;
  out.reserve(among.size());
  for (const auto& c : among) out.push_back(&c);
  return out;
}
}  // namespace

std::optional<Candidate> winner(const std::vector<Candidate>& among, std::string_view primary) {
  std::vector<const Candidate*> kept;
  for (const auto& c : among) {
    if (!Text::trimWhitespaceAndNewlines(c.text).empty()) kept.push_back(&c);
  }
  const Candidate* best = leaderOf(kept);
  if (!best) return std::nullopt;
  const auto primaryOne =
      std::find_if(kept.begin(), kept.end(), [&](const Candidate* c) { return c->localeIdentifier == primary; });
  if (primaryOne == kept.end()) return *best;
  // With the primary at 0.70, a rival at 0.85 wins (0.80 < 0.85) but one at 0.75 does not.
  if ((*primaryOne)->confidence + takeoverMargin < best->confidence) return *best;
  return **primaryOne;
}

std::optional<Candidate> clearWinner(const std::vector<Candidate>& among) {
  if (among.size() < 2) return std::nullopt;
  // Written as a negation so that a NaN confidence is turned down along with zero and negative
  // ones.
  if (std::any_of(among.begin(), among.end(), [](const Candidate& c) { return !(c.confidence > 0); })) {
    return std::nullopt;
  }
  const Candidate* leader = leaderOf(all(among));
  if (Text::characterCount(leader->text) < clearAfter) return std::nullopt;
  for (const auto& c : among) {
    // Skips the leader itself, which could never lead itself by the margin.
    if (c.localeIdentifier == leader->localeIdentifier) continue;
    // A leader at 0.9 is held back by a rival at 0.7 (0.95 > 0.9) but not by one at 0.6 (0.85).
    if (c.confidence + clearMargin > leader->confidence) return std::nullopt;
  }
  return *leader;
}

std::string liveChoice(const std::vector<Candidate>& among, std::string_view showing) {
  const auto shown =
      std::find_if(among.begin(), among.end(), [&](const Candidate& c) { return c.localeIdentifier == showing; });
  if (shown == among.end() || !(shown->confidence > 0)) return std::string(showing);
  // `shown` was found, so the list is not empty and the leader is never null.
  const Candidate* leader = leaderOf(all(among));
  if (leader->localeIdentifier == showing) return std::string(showing);
  if (shown->confidence + takeoverMargin < leader->confidence) return leader->localeIdentifier;
  return std::string(showing);
}

}  // namespace TranscriptRace

namespace DictationText {

std::optional<std::string> prepared(std::string_view text) {
  std::vector<std::string> pieces;
  std::string piece;
  for (const char32_t c : Text::toScalars(text)) {
    if (Text::isWhitespace(c) || Text::isWhitespaceOrNewline(c) || Text::isNewline(c)) {
      if (!piece.empty()) pieces.push_back(std::move(piece));
      // A moved-from string has an unspecified value, so it is cleared before reuse.
      piece.clear();
    } else {
      Text::appendScalar(piece, c);
    }
  }
  if (!piece.empty()) pieces.push_back(std::move(piece));
  if (pieces.empty()) return std::nullopt;
  return Text::join(pieces, " ");
}

std::vector<std::string> chunked(std::string_view text, std::size_t limit) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  // A scalar from U+10000 up takes two units, so a smaller limit could not hold it.
  const std::size_t effective = std::max<std::size_t>(limit, 2);
  std::string piece;
  std::size_t units = 0;
  for (const char32_t c : Text::toScalars(text)) {
    const std::size_t size = c >= 0x10000 ? 2 : 1;
    // With a limit of 3, "ab" followed by a two-unit scalar gives 2 + 2 > 3, so "ab" is closed
    // first.
    if (units + size > effective && !piece.empty()) {
      pieces.push_back(std::move(piece));
      piece.clear();
      units = 0;
    }
    Text::appendScalar(piece, c);
    units += size;
  }
  if (!piece.empty()) pieces.push_back(std::move(piece));
  return pieces;
}

}  // namespace DictationText

}  // namespace vantrel
