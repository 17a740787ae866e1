// The next-call snapshot: the events kept, the call whose notes are ready,
// what shows at an instant, when the picture changes, the countdown, links.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "VantrelCore/Desk/DeskNextCall.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {
namespace next_call_tests {

const Calendar kUtc{.locale = "en_US", .timeZone = "UTC"};
constexpr Date kDay = 1748822400;  // 2025-06-02T00:00:00Z
constexpr Date kHour = 3600;

Date at(int hour, int minute, int second = 0) { return kDay + hour * kHour + minute * 60 + second; }

DeskNextCall::Event event(const std::string& id, Date start, Date end, std::optional<std::string> join = {}) {
  return DeskNextCall::Event{id, "Title " + id, start, end, std::move(join)};
}

std::vector<std::string> idsOf(const std::vector<DeskNextCall::Event>& events) {
  std::vector<std::string> ids;
  for (const auto& e : events) ids.push_back(e.id);
  return ids;
}

TEST(DeskNextCall, Upcoming) {
  const std::vector<DeskNextCall::Event> events = {event("later", at(11, 0), at(12, 0)),
                                                   event("ended", at(8, 0), at(10, 0)),
                                                   event("under-way", at(9, 0), at(10, 30)),
                                                   event("same-a", at(11, 0), at(11, 30))};
  EXPECT_EQ(idsOf(DeskNextCall::upcoming(events, at(10, 0), 10)),
            (std::vector<std::string>{"under-way", "later", "same-a"}));
  EXPECT_EQ(idsOf(DeskNextCall::upcoming(events, at(10, 0), 2)), (std::vector<std::string>{"under-way", "later"}));
  EXPECT_TRUE(DeskNextCall::upcoming(events, at(10, 0), 0).empty());
  EXPECT_THROW((void)DeskNextCall::upcoming(events, at(10, 0), -1), std::invalid_argument);
}

TEST(DeskNextCall, NotesReady) {
  const auto call = [](const std::string& folder, Date startedAt, std::optional<MeetingNotesWriter> writer) {
    MeetingRecord record({.bundleID = "us.zoom.xos", .appName = "zoom.us", .startedAt = startedAt});
    record.givenTitle = "Call " + folder;
    record.notesWriter = std::move(writer);
    return DeskNextCall::Call{folder, record};
  };
  const auto ready = MeetingNotesWriter::online(std::nullopt, kDay);
  const auto failed = MeetingNotesWriter::noNotes(MeetingNotesWriter::NoNotesYet::failed, kDay, std::nullopt);
  const std::vector<DeskNextCall::Call> calls = {
      call("yesterday", kDay - 60, ready),   call("first", at(9, 0), ready),      call("no-writer", at(12, 0), {}),
      call("failed", at(13, 0), failed),     call("tie-a", at(10, 0), ready),     call("tie-b", at(10, 0), ready),
  };
  EXPECT_EQ(DeskNextCall::notesReady(calls, at(14, 0), kUtc),
            (DeskNextCall::Notes{"Call tie-a", "tie-a", at(10, 0)}));
  EXPECT_EQ(DeskNextCall::notesReady({calls[0], calls[2], calls[3]}, at(14, 0), kUtc), std::nullopt);
}

TEST(DeskNextCall, Moment) {
  using Moment = DeskNextCall::Moment;
  const DeskNextCall empty;
  EXPECT_EQ(empty.moment(at(9, 0)), Moment{Moment::Clear{}});
  DeskNextCall snapshot;
  snapshot.events = {event("b", at(10, 0), at(11, 0)), event("a", at(9, 0), at(10, 30)), event("c", at(10, 0), at(10, 15))};
  EXPECT_EQ(snapshot.moment(at(8, 0)), (Moment{Moment::Next{snapshot.events[1], snapshot.events[0]}}));
  EXPECT_EQ(snapshot.moment(at(9, 0)), (Moment{Moment::Now{snapshot.events[1], snapshot.events[0]}}));
  EXPECT_EQ(snapshot.moment(at(10, 30)), (Moment{Moment::Now{snapshot.events[0], std::nullopt}}));
  EXPECT_EQ(snapshot.moment(at(11, 0)), Moment{Moment::Clear{}});
  DeskNextCall one;
  one.events = {event("x", at(10, 0), at(10, 30))};
  EXPECT_EQ(one.moment(at(9, 0)), (Moment{Moment::Next{one.events[0], std::nullopt}}));
}

TEST(DeskNextCall, ChangesFollowEveryCountdownText) {
  DeskNextCall snapshot;
  snapshot.events = {event("x", at(10, 0), at(10, 30))};
  // From 09:30:30: the marks 09:31 to 09:59, the start and the end.
  std::vector<Date> expected;
  for (int m = 31; m <= 59; ++m) expected.push_back(at(9, m));
  expected.push_back(at(10, 0));
  expected.push_back(at(10, 30));
  EXPECT_EQ(snapshot.changes(at(9, 30, 30), kUtc), expected);
  // From 08:00 every minute mark of the day before the start counts, since
  // "in 1 h 59 min" changes each minute too: 119 marks, the start and the end.
  const std::vector<Date> fromEight = snapshot.changes(at(8, 0), kUtc);
  EXPECT_EQ(fromEight.size(), 121u);
  EXPECT_EQ(fromEight.front(), at(8, 1));
  EXPECT_TRUE(std::is_sorted(fromEight.begin(), fromEight.end()));
  EXPECT_EQ(snapshot.changes(at(10, 10), kUtc), (std::vector<Date>{at(10, 30)}));

  // An end equal to the next start is listed once.
  DeskNextCall twice;
  twice.events = {event("a", at(9, 0), at(9, 30)), event("b", at(9, 30), at(10, 0))};
  const std::vector<Date> both = twice.changes(at(9, 0), kUtc);
  EXPECT_EQ(std::count(both.begin(), both.end(), at(9, 30)), 1);
  // A later event's countdown marks beyond its last hour begin only when it
  // is the one shown: b's marks start at 08:30 (its hour), not while a runs.
  DeskNextCall later;
  later.events = {event("a", at(6, 0), at(9, 0)), event("b", at(9, 30), at(10, 0))};
  const std::vector<Date> marks = later.changes(at(5, 0), kUtc);
  EXPECT_EQ(marks.size(), 59u + 1 + 60 + 1 + 1);  // 05:01-05:59, 06:00, 08:30-09:29, 09:30, 10:00
  EXPECT_TRUE(std::none_of(marks.begin(), marks.end(), [](Date d) { return d > at(6, 0) && d < at(8, 30); }));

  // An event tomorrow: the hour's marks before it and the midnight at which
  // "Tomorrow" turns into a countdown.
  DeskNextCall tomorrow;
  tomorrow.events = {event("t", at(24 + 2, 0), at(24 + 3, 0))};
  const std::vector<Date> overnight = tomorrow.changes(at(22, 0), kUtc);
  EXPECT_EQ(overnight.front(), at(24, 0));
  EXPECT_EQ(overnight.size(), 120u + 2);  // 00:00 ... 01:59, the start and the end
  // In a zone whose day starts at 01:00 the countdown begins there.
  const Calendar santiago{.locale = "en_US", .timeZone = "America/Santiago"};
  const Date dayStart = 1757217600;  // 7 September 2025, 01:00 local
  DeskNextCall chile;
  chile.events = {event("c", dayStart + kHour, dayStart + 2 * kHour)};
  const std::vector<Date> local = chile.changes(dayStart - kHour, santiago);
  EXPECT_EQ(local.front(), dayStart);
  EXPECT_EQ(local.size(), 60u + 2);
}

TEST(DeskNextCall, ChangesNeverLoopOrBreakOnOddTimes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  DeskNextCall odd;
  odd.events = {event("nan", nan, nan), event("inf", inf, inf), event("far", 1e300, 1e300),
                event("past", -inf, -1e300), event("ok", at(10, 0), at(11, 0))};
  const std::vector<Date> dates = odd.changes(at(9, 0), kUtc);
  EXPECT_TRUE(std::is_sorted(dates.begin(), dates.end()));
  for (const Date d : dates) EXPECT_FALSE(std::isnan(d));
  EXPECT_TRUE(odd.changes(nan, kUtc).empty());
  (void)odd.moment(at(9, 0));
  (void)DeskNextCall::upcoming(odd.events, at(9, 0), 10);
}

TEST(DeskNextCall, StartsIn) {
  Localized::clearTable();
  struct Case {
    double seconds;
    std::string text;
  };
  const std::vector<Case> cases = {
      {0, "in 1 min"},          {-30, "in 1 min"},   {60, "in 1 min"},        {61, "in 2 min"},
      {3540, "in 59 min"},      {3541, "in 1 h"},    {3600, "in 1 h"},        {3601, "in 1 h 1 min"},
      {5400, "in 1 h 30 min"},  {7200, "in 2 h"},    {std::nan(""), "in 1 min"},
      {1e300, "in 153722867280912930 h 7 min"},
  };
  for (const auto& c : cases) EXPECT_EQ(DeskCallWords::startsIn(c.seconds), c.text) << c.seconds;
  EXPECT_EQ(DeskCallWords::ends("10:30"), "ends 10:30");
}

TEST(DeskNextCall, Links) {
  for (const std::string& id : {std::string("E1"), std::string("id with spaces & = + # ?"),
                                std::string("\u00e9v\u00e9nement/1")}) {
    const auto url = event(id, 0, 1, "Join Zoom").joinURL();
    ASSERT_TRUE(url);
    EXPECT_EQ(DeskNextCall::eventID(*url), id) << *url;
  }
  EXPECT_EQ(event("E1", 0, 1).joinURL(), std::nullopt);
  EXPECT_EQ(*event("E1", 0, 1, "Join").joinURL(), "vantrel://join?event=E1");
  EXPECT_EQ(DeskNextCall::eventID("vantrel://join?event=a&event=b"), "a");
  for (const char* none : {"vantrel://join", "vantrel://join?event=", "vantrel://join?other=1",
                           "vantrel://call-notes?event=a", "https://join?event=a"}) {
    EXPECT_EQ(DeskNextCall::eventID(none), std::nullopt) << none;
  }

  const std::string folder = "2025-06-02 09.00 \u2013 Weekly sync";
  const DeskNextCall::Notes notes{"Weekly sync", folder, at(9, 0)};
  EXPECT_EQ(DeskNextCall::callFolder(*notes.openURL()), folder);
  for (const char* bad : {"vantrel://call-notes?call=a%2Fb", "vantrel://call-notes?call=.hidden",
                          "vantrel://call-notes?call=a%00b", "vantrel://call-notes?call=", "vantrel://join?call=a"}) {
    EXPECT_EQ(DeskNextCall::callFolder(bad), std::nullopt) << bad;
  }
}

TEST(DeskNextCall, Coding) {
  DeskNextCall snapshot;
  snapshot.events = {event("E1", at(10, 0), at(10, 30), "Join Zoom")};
  snapshot.notes = DeskNextCall::Notes{"Sync", "f", at(9, 0)};
  const std::string json = DeskShelf::encoder().encode(snapshot);
  EXPECT_EQ(json, R"({"events":[{"end":"2025-06-02T10:30:00Z","id":"E1","join":"Join Zoom","start":"2025-06-02T10:00:00Z","title":"Title E1"}],"notes":{"at":"2025-06-02T09:00:00Z","call":"Sync","folder":"f"}})");
  EXPECT_EQ(DeskShelf::decoder().decode<DeskNextCall>(json), snapshot);
  EXPECT_EQ(DeskShelf::decoder().decode<DeskNextCall>(R"({"events":[],"notes":null})"), DeskNextCall::empty());
  EXPECT_THROW((void)DeskShelf::decoder().decode<DeskNextCall>(R"({"events":[{"id":"E","title":"t","start":"2025-06-02T10:00:00Z"}]})"),
               DecodingError);
}

}  // namespace next_call_tests
}  // namespace vantrel
