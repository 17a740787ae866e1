#pragma once
// Which coding agents are connected (hooks installed) or blocked (settings
// hold lines of this system it does not manage), why a jump to a terminal
// failed, and whether the agents panel shows at all.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "VantrelCore/Agents/HookInstallStatus.hpp"

namespace vantrel {

struct AgentsConnection {
  struct Link {
    std::string name;          // the agent's display name
    HookInstallStatus status;  // its hook installer's status
    std::string settingsPath;  // its configuration file, for the host app to show
    bool operator==(const Link&) const = default;
  };

  std::vector<std::string> connected;  // names of agents whose hooks are installed
  std::vector<Link> blocked;           // agents whose hooks are in conflict

  AgentsConnection() = default;
  AgentsConnection(std::vector<std::string> connected, std::vector<Link> blocked)
      : connected(std::move(connected)), blocked(std::move(blocked)) {}
  // Installed links go to `connected`, conflicts to `blocked`, in order.
  explicit AgentsConnection(const std::vector<Link>& links);

  bool isNothingConnected() const;
  // The sentence shown when no session is listed but agents are connected.
  std::string emptyLine() const;
  static std::string blockedSentence(const Link& link);
  // "A", "A and B", "A, B and C".
  static std::string names(const std::vector<std::string>& names);

  bool operator==(const AgentsConnection&) const = default;
};

// Why bringing a terminal to the front failed.
struct TerminalTrouble {
  struct NotAllowed {
    std::string app;
    bool operator==(const NotAllowed&) const = default;
  };
  struct DidNotOpen {
    std::string app;
    bool operator==(const DidNotOpen&) const = default;
  };
  // The scripting error for an event the system did not permit.
  static constexpr int notPermittedCode = -1743;

  std::variant<NotAllowed, DidNotOpen> value;

  TerminalTrouble(NotAllowed v) : value(std::move(v)) {}
  TerminalTrouble(DidNotOpen v) : value(std::move(v)) {}
  TerminalTrouble(int appleScriptCode, std::string app);

  std::string sentence() const;
  // True when the host app should offer the Automation settings.
  bool opensAutomationSettings() const;

  bool operator==(const TerminalTrouble&) const = default;
};

namespace AgentsPresence {

struct Basis {
  struct Chosen {
    bool value = false;
    bool operator==(const Chosen&) const = default;
  };
  struct HooksInstalled {
    bool operator==(const HooksInstalled&) const = default;
  };
  struct NoHooksInstalled {
    bool operator==(const NoHooksInstalled&) const = default;
  };
  std::variant<Chosen, HooksInstalled, NoHooksInstalled> value;

  bool showsAgents() const;
  // True when the answer was derived from the hooks, not chosen.
  bool isDerived() const;
  bool operator==(const Basis&) const = default;
};

Basis basis(std::optional<bool> choice, const std::vector<HookInstallStatus>& hookStatuses);
bool resolve(std::optional<bool> choice, const std::vector<HookInstallStatus>& hookStatuses);

}  // namespace AgentsPresence

}  // namespace vantrel
