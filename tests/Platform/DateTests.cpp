/*
 * Checks how a Date, a floating count of seconds since 1970 in UTC, is turned into ISO 8601 text
 * or a count of milliseconds and read back. The text form holds whole seconds, so its round trips
 * use whole values, while the milliseconds form keeps fractions. For both forms the JSON readers
 * come in pairs: the required one throws DecodingError where the optional one gives no value for
 * null. The clock test stands apart and ties the current date to the system clock.
 */
#include "VantrelCore/Platform/Date.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

namespace vantrel {
namespace {

TEST(DateIso8601, WritesUtcWholeSecondsWithZ) {
  struct Case {
    Date date;
    const char* text;
  };
  // The last two rows are the final second of year 9999 and the first of year 1, the ends of the
  // range that four-digit years from 0001 can spell.
  const std::vector<Case> cases = {
      {0, "1970-01-01T00:00:00Z"},
      {1797473504, "2026-12-17T02:11:44Z"},
      {1797473504.999, "2026-12-17T02:11:44Z"},  // fraction dropped
      {-0.5, "1969-12-31T23:59:59Z"},             // toward minus infinity
      {951782400, "2000-02-29T00:00:00Z"},        // leap day
      {4107542399, "2100-02-28T23:59:59Z"},       // 2100 is not a leap year
      {253402300799, "9999-12-31T23:59:59Z"},
      {-62135596800, "0001-01-01T00:00:00Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateCoding::iso8601(c.date), c.text) << c.date;
  }
}

TEST(DateIso8601, AgreesWithTheCLibrary) {
  // The C library works out the calendar independently, so a shared mistake is unlikely. 86399 is
  // the last second of the first day, the negative value lies before 1970, and 4102444800 is the
  // start of 2100.
  for (std::time_t t : {std::time_t{0}, std::time_t{86399}, std::time_t{1700000000}, std::time_t{-1234567890},
                        std::time_t{4102444800}}) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    EXPECT_EQ(DateCoding::iso8601(static_cast<Date>(t)), buffer);
  }
}

TEST(DateIso8601, RoundTrips) {
  // Whole seconds of this size are exact in a double, so plain equality is right here; a fraction
  // would be lost in the text.
  for (Date d : {0.0, 1797473504.0, 951782400.0, -86400.0, 1234567890.0, 253402300799.0}) {
    const auto text = DateCoding::iso8601(d);
    ASSERT_EQ(DateCoding::parseIso8601(text), d) << text;
    EXPECT_EQ(DateCoding::fromIso8601(DateCoding::toIso8601(d)), d);
  }
}

TEST(DateIso8601, ReadsAZoneOrAnOffsetAndWritesBackInUtc) {
  struct Case {
    const char* text;
    const char* utc;  // written back
  };
  // The offset is subtracted from the local time to reach UTC: 09:05 at -05:30 becomes 09:05 plus
  // 5:30, or 14:35. The carry may cross a day, month or year.
  const std::vector<Case> cases = {
      {"2026-12-17T02:11:44Z", "2026-12-17T02:11:44Z"},
      {"2026-12-17T02:11:44+00:00", "2026-12-17T02:11:44Z"},
      {"2026-12-17T02:11:44-00:00", "2026-12-17T02:11:44Z"},
      {"2025-03-04T09:05:00+01:00", "2025-03-04T08:05:00Z"},
      {"2025-03-04T09:05:00-05:30", "2025-03-04T14:35:00Z"},
      {"2025-03-04T00:30:00+01:00", "2025-03-03T23:30:00Z"},  // the day before in UTC
      {"2024-12-31T23:30:00-01:00", "2025-01-01T00:30:00Z"},  // the next year
      {"2024-03-01T05:00:00+05:45", "2024-02-29T23:15:00Z"},  // back into a leap day
      {"2026-12-17T02:11:44+23:59", "2026-12-16T02:12:44Z"},
      {"9999-12-31T23:59:59+01:00", "9999-12-31T22:59:59Z"},
  };
  for (const auto& c : cases) {
    const auto date = DateCoding::parseIso8601(c.text);
    ASSERT_TRUE(date.has_value()) << c.text;
    EXPECT_EQ(DateCoding::iso8601(*date), c.utc) << c.text;
  }
  EXPECT_EQ(DateCoding::parseIso8601("2025-03-04T09:05:00+01:00"), 1741075500.0);
}

TEST(DateIso8601, RejectsOtherForms) {
  // The year limit applies to the UTC result, not just to the digits: 00:30 on the first day of
  // year 1 at +01:00 falls in year 0 and is refused. Fractions are refused too, although the
  // writer accepts a fractional Date and drops its fraction.
  for (const char* text : {"", "2026-12-17T02:11:44", "2026-12-17 02:11:44Z", "2026-12-17T02:11:44.5Z",
                           "2026-12-17T02:11:44.123+01:00", "2026-12-17T02:11:44z", "2026-13-17T02:11:44Z",
                           "2026-02-29T02:11:44Z", "2026-04-31T00:00:00Z", "2026-12-17T24:00:00Z",
                           "2026-12-17T23:60:00Z", "2026-12-17T23:59:60Z", "0000-01-01T00:00:00Z",
                           "2026-1-17T02:11:44Z", "+2026-12-17T02:11:44Z", "2026-12-17T02:11:44Z ",
                           "2026-12-1xT02:11:44Z", "20261217T021144Z",
                           // offsets that are not ±HH:MM
                           "2026-12-17T02:11:44+01", "2026-12-17T02:11:44+0100", "2026-12-17T02:11:44+1:00",
                           "2026-12-17T02:11:44+01:0", "2026-12-17T02:11:44 01:00", "2026-12-17T02:11:44*01:00",
                           "2026-12-17T02:11:44+01-00", "2026-12-17T02:11:44+24:00", "2026-12-17T02:11:44+01:60",
                           "2026-12-17T02:11:44+0a:00", "2026-12-17T02:11:44Z+01:00", "2026-12-17T02:11:44+01:00Z",
                           // outside the years 1 to 9999 once in UTC
                           "9999-12-31T23:30:00-01:00", "0001-01-01T00:30:00+01:00"}) {
    EXPECT_FALSE(DateCoding::parseIso8601(text).has_value()) << text;
  }
}

TEST(DateIso8601, JsonReadersNameTheKeyAndTreatNullAsAbsent) {
  const JsonValue object = Json::parse(R"({"start":"2026-12-17T02:11:44Z","bad":"yesterday","n":null,"num":5})");
  EXPECT_EQ(DateCoding::iso(object, "start"), 1797473504.0);
  EXPECT_FALSE(DateCoding::optIso(object, "n"));
  EXPECT_FALSE(DateCoding::optIso(object, "missing"));
  EXPECT_THROW(DateCoding::iso(object, "missing"), DecodingError);
  EXPECT_THROW(DateCoding::iso(object, "num"), DecodingError);
  try {
    (void)DateCoding::iso(object, "bad");
    // Without this, a reader that accepted the bad text would pass the test unnoticed.
    FAIL();
  } catch (const DecodingError& e) {
    EXPECT_NE(std::string(e.what()).find("\"bad\""), std::string::npos) << e.what();
  }
}

TEST(DateIso8601, UnwritableDatesThrow) {
  // The two finite values are far outside the calendar. Casting any of these four to an integer
  // type is undefined in C++, so they need refusing before such a cast.
  for (Date d : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300,
                 -1e300}) {
    EXPECT_THROW(DateCoding::iso8601(d), DecodingError) << d;
  }
}

TEST(DateMilliseconds, WrittenAsAFloatingNumber) {
  EXPECT_EQ(Json::write(DateCoding::toMilliseconds(1700000000.0)), "1700000000000");
  EXPECT_EQ(Json::write(DateCoding::toMilliseconds(1700000000.25)), "1700000000250");
  // The value stays a floating number in the JSON tree even when whole, though the text above
  // shows no decimal point.
  EXPECT_TRUE(DateCoding::toMilliseconds(1700000000.0).is_number_float());
}

TEST(DateMilliseconds, ReadsAnyNumber) {
  const JsonValue object =
      Json::parse(R"({"i":1700000000000,"f":1700000000000.5,"s":"1700000000000","b":true,"n":null})");
  EXPECT_EQ(DateCoding::milliseconds(object, "i"), 1700000000.0);
  // Dividing by 1000 need not give an exact double, so this allows a few units in the last place.
  EXPECT_DOUBLE_EQ(DateCoding::milliseconds(object, "f"), 1700000000.0005);
  EXPECT_THROW(DateCoding::milliseconds(object, "s"), DecodingError);
  EXPECT_THROW(DateCoding::milliseconds(object, "b"), DecodingError);
  EXPECT_FALSE(DateCoding::optMilliseconds(object, "n"));
  EXPECT_THROW(DateCoding::milliseconds(object, "n"), DecodingError);
}

TEST(DateMilliseconds, RoundTripThroughText) {
  for (Date d : {0.0, 1700000000.0, 1700000000.123, 1797473504.5, -12.25}) {
    // Going through text also tests that the writer prints enough digits to restore the fraction.
    const JsonValue object = Json::parse(Json::write(JsonValue{{"t", DateCoding::toMilliseconds(d)}}));
    EXPECT_DOUBLE_EQ(DateCoding::milliseconds(object, "t"), d);
  }
}

TEST(DateMilliseconds, WholeMillisecondsRoundDown) {
  EXPECT_EQ(DateCoding::wholeMilliseconds(1700000000.0), 1700000000000LL);
  EXPECT_EQ(DateCoding::wholeMilliseconds(1700000000.0129), 1700000000012LL);
  // This is -0.5 ms, which rounds down to -1; cutting off the fraction would give 0.
  EXPECT_EQ(DateCoding::wholeMilliseconds(-0.0005), -1LL);
  EXPECT_EQ(DateCoding::wholeMilliseconds(std::numeric_limits<double>::quiet_NaN()), 0LL);
  // A value too large for the integer is clamped to its maximum, and NaN above gives 0, so this
  // conversion does not throw as the ISO writer does.
  EXPECT_EQ(DateCoding::wholeMilliseconds(1e300), std::numeric_limits<long long>::max());
}

TEST(DateNow, IsTheSystemClock) {
  const double before =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  const Date now = currentDate();
  const double after =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  // Two readings bracket the call, so no tolerance is needed; equality is allowed because
  // neighbouring readings may fall on the same tick.
  EXPECT_LE(before, now);
  EXPECT_LE(now, after);
}

}  // namespace
}  // namespace vantrel
