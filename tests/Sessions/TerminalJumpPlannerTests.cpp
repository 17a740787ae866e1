/*
 * Checks which strategy TerminalJumpPlanner::plan picks from the two optional inputs of a session,
 * its jump target and its terminal. Each PlanCase row becomes a test of its own through the
 * parameterised suite, and the two helpers fill in fields that a row does not set itself. Rows
 * that offer both inputs fix which one wins.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Sessions/TerminalJumpPlanner.hpp"

namespace vantrel {
namespace {

struct PlanCase {
  const char* name;
  std::optional<JumpTarget> jumpTarget;
  std::optional<TerminalInfo> terminal;
  JumpStrategy expected;
};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of PlanCase.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

TerminalInfo terminal(const std::string& app, std::optional<std::string> tty = std::nullopt,
                      std::optional<std::string> sessionID = std::nullopt) {
  return TerminalInfo{app, std::move(tty), std::move(sessionID), std::nullopt};
}

// The tty and the PID are set even without a pane. The row with such a target and no terminal
// expects None, so those two alone must not lead to a jump.
JumpTarget pane(std::optional<std::string> tmuxPane) {
  JumpTarget t;
  t.tmuxPane = std::move(tmuxPane);
  t.tty = "/dev/ttys001";
  t.agentPID = 5;
  return t;
}

class JumpPlan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(JumpPlan, FirstRuleThatApplies) {
  AgentSession s;
  s.id = "s";
  s.jumpTarget = GetParam().jumpTarget;
  s.terminal = GetParam().terminal;
  EXPECT_EQ(TerminalJumpPlanner::plan(s), GetParam().expected);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores. In the ITerm row the target says ttys001 and the terminal ttys002, and the
// terminal's value is the one expected.
INSTANTIATE_TEST_SUITE_P(
    Cases, JumpPlan,
    ::testing::Values(
        PlanCase{"Nothing", std::nullopt, std::nullopt, {JumpStrategy::None{}}},
        PlanCase{"JumpTargetWithoutPaneAndNoTerminal", pane(std::nullopt), std::nullopt, {JumpStrategy::None{}}},
        PlanCase{"PaneWinsOverITerm", pane("%3"), terminal("iTerm.app", "/dev/ttys001", "w0"),
                 {JumpStrategy::Tmux{"%3"}}},
        PlanCase{"TmuxTerminalSessionIsThePane", std::nullopt, terminal("tmux", std::nullopt, "%7"),
                 {JumpStrategy::Tmux{"%7"}}},
        PlanCase{"TmuxWithoutSessionActivates", std::nullopt, terminal("tmux"), {JumpStrategy::Activate{"tmux"}}},
        PlanCase{"ITerm", pane(std::nullopt), terminal("iTerm.app", "/dev/ttys002", "w0t1p0"),
                 {JumpStrategy::Iterm{"/dev/ttys002", "w0t1p0"}}},
        PlanCase{"ITermWithNothingKnown", std::nullopt, terminal("iTerm.app"),
                 {JumpStrategy::Iterm{std::nullopt, std::nullopt}}},
        PlanCase{"AppleTerminal", std::nullopt, terminal("Apple_Terminal", "/dev/ttys004"),
                 {JumpStrategy::TerminalApp{"/dev/ttys004"}}},
        PlanCase{"LowerCaseITermActivates", std::nullopt, terminal("iterm.app"), {JumpStrategy::Activate{"iterm.app"}}},
        PlanCase{"WezTerm", std::nullopt, terminal("WezTerm", "/dev/ttys009"), {JumpStrategy::Activate{"WezTerm"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrel
