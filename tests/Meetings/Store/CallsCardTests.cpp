// The Calls tab: rows, days, counts, search and labels.
#include <gtest/gtest.h>

#include "VantrelCore/Meetings/Store/CallsCard.hpp"
#include "VantrelCore/Calls/Records/OngoingCall.hpp"
#include "VantrelCore/Platform/Localized.hpp"

using namespace vantrel;

namespace {

// Friday 2026-01-02 10:00 UTC.
constexpr Date kNow = 1767348000;
// Adding plain seconds lands on the same clock time of another day because the calendars here use
// UTC or Tokyo time, which have no daylight saving.
constexpr Date kDay = 86400;

// Weekday 1 is Sunday and 2 is Monday. The week tests depend on this choice.
const Calendar kCalendar{.locale = "en_US", .timeZone = "UTC", .firstWeekday = 1};

// No end means the meeting is still running. An empty title leaves the event in place but without
// a usable name, which RowFields needs.
MeetingStore::Call stored(std::string folder, Date start, std::optional<Date> end, std::string title = "Sync") {
  MeetingRecord record({.bundleID = "us.zoom.xos",
                        .appName = "zoom.us",
                        .site = MeetingLink::Provider::zoom,
                        .startedAt = start,
                        .endedAt = end,
                        .event = MeetingEvent{std::move(title), start, {}}});
  return MeetingStore::Call{"/meetings/" + folder, std::move(record)};
}

std::vector<std::string> folders(const std::vector<CallsCard::Row>& rows) {
  std::vector<std::string> names;
  for (const auto& row : rows) names.push_back(row.folder);
  return names;
}

}  // namespace

// Seven finished meetings start an hour apart, m0 newest, and a running one starts later than all
// of them. The running one is left out instead of taking the top place, and the six-row limit then
// drops m6. The week's count has no such limit and gives 7.
TEST(CallsCard, RowsAreTheSixNewestFinishedMeetings) {
  std::vector<MeetingStore::Call> calls;
  for (int i = 0; i < 7; ++i) calls.push_back(stored(std::string("m").append(std::to_string(i)), kNow - i * 3600, kNow - i * 3600 + 60));
  calls.push_back(stored("running", kNow + 100, std::nullopt));
  const auto rows = CallsCard::rows(calls, nullptr);
  EXPECT_EQ(folders(rows), (std::vector<std::string>{"m0", "m1", "m2", "m3", "m4", "m5"}));
  EXPECT_EQ(CallsCard::thisWeek(calls, kNow, kCalendar), 7);
}

// Equal start times need a fixed second key, or the order would depend on the input. The folder
// name decides, in descending order.
TEST(CallsCard, EqualStartsPutTheLaterFolderNameFirst) {
  const std::vector<MeetingStore::Call> calls{stored("call A", kNow, kNow + 60), stored("call B", kNow, kNow + 60)};
  EXPECT_EQ(folders(CallsCard::rows(calls, nullptr)), (std::vector<std::string>{"call B", "call A"}));
}

TEST(CallsCard, RowFields) {
  // The empty event title makes the row fall back to the recording's file name, so
  // "Board_meeting.m4a" becomes "Board meeting".
  MeetingStore::Call imported = stored("room", kNow, kNow + 600, "");
  imported.record.bundleID = OngoingCall::inPersonBundleID;
  imported.record.recording = MeetingRecording("Board_meeting.m4a", 600);
  imported.record.replaceSegments({MeetingSegment(MeetingSpeaker::them, 1, 2, "a", 1),
                                   MeetingSegment(MeetingSpeaker::them, 3, 4, "b", 2),
                                   MeetingSegment(MeetingSpeaker::them, 5, 6, "c", 3)});
  // Stands in for reading the notes from disk. Only "room" has a page; the other folder returns
  // nothing, and its row gets 0 to-dos.
  const auto page = [](const std::filesystem::path& folder) -> std::optional<std::string> {
    if (folder.filename() != "room") return std::nullopt;
    return "## To-dos\n- [ ] one\n- [x] two\n- three\n* [ ] four \u00B7 1:00\n";
  };
  const auto rows = CallsCard::rows({imported, stored("plain", kNow - 60, kNow)}, page);
  ASSERT_EQ(rows.size(), 2u);
  const CallsCard::Row& row = rows[0];
  EXPECT_EQ(row.id(), "room");
  EXPECT_EQ(row.title, "Board meeting");
  // Lines with an empty box count, after a dash or a star: "one" and "four". The ticked line and
  // the line without a box do not.
  EXPECT_EQ(row.todos, 2);
  EXPECT_TRUE(row.fromRecording);
  EXPECT_EQ(row.people, 3);
  EXPECT_EQ(row.crowd(), 3);
  EXPECT_EQ(row.site, MeetingLink::Provider::zoom);
  EXPECT_EQ(rows[1].todos, 0);
  // A call without any lines still counts one person.
  EXPECT_EQ(rows[1].people, 1);
  EXPECT_EQ(rows[1].crowd(), std::nullopt);

  // A crowd starts at three people. Two or an unknown number give no figure, so the row has none
  // to show.
  CallsCard::Row pair = row;
  pair.people = 2;
  EXPECT_EQ(pair.crowd(), std::nullopt);
  pair.people = std::nullopt;
  EXPECT_EQ(pair.crowd(), std::nullopt);
}

TEST(CallsCard, OpenTodosAndCountTexts) {
  EXPECT_EQ(CallsCard::openTodos(std::nullopt), 0);
  EXPECT_EQ(CallsCard::openTodos("- [x] a\n- b"), 0);
  // Zero gives no text at all instead of "0 to-dos", so a caller can leave the part out. One has
  // its own singular wording, here and in weekLine.
  EXPECT_EQ(CallsCard::todos(0), std::nullopt);
  EXPECT_EQ(CallsCard::todos(1), "1 to-do");
  EXPECT_EQ(CallsCard::todos(4), "4 to-dos");
  EXPECT_EQ(CallsCard::weekLine(0), std::nullopt);
  EXPECT_EQ(CallsCard::weekLine(1), "1 call this week");
  EXPECT_EQ(CallsCard::weekLine(3), "3 calls this week");
}

// The panel's ready notice, worded with this list's texts.
TEST(CallsCard, ReadyNoticeOfARecord) {
  const Calendar gb{.locale = "en_GB", .timeZone = "UTC"};
  MeetingRecord record({.bundleID = "us.zoom.xos", .appName = "zoom.us", .startedAt = kNow});
  // While the record has no end there is no time range or length to show, so the body is the
  // general invitation to click.
  const auto going = CallsCard::readyNotice(record, CallNotesPanel::Ready::notes, 0, gb);
  ASSERT_TRUE(going);
  EXPECT_EQ(going->title, "Call notes ready");
  EXPECT_EQ(going->body, "Click to read them.");
  // 2520 seconds is 42 minutes, which moves 10:00 to 10:42. The same ended record gives no notice
  // when the state is later, as the last check shows.
  record.endedAt = kNow + 2520;
  const auto ended = CallsCard::readyNotice(record, CallNotesPanel::Ready::notes, 3, gb);
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->body, "10:00\u201310:42 \u00B7 42 min \u00B7 3 to-dos");
  EXPECT_EQ(CallsCard::readyNotice(record, CallNotesPanel::Ready::later, 3, gb), std::nullopt);
}

// Names depend on the calendar day and not on the hours between: an hour ahead and ten hours back,
// at midnight, are both "Today". Tomorrow has no word of its own, and a date in another year
// trades the weekday for the year.
TEST(CallsCard, DayNames) {
  const Calendar january{.locale = "en_US", .timeZone = "UTC"};
  const Date secondOfJanuary = 1767348000;  // Fri 2 Jan 2026 10:00
  struct Case {
    Date date;
    std::string expected;
  };
  const std::vector<Case> cases{
      {secondOfJanuary + 3600, "Today"},           // later today, in the future
      {secondOfJanuary - 10 * 3600, "Today"},      // midnight
      {secondOfJanuary - kDay, "Yesterday"},       // 1 January
      {secondOfJanuary - 2 * kDay, "Dec 31, 2025"},  // last year: no weekday
      {secondOfJanuary + kDay, "Sat, Jan 3"},      // tomorrow
  };
  for (const auto& c : cases) EXPECT_EQ(CallsCard::dayHeading(c.date, secondOfJanuary, january), c.expected);
  EXPECT_EQ(CallsCard::day(secondOfJanuary + 5 * kDay, secondOfJanuary, january), "Wed, Jan 7");
  // The calendar's time zone decides the day.
  const Calendar tokyo{.locale = "en_US", .timeZone = "Asia/Tokyo"};
  // Eleven hours back is 23:00 on 1 January in UTC but 08:00 on 2 January in Tokyo, where now is
  // 19:00 the same day.
  EXPECT_EQ(CallsCard::dayHeading(secondOfJanuary - 11 * 3600, secondOfJanuary, tokyo), "Today");
  EXPECT_EQ(CallsCard::dayHeading(secondOfJanuary - 11 * 3600, secondOfJanuary, january), "Yesterday");
}

TEST(CallsCard, DaysKeepTheGivenOrderWithinADay) {
  // The values follow the order of Row's members, so a member added in the middle would shift
  // those after it.
  const std::vector<CallsCard::Row> rows{
      {"a", "A", kNow - 2 * kDay, kNow, 0, "x", std::nullopt, 1, false},
      {"b", "B", kNow - 3600, kNow, 0, "x", std::nullopt, 1, false},
      {"c", "C", kNow - 7200, kNow, 0, "x", std::nullopt, 1, false},
      {"d", "D", kNow - 2 * kDay + 60, kNow, 0, "x", std::nullopt, 1, false},
  };
  // The newest day comes first although row "a" leads the input. Within 31 December "a" stays
  // before "d", which starts a minute later, because rows are grouped and not sorted again.
  const auto days = CallsCard::days(rows, kNow, kCalendar);
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[0].heading, "Today");
  EXPECT_EQ(days[0].start, kCalendar.startOfDay(kNow));
  EXPECT_EQ(folders(days[0].rows), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(days[1].heading, "Dec 31, 2025");
  EXPECT_EQ(folders(days[1].rows), (std::vector<std::string>{"a", "d"}));
}

TEST(CallsCard, ThisWeekIncludesBothEndsOfTheWeek) {
  // Weeks start on Sunday: the week of Friday 2 January 2026 runs from
  // Sunday 28 December to Sunday 4 January, both instants included.
  const Date weekStart = kCalendar.startOfDay(kNow) - 5 * kDay;
  const Date weekEnd = weekStart + 7 * kDay;
  // Only the start decides. "before" misses by one second although it ends inside the week, and
  // "after" misses by one second at the other end. "running" starts inside but has no end, so it
  // is not counted, which leaves "first" and "end".
  const std::vector<MeetingStore::Call> calls{
      stored("first", weekStart, weekStart + 60),       stored("end", weekEnd, weekEnd + 60),
      stored("before", weekStart - 1, weekStart + 60),  stored("after", weekEnd + 1, weekEnd + 60),
      stored("running", weekStart + 100, std::nullopt),
  };
  EXPECT_EQ(CallsCard::thisWeek(calls, kNow, kCalendar), 2);
  // With Monday first the week starts a day later.
  const Calendar monday{.locale = "en_GB", .timeZone = "UTC", .firstWeekday = 2};
  EXPECT_EQ(monday.week(kNow)->start, weekStart + kDay);
}

// A blank query matches everything. Otherwise each word must occur in at least one of the texts,
// not all in the same one: "revision" is found in the title and "deck" in the notes. Case and
// accents are ignored, and one missing word, "budget", fails the whole query.
TEST(CallsCard, Search) {
  const std::vector<std::string> texts{"Revisión del año", "## To-dos\n- send the DECK"};
  EXPECT_TRUE(CallsCard::matches("", texts));
  EXPECT_TRUE(CallsCard::matches(" \n\t", texts));
  EXPECT_TRUE(CallsCard::matches("revision deck", texts));
  EXPECT_TRUE(CallsCard::matches("AÑO", texts));
  EXPECT_FALSE(CallsCard::matches("revision deck budget", texts));
}

// Both ways of starting share one label, and only the help text tells the room's microphone from
// the call. The busy state has no label and an empty help text.
TEST(CallsCard, HandButtonTexts) {
  using HandButton = MeetingNotesFlow::HandButton;
  EXPECT_EQ(CallsCard::handLabel(HandButton::takeNotes), "Take notes");
  EXPECT_EQ(CallsCard::handLabel(HandButton::takeNotesOfCall), "Take notes");
  EXPECT_EQ(CallsCard::handLabel(HandButton::stop), "Stop notes");
  EXPECT_EQ(CallsCard::handLabel(HandButton::busy), std::nullopt);
  EXPECT_EQ(CallsCard::handHelp(HandButton::takeNotes),
            "Takes notes of a meeting in the room, through this Mac's microphone");
  EXPECT_EQ(CallsCard::handHelp(HandButton::takeNotesOfCall), "Takes notes of the call you're on");
  EXPECT_EQ(CallsCard::handHelp(HandButton::stop), "Stops the notes and writes them up");
  EXPECT_EQ(CallsCard::handHelp(HandButton::busy), "");
  EXPECT_EQ(CallsCard::emptyTitle(), "No calls yet");
}

// The form with a leading number takes seconds from the start. -50 is held at the start instead of
// showing 9:59, and 125 seconds reads 10:02 with the odd seconds dropped.
TEST(CallsCard, TimeLabels) {
  const Calendar gb{.locale = "en_GB", .timeZone = "UTC"};
  EXPECT_EQ(CallsCard::time(kNow, gb), "10:00");
  EXPECT_EQ(CallsCard::time(-50, kNow, gb), "10:00");
  EXPECT_EQ(CallsCard::time(125, kNow, gb), "10:02");
  // when gives start and length, while header also gives the end. Without an end both say "now",
  // but dayAndClock shows just the start. A 40-second call reads as 1 min, not 0.
  EXPECT_EQ(CallsCard::when(kNow, std::nullopt, kNow, gb), "Today 10:00 \u00B7 now");
  EXPECT_EQ(CallsCard::when(kNow, kNow + 40, kNow, gb), "Today 10:00 \u00B7 1 min");
  EXPECT_EQ(CallsCard::header(kNow, kNow + 2520, kNow, gb), "Today 10:00\u201310:42 \u00B7 42 min");
  EXPECT_EQ(CallsCard::header(kNow, std::nullopt, kNow, gb), "Today 10:00 \u00B7 now");
  EXPECT_EQ(CallsCard::dayAndClock(kNow, kNow + 2520, kNow, gb), "Today 10:00\u201310:42");
  EXPECT_EQ(CallsCard::dayAndClock(kNow, std::nullopt, kNow, gb), "Today 10:00");
  EXPECT_EQ(CallsCard::clock(kNow, kNow + 2520, gb), "10:00\u201310:42");
  EXPECT_EQ(CallsCard::span(kNow, kNow + 2520, gb), "10:00\u201310:42 \u00B7 42 min");
  // The US locale's short time carries its own space before "AM".
  EXPECT_EQ(CallsCard::time(kNow, kCalendar), "10:00\u202FAM");
}

TEST(CallsCard, TextsAreLookedUpInTheAppsLanguage) {
  // The whole pattern is looked up, not the single word "now", so a translation can also move the
  // parts around.
  Localized::setTable("es", {{"Today", "Hoy"}, {"%lld min", "%lld min"}, {"%@ %@ \u00B7 now", "%@ %@ \u00B7 ahora"}});
  const Calendar es{.locale = "es_ES", .timeZone = "UTC"};
  EXPECT_EQ(CallsCard::when(kNow, std::nullopt, kNow, es), "Hoy 10:00 \u00B7 ahora");
  // The table is shared by the whole process and this test has no guard, so it must be cleared
  // here.
  Localized::clearTable();
}
