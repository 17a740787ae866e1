/*
 * Works out what the calendar area shows from values passed in: the caller supplies the access
 * status, the current time and the Calendar. An answered access question first becomes an outcome;
 * that outcome and the current status then pick a card, whose remedy gives the button's title. The
 * agenda rules share one test for a day other than today, so their answers agree about which day
 * is shown.
 */
#include "VantrelCore/Calls/CalendarAgenda.hpp"

#include <algorithm>
#include <cmath>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Numbers.hpp"

namespace vantrel {

CalendarAccessOutcome CalendarAccessDiagnosis::outcome(CalendarAuthorization before, CalendarAuthorization after,
                                                       double elapsed) {
  switch (after) {
    case CalendarAuthorization::denied:
      // Only an undetermined status leads to a question, so a denial after any other status was
      // already standing. Example: notDetermined to denied in 0.1 seconds is below the 0.5 floor
      // and gives promptSuppressed; in exactly 0.5 seconds it gives declined.
      if (before != CalendarAuthorization::notDetermined) return CalendarAccessOutcome::standingDenial;
      return elapsed < dialogFloor ? CalendarAccessOutcome::promptSuppressed : CalendarAccessOutcome::declined;
    case CalendarAuthorization::fullAccess:
      return CalendarAccessOutcome::granted;
    case CalendarAuthorization::restricted:
      return CalendarAccessOutcome::standingDenial;
    case CalendarAuthorization::notDetermined:
    case CalendarAuthorization::writeOnly:
    case CalendarAuthorization::other:
      break;
  }
  return CalendarAccessOutcome::inconclusive;
}

const std::string& CalendarAccessCard::invitation() {
  return Localized::kept("See your next meetings here, with one-click join for Zoom, Meet and Teams links.");
}
const std::string& CalendarAccessCard::refused() {
  return Localized::kept("Calendar access was refused, so your meetings can't show here.");
}
const std::string& CalendarAccessCard::managed() {
  return Localized::kept(
      "Whoever manages this Mac has turned calendar access off, so your meetings can't show here.");
}
const std::string& CalendarAccessCard::addOnly() {
  return Localized::kept("Vantrel can only add events, so your meetings can't show here.");
}
const std::string& CalendarAccessCard::suppressed() {
  return Localized::kept("macOS didn't show its question. Quit Vantrel, open it again from Finder, then try again.");
}
const std::string& CalendarAccessCard::couldNotAsk() {
  return Localized::kept("Calendar access couldn't be asked for. Try again in a moment.");
}

std::optional<std::string> CalendarAccessCard::button(Remedy remedy) {
  switch (remedy) {
    case Remedy::ask:
      return Localized::kept("Grant Calendar Access");
    case Remedy::openSystemSettings:
      return Localized::kept("Open System Settings");
    case Remedy::tryAgain:
      return Localized::kept("Try again");
    case Remedy::nothing:
      break;
  }
  return std::nullopt;
}

std::optional<CalendarAccessCard> CalendarAccessCard::card(CalendarAuthorization status,
                                                           std::optional<CalendarAccessOutcome> outcome) {
  // These first three statuses settle the card whatever the last question gave, so an old outcome
  // can't hide access granted since.
  switch (status) {
    case CalendarAuthorization::fullAccess:
      return std::nullopt;
    case CalendarAuthorization::restricted:
      return CalendarAccessCard{managed(), Remedy::nothing, true};
    case CalendarAuthorization::writeOnly:
      return CalendarAccessCard{addOnly(), Remedy::openSystemSettings, true};
    case CalendarAuthorization::notDetermined:
    case CalendarAuthorization::denied:
    case CalendarAuthorization::other:
      break;
  }
  // Tested before the denied status, because promptSuppressed itself comes from a status that
  // ended as denied: in the other order its sentence would be lost to the one for a refusal.
  if (outcome == CalendarAccessOutcome::promptSuppressed) return CalendarAccessCard{suppressed(), Remedy::nothing, true};
  if (outcome == CalendarAccessOutcome::inconclusive) return CalendarAccessCard{couldNotAsk(), Remedy::tryAgain, true};
  if (status == CalendarAuthorization::denied) return CalendarAccessCard{refused(), Remedy::openSystemSettings, true};
  return CalendarAccessCard{invitation(), Remedy::ask, false};
}

namespace CalendarDayAgenda {

namespace {
// A shown day other than today.
bool showsAnotherDay(std::optional<Date> day, Date now, const Calendar& calendar) {
  return day && !calendar.isSameDay(*day, now);
}
}  // namespace

bool reflectsNow(std::optional<Date> day, Date now, const Calendar& calendar) {
  return !showsAnotherDay(day, now, calendar);
}

bool isPast(const Event& event, std::optional<Date> day, Date now, const Calendar& calendar) {
  if (event.isAllDay || showsAnotherDay(day, now, calendar)) return false;
  return event.end <= now;
}

std::size_t focusIndex(const std::vector<Event>& in, std::optional<Date> day, Date now, const Calendar& calendar) {
  if (showsAnotherDay(day, now, calendar)) return 0;
  // The first match in the vector's order wins, so the list must be sorted by time for the
  // earliest event to be found. `end > now` is the reverse of the test in isPast: an event that
  // ends exactly now is past and is skipped here.
  const auto found =
      std::find_if(in.begin(), in.end(), [&](const Event& event) { return !event.isAllDay && event.end > now; });
  return found == in.end() ? 0 : static_cast<std::size_t>(found - in.begin());
}

}  // namespace CalendarDayAgenda

std::optional<std::string> EventDayLabel::label(Date event, Date relativeTo, const Calendar& calendar) {
  if (calendar.isSameDay(event, relativeTo)) return std::nullopt;
  const auto days = calendar.daysBetween(relativeTo, event);
  if (days == -1) return Localized::kept("Yesterday");
  if (days == 1) return Localized::kept("Tomorrow");
  // Events 3 and 10 days ahead get the same weekday; the label doesn't tell the weeks apart.
  return calendar.formatted(event, "EEE");
}

double DayStripFit::cellWidth(double width, double minimum, double spacing) {
  if (!std::isfinite(width) || !(minimum > 0) || !(minimum < width)) return minimum;
  // n cells have n - 1 gaps, so one spacing is added to the width before dividing by cell plus
  // gap. Example: width 110, minimum 30 and spacing 5 give 115 / 35, so 3 cells, each (110 - 10) /
  // 3 = 33.3 wide.
  const auto cells = std::max(1LL, Numbers::saturating<long long>((width + spacing) / (minimum + spacing)));
  const auto count = static_cast<double>(cells);
  return (width - spacing * (count - 1)) / count;
}

}  // namespace vantrel
