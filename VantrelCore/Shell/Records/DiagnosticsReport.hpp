#pragma once
// The facts of a support report on this Mac, as the host app gathers them:
// the app's and the system's versions, the Mac and its displays, the state of
// each Mac permission, each coding agent's hooks, the updater, the desktop
// widgets and secure keyboard input. The permission state is shared with the
// dictation setup steps. The report's text and its health rows are built by
// DiagnosticsFormatter and DiagnosticsHealth.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "VantrelCore/Agents/HookInstallStatus.hpp"

namespace vantrel {

struct DiagnosticsReport {
  // The state of one Mac permission; declared in this order.
  enum class PermissionState { allowed, notAllowed, notAsked, restricted, asksOnFirstUse, notWorking };

  struct Permission {
    std::string name{};  // as shown, for example the System Settings name
    PermissionState state = PermissionState::notAsked;
    bool operator==(const Permission&) const = default;
  };

  enum class HookState { installed, notInstalled, conflict };

  struct Hook {
    std::string agent{};  // the agent's display name
    HookState state = HookState::notInstalled;
    bool operator==(const Hook&) const = default;
  };

  struct UpdaterState {
    // Set up; the payload says whether it checks by itself.
    struct Configured {
      bool automaticChecks = false;
      bool operator==(const Configured&) const = default;
    };
    // Running from source, without the updater.
    struct NotBundled {
      bool operator==(const NotBundled&) const = default;
    };
    // Not set up in this build.
    struct NotConfigured {
      bool operator==(const NotConfigured&) const = default;
    };
    using Value = std::variant<Configured, NotBundled, NotConfigured>;
    Value value = NotConfigured{};
    UpdaterState() = default;
    UpdaterState(Configured v) : value(v) {}
    UpdaterState(NotBundled v) : value(v) {}
    UpdaterState(NotConfigured v) : value(v) {}
    bool operator==(const UpdaterState&) const = default;
  };

  struct WidgetState {
    std::string name{};
    bool isEnabled = false;
    bool operator==(const WidgetState&) const = default;
  };

  struct SecureInputState {
    // Another app holds secure keyboard input; its name when it could be told.
    struct On {
      std::optional<std::string> holder;
      bool operator==(const On&) const = default;
    };
    struct Off {
      bool operator==(const Off&) const = default;
    };
    using Value = std::variant<On, Off>;
    Value value = Off{};
    SecureInputState() = default;
    SecureInputState(On v) : value(std::move(v)) {}
    SecureInputState(Off v) : value(v) {}
    bool isOn() const { return std::holds_alternative<On>(value); }
    bool operator==(const SecureInputState&) const = default;
  };

  std::string version{};
  std::string macOS{};
  std::string hardware{};
  bool hasNotch = false;
  int displayCount = 0;
  std::vector<Permission> permissions{};  // in the order the host app shows them
  std::vector<Hook> hooks{};              // one per coding agent
  UpdaterState updater{};
  std::vector<WidgetState> widgets{};     // one per desktop widget kind
  SecureInputState secureInput{};

  bool operator==(const DiagnosticsReport&) const = default;

  // "allowed", "not allowed", "not asked", "restricted", "asks on first use",
  // "on, but not working".
  static std::string_view label(PermissionState state);
  // "installed", "not installed", "conflict".
  static std::string_view label(HookState state);
  // "configured, automatic checks on" / "… off", "not applicable (running
  // from source)", "not configured in this build".
  static std::string label(const UpdaterState& state);
  // "off", or "ON, held by " the holder (or "an app that could not be
  // identified") and " — key chords are invisible to the hold monitor".
  static std::string label(const SecureInputState& state);

  // Installed, not installed, or conflict (its text dropped).
  static HookState hookState(const HookInstallStatus& status);
};

}  // namespace vantrel
