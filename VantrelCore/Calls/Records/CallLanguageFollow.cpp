/*
 * Turns the finished lines, word times and confidences of a call's listeners into the steps of a
 * language switch. `Watch` proposes a language, `Refusals` holds one back after it was turned
 * down, and `confirms` compares two results of `hearing` over a stretch. `seam`,
 * `seamFromOwnLines` and `snap` work out where to cut, while `pieces` regroups timed words into
 * longer runs. State lives only in `Watch` and `Refusals`; lines must be added to a `Watch` in the
 * order they are spoken, since trimming, ties and the seam go by position.
 */
#include "VantrelCore/Calls/Records/CallLanguageFollow.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "VantrelCore/Calls/Records/CallLanguage.hpp"
#include "VantrelCore/Platform/JsonRecord.hpp"
#include "VantrelCore/Platform/Numbers.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::CallLanguageFollow {

namespace {

constexpr auto kModule = Json::rawValues<Module>("Module", rawValue, moduleFrom);

// A piece being built or closed by `pieces`, with its word count.
struct Piece {
  Timed timed;
  // Kept beside the text so that the joining loop in `pieces` need not count untouched pieces
  // again.
  std::size_t words = 0;
};

// The time between two pieces; unmeasurable (infinitely long) when a time is missing.
double gapBetween(const Timed& earlier, const Timed& later) {
  // An infinite gap loses to a measured one, so a short piece is joined on the side whose distance
  // is known.
  if (!earlier.end || !later.start) return std::numeric_limits<double>::infinity();
  return *later.start - *earlier.end;
}

Piece joined(const Piece& earlier, const Piece& later) {
  Timed timed{earlier.timed.text + " " + later.timed.text, earlier.timed.start ? earlier.timed.start : later.timed.start,
              later.timed.end ? later.timed.end : earlier.timed.end};
  // The joined text is counted afresh, so the count matches what `words` says of the final text.
  const std::size_t count = words(timed.text);
  return {std::move(timed), count};
}

}  // namespace

std::string_view rawValue(Module module) { return module == Module::speech ? "speech" : "dictation"; }

std::optional<Module> moduleFrom(std::string_view raw) {
  if (raw == "speech") return Module::speech;
  if (raw == "dictation") return Module::dictation;
  return std::nullopt;
}

JsonValue toJson(Module module) { return kModule.encode(module, {}); }

Module moduleFromJson(const JsonValue& json) { return kModule.decode(json, "module", {}); }

std::optional<std::string> Listener::code() const { return CallLanguage::code(identifier); }

// --- Watch ----------------------------------------------------------------------

void Watch::add(const std::optional<std::string>& language, double at) {
  if (!language) return;
  lines.push_back({*language, at});
  // Trims from the front by however many lines are over, so a list set from outside to 15 lines is
  // back at 12 after one add.
  if (lines.size() > window) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(window));
}

std::size_t Watch::count(std::string_view of) const {
  return static_cast<std::size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const Line& line) { return line.language == of; }));
}

void Watch::forget(double before) {
  std::erase_if(lines, [&](const Line& line) { return line.start < before; });
}

std::optional<std::string> Watch::other() const {
  struct Tally {
    std::size_t lines = 0;
    std::size_t last = 0;  // position of its most recent line
  };
  std::map<std::string, Tally, std::less<>> tallies;
  for (std::size_t position = 0; position < lines.size(); ++position) {
    if (lines[position].language == own) continue;
    Tally& tally = tallies[lines[position].language];
    ++tally.lines;
    tally.last = position;
  }
  const std::pair<const std::string, Tally>* best = nullptr;
  for (const auto& entry : tallies) {
    if (entry.second.lines < enough) continue;
    // With lines es, fr, es, fr, es, fr both languages have 3, and fr wins because its last
    // position is 5 against 4. No two languages share a last position, so the map's order never
    // decides.
    if (!best || entry.second.lines > best->second.lines ||
        (entry.second.lines == best->second.lines && entry.second.last > best->second.last)) {
      best = &entry;
    }
  }
  if (!best) return std::nullopt;
  return best->first;
}

// --- Refusals -------------------------------------------------------------------

void Refusals::refuse(std::string_view language, double at) { refused.insert_or_assign(std::string(language), at); }

bool Refusals::allows(std::string_view language, double at) const {
  const auto found = refused.find(language);
  // Refused at 100, a language is allowed again from 400. A later refusal overwrites the time and
  // so restarts the wait.
  return found == refused.end() || at - found->second >= retryAfter;
}

// --- A switch -------------------------------------------------------------------

bool shadowSaysBack(const Watch& watch, std::string_view winner) {
  // Eight lines with one in `winner` say the call went back; a second line in `winner` is enough
  // to deny it.
  return watch.lines.size() >= shadowCounted && watch.count(winner) < 2;
}

Hearing hearing(const std::vector<Said>& said, Module module, double from, double until) {
  double words = 0;
  double weighted = 0;
  double scored = 0;
  for (const auto& piece : said) {
    double weight = 1;
    if (piece.start < piece.end) {
      // The share of the piece inside the stretch: a piece from 8 to 12 against a stretch from 10
      // to 20 gives 2 / 4, so 10 words count as 5.
      weight = (std::min(until, piece.end) - std::max(from, piece.start)) / (piece.end - piece.start);
      if (!(weight > 0)) continue;  // outside the stretch, or not a number
      weight = std::min(weight, 1.0);
    } else if (!(piece.start >= piece.end) || !(from <= piece.start && piece.start < until)) {
      // A piece that ends no later than it starts is taken as a moment at its start. The stretch
      // includes `from` but not `until`, so a moment on the border of two adjoining stretches
      // counts only in the later one.
      continue;  // a time that is not a number, or a moment outside the stretch
    }
    words += weight * static_cast<double>(piece.words);
    weighted += weight * piece.weighted;
    scored += weight * static_cast<double>(piece.scored);
  }
  // Rounding waits until the sum is complete: two halves of 3-word pieces make 3 words, where
  // rounding each would make 4.
  Hearing result{module, Numbers::saturating<long long>(std::round(words)), std::nullopt};
  if (scored > 0) result.confidence = weighted / scored;
  return result;
}

// The result is not capped, so a dictation confidence of 0.9 becomes 1.1; use it for comparing,
// not as a probability.
double lifted(double confidence, Module module) {
  return module == Module::dictation ? confidence + dictationLift : confidence;
}

bool confirms(const Hearing& challenger, const Hearing& incumbent) {
  // Silence is settled first, which also keeps zero out of the divisions below. A challenger
  // without words loses even when the incumbent heard nothing either.
  if (challenger.words < 1) return false;
  if (incumbent.words < 1) return true;
  const double challengerWords = static_cast<double>(challenger.words);
  const double incumbentWords = static_cast<double>(incumbent.words);
  const auto& c = challenger.confidence;
  const auto& i = incumbent.confidence;
  // Without confidences only the word counts speak: 12 words against 10 confirm, 10 against 10 do
  // not.
  if (!c && !i) return challengerWords / incumbentWords >= moreWords;
  // An incumbent that is not sure gives way to nearly equal coverage: dictation at 0.6 lifts to
  // 0.8, so 19 words against its 20 confirm.
  if (!c) return lifted(*i, incumbent.module) < sure && challengerWords / incumbentWords >= coverageRight;
  // The challenger needs to be sure or clearly ahead in words: speech at 0.7 with 20 words still
  // confirms against 15, as 15 / 20 is below 0.9.
  if (!i) return lifted(*c, challenger.module) >= sure || incumbentWords / challengerWords < coverageRight;
  // Once both have confidences, the word counts no longer matter. The required lead favours the
  // incumbent: speech at 0.85 does not replace dictation at 0.6, which lifts to 0.8.
  return lifted(*c, challenger.module) - lifted(*i, incumbent.module) >= 0.1;
}

std::optional<double> seam(const Watch& watch, std::string_view language, const std::vector<double>& lineStarts,
                           double replayFrom) {
  for (const auto& line : watch.lines) {
    if (line.language == language && line.start >= replayFrom) return line.start;
  }
  // No watch line fits, so the smallest start is searched for in full; `lineStarts` may be in any
  // order.
  std::optional<double> earliest;
  for (double start : lineStarts) {
    if (start >= replayFrom && (!earliest || start < *earliest)) earliest = start;
  }
  return earliest;
}

std::optional<double> seamFromOwnLines(const std::vector<OwnLine>& lines, std::string_view winner, double after) {
  std::optional<double> answer;
  // Walks back from the newest line, so the lines must be in ascending order of start. With winner
  // es and lines es at 10, fr at 20, unread at 30 and fr at 40, the answer is 20; a newest line in
  // es gives nothing.
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    if (line->start < after) break;
    if (!line->language) continue;
    if (*line->language == winner) break;
    answer = line->start;
  }
  return answer;
}

double snap(double time, const std::vector<Span>& to) {
  for (auto span = to.rbegin(); span != to.rend(); ++span) {
    if (!(span->start <= time && time < span->end)) continue;
    // The midpoint still snaps: in a span from 10 to 20, 15 moves to 10 and 16 stays. The first
    // span found from the back settles it, even if an earlier one also holds the time.
    return time - span->start <= (span->end - span->start) / 2 ? span->start : time;
  }
  return time;
}

bool challengerPlacesTheSeam(Module challenger, Module winner) {
  return challenger == Module::speech && winner == Module::dictation;
}

std::vector<Timed> pieces(const std::vector<Timed>& of, double gap) {
  std::vector<Piece> list;
  Timed current;
  // Ends the piece in progress. It is reset even when blank, so the times of dropped whitespace do
  // not pass to the next piece.
  const auto close = [&] {
    std::string text = Text::trimWhitespaceAndNewlines(current.text);
    if (!text.empty()) {
      const std::size_t count = words(text);
      list.push_back({Timed{std::move(text), current.start, current.end}, count});
    }
    current = Timed{};
  };
  for (const auto& timed : of) {
    // A cut needs both times, so text without a start stays with the piece before it.
    if (timed.start && current.end && *timed.start - *current.end >= gap) close();
    current.text += timed.text;
    if (timed.start && !current.start) current.start = timed.start;
    // The latest end counts, so a word that ends inside an earlier one does not make the next
    // pause look longer.
    if (timed.end) current.end = current.end ? std::max(*current.end, *timed.end) : *timed.end;
  }
  close();

  // Pieces before the one last joined all had enough words and are
  // unchanged, so each search goes on from there rather than from the front.
  std::size_t from = 0;
  // Each pass removes one piece, so the loop ends; a single piece left over stays, however short.
  while (list.size() >= 2) {
    std::size_t index = from;
    while (index < list.size() && list[index].words >= shortestPiece) ++index;
    if (index == list.size()) break;
    // The first piece can only join forwards and the last only backwards. Between them the smaller
    // gap wins, and equal gaps join backwards: 0.6 before and 1.2 after joins the earlier piece.
    bool withNext = false;
    if (index == 0) {
      withNext = true;
    } else if (index + 1 < list.size()) {
      withNext = gapBetween(list[index].timed, list[index + 1].timed) <
                 gapBetween(list[index - 1].timed, list[index].timed);
    }
    const std::size_t earlier = withNext ? index : index - 1;
    list[earlier] = joined(list[earlier], list[earlier + 1]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(earlier) + 1);
    // The joined piece may still be too short, so the search resumes at it and not after it.
    from = earlier;
  }

  std::vector<Timed> result;
  result.reserve(list.size());
  for (auto& piece : list) result.push_back(std::move(piece.timed));
  return result;
}

std::size_t words(std::string_view in) { return Text::wordCount(in); }

}  // namespace vantrel::CallLanguageFollow
