#pragma once
// The platform's calendar value: a locale, a time zone and the first day of
// the week, all explicit so that tests fix them. Every day arithmetic and
// every date or time text of the features goes through it (Gregorian
// calendar, ICU underneath).
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Platform/Date.hpp"

namespace vantrel {

struct Calendar {
  // An ICU locale identifier ("en_US", "es_ES"); absent means the app's
  // current language.
  std::optional<std::string> locale{};
  // An IANA time zone identifier; an unknown one behaves as UTC.
  std::string timeZone = "UTC";
  // 1 = Sunday ... 7 = Saturday.
  int firstWeekday = 1;

  bool operator==(const Calendar&) const = default;

  // The first instant of the date's day.
  Date startOfDay(Date date) const;
  bool isSameDay(Date a, Date b) const;
  bool isSameYear(Date a, Date b) const;
  // The date moved by whole days (wall clock kept across daylight-saving
  // changes); nothing when the calendar cannot form it.
  std::optional<Date> addingDays(Date date, int days) const;
  // The number of calendar days from the day of `from` to the day of `to`
  // (negative when `to` lies on an earlier day): a day of 23 or 25 hours
  // counts as one. Nothing when the calendar cannot count them.
  std::optional<int> daysBetween(Date from, Date to) const;

  struct Interval {
    Date start = 0;
    Date end = 0;  // the first instant of the next week
    bool operator==(const Interval&) const = default;
  };
  // The week (starting on `firstWeekday`) that holds the date.
  std::optional<Interval> week(Date date) const;

  // The date in the locale's layout for an ICU skeleton ("EEEdMMM").
  std::string formatted(Date date, std::string_view skeleton) const;
  // The locale's short time of day ("9:05 AM", "09:05").
  std::string shortTime(Date date) const;

  // A fixed layout ("yyyy-MM-dd HH.mm") in the POSIX English locale and the
  // Gregorian calendar, in the given time zone.
  static std::string stamp(Date date, std::string_view pattern, std::string_view timeZone);
};

}  // namespace vantrel
