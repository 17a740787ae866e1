#pragma once
// Add-ons: the six optional features a person adds to the notch or removes,
// the Mac permissions each asks for, the one-time seeding of their switches,
// the check of what an add-on still lacks, and whether the "+" button that
// lists them still fits in the notch's row of tabs. The host app reads and
// writes its defaults, asks macOS for each permission and draws the row.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Defaults.hpp"
#include "VantrelCore/Shell/Records/DiagnosticsReport.hpp"

namespace vantrel {

// A Mac permission an add-on may need; the raw value is the case name.
enum class MacAccess { microphone, inputMonitoring, accessibility, systemAudio };

// One Mac permission's state as the host app reads it. Kept apart from the
// diagnostics report's permission state (other order, other users); the two
// map onto each other case by case through MacAccessStates.
enum class MacAccessState { allowed, notAsked, notAllowed, notWorking, restricted, asksOnFirstUse };

namespace MacAccesses {
inline constexpr std::array<MacAccess, 4> all = {MacAccess::microphone, MacAccess::inputMonitoring,
                                                 MacAccess::accessibility, MacAccess::systemAudio};
std::string_view rawValue(MacAccess access);
// "Microphone", "Input Monitoring", "Accessibility", "System audio" (localised).
std::string name(MacAccess access);
// Whether the app can ask before first use (system audio: macOS asks on the first call).
bool canBeAskedAhead(MacAccess access);
}  // namespace MacAccesses

namespace MacAccessStates {
// Case for case: the same meaning under the same name.
DiagnosticsReport::PermissionState permissionState(MacAccessState state);
MacAccessState fromPermissionState(DiagnosticsReport::PermissionState state);
}  // namespace MacAccessStates

enum class AddOn { shelf, clipboard, meetingNotes, codingAgents, windowLayouts, dictation };

namespace AddOns {
inline constexpr std::array<AddOn, 6> all = {AddOn::shelf,         AddOn::clipboard,     AddOn::meetingNotes,
                                             AddOn::codingAgents,  AddOn::windowLayouts, AddOn::dictation};
// The raw value, also the add-on's `id` ("meetingNotes").
std::string_view id(AddOn addOn);
std::optional<AddOn> fromRawValue(std::string_view raw);
// The tab the add-on adds ("tray", "clipboard", "calls", "agents"); none for
// window layouts and dictation.
std::optional<std::string_view> tabID(AddOn addOn);
// The permissions it needs, in the order they are asked about.
std::vector<MacAccess> needs(AddOn addOn);
// Localised texts of the add-on list.
std::string displayName(AddOn addOn);
std::string summary(AddOn addOn);
std::string notchPlace(AddOn addOn);
std::string asks(AddOn addOn);
std::optional<std::string> needsBecause(AddOn addOn);
}  // namespace AddOns

// The one-time seeding of the add-on switches, telling a fresh install from
// an existing one.
struct AddOnSeed {
  static constexpr std::string_view sentinelKey = "addOns.seeded";

  struct Evidence {
    bool alreadyRan = false;       // the sentinel is present (a stored false counts)
    bool setupFinished = false;    // the host's setup-finished flag reads true
    bool setupStarted = false;     // the host's setup-started key is present
    bool anySwitchStored = false;  // some add-on switch holds a value
    bool launchedBefore = false;   // some key only an earlier launch writes is present
    bool operator==(const Evidence&) const = default;
  };

  enum class Decision { alreadyRan, existingInstall, freshInstall };

  static Decision decide(const Evidence& evidence);

  // Reads the evidence from `in`, decides, and writes: nothing when already
  // ran; true under every `baseOnKeys` key for a fresh install; then true
  // under the sentinel for a fresh or existing install. An existing install
  // keeps the switches it has.
  static Decision run(Defaults& in, const std::vector<std::string>& switchKeys, std::string_view setupFinishedKey,
                      std::string_view setupStartedKey, const std::vector<std::string>& launchMarkerKeys,
                      const std::vector<std::string>& baseOnKeys);
};

// Which permissions an add-on still lacks, and what the person can do.
struct AddOnAccessCheck {
  enum class Remedy { askAgain, openSystemSettings, none };

  std::vector<MacAccess> missing;  // in the order of the add-on's needs
  Remedy remedy = Remedy::none;

  bool isComplete() const { return missing.empty(); }

  // `state` is called synchronously, only during the check. Allowed and
  // asks-on-first-use count as present; the first missing permission's
  // state (asked once more) decides the remedy.
  static AddOnAccessCheck check(AddOn addOn, const std::function<MacAccessState(MacAccess)>& state);

  // "Turned off on this Mac by its administrator: LIST." for remedy none,
  // else "Not working yet. Still to allow: LIST." (localised, LIST an "and"
  // list of the missing names); nothing when nothing is missing. `addOn` is
  // the one checked; the sentence depends only on missing and remedy.
  std::optional<std::string> sentence(AddOn addOn) const;
  // "Try again", "Open System Settings", or no button.
  std::optional<std::string> buttonTitle() const;

  bool operator==(const AddOnAccessCheck&) const = default;
};

// The "+" button of the notch's tab row, in points.
struct AddOnsPlusButton {
  static constexpr double width = 28;
  // n × 36 + 22 (n taken as 0 when negative), plus the button's 28 when
  // `withPlus`, plus 3 for each item of the row.
  static double rowWidth(int leadingTabs, bool withPlus);
  // Never when everything is added; else when `room` holds the row with the button.
  static bool shows(bool everythingAdded, int leadingTabs, double room);
};

}  // namespace vantrel
