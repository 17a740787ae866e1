/*
 * Checks how Claude Code's integration names itself, turns a hook's JSON into events, recognises
 * the agent's process and words the text a hook prints. The tests share one constant integration
 * object and touch no settings file. Two table-driven suites carry most of the cases: one pairs a
 * command line with a yes or no, the other pairs a directive, an event name and a payload with the
 * exact text expected. A last test checks that the general dispatcher, given this integration's
 * source name, reaches the same formatter the table covers.
 */
#include <string>

#include <gtest/gtest.h>

#include "VantrelCore/Integrations/ClaudeCodeIntegration.hpp"
#include "VantrelCore/Integrations/ClaudeHookInstaller.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Transport/AgentHooks.hpp"

namespace vantrel {
namespace {

// Const and shared by the tests below, so they can call only const methods and cannot leave state
// behind for each other.
const ClaudeCodeIntegration claude;

TEST(ClaudeCodeIntegration, NamesItsAgentAndSource) {
  EXPECT_EQ(claude.kind(), AgentKind::claudeCode);
  EXPECT_EQ(claude.source(), "claude-code");
  // The expected path is built from the same home lookup, so the check holds for whichever account
  // runs it. Only the path is compared; the file need not exist.
  EXPECT_EQ(claude.installer()->configPath(), (Folders::home() / ".claude" / "settings.json").string());
  EXPECT_NE(dynamic_cast<const ClaudeHookInstaller*>(claude.installer().get()), nullptr);
}

TEST(ClaudeCodeIntegration, OnlyPreToolUseAndPermissionRequestBlock) {
  EXPECT_TRUE(ClaudeCodeHooks::isBlocking("PreToolUse"));
  EXPECT_TRUE(ClaudeCodeHooks::isBlocking("PermissionRequest"));
  // Event names are matched with their exact case, and a missing event name counts as not
  // blocking.
  EXPECT_FALSE(ClaudeCodeHooks::isBlocking("pretooluse"));
  EXPECT_FALSE(ClaudeCodeHooks::isBlocking("PostToolUse"));
  EXPECT_FALSE(ClaudeCodeHooks::isBlocking(std::nullopt));
}

TEST(ClaudeCodeIntegration, DecodesWithPermissionGating) {
  // A PreToolUse payload has to come out as a permission request carrying the command, not as a
  // mere report that a tool ran.
  const std::string json =
      R"J({"session_id":"s","hook_event_name":"PreToolUse","tool_name":"Bash","tool_input":{"command":"ls"},"tool_use_id":"t"})J";
  const auto events = claude.decodeEvents(json, HookContext{"claude-code", {}, {}, {}, 1'765'746'000.0});
  // An assertion that stops the test, because the lines below index the first event. The variant
  // check further down stops it too, since std::get throws on the wrong alternative.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].agent, AgentKind::claudeCode);
  ASSERT_TRUE(std::holds_alternative<AgentEvent::PermissionRequested>(events[0].kind));
  EXPECT_EQ(std::get<AgentEvent::PermissionRequested>(events[0].kind).request.command, "ls");
  // Broken JSON must throw, so that a caller can tell it from a payload that yields no events.
  EXPECT_THROW(claude.decodeEvents("{oops", HookContext{"claude-code", {}, {}, {}, 1}), DecodingError);
}

struct ProcessCase {
  const char* command;
  bool matches;
};

class ClaudeCodeProcess : public ::testing::TestWithParam<ProcessCase> {};

// The cases show the rule: the base name of the first word must equal "claude" in any letter case,
// and after bun or deno the next word is judged instead. So "deno  claude" matches despite the
// double space, while "node /opt/bin/claude.js" fails because its base name is "claude.js", and
// "/opt/claude/" fails because the slash at the end leaves "claude" as a folder. The command is
// added to the failure message because this suite's cases are only numbered.
TEST_P(ClaudeCodeProcess, MatchesByTheProgramsBaseName) {
  EXPECT_EQ(claude.matchesProcess(GetParam().command), GetParam().matches) << GetParam().command;
}

INSTANTIATE_TEST_SUITE_P(Commands, ClaudeCodeProcess,
                         ::testing::Values(ProcessCase{"claude", true},
                                           ProcessCase{"/usr/local/bin/CLAUDE --resume abc", true},
                                           ProcessCase{"node /opt/lib/claude-code/cli.js", false},
                                           ProcessCase{"node /opt/bin/claude.js", false},
                                           ProcessCase{"bun /home/dev/.bun/bin/claude --print", true},
                                           ProcessCase{"deno  claude", true},
                                           ProcessCase{"python3 claude", false},
                                           ProcessCase{"", false},
                                           ProcessCase{"  claude  ", true},
                                           ProcessCase{"/opt/claude/", false},
                                           ProcessCase{"claudette", false}));

// What the hook program prints for each directive and hook event.
struct OutputCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  HookDirective directive;
  // No value stands for a hook call that named no event.
  std::optional<std::string> eventName;
  // The hook's raw input. It matters for directives with answers, which are merged into its
  // "tool_input".
  std::optional<std::string> payload;
  // No value means nothing is printed, which is different from an empty text.
  std::optional<std::string> expected;
};

class ClaudeCodeOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(ClaudeCodeOutput, PrintsTheAgentsOwnHookFormat) {
  const OutputCase& c = GetParam();
  // The texts are compared whole, so key order, spacing and unescaped slashes are all part of what
  // is checked.
  EXPECT_EQ(ClaudeCodeHooks::output(c.directive, c.eventName, c.payload), c.expected);
}

using Action = HookDirective::Action;
// Holds an old answer and a note with a slash, to show that new answers replace the old "answers"
// object instead of joining it, and that the other members pass through unchanged.
const std::string questionPayload =
    R"J({"hook_event_name":"PreToolUse","tool_name":"AskUserQuestion","tool_input":{"questions":[{"question":"Colour?"}],"answers":{"old":"x"},"note":"a/b"}})J";

// A directive without a reason gets a default text. PermissionRequest prints only allow or deny:
// an ask prints nothing, and an allow loses its reason. Answers can travel only in the
// "updatedInput" of a PreToolUse whose payload holds questions. Otherwise the result is a deny
// whose message carries the answer, such as "The user answered from Vantrel: Red", or the default
// text when the directive has no reason.
INSTANTIATE_TEST_SUITE_P(
    Directives, ClaudeCodeOutput,
    ::testing::Values(
        OutputCase{"preToolUseAllow", {Action::allow, {}, {}}, "PreToolUse", {},
                   R"J({"hookSpecificOutput":{"hookEventName":"PreToolUse","permissionDecision":"allow","permissionDecisionReason":"Approved from Vantrel"}})J"},
        OutputCase{"preToolUseAllowByRule", HookDirective::approved("Bash(git log *)"), "PreToolUse", {},
                   R"J({"hookSpecificOutput":{"hookEventName":"PreToolUse","permissionDecision":"allow","permissionDecisionReason":"Approved by Vantrel policy rule Bash(git log *)"}})J"},
        OutputCase{"preToolUseDeny", {Action::deny, {}, {}}, "PreToolUse", {},
                   R"J({"hookSpecificOutput":{"hookEventName":"PreToolUse","permissionDecision":"deny","permissionDecisionReason":"Denied from Vantrel"}})J"},
        OutputCase{"preToolUseAsk", {Action::ask, {}, {}}, "PreToolUse", {},
                   "{\"hookSpecificOutput\":{\"hookEventName\":\"PreToolUse\",\"permissionDecision\":\"ask\","
                   "\"permissionDecisionReason\":\"No decision from Vantrel \u2014 using the normal permission flow\"}}"},
        OutputCase{"preToolUseDefer", {Action::deferToAgent, {}, {}}, "PreToolUse", {}, std::nullopt},
        OutputCase{"preToolUseReasonWithSlash", {Action::deny, "see a/b", {}}, "PreToolUse", {},
                   R"J({"hookSpecificOutput":{"hookEventName":"PreToolUse","permissionDecision":"deny","permissionDecisionReason":"see a/b"}})J"},
        OutputCase{"permissionRequestAllowDropsReason", {Action::allow, "because", {}}, "PermissionRequest", {},
                   R"J({"hookSpecificOutput":{"decision":{"behavior":"allow"},"hookEventName":"PermissionRequest"}})J"},
        OutputCase{"permissionRequestDeny", {Action::deny, {}, {}}, "PermissionRequest", {},
                   R"J({"hookSpecificOutput":{"decision":{"behavior":"deny","message":"Denied from Vantrel"},"hookEventName":"PermissionRequest"}})J"},
        OutputCase{"permissionRequestAsk", {Action::ask, {}, {}}, "PermissionRequest", {}, std::nullopt},
        OutputCase{"permissionRequestDefer", {Action::deferToAgent, {}, {}}, "PermissionRequest", {}, std::nullopt},
        OutputCase{"permissionRequestWithAnswersDenies",
                   HookDirective::answered({{"Colour?", "Red"}}, "Red"), "PermissionRequest", questionPayload,
                   R"J({"hookSpecificOutput":{"decision":{"behavior":"deny","message":"The user answered from Vantrel: Red"},"hookEventName":"PermissionRequest"}})J"},
        OutputCase{"answeredAddsAnswersKeepingTheRest",
                   HookDirective::answered({{"Colour?", "Red"}}, "Red"), "PreToolUse", questionPayload,
                   R"J({"hookSpecificOutput":{"hookEventName":"PreToolUse","permissionDecision":"allow","updatedInput":{"answers":{"Colour?":"Red"},"note":"a/b","questions":[{"question":"Colour?"}]}}})J"},
        OutputCase{"answersWithoutQuestionsFallBackToDeny",
                   HookDirective::answered({{"Colour?", "Red"}}, "Red"), "PreToolUse",
                   R"J({"tool_input":{"command":"ls"}})J",
                   R"J({"hookSpecificOutput":{"hookEventName":"PreToolUse","permissionDecision":"deny","permissionDecisionReason":"The user answered from Vantrel: Red"}})J"},
        OutputCase{"answersWithUnreadablePayloadFallBackToDeny", {Action::allow, {}, {{{"q", "a"}}}}, "PreToolUse",
                   "{not json",
                   R"J({"hookSpecificOutput":{"hookEventName":"PreToolUse","permissionDecision":"deny","permissionDecisionReason":"Denied from Vantrel"}})J"},
        OutputCase{"answersWithoutPayloadFallBackToDeny", {Action::allow, {}, {{{"q", "a"}}}}, "PreToolUse", {},
                   R"J({"hookSpecificOutput":{"hookEventName":"PreToolUse","permissionDecision":"deny","permissionDecisionReason":"Denied from Vantrel"}})J"},
        OutputCase{"otherEventPrintsNothing", {Action::allow, {}, {}}, "Stop", {}, std::nullopt},
        OutputCase{"noEventPrintsNothing", {Action::deny, {}, {}}, std::nullopt, {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClaudeCodeIntegration, TheHookProgramAnswersItsSourceInClaudeCodesFormat) {
  const HookDirective directive{Action::deny, "no", {}};
  // The expected text comes from the Claude Code formatter itself, so this checks only that the
  // source name leads there; the wording is checked by the table above.
  EXPECT_EQ(AgentHooks::output(claude.source(), directive, std::string("PreToolUse"), std::nullopt),
            ClaudeCodeHooks::output(directive, std::string("PreToolUse"), std::nullopt));
  EXPECT_TRUE(AgentHooks::isBlocking(claude.source(), std::string("PreToolUse")));
}

}  // namespace
}  // namespace vantrel
