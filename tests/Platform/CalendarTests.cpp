// Day arithmetic and date texts in an explicit locale, time zone and week.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "VantrelCore/Platform/Calendar.hpp"

using namespace vantrel;

TEST(Calendar, DaysFollowTheTimeZoneAcrossDaylightSaving) {
  const Calendar madrid{.locale = "es_ES", .timeZone = "Europe/Madrid", .firstWeekday = 2};
  // Sunday 2025-03-30, the day the clocks go forward: 23 hours long.
  const Date noon = 1743332400;  // 12:00 local (10:00 UTC)
  const Date start = madrid.startOfDay(noon);
  EXPECT_EQ(start, 1743289200);  // 00:00 local is 23:00 UTC the day before
  EXPECT_EQ(madrid.addingDays(noon, 1), noon + 86400);
  EXPECT_EQ(madrid.addingDays(noon, -1), noon - 82800);  // same wall clock, an hour less
  EXPECT_TRUE(madrid.isSameDay(start, noon));
  EXPECT_FALSE(madrid.isSameDay(start - 1, noon));

  const auto week = madrid.week(noon);
  ASSERT_TRUE(week);
  EXPECT_EQ(week->start, madrid.startOfDay(noon - 6 * 86400));  // Monday 24 March
  EXPECT_EQ(week->end, madrid.startOfDay(noon + 86400));        // Monday 31 March
}

TEST(Calendar, StampsAndFormats) {
  EXPECT_EQ(Calendar::stamp(1741079100, "yyyy-MM-dd HH.mm", "UTC"), "2025-03-04 09.05");
  EXPECT_EQ(Calendar::stamp(1741079100, "yyyy-MM-dd HH.mm", "America/New_York"), "2025-03-04 04.05");
  // An unknown zone counts as UTC; dates beyond any calendar still give a text.
  EXPECT_EQ(Calendar::stamp(1741079100, "HH:mm", "Nowhere/Else"), "09:05");
  // Infinities are brought inside like any date too far to count; NaN is 1970.
  EXPECT_EQ(Calendar::stamp(std::numeric_limits<double>::infinity(), "yyyy", "UTC"),
            Calendar::stamp(1e300, "yyyy", "UTC"));
  EXPECT_EQ(Calendar::stamp(-std::numeric_limits<double>::infinity(), "yyyy", "UTC"),
            Calendar::stamp(-1e300, "yyyy", "UTC"));
  EXPECT_EQ(Calendar::stamp(std::numeric_limits<double>::quiet_NaN(), "yyyy", "UTC"), "1970");

  const Calendar spain{.locale = "es_ES", .timeZone = "UTC"};
  EXPECT_EQ(spain.formatted(1741079100, "dMMMy"), "4 mar 2025");
  EXPECT_EQ(spain.shortTime(1741079100), "9:05");
}

TEST(Calendar, StartOfDayAcrossDaylightSavingChanges) {
  struct Case {
    std::string zone;
    Date noon, start;
  };
  const std::vector<Case> cases = {
      {"Europe/Madrid", 1743332400, 1743289200},     // 30 March 2025: 23 hours
      {"Europe/Madrid", 1761476400, 1761429600},     // 26 October 2025: 25 hours
      {"America/New_York", 1741536000, 1741496400},  // 9 March 2025
      {"America/New_York", 1762102800, 1762056000},  // 2 November 2025
      {"America/Santiago", 1757257200, 1757217600},  // 7 September 2025: no midnight, the day starts at 01:00
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone + " " + std::to_string(c.noon));
    const Calendar calendar{.locale = "en_US", .timeZone = c.zone};
    EXPECT_EQ(calendar.startOfDay(c.noon), c.start);
    EXPECT_EQ(calendar.startOfDay(c.start), c.start);
    EXPECT_TRUE(calendar.isSameDay(c.start, c.noon));
    EXPECT_EQ(calendar.daysBetween(c.start - 1, c.start), 1);
  }
}

TEST(Calendar, DaysBetweenCountsCalendarDaysNotHours) {
  struct Case {
    std::string zone;
    Date from, to;
    int days;
  };
  const std::vector<Case> cases = {
      {"Europe/Madrid", 1743287400, 1743291000, 1},     // 23:30 to 00:30 across the spring change: an hour apart
      {"Europe/Madrid", 1743246000, 1743411600, 2},     // Saturday noon to Monday 11:00: 46 hours
      {"Europe/Madrid", 1743411600, 1743246000, -2},
      {"Europe/Madrid", 1761386400, 1761519540, 1},     // Saturday noon to Sunday 23:59 in autumn: 37 hours
      {"America/New_York", 1741492800, 1741575600, 1},  // 23:00 to 23:00 across a 23-hour day
      {"America/New_York", 1761971400, 1762144200, 1},  // 00:30 to 23:30 the next day across a 25-hour day: 48 hours
      {"America/New_York", 1741572000, 1741582800, 1},  // 22:00 and 01:00 local
      {"UTC", 1741572000, 1741582800, 0},               // the same instants are one day in UTC
      {"UTC", 1741572000, 1741572000, 0},
      {"UTC", 0, 365 * 86400.0, 365},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone + " " + std::to_string(c.from) + " " + std::to_string(c.to));
    const Calendar calendar{.locale = "en_US", .timeZone = c.zone};
    EXPECT_EQ(calendar.daysBetween(c.from, c.to), c.days);
  }
  // Dates beyond any calendar are brought inside it and never fail loudly.
  const Calendar utc{.locale = "en_US"};
  EXPECT_NO_THROW(utc.daysBetween(0, std::numeric_limits<double>::infinity()));
  EXPECT_NO_THROW(utc.daysBetween(std::numeric_limits<double>::quiet_NaN(), 0));
  EXPECT_EQ(utc.daysBetween(std::numeric_limits<double>::quiet_NaN(), 86400), 1);
}
