/*
 * Covers what the panel shows during and just after a call: its stage, the wording of lengths and
 * counts, who is speaking, headings, and text still being recognised. Finished lines carry seconds
 * from the start of the call, whereas hearings and the current time are absolute instants, so the
 * tests add kStart to the latter. Small builders make records, timeline entries and timed pieces.
 * Localized holds one table shared by the tests, so whoever sets it must clear it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "VantrelCore/Calls/CallLive.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {
namespace {

using CallLanguageFollow::Timed;
using Entry = MeetingTimeline::Entry;
using Ready = CallNotesPanel::Ready;

// A segment at 10 and a hearing at kStart + 10 are the same moment.
constexpr Date kStart = 1'800'000'000;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

MeetingSegment line(MeetingSpeaker speaker, double start, double end, std::string text,
                    std::optional<int> person = std::nullopt) {
  return MeetingSegment(speaker, start, end, std::move(text), person);
}

MeetingRecord callRecord(std::vector<MeetingSegment> segments, std::optional<Date> endedAt = std::nullopt) {
  return MeetingRecord(MeetingRecord::Fields{
      .bundleID = "us.zoom.xos", .appName = "zoom.us", .startedAt = kStart, .endedAt = endedAt,
      .segments = std::move(segments)});
}

Entry speech(MeetingSegment segment) { return Entry{MeetingTimeline::Speech{std::move(segment), false}}; }
Entry jot(double at) { return Entry{MeetingTimeline::Jot{MeetingJot{at, "note"}}}; }

Timed timed(std::string text, std::optional<double> start, std::optional<double> end) {
  return {std::move(text), start, end};
}

CallLive::Outcome saved(Ready ready, long long todos) { return {CallLive::Outcome::Saved{ready, todos}}; }
CallLive::Outcome failed(std::string message) { return {CallLive::Outcome::Failed{std::move(message)}}; }

// Every test here starts and ends with no localisation table.
class CallLiveTexts : public testing::Test {
 protected:
  // Runs after a failed check as well, so a Spanish table can't leak into the tests that expect
  // English.
  void TearDown() override { Localized::clearTable(); }
};

// A failure outranks everything else, even a call that is running or dropped. Next comes being
// dropped, which hides notes that were saved. Paused matters only while the call runs: the ended
// record is still Writing with paused set.
TEST(CallLive, Stages) {
  using S = CallLive::Stage;
  MeetingRecord running = callRecord({});
  MeetingRecord ended = callRecord({}, kStart + 600);
  MeetingRecord dropped = ended;
  dropped.droppedAt = kStart + 601;
  struct Case {
    std::string why;
    // Points at the records above, so that comparing addresses tells the running record from the
    // others.
    const MeetingRecord* record;
    bool paused;
    std::optional<CallLive::Outcome> outcome;
    S expected;
  };
  const std::vector<Case> cases{
      {"running", &running, false, std::nullopt, {S::Listening{}}},
      {"running, paused", &running, true, std::nullopt, {S::Paused{}}},
      {"a failure outranks a running call", &running, false, failed("Disk full"), {S::Failed{"Disk full"}}},
      {"ended, nothing yet", &ended, true, std::nullopt, {S::Writing{}}},
      {"saved notes", &ended, false, saved(Ready::notes, 3), {S::Ready{3}}},
      {"too little said", &ended, false, saved(Ready::tooLittleSaid, 0), {S::TooLittleSaid{}}},
      {"later", &ended, false, saved(Ready::later, 0), {S::Later{}}},
      {"dropped, even with saved notes", &dropped, false, saved(Ready::notes, 2), {S::TooShort{}}},
      {"dropped, failed", &dropped, false, failed(CallLive::Stopped::notSaved()), {S::Failed{
          "Couldn't save the notes. The transcript so far is kept in Calls."}}},
  };
  for (const auto& c : cases) {
    const S stage = CallLive::stage(*c.record, c.paused, c.outcome);
    EXPECT_EQ(stage, c.expected) << c.why;
    // Live means Listening or Paused; a failure ends it even though the record has no end yet.
    EXPECT_EQ(stage.isLive(), c.record == &running && !c.outcome) << c.why;
  }
}

TEST_F(CallLiveTexts, LengthsAndCounts) {
  // Minutes are rounded to the nearest and then raised to at least one, so 29 s, no time at all
  // and an end before the start read alike. 90 s is 1.5 and becomes 2.
  EXPECT_EQ(CallLive::length(kStart, kStart + 29), "1 min");
  EXPECT_EQ(CallLive::length(kStart, kStart), "1 min");
  EXPECT_EQ(CallLive::length(kStart, kStart - 300), "1 min");
  EXPECT_EQ(CallLive::length(kStart, kStart + 90), "2 min");

  const MeetingRecord running = callRecord({});
  EXPECT_EQ(CallLive::soFar(running, kStart + 10), "1 min so far");  // at least a minute
  // 150 s is 2.5 minutes; rounding halves to even would give 2.
  EXPECT_EQ(CallLive::soFar(running, kStart + 150), "3 min so far");  // halves away from zero
  EXPECT_EQ(CallLive::soFar(running, kNaN), "1 min so far");
  // A call without an end has no such line, so the caller must allow for nothing.
  EXPECT_EQ(CallLive::endedLine(running), std::nullopt);
  EXPECT_EQ(CallLive::endedLine(callRecord({}, kStart + 42 * 60 + 20)), "Call ended \u00B7 42 min");

  EXPECT_EQ(CallLive::newLines(1), "1 new line");
  EXPECT_EQ(CallLive::newLines(0), "0 new lines");
  EXPECT_EQ(CallLive::newLines(12), "12 new lines");

  // Zero and negative counts leave the to-dos out, and one has a sentence of its own. Above that
  // the number is written as a word up to ten and in digits beyond.
  EXPECT_EQ(CallLive::readyDetail(0), "A summary of what was said.");
  EXPECT_EQ(CallLive::readyDetail(-4), "A summary of what was said.");
  EXPECT_EQ(CallLive::readyDetail(1), "A summary and one to-do from this call.");
  EXPECT_EQ(CallLive::readyDetail(3), "A summary and three to-dos from this call.");
  EXPECT_EQ(CallLive::readyDetail(12), "A summary and 12 to-dos from this call.");

  // The number is put in for %@ after the sentence is looked up, so the keys must match the
  // English patterns exactly. The number word follows the table's language too: three becomes
  // tres. "min" has no entry here and stays as it is.
  Localized::setTable("es", {{"%@ so far", "%@ hasta ahora"},
                             {"A summary and %@ to-dos from this call.", "Un resumen y %@ tareas de esta llamada."}});
  EXPECT_EQ(CallLive::soFar(running, kStart + 120), "2 min hasta ahora");
  EXPECT_EQ(CallLive::readyDetail(3), "Un resumen y tres tareas de esta llamada.");
}

// Words run from zero to ten; above that, and below zero, digits are used. A region makes no
// difference, so "en-GB" reads like "en".
TEST(CallLive, NumbersAsWords) {
  struct Case {
    long long value;
    std::string english;
    std::string spanish;
  };
  const std::vector<Case> cases{
      {0, "zero", "cero"}, {3, "three", "tres"}, {10, "ten", "diez"}, {11, "11", "11"}, {-1, "-1", "-1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CallLive::spelled(c.value, "en"), c.english) << c.value;
    EXPECT_EQ(CallLive::spelled(c.value, "en-GB"), c.english) << c.value;
    EXPECT_EQ(CallLive::spelled(c.value, "es"), c.spanish) << c.value;
  }
  EXPECT_EQ(CallLive::spelled(7, ""), "7");  // no language: the root's rules write digits
}

TEST(CallLive, JustSaidAndSpokenCount) {
  const MeetingRecord record = callRecord({});
  const MeetingSegment said = line(MeetingSpeaker::them, 10, 20, "hello");
  // The line ends at 20 and counts as just said for less than 15 s: 14.9 passes, exactly 15
  // doesn't.
  EXPECT_TRUE(CallLive::isJustSaid(said, record, kStart + 34.9));
  EXPECT_FALSE(CallLive::isJustSaid(said, record, kStart + 35));
  EXPECT_TRUE(CallLive::isJustSaid(said, record, kStart + 5));  // ends later than now
  // Jots sit in the same timeline but aren't speech, so two of these three entries count.
  EXPECT_EQ(CallLive::spokenCount({speech(said), jot(3), speech(said)}), 2u);
  EXPECT_EQ(CallLive::spokenCount({}), 0u);
}

TEST(CallLive, Speaking) {
  using H = CallLive::Hearing;
  const H mine{MeetingSpeaker::me, "so what about the budget", kStart + 100};
  const H theirs{MeetingSpeaker::them, "we can talk about it", kStart + 101};
  const std::map<MeetingSpeaker, H> both{{MeetingSpeaker::them, theirs}, {MeetingSpeaker::me, mine}};
  // The user comes first in the result. The order in which the map is written has no effect,
  // because a std::map is sorted by key.
  EXPECT_EQ(CallLive::speaking(both, false, nullptr, kStart + 103), (std::vector<H>{mine, theirs}));
  EXPECT_TRUE(CallLive::speaking(both, true, nullptr, kStart + 103).empty());
  // A side whose text is still empty isn't shown as speaking.
  EXPECT_TRUE(CallLive::speaking({{MeetingSpeaker::me, {MeetingSpeaker::me, "", kStart}}}, false, nullptr, kStart)
                  .empty());

  // The user's microphone picking up the other side's last line.
  const H echo{MeetingSpeaker::me, "the launch moves to friday", kStart + 100};
  // The other side's line ends at 99.5, half a second before the user's hearing begins with the
  // same words, so the hearing is taken for an echo and dropped.
  const MeetingRecord record = callRecord({line(MeetingSpeaker::them, 95, 99.5, "the launch moves to friday")});
  const std::map<MeetingSpeaker, H> echoing{{MeetingSpeaker::me, echo}};
  EXPECT_TRUE(CallLive::speaking(echoing, false, &record, kStart + 102).empty());
  // Without a record there is no earlier line to compare with, so the same words stay.
  EXPECT_EQ(CallLive::speaking(echoing, false, nullptr, kStart + 102), (std::vector<H>{echo}));
  // A line that ended more than 2.5 s before the hearing began is not weighed.
  const MeetingRecord older = callRecord({line(MeetingSpeaker::them, 90, 97.4, "the launch moves to friday")});
  // Here the gap is 100 - 97.4 = 2.6 s, just over the limit.
  EXPECT_EQ(CallLive::speaking(echoing, false, &older, kStart + 102), (std::vector<H>{echo}));
  // The other side's own hearing is weighed too, and always stays.
  const H saying{MeetingSpeaker::them, "the launch moves to friday", kStart + 99};
  const std::map<MeetingSpeaker, H> live{{MeetingSpeaker::me, echo}, {MeetingSpeaker::them, saying}};
  // The older line is still out of reach, so it is the other side's live words that expose the
  // echo.
  EXPECT_EQ(CallLive::speaking(live, false, &older, kStart + 102), (std::vector<H>{saying}));
  // The user saying something else stays.
  const std::map<MeetingSpeaker, H> answer{{MeetingSpeaker::me, mine}};
  // The timing is as close as for the echo, which shows that the words must match as well.
  EXPECT_EQ(CallLive::speaking(answer, false, &record, kStart + 102), (std::vector<H>{mine}));
}

TEST(CallLive, ContinuingTheLastLine) {
  const CallLive::Hearing hearing{MeetingSpeaker::them, "and then", kStart + 28};
  // A hearing runs on from the last entry when that is a line by the same side that ended at most
  // 8 s earlier: 28 - 20 passes, 28 - 19.9 doesn't. A hearing names no person, so a line given to
  // person 2 isn't continued, and a jot in between also breaks the run.
  EXPECT_TRUE(CallLive::continues(hearing, {speech(line(MeetingSpeaker::them, 10, 20, "a"))}, kStart));
  EXPECT_FALSE(CallLive::continues(hearing, {speech(line(MeetingSpeaker::them, 10, 19.9, "a"))}, kStart));
  EXPECT_FALSE(CallLive::continues(hearing, {speech(line(MeetingSpeaker::me, 10, 20, "a"))}, kStart));
  EXPECT_FALSE(CallLive::continues(hearing, {speech(line(MeetingSpeaker::them, 10, 20, "a", 2))}, kStart));
  EXPECT_FALSE(CallLive::continues(hearing, {speech(line(MeetingSpeaker::them, 10, 20, "a")), jot(21)}, kStart));
  EXPECT_FALSE(CallLive::continues(hearing, {}, kStart));
}

// A short call: who gets a heading in the panel.
TEST(CallLive, HeadingsOnAShortRecord) {
  // The line at 301 begins just 1 s after the one before it ends, yet gets a heading: the time is
  // measured from the last heading at 0, not from the last line.
  const std::vector<MeetingSegment> lines{
      line(MeetingSpeaker::them, 0, 5, "Hi", 1),         line(MeetingSpeaker::them, 299, 300, "Still me", 1),
      line(MeetingSpeaker::them, 301, 302, "Later", 1),  line(MeetingSpeaker::them, 610, 611, "And you?", 2),
      line(MeetingSpeaker::me, 620, 621, "Me"),          line(MeetingSpeaker::me, 630, 631, "Again"),
  };
  const MeetingRecord record = callRecord(lines);
  std::vector<Entry> entries;
  for (const auto& segment : lines) entries.push_back(speech(segment));
  // Goes in before "Again", keeping the entries in order of time: 620, 625, 630.
  entries.insert(entries.begin() + 5, jot(625));
  const std::vector<CallLive::Hearing> hearing{{MeetingSpeaker::me, "and", kStart + 640},
                                               {MeetingSpeaker::them, "yes", kStart + 641}};
  const CallLive::Headings headed = CallLive::headed(entries, hearing, record);
  // 299 s apart: one heading; 301 s after that heading: again; a new person;
  // another side; a jot; the same side after the jot gets one again.
  EXPECT_EQ(headed.entries, (std::vector<bool>{true, false, true, true, true, true, true}));
  // The user's hearing goes on under "You"; the other side, taken whole, is "Them".
  EXPECT_EQ(headed.hearing, (std::vector<bool>{false, true}));

  // Nothing to head gives two empty lists, not an error.
  EXPECT_EQ(CallLive::headed({}, {}, record), CallLive::Headings{});
}

TEST(CallLive, HeldLines) {
  const MeetingRecord record =
      callRecord({line(MeetingSpeaker::them, 0, 1, "first"), line(MeetingSpeaker::me, 5, 6, "second")});
  // Held lines may come in any order. They are trimmed, blank ones are dropped, and each goes in
  // by its start; where starts are equal, the line already in the record stays ahead, so "first"
  // precedes "same start".
  const MeetingRecord held = CallLive::withHeld(
      {line(MeetingSpeaker::me, 0, 2, "  same start \n"), line(MeetingSpeaker::them, 3, 4, " \t\n"),
       line(MeetingSpeaker::them, 9, 10, "last", 3), line(MeetingSpeaker::me, -1, 0, "before all")},
      record);
  std::vector<std::string> texts;
  for (const auto& segment : held.segments()) texts.push_back(segment.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"before all", "first", "same start", "second", "last"}));
  // Times and person come through along with the text.
  EXPECT_EQ(held.segments()[4], line(MeetingSpeaker::them, 9, 10, "last", 3));
  EXPECT_EQ(record.segments().size(), 2u);  // the given record is left alone
}

TEST(CallLive, TextInProgress) {
  // Runs of spaces, tabs and line breaks shrink to one space and blank pieces vanish, so the
  // joined text shows no gaps where pieces met.
  EXPECT_EQ(CallLive::inProgress({" so  we\n", "", "  "}, "ship\tit "), "so we ship it");
  EXPECT_EQ(CallLive::inProgress({}, ""), "");
}

TEST(CallLive, UnfinishedText) {
  // A comma sent on its own joins the text before it.
  EXPECT_EQ(CallLive::unfinished({timed(" Well", 10, 11), timed(",", 11, 11.1), timed(" yes", 11.2, 12)}, "", {}, {},
                                 0),
            "Well, yes");
  // No open said pieces: the finished words inside the guess's time go.
  const std::vector<Timed> finished{timed("so", 20, 20.3), timed("we", 20.4, 20.6), timed("should", 20.7, 21)};
  // The guess starts at 20 and the finished words "so we should" fill 20 to 21, so those three are
  // cut from its front and not shown twice.
  EXPECT_EQ(CallLive::unfinished({}, "so we should ship it today", 20.0, finished, 21), "ship it today");
  // Not once the guess began after the finished words.
  EXPECT_EQ(CallLive::unfinished({}, "ship it today", 21.0, finished, 21), "ship it today");
  // Nothing matching near the count: as many words as covering pieces go.
  EXPECT_EQ(CallLive::unfinished({}, "alpha beta gamma delta", 20.0, finished, 21), "delta");
  // Said pieces the finished ones reach are dropped, the rest stay.
  const std::vector<Timed> said{timed(" so", 20, 20.3), timed(" we", 20.4, 20.6), timed(" should", 20.7, 21.2),
                                timed(" go", 21.3, 21.6)};
  // " should" runs on to 21.2, past the finished end at 21, but a finished piece has the same word
  // at the same time, so it goes too. " go" starts at 21.3 and stays.
  EXPECT_EQ(CallLive::unfinished(said, "", {}, finished, 21), "go");
}

TEST(CallLive, FinishedPieces) {
  // The last piece has no start, so it can't be placed in time and can't vouch for another.
  const std::vector<Timed> by{timed("Hello,", 9.8, 10.4), timed("there", 11, 11.5), timed("x", std::nullopt, 12)};
  // A piece without a start isn't finished, even when its end lies well before the limit.
  EXPECT_FALSE(CallLive::isFinished(timed("a", std::nullopt, 1), by, 5));
  // Ending exactly at the limit is finished, while starting there, as in the next check, is not.
  EXPECT_TRUE(CallLive::isFinished(timed("a", 1, 5), by, 5));
  EXPECT_FALSE(CallLive::isFinished(timed("a", 5, 6), by, 5));
  // Reached into: finished when a piece with the same key overlaps within 0.3 s.
  EXPECT_TRUE(CallLive::isFinished(timed(" hello", 10, 10.6), by, 10.3));
  // The times overlap as above; the differing word alone makes it unfinished.
  EXPECT_FALSE(CallLive::isFinished(timed(" hullo", 10, 10.6), by, 10.3));
  EXPECT_TRUE(CallLive::isFinished(timed("there", 10.4, 10.75), by, 10.5));  // 11 < 10.75 + 0.3
  EXPECT_FALSE(CallLive::isFinished(timed("there", 10.4, 10.7), by, 10.5));   // 11 is not < 10.7 + 0.3
  // NaN times fail the comparisons, so the piece stays on show rather than being dropped.
  EXPECT_FALSE(CallLive::isFinished(timed("x", kNaN, kNaN), by, 10));
}

TEST(CallLive, NewestText) {
  const std::string text = "hello brave new world";
  // The last nine characters are "new world", which begins on a whole word and is kept. The
  // ellipsis comes on top of the limit.
  EXPECT_EQ(CallLive::newest(text, 9), "\u2026new world");
  // Eight characters would start inside "new", so the broken word is left out.
  EXPECT_EQ(CallLive::newest(text, 8), "\u2026world");
  EXPECT_EQ(CallLive::newest(text, 3), "\u2026rld");  // no space in the tail: kept whole
  // Zero or less means no limit, not an empty text.
  EXPECT_EQ(CallLive::newest(text, 0), text);
  EXPECT_EQ(CallLive::newest(text, -5), text);
  EXPECT_EQ(CallLive::newest(text, 21), text);
  EXPECT_EQ(CallLive::newest("ni\u00F1o\u0301 ma\u00F1ana", 6), "\u2026ma\u00F1ana");  // characters, not bytes
}

TEST(CallLive, AtTheEnd) {
  // The view reaches 100 + 400 = 500, which leaves 20 of 520, exactly the slack allowed; 20.5 is
  // too much. With a NaN position the answer is no.
  EXPECT_TRUE(CallLive::isAtEnd(100, 400, 520, 20));
  EXPECT_FALSE(CallLive::isAtEnd(100, 400, 520.5, 20));
  EXPECT_FALSE(CallLive::isAtEnd(kNaN, 400, 520, 20));
}

TEST(CallLive, StoppedMessagesAreKept) {
  // Held by reference, so that the address can be compared below; a copy would have an address of
  // its own.
  const std::string& first = CallLive::Stopped::noFolder();
  EXPECT_EQ(first,
            "Couldn't make a folder for the notes. Check that your Mac has free space, then take notes again.");
  EXPECT_EQ(&CallLive::Stopped::noFolder(), &first);  // looked up once
  EXPECT_EQ(CallLive::Stopped::noSpeechModel(),
            "Vantrel couldn't get the speech model for your language. Check that this Mac is online, then take notes "
            "again.");
}

}  // namespace
}  // namespace vantrel
