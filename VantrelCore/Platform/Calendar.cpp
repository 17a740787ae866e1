/*
 * Answers day, week and text questions about instants by loading them into ICU's Gregorian
 * calendar. Each call builds its own calendar from the value's locale, zone and first weekday, so
 * calls share no calendar state; only the pattern generators are kept, per thread. Dates enter ICU
 * through millis and leave through seconds, because ICU counts milliseconds. Text comes from a
 * skeleton matched to the locale, the locale's short time style, or a literal pattern in a fixed
 * locale.
 */
#include "VantrelCore/Platform/Calendar.hpp"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <map>
#include <memory>

#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {

namespace {

// ICU's calendars reach a few hundred thousand years either way; dates beyond
// that (or not a number) are brought inside so that formatting never fails.
constexpr double kFarthestMillis = 1e16;

UDate millis(Date date) {
  // Only NaN differs from itself. It is caught first because both range checks below are false for
  // it; infinities do reach those checks and land on a bound.
  if (date != date) return 0;
  const double ms = date * 1000.0;
  if (ms > kFarthestMillis) return kFarthestMillis;
  if (ms < -kFarthestMillis) return -kFarthestMillis;
  return ms;
}

Date seconds(UDate ms) { return ms / 1000.0; }

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// With no locale set, the current language is read again on each call.
icu::Locale localeOf(const Calendar& calendar) {
  const std::string id = calendar.locale ? *calendar.locale : Localized::currentLanguage();
  return icu::Locale::createCanonical(id.c_str());
}

// An unknown zone identifier is no failure here: ICU hands back a zone that behaves as GMT. A
// first weekday outside 1 to 7 leaves the locale's own choice in place.
std::unique_ptr<icu::GregorianCalendar> gregorian(std::string_view timeZone, const icu::Locale& locale,
                                                  int firstWeekday) {
  UErrorCode status = U_ZERO_ERROR;
  auto calendar =
      std::make_unique<icu::GregorianCalendar>(icu::TimeZone::createTimeZone(unicode(timeZone)), locale, status);
  if (U_FAILURE(status)) {
    // ICU calls do nothing when handed a failed status, so it is reset before the second try.
    status = U_ZERO_ERROR;
    // The calendar takes ownership of its zone, so it gets a clone of ICU's shared GMT object.
    calendar = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), icu::Locale::getRoot(),
                                                        status);
  }
  if (firstWeekday >= 1 && firstWeekday <= 7) calendar->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(firstWeekday));
  return calendar;
}

std::unique_ptr<icu::GregorianCalendar> calendarAt(const Calendar& calendar, Date date) {
  auto result = gregorian(calendar.timeZone, localeOf(calendar), calendar.firstWeekday);
  UErrorCode status = U_ZERO_ERROR;
  result->setTime(millis(date), status);
  return result;
}

void clearTimeOfDay(icu::Calendar& calendar) {
  calendar.set(UCAL_HOUR_OF_DAY, 0);
  calendar.set(UCAL_MINUTE, 0);
  calendar.set(UCAL_SECOND, 0);
  calendar.set(UCAL_MILLISECOND, 0);
}

Date timeOf(icu::Calendar& calendar) {
  UErrorCode status = U_ZERO_ERROR;
  const UDate ms = calendar.getTime(status);
  return U_SUCCESS(status) ? seconds(ms) : 0;
}

int field(icu::Calendar& calendar, UCalendarDateFields which) {
  UErrorCode status = U_ZERO_ERROR;
  const int value = calendar.get(which, status);
  return U_SUCCESS(status) ? value : 0;
}

// Replacing the formatter's calendar brings in the wanted time zone and keeps the text Gregorian
// even where the locale prefers another calendar. The instant comes from the date argument, not
// from the calendar's current time.
std::string format(icu::DateFormat& formatter, const icu::Calendar& calendar, Date date) {
  formatter.setCalendar(calendar);
  icu::UnicodeString out;
  formatter.format(millis(date), out);
  return utf8(out);
}

// Pattern generators are slow to make; one per locale and thread.
icu::UnicodeString bestPattern(const icu::Locale& locale, std::string_view skeleton) {
  thread_local std::map<std::string, std::unique_ptr<icu::DateTimePatternGenerator>> generators;
  auto& generator = generators[locale.getName()];
  UErrorCode status = U_ZERO_ERROR;
  if (!generator) {
    // A failed creation leaves a null entry in the map, so the next call for this locale tries
    // again; until then the skeleton itself serves as the pattern.
    generator.reset(icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) generator.reset();
  }
  if (!generator) return unicode(skeleton);
  status = U_ZERO_ERROR;
  icu::UnicodeString pattern = generator->getBestPattern(unicode(skeleton), status);
  return U_SUCCESS(status) ? pattern : unicode(skeleton);
}

}  // namespace

Date Calendar::startOfDay(Date date) const {
  auto calendar = calendarAt(*this, date);
  clearTimeOfDay(*calendar);
  return timeOf(*calendar);
}

bool Calendar::isSameDay(Date a, Date b) const {
  auto first = calendarAt(*this, a);
  auto second = calendarAt(*this, b);
  // The day number alone would match 1 January of two different years. The extended year runs on
  // across eras, while the plain year field is 1 both in 1 BC and in AD 1.
  return field(*first, UCAL_EXTENDED_YEAR) == field(*second, UCAL_EXTENDED_YEAR) &&
         field(*first, UCAL_DAY_OF_YEAR) == field(*second, UCAL_DAY_OF_YEAR);
}

bool Calendar::isSameYear(Date a, Date b) const {
  auto first = calendarAt(*this, a);
  auto second = calendarAt(*this, b);
  return field(*first, UCAL_EXTENDED_YEAR) == field(*second, UCAL_EXTENDED_YEAR);
}

std::optional<Date> Calendar::addingDays(Date date, int days) const {
  auto calendar = calendarAt(*this, date);
  UErrorCode status = U_ZERO_ERROR;
  // Adds calendar days rather than multiples of 86400 seconds; a negative count moves back.
  calendar->add(UCAL_DATE, days, status);
  if (U_FAILURE(status)) return std::nullopt;
  const UDate ms = calendar->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return seconds(ms);
}

std::optional<int> Calendar::daysBetween(Date from, Date to) const {
  auto calendar = calendarAt(*this, from);
  // Both ends are taken to the start of their day, since fieldDifference counts only full days:
  // Monday 23:00 to Tuesday 01:00 gives 1, where the raw times would give 0.
  clearTimeOfDay(*calendar);
  const Date target = startOfDay(to);
  UErrorCode status = U_ZERO_ERROR;
  // fieldDifference moves the calendar towards the target a day at a time in
  // calendar terms, so daylight-saving changes never cut or add a day.
  const int32_t days = calendar->fieldDifference(millis(target), UCAL_DATE, status);
  if (U_FAILURE(status)) return std::nullopt;
  return days;
}

std::optional<Calendar::Interval> Calendar::week(Date date) const {
  auto calendar = calendarAt(*this, date);
  clearTimeOfDay(*calendar);
  const int weekday = field(*calendar, UCAL_DAY_OF_WEEK);
  const int first = (firstWeekday >= 1 && firstWeekday <= 7) ? firstWeekday : 1;
  // Days to step back to the week's start; adding 7 keeps the remainder from going negative. With
  // Monday first (2), a Sunday (1) gives (1 - 2 + 7) % 7 = 6.
  const int back = (weekday - first + 7) % 7;
  UErrorCode status = U_ZERO_ERROR;
  calendar->add(UCAL_DATE, -back, status);
  const UDate start = calendar->getTime(status);
  // Moves the same calendar on from the start, which must therefore be read before this. One
  // status runs through all four calls, so the check below covers each of them.
  calendar->add(UCAL_DATE, 7, status);
  const UDate end = calendar->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return Interval{seconds(start), seconds(end)};
}

std::string Calendar::formatted(Date date, std::string_view skeleton) const {
  const icu::Locale locale = localeOf(*this);
  auto calendar = gregorian(timeZone, locale, firstWeekday);
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat formatter(bestPattern(locale, skeleton), locale, status);
  if (U_FAILURE(status)) return {};
  return format(formatter, *calendar, date);
}

std::string Calendar::shortTime(Date date) const {
  const icu::Locale locale = localeOf(*this);
  auto calendar = gregorian(timeZone, locale, firstWeekday);
  std::unique_ptr<icu::DateFormat> formatter(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
  if (!formatter) return {};
  return format(*formatter, *calendar, date);
}

// The POSIX locale keeps the text independent of the app's language.
std::string Calendar::stamp(Date date, std::string_view pattern, std::string_view timeZone) {
  const icu::Locale posix("en_US_POSIX");
  auto calendar = gregorian(timeZone, posix, 1);
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat formatter(unicode(pattern), posix, status);
  if (U_FAILURE(status)) return {};
  return format(formatter, *calendar, date);
}

}  // namespace vantrel
