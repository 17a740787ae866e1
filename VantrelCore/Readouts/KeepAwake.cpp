/*
 * Works out when a keep-awake period ends, words the time left, and decides when the battery or
 * idle agents let the Mac sleep. A choice becomes an instant through deadline, which leaves clock
 * times to nextOccurrence. Short and spoken countdowns both round through minutesLeft, and
 * nextWordingChange inverts that rounding, so these must change together. refusal and
 * holdsForAgents both ask shouldStop, so they agree on the cutoff. Nothing is kept between calls.
 */
#include "VantrelCore/Readouts/KeepAwake.hpp"

#include <algorithm>
#include <cmath>

#include "VantrelCore/Platform/ClockTime.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Numbers.hpp"

namespace vantrel {

namespace KeepAwakeTimer {

namespace {

constexpr long long kMinutesPerDay = 1440;
// 1440 / 15 = 96 steps. Wrapping a step count by this is exact only while untilStep divides the
// day evenly.
constexpr long long kStepsPerDay = kMinutesPerDay / untilStep;

// Whole minutes left, the nearest with a half going down; nothing up to a
// minute (and for a figure that is not a number).
std::optional<long long> minutesLeft(Date until, Date now) {
  const double seconds = until - now;
  // Written as a negation so that NaN, which fails every comparison, also ends here.
  if (!(seconds > 60)) return std::nullopt;
  // Taking off 30 s before rounding up sends an exact half down: 150 s gives 120 / 60 = 2, while
  // 151 s gives 3.
  return Numbers::saturating<long long>(std::ceil((seconds - 30) / 60));
}

std::string spokenTimeLeft(Date until, Date now) {
  const auto left = minutesLeft(until, now);
  // Looked up under a key of its own, so the spoken wording can be translated apart from the same
  // English text in timeLeft.
  if (!left) return Localized::text("spoken.lessThanAMinuteLeft", "less than a minute left");
  const long long m = *left;
  // Counts of one have texts of their own, for hours and minutes alike: 61 minutes takes the "1
  // hour 1 minute left" branch below.
  if (m == 1) return Localized::text("1 minute left");
  if (m < 60) return Localized::format("%lld minutes left", {m});
  const long long hours = m / 60;
  const long long rest = m % 60;
  if (hours == 1) {
    if (rest == 0) return Localized::text("1 hour left");
    if (rest == 1) return Localized::text("1 hour 1 minute left");
    return Localized::format("1 hour %lld minutes left", {rest});
  }
  if (rest == 0) return Localized::format("%lld hours left", {hours});
  if (rest == 1) return Localized::format("%lld hours 1 minute left", {hours});
  return Localized::format("%lld hours %lld minutes left", {hours, rest});
}

}  // namespace

TimeOfDay::TimeOfDay(long long hour, long long minute) {
  // Reduced before multiplying, so any counts wrap without overflow.
  long long total = ((hour % 24) * 60 + minute % kMinutesPerDay) % kMinutesPerDay;
  // The remainder keeps the sign of its operand: hour -1 gives -60, which becomes 1380, or 23:00.
  if (total < 0) total += kMinutesPerDay;
  hour_ = static_cast<int>(total / 60);
  minute_ = static_cast<int>(total % 60);
}

TimeOfDay TimeOfDay::stepped(long long steps) const {
  if (steps == 0) return *this;
  const int total = hour_ * 60 + minute_;
  // Snap to the grid in the step's direction, then move.
  const long long onGrid = steps > 0 ? total / untilStep : (total + untilStep - 1) / untilStep;
  // Whole days of steps drop out here, so a huge count cannot overflow the multiplication below.
  // From 10:07 (607 minutes), +1 rounds down to 40 and gives 41, or 10:15; -1 rounds up to 41 and
  // gives 40, or 10:00.
  const long long step = onGrid + steps % kStepsPerDay;
  // The constructor wraps a step outside the day: 23:50 +1 gives step 96, 1440 minutes, so 00:00.
  return TimeOfDay(0, step * untilStep);
}

TimeOfDay suggestedUntil(Date now, const Calendar& calendar) {
  const auto reading = ClockTime::at(calendar, now);
  // If the calendar gives no reading, the hour counts as a full 0, and the suggestion is 01:00.
  const int hour = reading ? reading->hour : 0;
  const bool onTheHour = !reading || (reading->minute == 0 && reading->second == 0);
  // May exceed 23 and relies on the constructor to wrap: 23:10 gives 25, so 01:00.
  return TimeOfDay(hour + (onTheHour ? 1 : 2), 0);
}

std::optional<Date> deadline(const Choice& choice, Date now, const Calendar& calendar) {
  // Converted to double before multiplying, so a large count of minutes cannot overflow an
  // integer.
  if (const auto* lasting = std::get_if<Lasting>(&choice)) return now + static_cast<double>(lasting->minutes) * 60;
  if (const auto* until = std::get_if<Until>(&choice)) return nextOccurrence(until->time, now, calendar);
  return std::nullopt;
}

Date nextOccurrence(const TimeOfDay& time, Date after, const Calendar& calendar) {
  return ClockTime::next(calendar, time.hour(), time.minute(), after).value_or(after + 86400);
}

// Counting from now once the deadline has passed keeps the added time whole: a deadline 10 minutes
// ago gives 30 minutes from now, not 20.
Date extended(Date deadline, Date now) { return std::max(deadline, now) + addedTime; }

// Without the second test, a clock set back before the start would stretch the period by the size
// of the jump.
bool hasEnded(Date deadline, Date startedAt, Date now) { return now >= deadline || now < startedAt; }

std::string title(long long minutes) {
  if (minutes < 60) return Localized::format("%lld minutes", {minutes});
  const long long hours = minutes / 60;
  const long long rest = minutes % 60;
  if (hours == 1) {
    if (rest == 0) return Localized::text("1 hour");
    return Localized::format("1 hour %lld minutes", {rest});
  }
  if (rest == 0) return Localized::format("%lld hours", {hours});
  return Localized::format("%lld hours %lld minutes", {hours, rest});
}

std::string spokenTitle(long long minutes) { return Localized::format("Keep awake for %@", {title(minutes)}); }

std::string timeLeft(Date until, Date now) {
  const auto left = minutesLeft(until, now);
  if (!left) return Localized::text("less than a minute left");
  const long long m = *left;
  if (m < 60) return Localized::format("%lld min left", {m});
  // The abbreviations serve for one as well as many, so no singular texts are needed here, unlike
  // in spokenTimeLeft.
  if (m % 60 == 0) return Localized::format("%lld h left", {m / 60});
  return Localized::format("%lld h %lld min left", {m / 60, m % 60});
}

std::string countdownLine(Date until, Date now) {
  return Localized::format("Awake \u00B7 %@", {timeLeft(until, now)});
}

std::string spokenCountdown(Date until, Date now) {
  return Localized::format("Keeping this Mac awake, %@", {spokenTimeLeft(until, now)});
}

std::optional<Date> nextWordingChange(Date until, Date after) {
  if (!(until > after)) return std::nullopt;
  const auto left = minutesLeft(until, after);
  if (!left) return until;
  // minutesLeft shows n until 60n - 30 seconds remain. With 300 s left it shows 5, and at 270 s it
  // turns to 4.
  const double lead = static_cast<double>(*left) * 60 - 30;
  // Only one minute left gives a lead below 60 (30 s), but that wording already ends at 60 s,
  // where "less than a minute" takes over.
  return lead <= 60 ? until - 60 : until - lead;
}

std::string untilLine(const TimeOfDay& time, Date now, const Calendar& calendar, const std::string& locale) {
  const Date occurrence = nextOccurrence(time, now, calendar);
  // Only the locale is replaced, so the shown time keeps the time zone that the day comparison
  // below uses.
  Calendar inLocale = calendar;
  inLocale.locale = locale;
  const std::string shown = inLocale.shortTime(occurrence);
  if (calendar.isSameDay(occurrence, now)) return Localized::format("Until %@", {shown});
  return Localized::format("Until %@ tomorrow", {shown});
}

}  // namespace KeepAwakeTimer

namespace KeepAwakePolicy {

bool shouldStop(long long cutoff, std::optional<long long> percentage, bool onBattery) {
  // Strictly below: with a cutoff of 20, 20% carries on and 19% stops. An unknown percentage never
  // stops it.
  return cutoff > 0 && onBattery && percentage && *percentage < cutoff;
}

std::optional<std::string> refusal(long long cutoff, std::optional<long long> percentage, bool onBattery) {
  if (!shouldStop(cutoff, percentage, onBattery)) return std::nullopt;
  return Localized::format(
      "The battery is below %lld%%, where keep awake stops. Plug in, or lower the cutoff in Settings.", {cutoff});
}

std::string stoppedMessage(long long cutoff) {
  return Localized::format("Keep awake stopped: the battery went below %lld%%.", {cutoff});
}

bool agentsBusy(bool working, std::optional<Date> lastWorkedAt, Date now) {
  if (working) return true;
  if (!lastWorkedAt) return false;
  const double since = now - *lastWorkedAt;
  // A last-work time ahead of now, as after the clock is set back, does not count; it could
  // otherwise hold for longer than the linger.
  return since >= 0 && since < agentLinger;
}

bool holdsForAgents(bool enabled, bool onBatteryToo, bool busy, long long cutoff, std::optional<long long> percentage,
                    bool onBattery) {
  if (!enabled || !busy) return false;
  // Off battery the answer is settled here, so onBatteryToo and the cutoff matter only on battery.
  if (!onBattery) return true;
  return onBatteryToo && !shouldStop(cutoff, percentage, onBattery);
}

bool keepsStoppedNotice(std::optional<Date> firstSeenAt, Date now) {
  // The time runs from the first sight of the notice, not from the stop, so an unseen notice does
  // not expire.
  return !firstSeenAt || now - *firstSeenAt < stoppedNoticeAfterSeen;
}

}  // namespace KeepAwakePolicy

}  // namespace vantrel
