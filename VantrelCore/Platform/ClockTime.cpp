#include "VantrelCore/Platform/ClockTime.hpp"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

namespace vantrel::ClockTime {

namespace {

// ICU's calendars reach much farther, but no clock question needs more than
// a few hundred thousand years either way.
constexpr double kFarthestSeconds = 1e13;

bool readable(Date date) { return std::isfinite(date) && std::fabs(date) <= kFarthestSeconds; }

// A Gregorian calendar in the calendar's time zone (an unknown zone reads as
// UTC, as the platform's calendar does), with the wall-time rules above.
std::unique_ptr<icu::GregorianCalendar> wallClock(const Calendar& calendar) {
  const icu::UnicodeString zone = icu::UnicodeString::fromUTF8(calendar.timeZone);
  UErrorCode status = U_ZERO_ERROR;
  auto clock = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::createTimeZone(zone), status);
  if (U_FAILURE(status)) return nullptr;
  clock->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
  clock->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
  return clock;
}

std::optional<int> field(const icu::Calendar& clock, UCalendarDateFields which) {
  UErrorCode status = U_ZERO_ERROR;
  const int value = clock.get(which, status);
  if (U_FAILURE(status)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Reading> at(const Calendar& calendar, Date date) {
  if (!readable(date)) return std::nullopt;
  auto clock = wallClock(calendar);
  if (!clock) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  clock->setTime(date * 1000.0, status);
  if (U_FAILURE(status)) return std::nullopt;
  const auto hour = field(*clock, UCAL_HOUR_OF_DAY);
  const auto minute = field(*clock, UCAL_MINUTE);
  const auto second = field(*clock, UCAL_SECOND);
  if (!hour || !minute || !second) return std::nullopt;
  return Reading{*hour, *minute, *second};
}

std::optional<Date> next(const Calendar& calendar, int hour, int minute, Date after) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || !readable(after)) return std::nullopt;
  auto clock = wallClock(calendar);
  if (!clock) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  clock->setTime(after * 1000.0, status);
  const auto year = field(*clock, UCAL_EXTENDED_YEAR);
  const auto month = field(*clock, UCAL_MONTH);
  const auto day = field(*clock, UCAL_DATE);
  if (U_FAILURE(status) || !year || !month || !day) return std::nullopt;
  // The day of `after` can only miss when the time has passed; the next day
  // always holds it (a skipped time stands in as the end of its gap).
  for (int offset = 0; offset <= 2; ++offset) {
    clock->clear();
    clock->set(UCAL_EXTENDED_YEAR, *year);
    clock->set(UCAL_MONTH, *month);
    clock->set(UCAL_DATE, *day + offset);  // lenient: rolls into the next month
    clock->set(UCAL_HOUR_OF_DAY, hour);
    clock->set(UCAL_MINUTE, minute);
    clock->set(UCAL_SECOND, 0);
    clock->set(UCAL_MILLISECOND, 0);
    status = U_ZERO_ERROR;
    const UDate candidate = clock->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    if (candidate / 1000.0 > after) return candidate / 1000.0;
  }
  return std::nullopt;
}

}  // namespace vantrel::ClockTime
