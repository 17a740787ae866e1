// Day arithmetic and date texts in an explicit locale, time zone and week.
#include <gtest/gtest.h>

#include <limits>

#include "VantrelCore/Meetings/MeetingCalendar.hpp"

using namespace vantrel;

TEST(MeetingCalendar, DaysFollowTheTimeZoneAcrossDaylightSaving) {
  const MeetingCalendar madrid{.locale = "es_ES", .timeZone = "Europe/Madrid", .firstWeekday = 2};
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

TEST(MeetingCalendar, StampsAndFormats) {
  EXPECT_EQ(MeetingCalendar::stamp(1741079100, "yyyy-MM-dd HH.mm", "UTC"), "2025-03-04 09.05");
  EXPECT_EQ(MeetingCalendar::stamp(1741079100, "yyyy-MM-dd HH.mm", "America/New_York"), "2025-03-04 04.05");
  // An unknown zone counts as UTC; dates beyond any calendar still give a text.
  EXPECT_EQ(MeetingCalendar::stamp(1741079100, "HH:mm", "Nowhere/Else"), "09:05");
  EXPECT_FALSE(MeetingCalendar::stamp(std::numeric_limits<double>::infinity(), "yyyy", "UTC").empty());
  EXPECT_EQ(MeetingCalendar::stamp(std::numeric_limits<double>::quiet_NaN(), "yyyy", "UTC"), "1970");

  const MeetingCalendar spain{.locale = "es_ES", .timeZone = "UTC"};
  EXPECT_EQ(spain.formatted(1741079100, "dMMMy"), "4 mar 2025");
  EXPECT_EQ(spain.shortTime(1741079100), "9:05");
}
