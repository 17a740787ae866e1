/*
 * Exercises the rules a meeting record keeps while it is built and changed. The initialiser and
 * the changing methods hold the timed lists in order of time, with equal times in order of
 * arrival, and names hold one entry per voice. Times inside the record are seconds from the start,
 * while startedAt, endedAt and the arguments of followPause and duration are absolute. Each test
 * builds its own record, but steps within a test build on one another, so their order matters.
 */
#include <gtest/gtest.h>

#include <limits>

#include "VantrelCore/Meetings/MeetingRecord.hpp"
#include "VantrelCore/Calls/Records/OngoingCall.hpp"
#include "support/MeetingSegments.hpp"

using namespace vantrel;

namespace {

using vantrel::testing::kRecordStart;

using vantrel::testing::me;
using vantrel::testing::them;

// Has a bundle ID other than the in-person one, so marks of the user's voice are ignored in this
// record.
MeetingRecord call() { return MeetingRecord({.bundleID = "us.zoom.xos", .appName = "zoom.us", .startedAt = kRecordStart}); }
// The in-person bundle ID is what lets a record hold a mark of the user's voice.
MeetingRecord room() {
  return MeetingRecord({.bundleID = OngoingCall::inPersonBundleID, .appName = "In person", .startedAt = kRecordStart});
}

// Keeps the order of the segments, so one comparison checks their order, their trimming and which
// were dropped.
std::vector<std::string> texts(const std::vector<MeetingSegment>& segments) {
  std::vector<std::string> out;
  for (const auto& s : segments) out.push_back(s.text);
  return out;
}

}  // namespace

TEST(MeetingRecord, InitialiserSortsStablyAndCleansTheTopic) {
  MeetingRecord record({.bundleID = "b",
                        .appName = "a",
                        .startedAt = kRecordStart,
                        .segments = {me(5, 6, "five"), them(2, 3, "A"), me(2, 4, "B"), them(1, 2, "one")},
                        .jots = {{9, "later"}, {3, "sooner"}},
                        .marks = {40, 10, 40},
                        .pauses = {MeetingPause(50, 60), MeetingPause(20, 30)},
                        .listenings = {{MeetingSpeaker::them, 90, "es-ES"}, {MeetingSpeaker::me, 0, "en-US"}},
                        .shadow = {{them(30, 31, "b"), "en"}, {them(20, 21, "a"), "en"}},
                        .topic = "Title: \"Budget review.\""});
  // "A" and "B" both start at 2 and keep the order they were given in, although they come from
  // different sides. An unstable sort could swap them.
  EXPECT_EQ(texts(record.segments()), (std::vector<std::string>{"one", "A", "B", "five"}));
  EXPECT_EQ(record.jots().front().text, "sooner");
  // Sorting doesn't merge equal values: both marks at 40 remain.
  EXPECT_EQ(record.marks(), (std::vector<double>{10, 40, 40}));
  EXPECT_EQ(record.pauses().front().start, 20);
  EXPECT_EQ(record.listenings().front().from, 0);
  EXPECT_EQ(record.shadow().front().segment.text, "a");
  // Cleaning removes the "Title:" label, the quotes and the closing full stop.
  EXPECT_EQ(record.topic, "Budget review");
  EXPECT_EQ(record.givenTitle, std::nullopt);

  // The initialiser neither trims nor drops.
  MeetingRecord raw({.segments = {me(1, 2, "  ")}, .jots = {{1, " "}}});
  EXPECT_EQ(raw.segments().size(), 1u);
  EXPECT_EQ(raw.jots().size(), 1u);

  EXPECT_EQ(MeetingRecord({.topic = " \n "}).topic, std::nullopt);
  // A topic that says no more than "Meeting" is treated like a blank one.
  EXPECT_EQ(MeetingRecord({.topic = "Meeting"}).topic, std::nullopt);
}

TEST(MeetingRecord, AddTrimsDropsBlankLinesAndKeepsTimeOrder) {
  MeetingRecord record = call();
  // A line that is blank once trimmed is dropped without an error, so the record still counts as
  // empty.
  record.add(me(1, 2, "  \n"));
  EXPECT_TRUE(record.isEmpty());
  record.add(me(1, 2, "  hello \n"));
  EXPECT_EQ(record.segments().front().text, "hello");

  // The next three lines all start at 5 and must stay in the order they were added. The third ends
  // earliest, at 5, which shows that the end plays no part in the order.
  record.add(them(5, 6, "first at 5"));
  record.add(me(5, 7, "second at 5"));
  record.add(them(5, 5, "third at 5"));
  record.add(me(0, 1, "before all"));
  record.add(them(3, 4, "in between", 2));
  EXPECT_EQ(texts(record.segments()),
            (std::vector<std::string>{"before all", "hello", "in between", "first at 5", "second at 5", "third at 5"}));
  EXPECT_EQ(record.segments()[2].person, 2);
  EXPECT_FALSE(record.isEmpty());
}

TEST(MeetingRecord, JotsAndMarks) {
  MeetingRecord record = call();
  record.jot(" \t", 5);
  EXPECT_TRUE(record.jots().empty());
  // jot() takes the text before the time, while MeetingJot holds the time first. The text is
  // trimmed, and a second jot at 20 goes after the first instead of replacing it.
  record.jot("  send the deck ", 20);
  record.jot("budget", 10);
  record.jot("again", 20);
  ASSERT_EQ(record.jots().size(), 3u);
  EXPECT_EQ(record.jots()[0], (MeetingJot{10, "budget"}));
  EXPECT_EQ(record.jots()[1], (MeetingJot{20, "send the deck"}));
  EXPECT_EQ(record.jots()[2].text, "again");

  record.mark(40);
  record.mark(40);
  record.mark(12);
  EXPECT_EQ(record.marks(), (std::vector<double>{12, 40, 40}));
  // Jots and marks do not make a record non-empty.
  EXPECT_TRUE(record.isEmpty());
}

TEST(MeetingRecord, IsMarkedReachesThirtySecondsBack) {
  MeetingRecord record = call();
  EXPECT_FALSE(record.isMarked(me(10, 20, "x")));
  record.mark(50);
  struct Case {
    double start, end;
    bool marked;
  };
  // A mark counts when it lies between the line's start and 30 seconds after its end, both
  // included. For the mark at 50, a line ending at 20 reaches exactly 50 and counts; one ending at
  // 19.9 reaches 49.9 and does not. A line starting at 50.1 comes after the mark.
  for (const Case& c : std::vector<Case>{{10, 20, true}, {10, 19.9, false}, {45, 60, true}, {50.1, 70, false},
                                         {50, 50, true}}) {
    EXPECT_EQ(record.isMarked(me(c.start, c.end, "x")), c.marked) << c.start << "–" << c.end;
  }
  // A later mark that reaches the line counts even when an earlier one does not.
  record.mark(200);
  // The mark at 50 lies before the start at 60, but the line reaches 175 + 30 = 205 and so takes
  // in the mark at 200. Checking only the first mark would miss it.
  EXPECT_TRUE(record.isMarked(me(60, 175, "x")));
}

TEST(MeetingRecord, PausesNeverOverlapOrRunBackwards) {
  MeetingRecord record = call();
  record.resume(3);  // nothing to resume
  EXPECT_TRUE(record.pauses().empty());

  record.pause(10);
  // A pause while one is open changes nothing, so the first start, 10, stands and at most one
  // pause is open.
  record.pause(12);
  ASSERT_EQ(record.pauses().size(), 1u);
  EXPECT_EQ(record.pauses()[0], MeetingPause(10, std::nullopt));
  EXPECT_TRUE(record.isPaused());

  // Resuming at 8, before the pause began at 10, closes it at 10 with zero length. The pause is
  // still recorded.
  record.resume(8);
  EXPECT_EQ(record.pauses()[0], MeetingPause(10, 10));
  EXPECT_FALSE(record.isPaused());
  record.resume(30);  // already closed
  EXPECT_EQ(record.pauses()[0].end, 10);

  // A start of 9 would reach into the pause that ended at 10, so it is moved up to 10.
  record.pause(9);
  ASSERT_EQ(record.pauses().size(), 2u);
  EXPECT_EQ(record.pauses()[1].start, 10);
  record.resume(25);
  record.pause(40);
  EXPECT_EQ(record.pauses()[2].start, 40);
}

// The first argument is the instant the pause began, or nothing when there is none, and the second
// is the present. The result tells whether the record changed.
TEST(MeetingRecord, FollowPause) {
  MeetingRecord record = call();
  EXPECT_FALSE(record.followPause(std::nullopt, kRecordStart + 5));
  EXPECT_TRUE(record.pauses().empty());

  // The pause began 20 seconds before the record did, so its start is held at 0 instead of
  // becoming -20.
  EXPECT_TRUE(record.followPause(kRecordStart - 20, kRecordStart + 5));
  EXPECT_EQ(record.pauses().back(), MeetingPause(0, std::nullopt));

  // A pause is already open, so the newer instant is ignored and nothing changes.
  EXPECT_FALSE(record.followPause(kRecordStart + 7, kRecordStart + 9));
  EXPECT_EQ(record.pauses().size(), 1u);

  // With no pause reported, the open one is closed at the present instant, 42 seconds in.
  EXPECT_TRUE(record.followPause(std::nullopt, kRecordStart + 42));
  EXPECT_EQ(record.pauses().back(), MeetingPause(0, 42));

  // The new pause starts at 60, when it began, and not at 61, when it was noticed.
  EXPECT_TRUE(record.followPause(kRecordStart + 60, kRecordStart + 61));
  EXPECT_EQ(record.pauses().back(), MeetingPause(60, std::nullopt));
}

TEST(MeetingRecord, ListenKeepsOneEntryPerSwitch) {
  MeetingRecord record = call();
  record.listen(MeetingSpeaker::me, 0, "en-US");
  record.listen(MeetingSpeaker::them, 60, "es-ES");
  // The same side in the same language adds no second entry.
  record.listen(MeetingSpeaker::them, 60, "es-ES");
  EXPECT_EQ(record.listenings().size(), 2u);

  record.listen(MeetingSpeaker::them, 90, "en-US");
  record.listen(MeetingSpeaker::me, 100, "fr-FR");
  ASSERT_EQ(record.listenings().size(), 4u);

  // From 30 on in a new language: the other side's later entries go.
  MeetingRecord replaced = record;
  // The entries for them at 60 and 90 give way to the one at 30. Those of the other side stay,
  // even the one at 100, which is later.
  replaced.listen(MeetingSpeaker::them, 30, "de-DE");
  EXPECT_EQ(replaced.listenings(),
            (std::vector<MeetingListening>{{MeetingSpeaker::me, 0, "en-US"},
                                           {MeetingSpeaker::them, 30, "de-DE"},
                                           {MeetingSpeaker::me, 100, "fr-FR"}}));

  // Already heard in that language before 30: the later entries go, nothing is added.
  MeetingRecord already({.listenings = {{MeetingSpeaker::them, 10, "it-IT"},
                                        {MeetingSpeaker::them, 60, "es-ES"},
                                        {MeetingSpeaker::me, 70, "en-US"},
                                        {MeetingSpeaker::them, 90, "en-US"}}});
  // Both later entries for them, at 60 and 90, are removed. The entry at 10 then still holds at
  // 30, so another would only repeat it.
  already.listen(MeetingSpeaker::them, 30, "it-IT");
  EXPECT_EQ(already.listenings(),
            (std::vector<MeetingListening>{{MeetingSpeaker::them, 10, "it-IT"}, {MeetingSpeaker::me, 70, "en-US"}}));
}

TEST(MeetingRecord, SwitchLanguageReplacesOneSidesLinesFromTheSwitchOn) {
  MeetingRecord base = call();
  base.add(them(100, 110, "before"));
  base.add(me(125, 126, "mine"));
  base.add(them(120, 130, "hola uno"));
  base.add(them(140, 150, "hola dos"));
  base.addShadow({them(130, 131, "old shadow"), "fr"});
  base.addShadow({them(90, 91, "early shadow"), "fr"});

  // Only two of these lines may enter the record. The others belong to the other side, start
  // before the switch at 120, or are blank; the accepted text is trimmed.
  const std::vector<MeetingSegment> reheard{them(120, 129, " hello one "), them(141, 150, "hello two"),
                                            me(122, 123, "not theirs"), them(110, 119, "too early"),
                                            them(160, 161, "  ")};
  // Each run works on its own copy, because a switch replaces lines and the second run needs the
  // original ones.
  MeetingRecord dropped = base;
  // Without a language for the old lines, they are discarded. "before" at 100 and "mine" at 125
  // stay, one for its time and the other for its side.
  dropped.switchLanguage(MeetingSpeaker::them, 120, "en-US", reheard, std::nullopt);
  EXPECT_EQ(texts(dropped.segments()), (std::vector<std::string>{"before", "hello one", "mine", "hello two"}));
  ASSERT_EQ(dropped.shadow().size(), 1u);
  // Shadow lines of the switched side go from 120 on as well: the one at 130 is removed, the one
  // at 90 stays.
  EXPECT_EQ(dropped.shadow()[0].segment.text, "early shadow");
  EXPECT_EQ(dropped.listenings(), (std::vector<MeetingListening>{{MeetingSpeaker::them, 120, "en-US"}}));

  MeetingRecord kept = base;
  // Given a language, the replaced lines move to the shadow under it. The count is one early line
  // plus two moved ones, so the old shadow line at 130 is gone here too.
  kept.switchLanguage(MeetingSpeaker::them, 120, "en-US", reheard, "es-ES");
  ASSERT_EQ(kept.shadow().size(), 3u);
  EXPECT_EQ(kept.shadow()[1], (MeetingShadowLine{them(120, 130, "hola uno"), "es-ES"}));
  EXPECT_EQ(kept.shadow()[2], (MeetingShadowLine{them(140, 150, "hola dos"), "es-ES"}));
}

TEST(MeetingRecord, AddShadowDropsBlankLinesButKeepsTextAsGiven) {
  MeetingRecord record = call();
  record.addShadow({them(1, 2, " \n"), "en"});
  EXPECT_TRUE(record.shadow().empty());
  // The text keeps its spaces, while add() would trim it. Only the test for a blank line ignores
  // them.
  record.addShadow({them(5, 6, " padded "), "en"});
  record.addShadow({them(3, 4, "earlier"), "en"});
  ASSERT_EQ(record.shadow().size(), 2u);
  EXPECT_EQ(record.shadow()[0].segment.text, "earlier");
  EXPECT_EQ(record.shadow()[1].segment.text, " padded ");
}

TEST(MeetingRecord, ReplaceSegmentsAndShadowSortStablyByStart) {
  MeetingRecord record = call();
  record.add(me(1, 2, "old"));
  // The old list is discarded, and the new one is sorted but not trimmed. Callers that want clean
  // text must trim it first.
  record.replaceSegments({them(5, 6, "five"), me(2, 3, "A"), them(2, 4, "B", 1), me(1, 1, "  kept as given ")});
  EXPECT_EQ(texts(record.segments()), (std::vector<std::string>{"  kept as given ", "A", "B", "five"}));

  record.replaceShadow({{them(9, 9, "x"), "en"}, {them(4, 4, "y"), "es"}, {them(4, 5, "z"), "fr"}});
  ASSERT_EQ(record.shadow().size(), 3u);
  EXPECT_EQ(record.shadow()[0].language, "es");
  EXPECT_EQ(record.shadow()[1].language, "fr");
  EXPECT_EQ(record.shadow()[2].language, "en");
}

TEST(MeetingRecord, GiveCleansNamesAndKeepsOneEntryPerVoice) {
  MeetingRecord record = call();
  // Runs of spaces inside the name shrink to one, besides the trimming at both ends.
  record.give(2, "  Ana    Ruiz \n", false, false);
  EXPECT_EQ(record.names(), (std::vector<MeetingVoiceName>{MeetingVoiceName(2, "Ana Ruiz", false, false)}));
  record.give(1, "Bo", false, false);
  record.give(2, "Ana", false, false);
  // Entries are ordered by voice and not by when they were given. The second name for voice 2
  // replaces the first.
  EXPECT_EQ(record.names(), (std::vector<MeetingVoiceName>{MeetingVoiceName(1, "Bo", false, false),
                                                           MeetingVoiceName(2, "Ana", false, false)}));
  // A blank name removes the voice's entry, as does a missing one passed to name().
  record.give(2, "   ", false, false);
  record.name(1, std::nullopt, false);
  EXPECT_TRUE(record.names().empty());

  // In a call the mark of the user's voice is ignored.
  record.give(3, "Cy", true, true);
  // Only the mark is ignored: the name "Cy" is still stored, and the guess goes with the mark.
  EXPECT_EQ(record.names(), (std::vector<MeetingVoiceName>{MeetingVoiceName(3, "Cy", false, false)}));
  // With the mark ignored, an empty name is all that is left, so this removes the entry.
  record.give(3, "", true, false);
  EXPECT_TRUE(record.names().empty());
}

TEST(MeetingRecord, InTheRoomASureMarkOfTheUserReplacesGuesses) {
  MeetingRecord record = room();
  record.give(1, std::nullopt, true, true);
  record.give(2, "Dee", false, false);
  EXPECT_EQ(record.names(), (std::vector<MeetingVoiceName>{MeetingVoiceName(1, "", true, true),
                                                           MeetingVoiceName(2, "Dee", false, false)}));
  // The sure mark removes the guess on voice 1, leaves the named voice 2 alone and discards the
  // name passed with it.
  record.give(3, "ignored name", true, false);
  EXPECT_EQ(record.names(), (std::vector<MeetingVoiceName>{MeetingVoiceName(2, "Dee", false, false),
                                                           MeetingVoiceName(3, "", true, false)}));
  // A guess removes nothing but the entry of its own voice.
  record.give(4, std::nullopt, true, true);
  // name() makes a sure mark, so the guess on voice 4 goes. The earlier sure mark on voice 3
  // stays, so a record can hold more than one.
  record.name(5, std::nullopt, true);
  EXPECT_EQ(record.names(), (std::vector<MeetingVoiceName>{MeetingVoiceName(2, "Dee", false, false),
                                                           MeetingVoiceName(3, "", true, false),
                                                           MeetingVoiceName(5, "", true, false)}));
}

TEST(MeetingRecord, DurationAndEmptiness) {
  MeetingRecord record = call();
  // An instant before the start gives 0, not -10.
  EXPECT_EQ(record.duration(kRecordStart - 10), 0);
  EXPECT_EQ(record.duration(kRecordStart + 90), 90);
  record.endedAt = kRecordStart + 600;
  // Once the record has an end, the instant passed in no longer matters. An end before the start
  // gives 0 as well.
  EXPECT_EQ(record.duration(kRecordStart + 90), 600);
  record.endedAt = kRecordStart - 1;
  EXPECT_EQ(record.duration(kRecordStart + 90), 0);
}

// NaN compares false with everything, which breaks the ordering that standard sorts require. The
// record must therefore place it last by an explicit rule.
TEST(MeetingRecord, ATimeThatIsNotANumberSortsLastAndMarksNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  MeetingRecord record({.segments = {me(nan, nan, "odd"), me(3, 4, "three"), me(1, 2, "one")}, .marks = {nan, 5}});
  EXPECT_EQ(texts(record.segments()), (std::vector<std::string>{"one", "three", "odd"}));
  // Inserting must follow the same rule as the first sort: the new line goes between its
  // neighbours and ahead of the NaN one.
  record.add(me(2, 3, "two"));
  record.mark(nan);
  record.mark(4);
  EXPECT_EQ(texts(record.segments()), (std::vector<std::string>{"one", "two", "three", "odd"}));
  // The list now holds 4, 5 and two NaN values. NaN doesn't equal itself, so comparing whole lists
  // would fail; the size and the first two entries are checked instead.
  ASSERT_EQ(record.marks().size(), 4u);
  EXPECT_EQ(record.marks()[0], 4);
  EXPECT_EQ(record.marks()[1], 5);
  EXPECT_TRUE(record.isMarked(me(1, 2, "x")));
  EXPECT_FALSE(record.isMarked(me(nan, nan, "x")));
  // The marks at 4 and 5 lie before the line's start at 6, and the NaN marks fall in no range.
  EXPECT_FALSE(record.isMarked(me(6, 7, "x")));
}
