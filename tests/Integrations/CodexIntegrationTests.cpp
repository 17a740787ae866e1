/*
 * Pins down how Codex is observed without being controlled: its hooks are never waited on or
 * answered, and a permission request is only reported as a question. All tests share one const
 * integration object, so they can run in any order. The process table feeds command lines one by
 * one to a parameterized test.
 */
#include <string>

#include <gtest/gtest.h>

#include "VantrelCore/Integrations/CodexIntegration.hpp"
#include "VantrelCore/Integrations/CodexHookInstaller.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Transport/AgentHooks.hpp"

namespace vantrel {
namespace {

const CodexIntegration codex;

TEST(CodexIntegration, NeverBlocksAndNeverPrints) {
  EXPECT_EQ(codex.kind(), AgentKind::codex);
  EXPECT_EQ(codex.source(), "codex");
  EXPECT_EQ(codex.installer()->configPath(), (Folders::home() / ".codex" / "config.toml").string());
  EXPECT_NE(dynamic_cast<const CodexHookInstaller*>(codex.installer().get()), nullptr);
  // Even a denial yields no output, including for PermissionRequest, where an answer might be
  // expected.
  for (const char* name : {"PreToolUse", "PermissionRequest", "Stop"}) {
    EXPECT_FALSE(AgentHooks::isBlocking(codex.source(), std::string(name)));
    EXPECT_FALSE(AgentHooks::output(codex.source(), HookDirective::denied("Bash"), std::string(name), std::string("{}")));
  }
  // A hook without an event name must not block either.
  EXPECT_FALSE(AgentHooks::isBlocking(codex.source(), std::nullopt));
}

TEST(CodexIntegration, DecodesWithoutPermissionGating) {
  const std::string json =
      R"J({"session_id":"s","hook_event_name":"PermissionRequest","tool_name":"Bash","tool_input":{"command":"cargo test"}})J";
  const auto events = codex.decodeEvents(json, HookContext{"codex", {}, {}, {}, 1'765'746'000.0});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].agent, AgentKind::codex);
  ASSERT_TRUE(std::holds_alternative<AgentEvent::QuestionAsked>(events[0].kind));
  // Truncated JSON must throw; an empty event list would hide the bad input.
  EXPECT_THROW(codex.decodeEvents("[1,", HookContext{"codex", {}, {}, {}, 1}), DecodingError);
}

struct ProcessCase {
  const char* command;
  bool matches;
};

class CodexProcess : public ::testing::TestWithParam<ProcessCase> {};

TEST_P(CodexProcess, MatchesByTheProgramsBaseName) {
  // The streamed command identifies the failing row.
  EXPECT_EQ(codex.matchesProcess(GetParam().command), GetParam().matches) << GetParam().command;
}

// A prefix alone is not enough: codex-aarch64-apple-darwin matches but codexer does not. Under
// node the script's base name counts, so bin/codex matches and codex.js does not, while python3
// gets no such treatment. Case and a trailing slash are ignored.
INSTANTIATE_TEST_SUITE_P(Commands, CodexProcess,
                         ::testing::Values(ProcessCase{"/opt/homebrew/bin/codex --model o4", true},
                                           ProcessCase{"codex-aarch64-apple-darwin exec", true},
                                           ProcessCase{"CODEX", true},
                                           ProcessCase{"node /usr/lib/node_modules/bin/codex", true},
                                           ProcessCase{"node /usr/lib/node_modules/bin/codex.js", false},
                                           ProcessCase{"bun run", false},
                                           ProcessCase{"python3 codex", false},
                                           ProcessCase{"/usr/local/bin/codex/", true},
                                           ProcessCase{"codexer", false},
                                           ProcessCase{"", false}));

}  // namespace
}  // namespace vantrel
