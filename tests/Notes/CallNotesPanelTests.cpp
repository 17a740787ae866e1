// The call notes panel: heads-up, mark, clock and confirmations, the recent
// lines with their language dividers, outcomes, the ready notice, the summary
// lead and the to-dos.
#include <gtest/gtest.h>

#include "VantrelCore/Calls/Records/OngoingCall.hpp"
#include "VantrelCore/Notes/CallNotesPanel.hpp"

namespace vantrel::CallNotesPanel {
// GoogleTest finds this printer by the namespace of its argument, so it has to live beside Line
// and not in the anonymous namespace below. Without it a failed comparison would not show the
// lines in this readable form.
void PrintTo(const Line& line, std::ostream* out) {
  *out << (line.isDivider ? "divider(" : "line(") << line.speaker << ": " << line.text << ")";
}
}  // namespace vantrel::CallNotesPanel

namespace vantrel {
namespace {

using Line = CallNotesPanel::Line;
using Ready = CallNotesPanel::Ready;

// A fixed start keeps the tests independent of the real clock; the times below are offsets from
// it.
constexpr Date kStart = 1741079100;

// Each segment lasts 4 seconds, so a line at 90 ends at 94. The person is the voice number that a
// MeetingVoiceName refers to, and stays empty when voices don't matter.
MeetingSegment them(double start, std::string text, std::optional<int> person = std::nullopt) {
  return MeetingSegment(MeetingSpeaker::them, start, start + 4, std::move(text), person);
}
MeetingSegment me(double start, std::string text) {
  return MeetingSegment(MeetingSpeaker::me, start, start + 4, std::move(text));
}

// Only an empty bundle ID is filled in, which lets a test pass the in-person one. The app name and
// the start are overwritten whatever the caller set.
MeetingRecord call(MeetingRecord::Fields fields) {
  if (fields.bundleID.empty()) fields.bundleID = "us.zoom.xos";
  fields.appName = "zoom.us";
  fields.startedAt = kStart;
  return MeetingRecord(std::move(fields));
}

// Ten lines, one every 10 s, alternating sides; "line N" for N = 0...9.
std::vector<MeetingSegment> tenLines() {
  std::vector<MeetingSegment> lines;
  for (int i = 0; i < 10; ++i) {
    lines.push_back(i % 2 ? me(i * 10.0, "line " + std::to_string(i)) : them(i * 10.0, "line " + std::to_string(i)));
  }
  return lines;
}

Line said(std::string speaker, std::string text) { return Line{std::move(speaker), std::move(text), false}; }
// A divider has no speaker, and the flag keeps it from equalling a spoken line with the same text.
Line divider(std::string text) { return Line{"", std::move(text), true}; }

TEST(CallNotesPanel, HeadsUpMarkClockAndConfirmations) {
  // The heads-up shows for the first 60 seconds, the 60th excluded. A start that still lies ahead,
  // as 5 seconds here, counts as within that time.
  EXPECT_TRUE(CallNotesPanel::showsHeadsUp(kStart, kStart + 59.9));
  EXPECT_FALSE(CallNotesPanel::showsHeadsUp(kStart, kStart + 60));
  EXPECT_TRUE(CallNotesPanel::showsHeadsUp(kStart, kStart - 5));

  using Phase = MeetingNotesFlow::Phase;
  const OngoingCall room = OngoingCall::inPerson(kStart);
  // Recording is the one phase that offers the mark, and only while the second argument is empty.
  // With a time there, as in the next check, the offer is withdrawn.
  EXPECT_TRUE(CallNotesPanel::offersMark(MeetingNotesFlow::previewing(Phase::Recording{room, kStart}, std::nullopt, false)));
  EXPECT_FALSE(CallNotesPanel::offersMark(MeetingNotesFlow::previewing(Phase::Recording{room, kStart}, kStart + 5, false)));
  // The remaining phases are tried with the same empty second argument, so it is the phase alone
  // that rules the mark out.
  for (const Phase& other : {Phase{Phase::Offering{room}}, Phase{Phase::StartingSoon{room, kStart}},
                             Phase{Phase::Writing{room}}, Phase{Phase::Ready{"f", room}}, Phase{Phase::Failed{"x"}},
                             Phase{Phase::Idle{}}}) {
    EXPECT_FALSE(CallNotesPanel::offersMark(MeetingNotesFlow::previewing(other, std::nullopt, false)));
  }

  // Fractions are cut and not rounded, so 59.9 stays 0:59. Hours appear from 3600 on, and the
  // minutes then get two digits: 3725 is 1 hour, 2 minutes and 5 seconds. Negative values and NaN
  // read as 0:00.
  const std::vector<std::pair<double, std::string>> clocks{
      {0, "0:00"}, {-5, "0:00"}, {59.9, "0:59"}, {65, "1:05"}, {3599, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"},
      {std::nan(""), "0:00"}};
  for (const auto& [seconds, text] : clocks) EXPECT_EQ(CallNotesPanel::clock(seconds), text) << seconds;

  EXPECT_EQ(CallNotesPanel::marked(), "Marked the last 30 seconds");
  // Zero jots give no text at all, so the caller has nothing to show instead of a "0 jotted".
  EXPECT_EQ(CallNotesPanel::jotted(0), std::nullopt);
  EXPECT_EQ(CallNotesPanel::jotted(1), "1 jotted");
  EXPECT_EQ(CallNotesPanel::headsUp(), "Heads up: I'm taking notes of this call. No recording is kept.");
  EXPECT_EQ(CallNotesPanel::roomHeadsUp(), "Let everyone in the room know you're taking notes. No audio is kept.");
  EXPECT_EQ(CallNotesPanel::stoppedBySleep(), "Stopped when the Mac went to sleep.");
}

TEST(CallNotesPanel, RecentLinesWithoutEchoesAndWithNames) {
  // A count of zero and a record without segments both end in an empty list, not in an error.
  EXPECT_EQ(CallNotesPanel::recentLines(call({.segments = tenLines()}), 0), std::vector<Line>{});
  EXPECT_EQ(CallNotesPanel::recentLines(call({}), 4), std::vector<Line>{});
  EXPECT_EQ(CallNotesPanel::recentLines(call({.segments = tenLines()}), 4),
            (std::vector<Line>{said("Them", "line 6"), said("You", "line 7"), said("Them", "line 8"),
                               said("You", "line 9")}));

  // The user's last line echoes the other side: it goes, and an older line
  // takes its place.
  std::vector<MeetingSegment> echoed = tenLines();
  echoed.push_back(them(100, "we should ship the release on friday morning"));
  // This starts half a second after the same words from the other side. The echo has to go before
  // the last four lines are counted off; removed afterwards, it would leave only three.
  echoed.push_back(me(100.5, "we should ship the release on friday morning"));
  EXPECT_EQ(CallNotesPanel::recentLines(call({.segments = echoed}), 4),
            (std::vector<Line>{said("You", "line 7"), said("Them", "line 8"), said("You", "line 9"),
                               said("Them", "we should ship the release on friday morning")}));

  // Voice names in the room: the user's marked voice is "You"; an unnamed
  // voice keeps its label.
  const MeetingRecord named = call({.bundleID = OngoingCall::inPersonBundleID,
                                    .segments = {them(0, "hi\nthere ", 1), them(5, "yo", 2), them(9, "me", 3)},
                                    .names = {MeetingVoiceName(1, "Dana", false, false),
                                              MeetingVoiceName(3, "", true, false)}});
  EXPECT_EQ(CallNotesPanel::recentLines(named, 4),
            (std::vector<Line>{said("Dana", "hi there"), said("Person 2", "yo"), said("You", "me")}));
}

TEST(CallNotesPanel, LanguageDividers) {
  // Every record opens with an English listening 400 seconds before the start, so the Spanish ones
  // below are a change of language. The switches are appended in the order given.
  const auto record = [](std::vector<MeetingListening> switches) {
    std::vector<MeetingListening> listenings{{MeetingSpeaker::them, -400, "en"}};
    listenings.insert(listenings.end(), switches.begin(), switches.end());
    return call({.segments = tenLines(), .listenings = listenings});
  };
  // The last line starts at 90 and ends at 94, so 95 falls after everything said. The divider
  // writes it as a clock time, 1:35.
  const MeetingListening after{MeetingSpeaker::them, 95, "es"};
  const MeetingListening between{MeetingSpeaker::them, 75, "es"};
  // The four newest lines begin at 60, so 40 lies before them but only 50 seconds before the start
  // of the last one.
  const MeetingListening justBefore{MeetingSpeaker::them, 40, "es"};
  // From -300 to the last line at 90 is 390 seconds, beyond the 300 that a switch before the shown
  // lines may lie back.
  const MeetingListening longBefore{MeetingSpeaker::them, -300, "es"};
  const MeetingListening backToEnglish{MeetingSpeaker::them, 96, "en"};

  // The newest switch after the last line shows last; the oldest line makes room.
  EXPECT_EQ(CallNotesPanel::recentLines(record({after}), 4),
            (std::vector<Line>{said("You", "line 7"), said("Them", "line 8"), said("You", "line 9"),
                               divider("Spanish from 1:35")}));
  // Not the newest: after the last line it does not show.
  EXPECT_EQ(CallNotesPanel::recentLines(record({after, backToEnglish}), 4).back(), divider("English from 1:36"));
  // The divider counts towards the four, so three spoken lines are left beside it.
  EXPECT_EQ(CallNotesPanel::recentLines(record({after, backToEnglish}), 4).size(), 4u);
  // Between two shown lines: 3 lines and the divider.
  EXPECT_EQ(CallNotesPanel::recentLines(record({between}), 4),
            (std::vector<Line>{said("You", "line 7"), divider("Spanish from 1:15"), said("Them", "line 8"),
                               said("You", "line 9")}));
  // The newest switch before every shown line: within 300 s of the last line it
  // shows first, farther back not at all.
  EXPECT_EQ(CallNotesPanel::recentLines(record({justBefore}), 4).front(), divider("Spanish from 0:40"));
  EXPECT_EQ(CallNotesPanel::recentLines(record({longBefore}), 4),
            (std::vector<Line>{said("Them", "line 6"), said("You", "line 7"), said("Them", "line 8"),
                               said("You", "line 9")}));
  // Dividers are never trimmed: with one line asked, the divider and no line.
  EXPECT_EQ(CallNotesPanel::recentLines(record({between, backToEnglish}), 1),
            (std::vector<Line>{divider("English from 1:36")}));
  // A huge count saturates and shows every line.
  EXPECT_EQ(CallNotesPanel::recentLines(record({}), std::numeric_limits<long long>::max()).size(), 10u);
}

TEST(CallNotesPanel, Outcomes) {
  // These are 23 words, above the 20 from which a call without notes still counts as one with
  // enough said. The quiet call below has 12.
  const std::string many = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
                           "fifteen sixteen seventeen eighteen nineteen twenty twenty-one twenty-two twenty-three";
  const MeetingRecord talked = call({.segments = {them(0, many)}});
  const MeetingRecord quiet = call({.segments = {them(0, "one two three four five six seven eight nine ten eleven "
                                                        "twelve")}});
  const MeetingNotes real("We met.", {}, {}, {}, {}, {}, std::nullopt, {}, {});
  // This summary is the fixed too-little text. It fills the summary field, but hasNotes() does not
  // take it for notes.
  const MeetingNotes tooLittle(MeetingNotes::tooLittle, {}, {}, {}, {}, {}, std::nullopt, {}, {});
  // The summary is empty and only side data is filled, among it a word to check. That is not
  // enough to count as notes.
  const MeetingNotes wordsOnly("", {}, {}, {}, {}, {{1, 2}}, std::nullopt, {}, {{.best = "x", .heard = {"y"}}});
  const auto later = MeetingNotesWriter::noNotes(MeetingNotesWriter::NoNotesYet::failed, kStart, std::nullopt);

  // The outcome that says notes come later wins even though real notes are passed in as well.
  EXPECT_EQ(CallNotesPanel::ready(talked, real, later), Ready::later);
  EXPECT_EQ(CallNotesPanel::ready(quiet, tooLittle, std::nullopt), Ready::tooLittleSaid);
  // A third argument alone does not mean later: this one comes from mac(), and the call is ready
  // as usual.
  EXPECT_EQ(CallNotesPanel::ready(talked, std::nullopt, MeetingNotesWriter::mac(kStart, false, std::nullopt)),
            Ready::notes);
  // Real notes outweigh the low word count, so 12 words do not turn this into tooLittleSaid.
  EXPECT_EQ(CallNotesPanel::ready(quiet, real), Ready::notes);
  // This form takes the word count directly and pins the limit: 19 is too little, 20 is enough.
  EXPECT_EQ(CallNotesPanel::ready(19, wordsOnly), Ready::tooLittleSaid);
  EXPECT_EQ(CallNotesPanel::ready(20, std::nullopt), Ready::notes);
  EXPECT_FALSE(CallNotesPanel::hasNotes(wordsOnly));
  EXPECT_FALSE(CallNotesPanel::hasNotes(tooLittle));
  EXPECT_FALSE(CallNotesPanel::hasNotes(std::nullopt));

  // With neither a time nor a to-do count, the notice falls back to the invitation to click.
  // Whatever is given replaces that text, joined by a middle dot.
  EXPECT_EQ(CallNotesPanel::readyNotice(Ready::notes, std::nullopt, std::nullopt),
            (CallNotesPanel::Notice{"Call notes ready", "Click to read them."}));
  EXPECT_EQ(CallNotesPanel::readyNotice(Ready::notes, "9:05 AM\u20139:47 AM \u00B7 42 min", "3 to-dos"),
            (CallNotesPanel::Notice{"Call notes ready", "9:05 AM\u20139:47 AM \u00B7 42 min \u00B7 3 to-dos"}));
  // No notice appears for notes that are still to come, even when a to-do count is at hand.
  EXPECT_EQ(CallNotesPanel::readyNotice(Ready::later, std::nullopt, "3 to-dos"), std::nullopt);
}

TEST(CallNotesPanel, SummaryLeadAndTodos) {
  // The citation goes together with the blank before it, so the full stop closes up to "met".
  // Sentences are then counted off, and the third is left out.
  EXPECT_EQ(CallNotesPanel::summaryLead("We met [S1]. We planned. We left.", 2), "We met. We planned.");
  // A text without a closing stop is one sentence and gets no stop added.
  EXPECT_EQ(CallNotesPanel::summaryLead("We met and planned", 2), "We met and planned");
  EXPECT_EQ(CallNotesPanel::summaryLead("We met.", 0), "");
  EXPECT_EQ(CallNotesPanel::summaryLead("[S1]", 2), "");

  // The items cover the edge cases of a row: a single final stop, an ellipsis, an owner with a
  // citation, a blank owner and two plain ones to overflow the limit.
  const std::vector<MeetingNotes::Item> items{
      {.text = "Send the deck."}, {.text = "Wait...", .owner = "Dana [S2]"}, {.text = "Book", .owner = "  "},
      {.text = "d"}, {.text = "e"}};
  const auto shown = CallNotesPanel::todos(items, 3);
  // One closing full stop is dropped, but the three of "Wait..." stay. The owner loses the
  // citation, and an owner of blanks adds no dash.
  EXPECT_EQ(shown.lines, (std::vector<std::string>{"Send the deck", "Wait... \u2014 Dana", "Book"}));
  EXPECT_EQ(shown.more, 2);
  EXPECT_EQ(shown.moreLine(), "+2 more");
  // A negative limit acts like zero: no lines are shown and all five items count as more.
  EXPECT_EQ(CallNotesPanel::todos(items, -1), (CallNotesPanel::Todos{{}, 5}));
  // With room for nine and only five items nothing is left over, so there is no "+0 more".
  EXPECT_EQ(CallNotesPanel::todos(items, 9).moreLine(), std::nullopt);
}

TEST(CallNotesPanel, TodosOfTheStoredPageShowItsOwnersAndItsCount) {
  // The page as the store keeps it: voice names written in, one to-do
  // ticked, one without a time, one added by the user.
  const std::string page =
      "# Notes: sync\n\nheader\n\n## To-dos\n\n"
      "- [ ] Send Ben the signed contract \u2014 Ana \u00B7 0:00\n"
      "- [x] Book the room \u2014 Ana \u00B7 0:10\n"
      "- [ ] Order new badges \u2014 Ben\n"
      "- [ ] Call the printer.\n"
      "- Not a to-do \u2014 Ben \u00B7 0:20\n\n---\n\n_Footer._\n";
  // Of the five bullets three are open boxes; the ticked one and the one without a box do not
  // count. Two are shown and one remains. The owner stays in the row while the time after the dot
  // is taken off.
  const auto shown = CallNotesPanel::todos(std::string_view(page), 2);
  EXPECT_EQ(shown.lines, (std::vector<std::string>{"Send Ben the signed contract \u2014 Ana",
                                                   "Order new badges \u2014 Ben"}));
  // The open boxes, as the Calls list counts them.
  EXPECT_EQ(shown.more, 1);
  // A limit above the number of boxes reaches the row added by the user, which loses its full stop
  // like any other to-do.
  EXPECT_EQ(CallNotesPanel::todos(std::string_view(page), 9).lines.back(), "Call the printer");
  // Text without any box gives an empty result with nothing left over.
  EXPECT_EQ(CallNotesPanel::todos(std::string_view("No boxes here."), 3), (CallNotesPanel::Todos{{}, 0}));
}

}  // namespace
}  // namespace vantrel
