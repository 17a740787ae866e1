// The call to-dos snapshot: gathering today's boxes, rolling over to a new
// day, ticking from the widget, counts and texts; and the reading and
// toggling of task boxes on a notes page.
#include <gtest/gtest.h>

#include "VantrelCore/Desk/DeskTick.hpp"
#include "VantrelCore/Desk/DeskTodos.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {
namespace todos_tests {

const Calendar kUtc{.locale = "en_US", .timeZone = "UTC"};
constexpr Date kDay = 1748822400;  // 2025-06-02T00:00:00Z

DeskTodos::Call call(const std::string& folder, Date startedAt, std::optional<std::string> page,
                     const std::string& title = "Sync") {
  MeetingRecord record({.bundleID = "us.zoom.xos", .appName = "zoom.us", .startedAt = startedAt});
  record.givenTitle = title;
  return DeskTodos::Call{folder, record, std::move(page)};
}

TEST(DeskTodos, TodayGathersTheBoxesOfTodaysCallsInStartOrder) {
  const std::vector<DeskTodos::Call> calls = {
      call("late", kDay + 15 * 3600, "- [ ] Late one", "Late"),
      call("yesterday", kDay - 600, "- [ ] Old", "Yesterday"),  // 23:50 the day before
      call("same-a", kDay + 9 * 3600, "- [ ] Send the deck\n- plain\n* [X] Book the room", "A"),
      call("plain", kDay + 9 * 3600, "- plain only", "Plain"),
      call("same-b", kDay + 9 * 3600, "- [x] First of B", "B"),
      call("none", kDay + 10 * 3600, std::nullopt, "No page"),
  };
  const DeskTodos todos = DeskTodos::today(calls, kDay + 16 * 3600, kUtc);
  EXPECT_EQ(todos.day, kDay);
  EXPECT_EQ(todos.calls, 3);
  EXPECT_EQ(todos.surface, std::nullopt);
  const std::vector<DeskTodos::Item> expected = {
      {"Send the deck", "A", kDay + 9 * 3600, false, "same-a", 0},
      {"Book the room", "A", kDay + 9 * 3600, true, "same-a", 1},
      {"First of B", "B", kDay + 9 * 3600, true, "same-b", 0},
      {"Late one", "Late", kDay + 15 * 3600, false, "late", 0},
  };
  EXPECT_EQ(todos.items, expected);
  EXPECT_EQ(todos.items[1].id(), "same-a#1");
}

TEST(DeskTodos, TodayFollowsALocalDayWithoutMidnight) {
  // 7 September 2025 in Santiago has no 00:00: the day starts at 01:00 (04:00 UTC).
  const Calendar santiago{.locale = "en_US", .timeZone = "America/Santiago"};
  const Date dayStart = 1757217600;
  const std::vector<DeskTodos::Call> calls = {call("before", dayStart - 1, "- [ ] Before"),
                                              call("after", dayStart, "- [ ] After")};
  const DeskTodos todos = DeskTodos::today(calls, dayStart + 11 * 3600, santiago);
  EXPECT_EQ(todos.day, dayStart);
  ASSERT_EQ(todos.items.size(), 1u);
  EXPECT_EQ(todos.items[0].folder, "after");
  // The snapshot of the day before rolls over at that 01:00.
  DeskTodos before = DeskTodos::today(calls, dayStart - 1, santiago);
  before.surface = DeskSurface::lightGlass;
  EXPECT_EQ(before.on(dayStart - 1, santiago), before);
  const DeskTodos rolled = before.on(dayStart, santiago);
  EXPECT_EQ(rolled.day, dayStart);
  EXPECT_TRUE(rolled.items.empty());
  EXPECT_EQ(rolled.calls, 0);
  EXPECT_EQ(rolled.surface, DeskSurface::lightGlass);  // the widget keeps its look after midnight
}

TEST(DeskTodos, SettingCountsAndOrders) {
  DeskTodos todos = DeskTodos::empty(kDay);
  EXPECT_FALSE(todos.allDone());
  todos.items = {{"a", "c", 0, true, "f", 0}, {"b", "c", 0, false, "f", 1}, {"c", "c", 0, true, "f", 2},
                 {"d", "c", 0, false, "g", 0}};
  EXPECT_EQ(todos.left(), 2);
  EXPECT_EQ(todos.ticked(), 2);
  std::vector<std::string> order;
  for (const auto& item : todos.openFirst()) order.push_back(item.text);
  EXPECT_EQ(order, (std::vector<std::string>{"b", "d", "a", "c"}));

  todos.items.push_back({"b again", "c", 0, false, "f", 1});  // the same id twice
  const DeskTodos set = todos.setting("f#1", true);
  EXPECT_TRUE(set.items[1].done);
  EXPECT_TRUE(set.items[4].done);
  EXPECT_FALSE(set.allDone());
  EXPECT_EQ(set.setting("g#0", true).allDone(), true);
  EXPECT_EQ(todos.setting("nobody#9", true), todos);

  const DeskTick tick(todos.items[1], true, 5);
  EXPECT_EQ(tick, DeskTick("f", 1, "b", true, 5));
}

TEST(DeskTodos, Words) {
  Localized::clearTable();
  EXPECT_EQ(DeskWords::things(1, 3), "1 thing from 1 call");
  EXPECT_EQ(DeskWords::things(3, 1), "3 things from 1 call");
  EXPECT_EQ(DeskWords::things(4, 2), "4 things from 2 calls");
  EXPECT_EQ(DeskWords::allTicked(1, 2), "1 thing from 1 call, ticked.");
  EXPECT_EQ(DeskWords::allTicked(2, 1), "2 things from 1 call, all ticked.");
  EXPECT_EQ(DeskWords::allTicked(5, 2), "5 things from 2 calls, all ticked.");
  EXPECT_EQ(DeskWords::left(0), "0 left");
  EXPECT_EQ(DeskWords::doneOf(2, 5), "2 of 5 done");
  EXPECT_EQ(DeskWords::tickedToday(1, 4), "1 of 4 ticked today");
  EXPECT_EQ(DeskWords::medium(), "To-dos from today's calls");
  Localized::setTable("es", {{"%lld left", "quedan %lld"}, {"Tick", "Marcar"}});
  EXPECT_EQ(DeskWords::left(3), "quedan 3");
  EXPECT_EQ(DeskWords::tick(), "Marcar");
  Localized::clearTable();
}

TEST(DeskTodos, Boxes) {
  EXPECT_EQ(DeskTodos::boxes("- [ ] Send the deck\n- plain\n* [X] Book the room"),
            (std::vector<DeskTodos::Box>{{"Send the deck", false}, {"Book the room", true}}));
  // The reader cuts a trailing time and owner.
  EXPECT_EQ(DeskTodos::boxes("- [ ] Send it \u2014 Ana \u00b7 1:05\n\t- [x] Tabbed"),
            (std::vector<DeskTodos::Box>{{"Send it", false}, {"Tabbed", true}}));
}

TEST(DeskTodos, Ticking) {
  const std::string page = "- [ ] a\n- [X] b";
  EXPECT_EQ(DeskTodos::ticking(page, 1, std::nullopt, false), "- [ ] a\n- [ ] b");
  EXPECT_EQ(DeskTodos::ticking(page, 1, std::nullopt, true), "- [ ] a\n- [x] b");
  EXPECT_EQ(DeskTodos::ticking(page, 1, std::string("b"), true), "- [ ] a\n- [x] b");
  EXPECT_EQ(DeskTodos::ticking(page, 1, std::string("c"), true), std::nullopt);
  EXPECT_EQ(DeskTodos::ticking(page, 2, std::nullopt, true), std::nullopt);
  EXPECT_EQ(DeskTodos::ticking(page, -1, std::nullopt, true), std::nullopt);
  EXPECT_EQ(DeskTodos::ticking("", 0, std::nullopt, true), std::nullopt);
  // Line breaks other than "\n" stay inside the lines, CRLF included.
  EXPECT_EQ(DeskTodos::ticking("\t- [ ] a\r\n- [ ] b\r\n", 1, std::string("b"), true), "\t- [ ] a\r\n- [x] b\r\n");
  // Two spaces after the marker, no space after the box, a numbered line: no boxes.
  EXPECT_EQ(DeskTodos::ticking("-  [ ] a\n- [ ]a\n1. [ ] a", 0, std::nullopt, true), std::nullopt);
  // Ticking compares bytes: a no-break space is no indent, a mark after the
  // box does not hide it.
  EXPECT_EQ(DeskTodos::boxes("\u00A0- [ ] a").size(), 1u);
  EXPECT_EQ(DeskTodos::ticking("\u00A0- [ ] a", 0, std::nullopt, true), std::nullopt);
  EXPECT_EQ(DeskTodos::ticking("- [ ] \u0301a", 0, std::nullopt, true), "- [x] \u0301a");
  // A lone box with a trailing space is a box line for ticking but no to-do:
  // the lines after it are numbered one higher, and a tick carrying the text
  // of the reader's numbering no longer matches.
  const std::string lone = "- [ ] \n- [ ] b";
  EXPECT_EQ(DeskTodos::boxTexts(lone), (std::vector<std::optional<std::string>>{std::nullopt, "b"}));
  EXPECT_EQ(DeskTodos::boxes(lone), (std::vector<DeskTodos::Box>{{"b", false}}));
  EXPECT_EQ(DeskTodos::ticking(lone, 0, std::string("b"), true), std::nullopt);
  EXPECT_EQ(DeskTodos::ticking(lone, 1, std::string("b"), true), "- [ ] \n- [x] b");
}

}  // namespace todos_tests
}  // namespace vantrel
