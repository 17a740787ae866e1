// The calendar road across a daylight-saving change, in a zone that moves its
// clocks forward (Europe/Berlin, a day of 23 hours) and one that moves them
// back (America/New_York, a day of 25 hours): a call kept on the day of the
// change, the Calls tab's days, the next-call snapshot and the widget's
// timeline over the change, and the call to-dos rolling over at the local
// midnight. Times are given; folders are temporary.
#include <gtest/gtest.h>

#include <algorithm>

#include "VantrelCore/Calls/CalendarAgenda.hpp"
#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Meetings/Store/CallsCard.hpp"
#include "VantrelCore/Meetings/Store/MeetingStore.hpp"
#include "VantrelWidgets/CallTodosWidget.hpp"
#include "VantrelWidgets/DeskFolder.hpp"
#include "VantrelWidgets/NextCallWidget.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

// The day of the change in one zone, as instants (seconds since 1970).
struct Zone {
  std::string timeZone;
  Date saturdayEvening;  // 23:00 the evening before the change
  Date changeDay;        // 00:00 of the day the clocks move
  Date nineThatDay;      // 09:00 that day, on the new clock
  Date nextDay;          // 00:00 of the day after
  std::string day;       // the change day as "yyyy-MM-dd"
};

const std::vector<Zone>& zones() {
  static const std::vector<Zone> list{
      {"Europe/Berlin", 1774735200, 1774738800, 1774767600, 1774821600, "2026-03-29"},
      {"America/New_York", 1793502000, 1793505600, 1793541600, 1793595600, "2026-11-01"},
  };
  return list;
}

class CalendarRoad : public ::testing::TestWithParam<Zone> {
 protected:
  testing::TempFolder temp;
  MeetingStore store{temp / "Meetings"};
  fs::path group = temp / "group";
  DeskFolder::Lookup lookup{"group.vantrel", Kit::AppGroup::fixed("group.vantrel", temp / "group")};
};

TEST_P(CalendarRoad, AcrossTheDaylightSavingChange) {
  const Zone& zone = GetParam();
  const Calendar calendar{.locale = "en_US", .timeZone = zone.timeZone, .firstWeekday = 1};
  SCOPED_TRACE(zone.timeZone);
  // The day of the change is 23 or 25 hours long, and the calendar knows it.
  ASSERT_NE(zone.nextDay - zone.changeDay, 24 * 3600);
  EXPECT_EQ(calendar.startOfDay(zone.nineThatDay), zone.changeDay);
  EXPECT_EQ(calendar.addingDays(zone.changeDay, 1), zone.nextDay);
  EXPECT_EQ(calendar.daysBetween(zone.changeDay, zone.nextDay), 1);

  // --- A call kept that morning, named and headed on the local clock --------------------
  MeetingRecord record(MeetingRecord::Fields{.bundleID = "us.zoom.xos", .appName = "zoom.us",
                                             .startedAt = zone.nineThatDay, .endedAt = zone.nineThatDay + 1800});
  record.add(MeetingSegment(MeetingSpeaker::me, 1, 4, "Send the slides to everyone."));
  const fs::path folder = store.makeFolder(record, zone.timeZone);
  EXPECT_EQ(folder.filename().string().substr(0, 16), zone.day + " 09.00");
  store.saveTranscript(record, folder, zone.timeZone);
  EXPECT_EQ(MeetingFiles::header(record, zone.timeZone), zone.day + " 09:00\u201309:30 \u00B7 30 min");
  store.saveEditedNotes("# Notes\n\n## To-dos\n\n- [ ] Send the slides \u2014 You \u00B7 0:01\n", folder);

  // The Calls tab, the next morning: the call sits under "Yesterday", whose
  // day began at the local midnight.
  const auto rows = CallsCard::rows(store.calls(), [&](const fs::path& in) { return store.notesPage(in); });
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].todos, 1);
  const auto days = CallsCard::days(rows, zone.nextDay + 8 * 3600, calendar);
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(days[0].heading, "Yesterday");
  EXPECT_EQ(days[0].start, zone.changeDay);
  EXPECT_EQ(CallsCard::time(zone.nineThatDay, calendar), "9:00\u202FAM");

  // --- The next-call snapshot written the evening before, read by the widget ---------
  const std::vector<DeskNextCall::Event> events{
      {"a", "Planning", zone.nineThatDay, zone.nineThatDay + 1800, "Join Zoom"},
      {"b", "Review", zone.nextDay + 9 * 3600, zone.nextDay + 9 * 3600 + 1800, std::nullopt},
  };
  const DeskNextCall next{DeskNextCall::upcoming(events, zone.saturdayEvening, 2), std::nullopt, std::nullopt};
  DeskShelf::save(group / DeskNextCall::snapshotName, next);
  const auto timeline = NextCallProvider::timeline(zone.saturdayEvening, calendar, lookup);
  std::vector<Date> dates;
  for (const auto& entry : timeline.entries) dates.push_back(entry.date);
  ASSERT_FALSE(dates.empty());
  EXPECT_EQ(dates.front(), zone.saturdayEvening);
  // Entries at both local midnights; from the end of the first call nothing
  // changes until the next local midnight, where the second call's day begins.
  const auto has = [&](Date at) { return std::find(dates.begin(), dates.end(), at) != dates.end(); };
  EXPECT_TRUE(has(zone.changeDay));
  EXPECT_TRUE(has(zone.nextDay));
  EXPECT_TRUE(has(events[0].end));
  EXPECT_EQ(std::count_if(dates.begin(), dates.end(), [&](Date at) { return at > events[0].end && at < zone.nextDay; }),
            0);
  // Half an hour before the call, on the new clock, it starts in 30 minutes.
  const Date halfPastEight = zone.nineThatDay - 1800;
  EXPECT_TRUE(has(halfPastEight));
  const auto* shown = timeline.entryAt(halfPastEight);
  ASSERT_NE(shown, nullptr);
  const auto moment = shown->next.moment(halfPastEight);
  const auto* coming = std::get_if<DeskNextCallMoment::Next>(&moment.value);
  ASSERT_NE(coming, nullptr);
  EXPECT_EQ(coming->event.id, "a");
  EXPECT_EQ(DeskCallWords::startsIn(coming->event.start - halfPastEight), "in 30 min");
  // The day labels turn at the local midnight.
  EXPECT_EQ(EventDayLabel::label(zone.nineThatDay, zone.saturdayEvening, calendar), "Tomorrow");
  EXPECT_EQ(EventDayLabel::label(zone.nineThatDay, zone.changeDay, calendar), std::nullopt);
  EXPECT_EQ(EventDayLabel::label(events[1].start, zone.nextDay - 60, calendar), "Tomorrow");

  // --- The call to-dos: today's until the local midnight, then a new day --------------
  std::vector<DeskTodos::Call> calls;
  for (const auto& call : store.calls()) {
    calls.push_back({call.folder.filename().string(), call.record, store.notesPage(call.folder)});
  }
  const Date evening = zone.nextDay - 3600;
  DeskShelf::save(group / DeskShelf::snapshotName, DeskTodos::today(calls, evening, calendar));
  const DeskTodos late = DeskFolder::read(zone.nextDay - 1, calendar, lookup);
  EXPECT_EQ(late.day, zone.changeDay);
  ASSERT_EQ(late.items.size(), 1u);
  EXPECT_EQ(late.items[0].text, "Send the slides");
  const DeskTodos rolled = DeskFolder::read(zone.nextDay, calendar, lookup);
  EXPECT_EQ(rolled.day, zone.nextDay);
  EXPECT_TRUE(rolled.items.empty());
  // The widget's timeline changes its day at that midnight, not 24 hours on.
  const auto todos = DeskProvider::timeline(evening, calendar, lookup);
  ASSERT_EQ(todos.entries.size(), 2u);
  EXPECT_EQ(todos.entries[1].date, zone.nextDay);
  EXPECT_TRUE(todos.entries[1].todos.items.empty());
}

INSTANTIATE_TEST_SUITE_P(Zones, CalendarRoad, ::testing::ValuesIn(zones()),
                         [](const ::testing::TestParamInfo<Zone>& info) {
                           return info.param.timeZone == "Europe/Berlin" ? std::string("Berlin")
                                                                         : std::string("NewYork");
                         });

}  // namespace
}  // namespace vantrel
