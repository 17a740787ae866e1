#pragma once
// The state of an agent's hook installation, as its installer reports it.
#include <string>
#include <variant>

namespace vantrel {

struct HookInstallStatus {
  // This system's hooks are in the agent's settings.
  struct Installed {
    bool operator==(const Installed&) const = default;
  };
  // No hooks of this system (also when the settings cannot be read).
  struct NotInstalled {
    bool operator==(const NotInstalled&) const = default;
  };
  // The settings hold lines of this system that the installer does not manage.
  struct Conflict {
    std::string text;
    bool operator==(const Conflict&) const = default;
  };
  using Value = std::variant<Installed, NotInstalled, Conflict>;

  Value value = NotInstalled{};

  HookInstallStatus() = default;
  HookInstallStatus(Installed v) : value(v) {}
  HookInstallStatus(NotInstalled v) : value(v) {}
  HookInstallStatus(Conflict v) : value(std::move(v)) {}

  bool isInstalled() const { return std::holds_alternative<Installed>(value); }
  bool isNotInstalled() const { return std::holds_alternative<NotInstalled>(value); }
  bool isConflict() const { return std::holds_alternative<Conflict>(value); }

  bool operator==(const HookInstallStatus&) const = default;
};

}  // namespace vantrel
