#pragma once
// The small rules and texts around reading the person's calendar: what
// asking for access did and the card shown instead of the meetings, the
// day's agenda (is the shown day today, is an event over, which event to
// bring into view), an event's short day label and the cells of a strip of
// days. Texts are English keys looked up in the app's localised strings.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "VantrelCore/Calls/Records/CalendarRecords.hpp"
#include "VantrelCore/Platform/Calendar.hpp"
#include "VantrelCore/Platform/Date.hpp"

namespace vantrel {

namespace CalendarAccessDiagnosis {
// The shortest time, in seconds, in which a person can have answered the
// system's question.
inline constexpr double dialogFloor = 0.5;

// What asking did, from the status before and after the question and how
// long, in seconds, the answer took.
CalendarAccessOutcome outcome(CalendarAuthorization before, CalendarAuthorization after, double elapsed);
}  // namespace CalendarAccessDiagnosis

// The sentence and the button shown in place of the meetings.
struct CalendarAccessCard {
  enum class Remedy { ask, openSystemSettings, tryAgain, nothing };

  std::string sentence;
  Remedy remedy = Remedy::nothing;
  bool isProblem = false;  // a problem rather than an invitation

  bool operator==(const CalendarAccessCard&) const = default;

  // The card for the current status and the outcome of the last question
  // (absent when the host app has not asked); nothing with full access.
  static std::optional<CalendarAccessCard> card(CalendarAuthorization status,
                                                std::optional<CalendarAccessOutcome> outcome);
  // The button's localised title; nothing for `nothing`.
  static std::optional<std::string> button(Remedy remedy);

  // The sentences, localised, each looked up once.
  static const std::string& invitation();
  static const std::string& refused();
  static const std::string& managed();
  static const std::string& addOnly();
  static const std::string& suppressed();
  static const std::string& couldNotAsk();
};

namespace CalendarDayAgenda {
// `day` is the day shown, absent when the list shows the current day.
// Whether the list shows today.
bool reflectsNow(std::optional<Date> day, Date now, const Calendar& calendar);
// An all-day event is never past, nor is any event on a day other than
// today; otherwise one that ends at or before now is.
bool isPast(const Event& event, std::optional<Date> day, Date now, const Calendar& calendar);
// The event to bring into view: on today, the first timed event that has not
// ended; 0 otherwise (also for no events).
std::size_t focusIndex(const std::vector<Event>& in, std::optional<Date> day, Date now, const Calendar& calendar);
}  // namespace CalendarDayAgenda

namespace EventDayLabel {
// Nothing for an event today; "Yesterday", "Tomorrow" (localised), else the
// event's weekday abbreviated as the calendar's locale writes it ("Mon").
std::optional<std::string> label(Date event, Date relativeTo, const Calendar& calendar);
}  // namespace EventDayLabel

namespace DayStripFit {
// The width of each cell so that as many cells of at least `minimum` as fit,
// with `spacing` between them, fill `width` exactly; `minimum` itself when
// the width is not finite or `minimum` is not between 0 and the width.
double cellWidth(double width, double minimum, double spacing);
}  // namespace DayStripFit

}  // namespace vantrel
