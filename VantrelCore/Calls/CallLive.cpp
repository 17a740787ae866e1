/*
 * Turns a meeting record, the recognisers' partial texts and the host's flags into what a live
 * call panel shows. Hearings and records carry dates while segments carry seconds from the call's
 * start, so functions that compare the two subtract that start first. The running text goes
 * through `unfinished`, which asks `isFinished` about each said piece and `covered` how much of
 * the guess to drop. `headed` runs one heading state through the timeline entries and on into the
 * hearings, so the order of both lists matters.
 */
#include "VantrelCore/Calls/CallLive.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "VantrelCore/Calls/Records/CallLanguage.hpp"
#include "VantrelCore/Meetings/MeetingEcho.hpp"
#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Notes/Records/MeetingText.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Numbers.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::CallLive {

namespace {

using CallLanguageFollow::Timed;

// How far (seconds) a hearing may start after the end of the line it goes on from.
constexpr double kContinuesWithin = 8;
// How far (seconds) before the user's hearing an other-side line may have ended
// and still be weighed for an echo.
constexpr double kEchoReach = 2.5;
// How near (seconds) a finished piece must come to a piece to cover it.
constexpr double kOverlap = 0.3;

// How many leading guess words the covering texts already hold: the position
// near the number of covering texts where the guess's words match their last
// one or two keys best.
std::size_t covered(const std::vector<std::string>& guess, const std::vector<std::string>& covering) {
  // Example: for the covering texts "we", "should", "meet" and the guess "we should meet on
  // Friday", positions 1 to 5 are tried. Position 3 scores 2 for "meet" and 1 for "should", so 3
  // words count as held.
  const std::size_t n = covering.size();
  const std::size_t c = guess.size();
  if (n == 0 || c == 0) return 0;
  // The window reaches 3 positions to either side of `n`, so the same word further off cannot
  // match: 10 covering texts and 20 guess words give positions 7 to 13.
  const std::size_t low = n > 4 ? n - 3 : 1;
  const std::size_t high = std::min(n + 3, c);
  // Reached when the guess is more than 3 words shorter than the covering list; the smaller number
  // is then `c`, and the whole guess counts as held.
  if (low > high) return std::min(c, n);
  const std::string last = MeetingText::key(covering[n - 1]);
  const std::optional<std::string> secondLast =
      n >= 2 ? std::optional<std::string>(MeetingText::key(covering[n - 2])) : std::nullopt;
  std::size_t best = 0;
  int bestScore = 0;
  for (std::size_t p = low; p <= high; ++p) {
    int score = MeetingText::key(guess[p - 1]) == last ? 2 : 0;
    // A match of the second last key alone still scores 1, so a position can be found when the
    // last word was heard differently.
    if (p >= 2 && secondLast && MeetingText::key(guess[p - 2]) == *secondLast) score += 1;
    if (score == 0) continue;
    const auto distance = [n](std::size_t at) { return at > n ? at - n : n - at; };
    // Positions come in ascending order, so on a full tie the lower stays.
    if (score > bestScore || (score == bestScore && distance(p) < distance(best))) {
      best = p;
      bestScore = score;
    }
  }
  // With no match, one word is counted per covering text. No path returns more than `c`, which the
  // erase in `unfinished` relies on.
  return bestScore == 0 ? std::min(c, n) : best;
}

}  // namespace

bool Stage::isLive() const {
  return std::holds_alternative<Listening>(value) || std::holds_alternative<Paused>(value);
}

namespace Stopped {
const std::string& noFolder() {
  return Localized::kept(
      "Couldn't make a folder for the notes. Check that your Mac has free space, then take notes again.");
}
const std::string& noSpeechModel() {
  return Localized::kept(
      "Vantrel couldn't get the speech model for your language. Check that this Mac is online, then take notes "
      "again.");
}
const std::string& notSaved() {
  return Localized::kept("Couldn't save the notes. The transcript so far is kept in Calls.");
}
}  // namespace Stopped

Stage stage(const MeetingRecord& of, bool paused, const std::optional<Outcome>& outcome) {
  if (outcome) {
    if (const auto* failed = std::get_if<Outcome::Failed>(&outcome->value)) return {Stage::Failed{failed->message}};
  }
  // A saved outcome has no effect while the call has no end; only a failed one shows before that.
  if (!of.endedAt) {
    if (paused) return {Stage::Paused{}};
    return {Stage::Listening{}};
  }
  if (of.droppedAt) return {Stage::TooShort{}};
  if (!outcome) return {Stage::Writing{}};
  // An absent outcome and a failed one have both returned by now, so the variant holds `Saved` and
  // the get cannot throw.
  const auto& saved = std::get<Outcome::Saved>(outcome->value);
  switch (saved.ready) {
    case CallNotesPanel::Ready::notes:
      return {Stage::Ready{saved.todos}};
    case CallNotesPanel::Ready::tooLittleSaid:
      return {Stage::TooLittleSaid{}};
    case CallNotesPanel::Ready::later:
      break;
  }
  return {Stage::Later{}};
}

std::string length(Date from, Date to) {
  return Localized::format("%lld min", {MeetingFiles::wholeMinutes(to - from)});
}

std::string soFar(const MeetingRecord& record, Date now) {
  return Localized::format("%@ so far", {length(record.startedAt, now)});
}

std::optional<std::string> endedLine(const MeetingRecord& record) {
  if (!record.endedAt) return std::nullopt;
  return Localized::format("Call ended \u00B7 %@", {length(record.startedAt, *record.endedAt)});
}

std::string newLines(long long count) {
  if (count == 1) return Localized::text("1 new line");
  return Localized::format("%lld new lines", {count});
}

std::string readyDetail(long long todos) {
  if (todos < 1) return Localized::text("A summary of what was said.");
  if (todos == 1) return Localized::text("A summary and one to-do from this call.");
  return Localized::format("A summary and %@ to-dos from this call.",
                           {spelled(todos, Localized::currentLanguage())});
}

std::string spelled(long long value, std::string_view language) {
  static constexpr std::array<std::string_view, 11> english{"zero", "one", "two",   "three", "four", "five",
                                                            "six",  "seven", "eight", "nine",  "ten"};
  // This range check also guards the index into the eleven English words below.
  if (value < 0 || value > 10) return std::to_string(value);
  if (CallLanguage::code(language) == "en") return std::string(english[static_cast<std::size_t>(value)]);
  return Numbers::spelledOut(value, language).value_or(std::to_string(value));
}

bool isJustSaid(const MeetingSegment& segment, const MeetingRecord& in, Date now) {
  // A segment's end counts from the start of the call: a line ending at 100 s is just said at 114
  // s and no longer at 115 s.
  return now - (in.startedAt + segment.end) < justNow;
}

std::size_t spokenCount(const std::vector<MeetingTimeline::Entry>& entries) {
  return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(),
                                                [](const MeetingTimeline::Entry& entry) { return entry.isSpeech(); }));
}

std::vector<Hearing> speaking(const std::map<MeetingSpeaker, Hearing>& hearings, bool paused,
                              const MeetingRecord* in, Date now) {
  std::vector<Hearing> result;
  if (paused) return result;
  const auto heard = [&](MeetingSpeaker side) -> const Hearing* {
    const auto found = hearings.find(side);
    return found == hearings.end() || found->second.text.empty() ? nullptr : &found->second;
  };
  const Hearing* mine = heard(MeetingSpeaker::me);
  const Hearing* theirs = heard(MeetingSpeaker::them);
  if (mine && in) {
    // Both times become seconds from the call's start, the scale of the segments they are weighed
    // against.
    const double s = mine->since - in->startedAt;
    const double n = now - in->startedAt;
    std::vector<MeetingSegment> nearby;
    for (const auto& segment : in->segments()) {
      // For a hearing that began at 60 s, the other side's lines ending at 57.5 s or later are
      // weighed.
      if (segment.speaker == MeetingSpeaker::them && segment.end >= s - kEchoReach) nearby.push_back(segment);
    }
    if (theirs) {
      const double t = theirs->since - in->startedAt;
      // The other side's unfinished words join the lines as a segment that lasts until now; the
      // maximum keeps its end from falling before its start when `now` is the earlier one.
      nearby.emplace_back(MeetingSpeaker::them, t, std::max(t, n), theirs->text);
    }
    if (!nearby.empty() && MeetingEcho::isEcho(MeetingSegment(MeetingSpeaker::me, s, std::max(s, n), mine->text),
                                               nearby)) {
      mine = nullptr;
    }
  }
  if (mine) result.push_back(*mine);
  if (theirs) result.push_back(*theirs);
  return result;
}

bool continues(const Hearing& hearing, const std::vector<MeetingTimeline::Entry>& after, Date startedAt) {
  if (after.empty()) return false;
  const auto* speech = std::get_if<MeetingTimeline::Speech>(&after.back().value);
  if (!speech) return false;
  const MeetingSegment& line = speech->segment;
  // The difference is negative when the hearing began before the line ended, and that passes too.
  return line.speaker == hearing.speaker && !line.person &&
         (hearing.since - startedAt) - line.end <= kContinuesWithin;
}

Headings headed(const std::vector<MeetingTimeline::Entry>& entries, const std::vector<Hearing>& hearing,
                const MeetingRecord& in) {
  // Every line's label in one pass over the record.
  std::vector<MeetingSegment> lines;
  for (const auto& entry : entries) {
    if (const auto* speech = std::get_if<MeetingTimeline::Speech>(&entry.value)) lines.push_back(speech->segment);
  }
  // One label per speech entry, in entry order; `line` below steps through them and must advance
  // on speech only.
  const std::vector<std::string> labels = in.labels(lines);

  Headings result;
  result.entries.reserve(entries.size());
  result.hearing.reserve(hearing.size());
  std::optional<std::string> current;
  double lastHeading = 0;
  // Age is measured from the last heading, not the last line: after a heading at 0 s, the same
  // label at 300 s gets none and at 301 s gets one.
  const auto heads = [&](const std::string& label, double at) {
    if (current && *current == label && !(at - lastHeading > regroup)) return false;
    current = label;
    lastHeading = at;
    return true;
  };
  std::size_t line = 0;
  for (const auto& entry : entries) {
    const auto* speech = std::get_if<MeetingTimeline::Speech>(&entry.value);
    if (!speech) {
      result.entries.push_back(true);
      // Forgetting the label makes the next speech entry draw a heading even if the same speaker
      // goes on.
      current.reset();
      lastHeading = 0;
      continue;
    }
    result.entries.push_back(heads(labels[line++], speech->segment.start));
  }
  std::map<MeetingSpeaker, std::string> sideLabels;
  for (const auto& heard : hearing) {
    auto found = sideLabels.find(heard.speaker);
    if (found == sideLabels.end()) found = sideLabels.emplace(heard.speaker, in.label(heard.speaker)).first;
    // The state left by the entries carries over, so a hearing that follows a line with the same
    // label gets no heading of its own.
    result.hearing.push_back(heads(found->second, heard.since - in.startedAt));
  }
  return result;
}

MeetingRecord withHeld(const std::vector<MeetingSegment>& held, const MeetingRecord& in) {
  MeetingRecord result = in;
  std::vector<MeetingSegment> lines = in.segments();
  for (const auto& line : held) {
    std::string text = Text::trimWhitespaceAndNewlines(line.text);
    if (text.empty()) continue;
    MeetingSegment kept = line;
    kept.text = std::move(text);
    // Scanning back from the end: held lines are nearly always the newest.
    auto at = lines.end();
    while (at != lines.begin() && !((at - 1)->start <= kept.start)) --at;
    // A line with an equal start stays in front, so held lines sharing a start keep their order.
    // The insertion may invalidate `at`, which is why each held line scans afresh.
    lines.insert(at, std::move(kept));
  }
  result.replaceSegments(std::move(lines));
  return result;
}

std::string inProgress(const std::vector<std::string>& held, std::string_view guess) {
  std::vector<std::string> parts;
  for (const auto& text : held) {
    if (std::string words = Text::collapsedWhitespace(text); !words.empty()) parts.push_back(std::move(words));
  }
  if (std::string words = Text::collapsedWhitespace(guess); !words.empty()) parts.push_back(std::move(words));
  return Text::join(parts, " ");
}

std::string unfinished(const std::vector<Timed>& said, std::string_view guess, std::optional<double> guessStart,
                       const std::vector<Timed>& finished, double through) {
  std::vector<std::string> open;
  for (const auto& piece : said) {
    if (isFinished(piece, finished, through)) continue;
    // Punctuation the recogniser sends as a piece of its own belongs to the
    // text before it.
    if (!open.empty() && MeetingText::key(piece.text).empty() && !Text::startsWith(piece.text, " ")) {
      open.back() += piece.text;
    } else {
      open.push_back(piece.text);
    }
  }
  std::vector<std::string> guessWords = Text::splitWhitespace(guess);
  // A guess that begins at or after `through` cannot hold finished words and is kept whole.
  if (guessStart && through > *guessStart) {
    std::vector<std::string> covering;
    for (const auto& piece : finished) {
      if (!piece.start || !piece.end) continue;
      // The middle decides for pieces on the edge: with a guess from 10 s, a piece from 9.5 to
      // 10.3 s has its middle at 9.9 s and is not counted.
      const double middle = (*piece.start + *piece.end) / 2;
      if (middle >= *guessStart && middle <= through) covering.push_back(piece.text);
    }
    const std::size_t drop = covered(guessWords, covering);
    guessWords.erase(guessWords.begin(), guessWords.begin() + static_cast<std::ptrdiff_t>(drop));
  }
  open.insert(open.end(), std::make_move_iterator(guessWords.begin()), std::make_move_iterator(guessWords.end()));
  // Pieces may bring spaces of their own, so the joined text is collapsed to single ones.
  return Text::collapsedWhitespace(Text::join(open, " "));
}

bool isFinished(const Timed& piece, const std::vector<Timed>& by, double through) {
  // A piece without times cannot be placed, so it stays in the running text.
  if (!piece.start || !piece.end) return false;
  // Time alone settles pieces wholly before or after `through`; only one that straddles it is
  // compared by text.
  if (*piece.end <= through) return true;
  if (*piece.start >= through) return false;
  std::optional<std::string> key;  // worked out only when some finished piece overlaps
  for (const auto& other : by) {
    if (!other.start || !other.end) continue;
    // With `through` at 12 s, a piece from 11.8 to 12.4 s and a finished one from 11.5 to 12 s
    // overlap, so equal keys make the piece finished.
    if (!(*other.start < *piece.end + kOverlap && *piece.start < *other.end + kOverlap)) continue;
    if (!key) key = MeetingText::key(piece.text);
    if (MeetingText::key(other.text) == *key) return true;
  }
  return false;
}

std::string newest(std::string_view text, long long limit) {
  // A limit of zero or less means no limit; returning here also keeps the casts below to positive
  // values.
  if (limit <= 0) return std::string(text);
  const std::size_t count = Text::characterCount(text);
  if (static_cast<unsigned long long>(limit) >= count) return std::string(text);
  std::string tail = Text::characterSuffix(text, static_cast<std::size_t>(limit));
  const std::string_view before = text.substr(0, text.size() - tail.size());
  // A cut inside a word drops the rest of that word: "we meet on Friday" with limit 8 leaves "n
  // Friday" and gives "Friday" after the ellipsis. With limit 6 the cut falls after a space and
  // "Friday" stays whole. A tail without any space is kept as cut.
  if (Text::characterSuffix(before, 1) != " ") {
    if (const auto space = tail.find(' '); space != std::string::npos) tail.erase(0, space + 1);
  }
  return "\u2026" + tail;
}

bool isAtEnd(double offset, double visible, double content, double slack) {
  // With content 1000, visible 400 and slack 20, offsets from 580 on count as the end; content
  // that fits the view counts at offset 0.
  return content - slack <= offset + visible;
}

}  // namespace vantrel::CallLive
