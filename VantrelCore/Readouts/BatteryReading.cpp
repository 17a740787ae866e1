/*
 * Words the battery state by testing the flags in a fixed priority and inserting a duration where
 * one can be given. Minutes become words in one function: the charging sentence uses its result
 * directly, and the on-battery sentence goes through the wrapper that adds "left". The symbol and
 * the mark are worked out separately from the same inputs, and nothing is kept between calls.
 */
#include "VantrelCore/Readouts/BatteryReading.hpp"

#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel::BatteryReading {

std::string status(long long percentage, bool isCharging, bool isPluggedIn, bool isCharged,
                   std::optional<long long> minutesRemaining) {
  if (isCharged) return Localized::format("Battery %lld%%, fully charged", {percentage});
  if (isCharging) {
    // An unknown time and one below a minute both come back empty here, which selects the
    // "calculating" sentence.
    if (const auto until = duration(minutesRemaining)) {
      return Localized::format("Battery %lld%%, charging, %@ until full", {percentage, *until});
    }
    return Localized::format("Battery %lld%%, charging, calculating time until full", {percentage});
  }
  if (isPluggedIn) return Localized::format("Battery %lld%%, %@", {percentage, Localized::text(holding)});
  if (const auto left = remaining(minutesRemaining)) {
    return Localized::format("Battery %lld%%, %@", {percentage, *left});
  }
  return Localized::format("Battery %lld%%, calculating time left", {percentage});
}

std::optional<std::string> duration(std::optional<long long> minutes) {
  if (!minutes || *minutes < 1) return std::nullopt;
  const long long hours = *minutes / 60;
  const long long rest = *minutes % 60;
  // At least 1 minute is left at this point, so zero hours implies a nonzero rest. 125 minutes
  // split into 2 and 5.
  if (hours == 0) {
    if (rest == 1) return Localized::text("1 minute");
    return Localized::format("%lld minutes", {rest});
  }
  if (hours == 1) {
    if (rest == 0) return Localized::text("1 hour");
    if (rest == 1) return Localized::text("1 hour 1 minute");
    return Localized::format("1 hour %lld minutes", {rest});
  }
  if (rest == 0) return Localized::format("%lld hours", {hours});
  if (rest == 1) return Localized::format("%lld hours 1 minute", {hours});
  return Localized::format("%lld hours %lld minutes", {hours, rest});
}

std::optional<std::string> remaining(std::optional<long long> minutes) {
  const auto words = duration(minutes);
  if (!words) return std::nullopt;
  return Localized::format("%@ left", {*words});
}

std::string_view levelSymbol(long long percentage) {
  // The limits pick the nearest quarter: 12 is closer to 0, 13 is closer to 25. Values above 100
  // share the full symbol.
  if (percentage < 13) return "battery.0";
  if (percentage < 38) return "battery.25";
  if (percentage < 63) return "battery.50";
  if (percentage < 88) return "battery.75";
  return "battery.100";
}

Mark mark(bool isCharging, bool isPluggedIn, bool isCharged) {
  if (isCharging) return Mark::charging;
  if (isPluggedIn && !isCharged) return Mark::holding;
  return Mark::none;
}

}  // namespace vantrel::BatteryReading
