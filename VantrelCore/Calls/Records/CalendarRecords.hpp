#pragma once
// The plain values of calendar reading: the system's authorisation status,
// what asking for access did, which calendars are read, and one event of a
// day's agenda. The rules and texts built on them are in Calls/CalendarAgenda.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Date.hpp"

namespace vantrel {

// The calendar authorisation status as the host app reads it from the system.
enum class CalendarAuthorization { notDetermined, denied, restricted, fullAccess, writeOnly, other };

// What asking the system for calendar access did.
enum class CalendarAccessOutcome {
  granted,
  promptSuppressed,  // the system answered without showing its question
  declined,          // the person said no just now
  standingDenial,    // refused before, or restricted
  inconclusive,
};
// Declined and standing denials can be undone in System Settings.
bool isFixableInSystemSettings(CalendarAccessOutcome outcome);

// Which of the person's calendars are read.
struct CalendarSelection {
  // Absent: nobody has picked, so every calendar is read, also one added
  // later. Present and empty: nothing is read.
  std::optional<std::set<std::string>> chosen{};

  bool operator==(const CalendarSelection&) const = default;

  static CalendarSelection unchosen() { return {}; }
  bool readsNothing() const { return chosen && chosen->empty(); }

  // The stored form: the chosen identifiers in plain text order; absent
  // when nobody has picked.
  std::optional<std::vector<std::string>> stored() const;
  static CalendarSelection fromStored(const std::optional<std::vector<std::string>>& stored);

  bool includes(std::string_view calendar) const;
  // The selection with `calendar` turned on or off. Once the person has
  // picked, calendars added later stay off: the result always has a choice,
  // starting from all of `amongst` when there was none.
  CalendarSelection setting(const std::string& calendar, bool to, const std::vector<std::string>& amongst) const;
  // The localised sentence about the choice amongst the person's calendars.
  std::string summary(const std::vector<std::string>& amongst) const;
};

namespace CalendarDayAgenda {
// One event of a shown day.
struct Event {
  Date start = 0;
  Date end = 0;
  bool isAllDay = false;
  bool operator==(const Event&) const = default;
};
}  // namespace CalendarDayAgenda

}  // namespace vantrel
