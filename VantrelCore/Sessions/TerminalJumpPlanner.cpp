/*
 * Turns what a session records about its terminal into one jump strategy, testing the possible
 * sources in a fixed order so that the first match wins.
 */
#include "VantrelCore/Sessions/TerminalJumpPlanner.hpp"

namespace vantrel::TerminalJumpPlanner {

JumpStrategy plan(const AgentSession& session) {
  if (session.jumpTarget && session.jumpTarget->tmuxPane) {
    return JumpStrategy{JumpStrategy::Tmux{*session.jumpTarget->tmuxPane}};
  }
  if (!session.terminal) return JumpStrategy{JumpStrategy::None{}};
  const TerminalInfo& terminal = *session.terminal;
  // A tmux record without a session id falls through to Activate, with "tmux" as the app.
  if (terminal.app == "tmux" && terminal.sessionID) return JumpStrategy{JumpStrategy::Tmux{*terminal.sessionID}};
  if (terminal.app == "iTerm.app") return JumpStrategy{JumpStrategy::Iterm{terminal.tty, terminal.sessionID}};
  if (terminal.app == "Apple_Terminal") return JumpStrategy{JumpStrategy::TerminalApp{terminal.tty}};
  return JumpStrategy{JumpStrategy::Activate{terminal.app}};
}

}  // namespace vantrel::TerminalJumpPlanner
