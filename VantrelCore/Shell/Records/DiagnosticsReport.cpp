/*
 * Holds the fixed English wording for the report's states, and reduces a hook's install status to
 * three cases. The permission labels appear both in the plain text report and in the health rows,
 * so a changed word shows in both.
 */
#include "VantrelCore/Shell/Records/DiagnosticsReport.hpp"

namespace vantrel {

std::string_view DiagnosticsReport::label(PermissionState state) {
  switch (state) {
    case PermissionState::allowed: return "allowed";
    case PermissionState::notAllowed: return "not allowed";
    case PermissionState::notAsked: return "not asked";
    case PermissionState::restricted: return "restricted";
    case PermissionState::asksOnFirstUse: return "asks on first use";
    // Kept distinct from "not allowed": the permission reads as on but has no effect.
    case PermissionState::notWorking: return "on, but not working";
  }
  return "not asked";
}

std::string_view DiagnosticsReport::label(HookState state) {
  switch (state) {
    case HookState::installed: return "installed";
    case HookState::notInstalled: return "not installed";
    case HookState::conflict: return "conflict";
  }
  return "not installed";
}

std::string DiagnosticsReport::label(const UpdaterState& state) {
  // With automaticChecks false this gives "configured, automatic checks off". The last return
  // covers whatever state is neither of the two tested.
  if (const auto* configured = std::get_if<UpdaterState::Configured>(&state.value)) {
    return std::string("configured, automatic checks ") + (configured->automaticChecks ? "on" : "off");
  }
  if (std::holds_alternative<UpdaterState::NotBundled>(state.value)) return "not applicable (running from source)";
  return "not configured in this build";
}

std::string DiagnosticsReport::label(const SecureInputState& state) {
  const auto* on = std::get_if<SecureInputState::On>(&state.value);
  if (!on) return "off";
  // The holder may be absent even while secure input is on, so it is tested before use.
  return "ON, held by " + (on->holder ? *on->holder : std::string("an app that could not be identified")) +
         " \u2014 key chords are invisible to the hold monitor";
}

// Installed is tested first, so it wins if a status answers yes to both questions; a status that
// answers no to both is not installed.
DiagnosticsReport::HookState DiagnosticsReport::hookState(const HookInstallStatus& status) {
  if (status.isInstalled()) return HookState::installed;
  if (status.isConflict()) return HookState::conflict;
  return HookState::notInstalled;
}

}  // namespace vantrel
