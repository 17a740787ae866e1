#pragma once
// Times of day on a calendar's wall clock: the hour, minute and second that a
// clock in the calendar's time zone shows at an instant, and the next instant
// at which it shows a given hour and minute. Daylight-saving changes are
// settled here once: a time the clock skips is taken as the first time after
// the gap, a time it shows twice as the first of the two.
#include <optional>

#include "VantrelCore/Platform/Calendar.hpp"
#include "VantrelCore/Platform/Date.hpp"

namespace vantrel::ClockTime {

struct Reading {
  int hour = 0;    // 0...23
  int minute = 0;  // 0...59
  int second = 0;  // 0...59
  bool operator==(const Reading&) const = default;
};

// What the calendar's clock shows at `date`; nothing for an instant the
// calendar cannot read (not finite, or beyond its reach).
std::optional<Reading> at(const Calendar& calendar, Date date);

// The first instant strictly after `after` at which the clock shows `hour`
// and `minute` with second 0, searching forward day by day. On a day whose
// clock skips that time, the first instant after the gap stands for it; on a
// day that shows it twice, only the first counts. Nothing when the hour or
// minute is out of range or the calendar cannot form the date.
std::optional<Date> next(const Calendar& calendar, int hour, int minute, Date after);

}  // namespace vantrel::ClockTime
