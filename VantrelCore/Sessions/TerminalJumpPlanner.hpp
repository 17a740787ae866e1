#pragma once
// How to bring a session's terminal to the front, from what the session
// knows about it. Only plans; the host app carries the plan out.
#include <optional>
#include <string>
#include <variant>

#include "VantrelCore/Sessions/AgentSession.hpp"

namespace vantrel {

struct JumpStrategy {
  // iTerm, by its terminal session id and tty.
  struct Iterm {
    std::optional<std::string> tty;
    std::optional<std::string> sessionID;
    bool operator==(const Iterm&) const = default;
  };
  // Terminal, by the tty of its window or tab.
  struct TerminalApp {
    std::optional<std::string> tty;
    bool operator==(const TerminalApp&) const = default;
  };
  struct Tmux {
    std::string pane;
    bool operator==(const Tmux&) const = default;
  };
  // Only the application is known: bring it to the front.
  struct Activate {
    std::string app;
    bool operator==(const Activate&) const = default;
  };
  struct None {
    bool operator==(const None&) const = default;
  };
  using Value = std::variant<Iterm, TerminalApp, Tmux, Activate, None>;

  Value value = None{};

  bool operator==(const JumpStrategy&) const = default;
};

namespace TerminalJumpPlanner {
// The jump target's tmux pane wins; then the terminal record decides.
JumpStrategy plan(const AgentSession& session);
}  // namespace TerminalJumpPlanner

}  // namespace vantrel
