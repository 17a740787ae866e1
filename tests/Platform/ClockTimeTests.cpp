/*
 * Turns instants into wall-clock readings and finds the next instant at which a zone's clock shows
 * a given hour and minute. The constants lie around New York's two clock changes in 2025, where a
 * time can be skipped or come twice. Input that cannot be read gives nullopt.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "VantrelCore/Platform/ClockTime.hpp"

namespace vantrel::clock_time_tests {
namespace {

const Calendar newYork{std::string("en_US"), "America/New_York", 1};
const Date mar8Noon = 1741453200;      // Saturday, the day before the clocks skip 2:00-3:00
// One minute before the next constant: the clock goes from 1:59 straight to 3:00.
const Date mar9At0159 = 1741503540;
const Date mar9At0300 = 1741503600;    // the first instant after the gap
const Date mar9At0310 = 1741504200;
const Date mar10At0230 = 1741588200;
const Date nov1Noon = 1762012800;      // Saturday, the day before 1:00-2:00 repeats
const Date nov2At0130First = 1762061400;
// An hour after the first 1:30, with the same reading on the clock. Going back from an instant to
// a reading loses which of the two it was.
const Date nov2At0130Second = 1762065000;
const Date nov3At0130 = 1762151400;

TEST(ClockTime, ReadsTheWallClockOfTheZone) {
  EXPECT_EQ(ClockTime::at(newYork, mar9At0310), (ClockTime::Reading{3, 10, 0}));
  EXPECT_EQ(ClockTime::at(newYork, nov2At0130Second), (ClockTime::Reading{1, 30, 0}));
  // Part of a second is cut off, not rounded: 59.5 reads as 59 and not as the next minute.
  EXPECT_EQ(ClockTime::at(Calendar{}, 59.5), (ClockTime::Reading{0, 0, 59}));
  EXPECT_EQ(ClockTime::at(newYork, std::numeric_limits<double>::quiet_NaN()), std::nullopt);
  EXPECT_EQ(ClockTime::at(newYork, std::numeric_limits<double>::infinity()), std::nullopt);
}

TEST(ClockTime, NextAcrossDaylightSavingChanges) {
  struct Case {
    std::string name;
    int hour;
    int minute;
    Date after;
    std::optional<Date> next;
  };
  const Case cases[] = {
      {"a skipped time stands as the end of the gap", 2, 30, mar8Noon, mar9At0300},
      {"just before the gap", 2, 30, mar9At0159, mar9At0300},
      {"the gap's end passed: the next day's own time", 2, 30, mar9At0310, mar10At0230},
      {"a repeated time: the first of the two", 1, 30, nov1Noon, nov2At0130First},
      {"between the two: the second never counts", 1, 30, nov2At0130First + 60, nov3At0130},
      {"strictly after: the instant itself is not next", 1, 30, nov2At0130First, nov3At0130},
      {"one second before", 1, 30, nov2At0130First - 1, nov2At0130First},
      {"after the second of the two", 3, 0, nov2At0130Second, nov2At0130Second + 1.5 * 3600},
      {"hour out of range", 24, 0, mar8Noon, std::nullopt},
      {"minute out of range", 1, -1, mar8Noon, std::nullopt},
      {"an instant the calendar cannot read", 1, 0, std::numeric_limits<double>::quiet_NaN(), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClockTime::next(newYork, c.hour, c.minute, c.after), c.next);
  }
}

TEST(ClockTime, AnUnknownZoneReadsAsUTC) {
  const Calendar nowhere{std::nullopt, "Not/A_Zone", 1};
  // Instant 0 is itself midnight in UTC, and next is strictly later, so the answer is a full day
  // on.
  EXPECT_EQ(ClockTime::next(nowhere, 0, 0, 0), 86400);
  EXPECT_EQ(ClockTime::at(nowhere, 3600 + 61), (ClockTime::Reading{1, 1, 1}));
}

}  // namespace
}  // namespace vantrel::clock_time_tests
