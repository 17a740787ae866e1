#pragma once
// Keep awake: the choices offered (a length of time, a time of day, or until
// turned off) with their titles, the deadline of a choice, the countdown
// worded short and for speech with the moment that wording next changes, the
// battery cutoff with its messages, and the rule that holds the Mac awake
// while coding agents work. Pure functions: the host app passes in the time,
// the calendar and the locale, holds the sleep assertion and runs the timers.
// Texts are looked up in the current string table, English as key and
// fallback.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "VantrelCore/Platform/Calendar.hpp"
#include "VantrelCore/Platform/Date.hpp"

namespace vantrel {

namespace KeepAwakeTimer {

// A time of day on the clock, always in range: made from any hour and minute,
// wrapped around the day (25:00 is 01:00, -1:00 is 23:00).
class TimeOfDay {
 public:
  TimeOfDay(long long hour, long long minute);
  int hour() const { return hour_; }      // 0...23
  int minute() const { return minute_; }  // 0...59
  // Moved by whole 15-minute steps on the 15-minute grid; a time off the grid
  // first snaps to it in the step's direction (10:07 +1 is 10:15, -1 is
  // 10:00). Wraps around midnight; 0 steps change nothing.
  TimeOfDay stepped(long long steps) const;
  bool operator==(const TimeOfDay&) const = default;

 private:
  int hour_ = 0;
  int minute_ = 0;
};

struct Lasting {
  long long minutes = 0;  // from the start
  bool operator==(const Lasting&) const = default;
};
struct Until {
  TimeOfDay time;  // the next time the clock shows it
  bool operator==(const Until&) const = default;
};
struct UntilTurnedOff {
  bool operator==(const UntilTurnedOff&) const = default;
};
using Choice = std::variant<Lasting, Until, UntilTurnedOff>;

inline constexpr std::array<long long, 4> lengths = {30, 60, 120, 240};  // minutes, offered as Lasting
inline constexpr UntilTurnedOff singleClick{};  // what a single click on the control starts
inline constexpr double addedTime = 1800;       // seconds that "+30 min" adds
inline constexpr int untilStep = 15;            // minutes per step of the time picker
inline constexpr std::string_view untilTitle = "Until\u2026";
inline constexpr std::string_view untilTurnedOffTitle = "Until I turn it off";
inline constexpr std::string_view addedTimeTitle = "+30 min";
inline constexpr std::string_view spokenUntilTitle = "Keep awake until a time you pick";
inline constexpr std::string_view spokenUntilTurnedOffTitle = "Keep awake until you turn it off";
inline constexpr std::string_view spokenAddedTime = "Add 30 minutes";
inline constexpr std::string_view endedMessage = "Keep awake ended. Your Mac can sleep again.";

// The time the picker opens with: one hour after the whole hour at or after
// now (14:00:00 gives 15:00, 14:00:01 gives 16:00).
TimeOfDay suggestedUntil(Date now, const Calendar& calendar);
// When a choice started at now ends; nothing for UntilTurnedOff.
std::optional<Date> deadline(const Choice& choice, Date now, const Calendar& calendar);
// The first instant after `after` at which the calendar's clock shows the
// time with second 0 (past a skipped time, the end of the gap; of a repeated
// one, the first). When the calendar cannot form it, after + 86400 s.
Date nextOccurrence(const TimeOfDay& time, Date after, const Calendar& calendar);
// The later of the deadline and now, plus 30 minutes.
Date extended(Date deadline, Date now);
// The deadline has come, or the clock went back before the start.
bool hasEnded(Date deadline, Date startedAt, Date now);

// "30 minutes", "1 hour", "1 hour 30 minutes", "2 hours", "2 hours 5 minutes"
// (no singular minute: "1 minutes").
std::string title(long long minutes);
// "Keep awake for " and the title.
std::string spokenTitle(long long minutes);

// "less than a minute left" up to 60 s (and past the deadline), else the
// nearest whole minute (a half going down): "5 min left", "1 h left",
// "1 h 5 min left".
std::string timeLeft(Date until, Date now);
// "Awake · " and the time left.
std::string countdownLine(Date until, Date now);
// "Keeping this Mac awake, " and the time left in words ("2 hours 1 minute left").
std::string spokenCountdown(Date until, Date now);
// When the countdown's wording next changes (the end itself when under a
// minute is left); nothing once the deadline is not after `after`.
std::optional<Date> nextWordingChange(Date until, Date after);
// "Until 5:00 PM", or "Until 9:00 AM tomorrow" when the next occurrence lies
// on another calendar day than now: the locale's short time in the
// calendar's time zone. `locale` is an ICU identifier or language tag.
std::string untilLine(const TimeOfDay& time, Date now, const Calendar& calendar, const std::string& locale);

}  // namespace KeepAwakeTimer

namespace KeepAwakePolicy {

inline constexpr std::array<int, 5> cutoffChoices = {0, 10, 20, 30, 50};  // percent; 0 is no cutoff
inline constexpr double agentLinger = 120;              // seconds the agents' last work still holds
inline constexpr double stoppedNoticeAfterSeen = 300;   // seconds the stopped notice stays once seen

// A cutoff above 0, on battery, and a known percentage below it.
bool shouldStop(long long cutoff, std::optional<long long> percentage, bool onBattery);
// "The battery is below 20%, where keep awake stops. Plug in, or lower the
// cutoff in Settings." exactly when keep awake would stop at once.
std::optional<std::string> refusal(long long cutoff, std::optional<long long> percentage, bool onBattery);
// "Keep awake stopped: the battery went below 20%."
std::string stoppedMessage(long long cutoff);
// Working now, or last worked within the linger (0 <= now - last < 120 s).
bool agentsBusy(bool working, std::optional<Date> lastWorkedAt, Date now);
// Enabled and busy; on battery only with onBatteryToo and not below the cutoff.
bool holdsForAgents(bool enabled, bool onBatteryToo, bool busy, long long cutoff, std::optional<long long> percentage,
                    bool onBattery);
// Not yet seen, or seen less than 300 s ago.
bool keepsStoppedNotice(std::optional<Date> firstSeenAt, Date now);

}  // namespace KeepAwakePolicy

}  // namespace vantrel
