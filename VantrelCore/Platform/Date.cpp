/*
 * Converts between seconds since 1970 and the two JSON forms, plain milliseconds and ISO 8601
 * text. The text path runs through two inverse calendar functions, one from a civil date to a day
 * count and one back, and the time of day is split off or added on around them. Writing throws on
 * what it cannot express, while parsing answers nothing and leaves the throwing to the JSON
 * readers. Both directions check the same first and last second, so a parsed date can be written
 * again.
 */
#include "VantrelCore/Platform/Date.hpp"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

#include "VantrelCore/Platform/Numbers.hpp"

namespace vantrel {

namespace {

// Proleptic Gregorian calendar in plain arithmetic (no time zone, no locale).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the end. 2000-02-29 becomes year 1999, day of year 365, and comes out as day 11016.
  y -= m <= 2;
  // Division truncates toward zero; the shift by 399 makes it round down for negative years, which
  // keeps yoe within 0 to 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // (153 * n + 2) / 5 is the number of days before the nth month after March: 0 for March, 31 for
  // April, 61 for May.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

Civil civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365. On the last day of an era, doe 146096, this is
  // (146096 - 100 + 4 - 1) / 365 = 399, where a plain division would give 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {y + (m <= 2), m, d};
}

bool isLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned daysInMonth(std::int64_t y, unsigned m) {
  static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12, as it indexes the table unchecked.
  return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z: the years that four digits hold.
constexpr double kFirstIsoSecond = -62135596800.0;
constexpr double kLastIsoSecond = 253402300799.0;

void putDigits(std::string& out, std::int64_t value, int width) {
  // The width may be at most 8 and the value not negative; digits beyond the width are dropped
  // from the left.
  char buffer[8];
  for (int i = width - 1; i >= 0; --i) {
    buffer[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(buffer, static_cast<std::size_t>(width));
}

// Reads `width` digits at `pos`; false when any is not a digit.
bool digits(std::string_view text, std::size_t pos, std::size_t width, int& value) {
  // There is no bounds check here: the caller makes sure that pos + width lies within the text.
  value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

namespace DateCoding {

JsonValue toMilliseconds(Date date) { return JsonValue(static_cast<double>(date) * 1000.0); }

Date fromMilliseconds(const JsonValue& value, std::string_view key) { return Json::asDouble(value, key) / 1000.0; }

Date milliseconds(const JsonValue& object, std::string_view key) {
  return fromMilliseconds(Json::required(object, key), key);
}

std::optional<Date> optMilliseconds(const JsonValue& object, std::string_view key) {
  const JsonValue* m = Json::member(object, key);
  if (!m) return std::nullopt;
  // Only an absent member gives nothing; one that is found but does not decode still throws.
  return fromMilliseconds(*m, key);
}

std::string iso8601(Date date) {
  // Must come before the range check, which a NaN would pass because its comparisons are false.
  if (!std::isfinite(date)) throw DecodingError("Cannot write a non-finite date as ISO 8601.");
  const double whole = std::floor(date);
  if (whole < kFirstIsoSecond || whole > kLastIsoSecond) {
    throw DecodingError("Date is outside the years 1 to 9999 that ISO 8601 text holds.");
  }
  const auto seconds = static_cast<std::int64_t>(whole);
  std::int64_t days = seconds / 86400;
  std::int64_t secondOfDay = seconds % 86400;
  // Before 1970 the remainder is negative. For -0.5, floored to -1, day 0 and second -1 become day
  // -1 and second 86399: 1969-12-31T23:59:59Z.
  if (secondOfDay < 0) {
    secondOfDay += 86400;
    days -= 1;
  }
  const Civil civil = civilFromDays(days);
  std::string out;
  out.reserve(20);
  putDigits(out, civil.year, 4);
  out.push_back('-');
  putDigits(out, civil.month, 2);
  out.push_back('-');
  putDigits(out, civil.day, 2);
  out.push_back('T');
  putDigits(out, secondOfDay / 3600, 2);
  out.push_back(':');
  putDigits(out, secondOfDay / 60 % 60, 2);
  out.push_back(':');
  putDigits(out, secondOfDay % 60, 2);
  out.push_back('Z');
  return out;
}

std::optional<Date> parseIso8601(std::string_view text) {
  // YYYY-MM-DDTHH:MM:SS, then "Z" or ±HH:MM.
  if (text.size() != 20 && text.size() != 25) return std::nullopt;
  if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  int year, month, day, hour, minute, second;
  if (!digits(text, 0, 4, year) || !digits(text, 5, 2, month) || !digits(text, 8, 2, day) ||
      !digits(text, 11, 2, hour) || !digits(text, 14, 2, minute) || !digits(text, 17, 2, second)) {
    return std::nullopt;
  }
  // The month is tested before daysInMonth uses it. A leap second (:60) is refused.
  if (year < 1 || month < 1 || month > 12 || day < 1 ||
      day > static_cast<int>(daysInMonth(year, static_cast<unsigned>(month))) || hour > 23 || minute > 59 ||
      second > 59) {
    return std::nullopt;
  }
  int offsetSeconds = 0;
  if (text.size() == 20) {
    if (text[19] != 'Z') return std::nullopt;
  } else {
    const char sign = text[19];
    int offsetHours, offsetMinutes;
    if ((sign != '+' && sign != '-') || text[22] != ':' || !digits(text, 20, 2, offsetHours) ||
        !digits(text, 23, 2, offsetMinutes) || offsetHours > 23 || offsetMinutes > 59) {
      return std::nullopt;
    }
    offsetSeconds = (sign == '+' ? 1 : -1) * (offsetHours * 3600 + offsetMinutes * 60);
  }
  const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  const auto instant = static_cast<Date>(days * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds);
  // The offset can push a valid local time over the edge: 0001-01-01T00:00:00+01:00 is an hour
  // before the first second.
  if (instant < kFirstIsoSecond || instant > kLastIsoSecond) return std::nullopt;
  return instant;
}

JsonValue toIso8601(Date date) { return JsonValue(iso8601(date)); }

Date fromIso8601(const JsonValue& value, std::string_view key) {
  const std::string text = Json::asString(value, key);
  const auto date = parseIso8601(text);
  if (!date) {
    throw DecodingError("Expected date string to be ISO8601-formatted for key \"" + std::string(key) + "\".");
  }
  return *date;
}

Date iso(const JsonValue& object, std::string_view key) { return fromIso8601(Json::required(object, key), key); }

std::optional<Date> optIso(const JsonValue& object, std::string_view key) {
  const JsonValue* m = Json::member(object, key);
  if (!m) return std::nullopt;
  return fromIso8601(*m, key);
}

long long wholeMilliseconds(Date date) {
  // Floored while still a double, as a cast would cut toward zero: -0.0005 s gives -1, not 0.
  return Numbers::saturating<long long>(std::floor(static_cast<double>(date) * 1000.0));
}

}  // namespace DateCoding

Date currentDate() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace vantrel
