#pragma once
// The battery readout of the notch panel: the status sentence, the wording of
// a duration, the "left" phrase (also spoken by the compact island for a
// critical battery), the level symbol and the charge mark. Every text is
// looked up in the current string table, English as key and fallback; the
// pieces enter a sentence as its arguments.
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::BatteryReading {

enum class Mark {
  none,
  charging,
  holding,  // plugged in, neither charging nor full: the Mac holds the charge
};

// The phrase for a Mac that holds its charge (looked up before use).
inline constexpr std::string_view holding = "plugged in, holding the charge to protect the battery";

// "Battery 80%, fully charged", "Battery 42%, charging, 1 hour 5 minutes until
// full", "Battery 80%, plugged in, holding the charge to protect the battery",
// "Battery 57%, 3 hours left", "Battery 57%, calculating time left"; the first
// of charged, charging, plugged in, on battery that holds decides. The minutes
// count until full while charging and until empty on battery.
std::string status(long long percentage, bool isCharging, bool isPluggedIn, bool isCharged,
                   std::optional<long long> minutesRemaining);

// "1 minute", "59 minutes", "1 hour", "1 hour 1 minute", "2 hours 5 minutes";
// nothing for no minutes or fewer than 1.
std::optional<std::string> duration(std::optional<long long> minutes);

// The duration followed by " left" ("3 hours left"); nothing without one.
std::optional<std::string> remaining(std::optional<long long> minutes);

// "battery.0" below 13 (negative included), "battery.25" to 37, "battery.50"
// to 62, "battery.75" to 87, "battery.100" from 88.
std::string_view levelSymbol(long long percentage);

// Charging wins; then holding when plugged in and not charged; else none.
Mark mark(bool isCharging, bool isPluggedIn, bool isCharged);

}  // namespace vantrel::BatteryReading
