// What keeps a hook from slipping past the person's policy or holding up its
// agent: a waiting hook hears from a live bridge at once and while held, a
// payload too large to check whole is never allowed unseen, and the
// repository's rules follow the project wherever in it the agent has moved.
#include <poll.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "Bridge/BridgeServerTestSupport.hpp"
#include "VantrelCore/Integrations/ClaudeCodeIntegration.hpp"
#include "VantrelCore/Policy/PolicyFileCache.hpp"
#include "VantrelCore/Transport/BridgeCodec.hpp"

namespace vantrel {
namespace {

using testing::BridgeFixture;
using testing::fixtureWith;
using testing::kSessionID;
using testing::readFixture;

using BridgeHookSafety = BridgeFixture;

TEST_F(BridgeHookSafety, AWaitingHookHearsHelloAtOnceAndEverySecondWhileHeldThenItsAnswer) {
  startBridge();
  const int fd = testing::rawConnect(socketPath());
  ASSERT_GE(fd, 0);
  // A risky command: held for the person, so no answer comes for now.
  const auto held = payload(readFixture("claude-code/PreToolUse-Bash.json"), clock.now());
  ASSERT_TRUE(writeAll(fd, BridgeCodec::encodeLine(BridgeEnvelope::hookPayload(held))));
  std::string buffer;
  EXPECT_EQ(testing::nextLine(fd, buffer), testing::kHelloLine);
  const auto request = nextRequest();
  ASSERT_TRUE(request.has_value());
  // The person takes minutes: the hook hears from the bridge every second of
  // its clock, so it can tell a live bridge from a frozen one.
  for (int second = 0; second < 120; ++second) {
    clock.advance(1);
    ASSERT_EQ(testing::nextLine(fd, buffer), testing::kHelloLine) << "after " << second + 1 << " s";
  }

  ASSERT_TRUE(bridge->resolve(kSessionID, requestOf(*request).id, PermissionDecision::deny));
  EXPECT_EQ(testing::nextLine(fd, buffer),
            BridgeCodec::encodeLine(BridgeEnvelope::directive(HookDirective::from(PermissionDecision::deny))));
  EXPECT_EQ(testing::nextLine(fd, buffer), "");  // and the connection is closed
  ::close(fd);
}

// A call too large for one line reaches the bridge cut to fit: the host app
// sees it (and the session waiting), a deny rule still denies it, but no rule
// allows what nobody has seen whole, and neither does the person's allow.
TEST_F(BridgeHookSafety, ALargeCallIsSentCutAndNeverAllowedUnseen) {
  writePolicy("version: 1\nallow:\n  - Write\ndeny:\n  - Write(*.env)\n");
  startBridge();
  // 800 KB of content: over the wire's line cap once wrapped.
  const std::string content(800 * 1000, 'k');
  const auto largeWrite = [&](const char* file) {
    const JsonValue input = {{"file_path", file}, {"content", content}};
    return payload(fixtureWith("claude-code/PreToolUse-Write.json", {{"tool_input", input}}), clock.now());
  };
  const auto denied = sendAndWait(largeWrite("/home/dev/proj/.env"));
  ASSERT_TRUE(denied.has_value());
  EXPECT_EQ(denied->action, HookDirective::Action::deny);

  auto hook = send(largeWrite("/home/dev/proj/notes.txt"));
  const auto request = nextRequest();
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(requestOf(*request).target, "/home/dev/proj/notes.txt");
  EXPECT_FALSE(isReady(hook));
  ASSERT_TRUE(bridge->resolve(request->sessionID, requestOf(*request).id, PermissionDecision::allowOnce));
  const auto asked = hook.get();
  EXPECT_EQ(asked, HookDirective::tooLarge());
  const auto printed = ClaudeCodeHooks::output(*asked, std::string("PreToolUse"), std::nullopt);
  ASSERT_TRUE(printed.has_value());
  EXPECT_EQ(Json::parse(*printed)["hookSpecificOutput"]["permissionDecision"], "ask");
  EXPECT_TRUE(recordsSoFar().size() == 1u);  // the denial only

  // A 900 KB tool output: the call's activity still reaches the host app.
  const JsonValue response = {{"stdout", std::string(900 * 1000, 'o')}, {"stderr", ""}, {"interrupted", false}};
  EXPECT_EQ(sendAndWait(payload(fixtureWith("claude-code/PostToolUse-Bash.json", {{"tool_response", response}}),
                                clock.now(), "claude-code", false)),
            std::nullopt);
  const auto activity = nextPlainEvent();
  ASSERT_TRUE(activity.has_value());
  EXPECT_TRUE(std::holds_alternative<AgentEvent::Activity>(activity->kind));

  // A hook program that sends a line over the cap anyway is told to ask.
  const auto whole = largeWrite("/home/dev/proj/notes.txt");
  const int fd = testing::rawConnect(socketPath());
  ASSERT_GE(fd, 0);
  std::thread writer([&] { (void)writeAll(fd, BridgeCodec::encodeLine(BridgeEnvelope::hookPayload(whole))); });
  EXPECT_EQ(testing::readUntilClosed(fd), BridgeCodec::encodeLine(BridgeEnvelope::directive(HookDirective::tooLarge())));
  writer.join();
  ::close(fd);
  EXPECT_EQ(bridge->heldGateCount(), 0u);
}

// The repository's own rules apply wherever in the repository the agent
// works, and to the project Claude Code names even when the agent has left it.
struct Place {
  const char* name;
  const char* cwd;         // under the test folder
  const char* projectDir;  // under the test folder; empty for none
  bool denied;
  const char* projectRoot;  // the record's, under the test folder
};

class BridgeRepositoryRules : public BridgeFixture, public ::testing::WithParamInterface<Place> {};

TEST_P(BridgeRepositoryRules, FollowTheProjectNotTheWorkingFolder) {
  const std::filesystem::path repo = folder.path() / "repo";
  for (const char* sub : {".git", ".vantrel", "sub/deeper", "vendor/lib/.git"}) {
    std::filesystem::create_directories(repo / sub);
  }
  std::filesystem::create_directories(folder.path() / "elsewhere");
  std::ofstream(repo / ".vantrel" / "policy.yaml") << "version: 1\ndeny:\n  - Read(*.env)\n";
  startBridge();

  const Place& place = GetParam();
  const JsonValue input = {{"file_path", (repo / ".env").string()}};
  auto p = payload(fixtureWith("claude-code/PreToolUse-Read.json", {{"tool_input", input}}), clock.now());
  p.cwd = folder.file(place.cwd);
  if (*place.projectDir) p.projectDir = folder.file(place.projectDir);
  const auto directive = sendAndWait(p);
  ASSERT_TRUE(directive.has_value());
  EXPECT_EQ(directive->action, place.denied ? HookDirective::Action::deny : HookDirective::Action::allow);
  const auto seen = recordsSoFar();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].decidingRule, place.denied ? "Read(*.env)" : "Read");
  EXPECT_EQ(seen[0].projectRoot, folder.file(place.projectRoot));
}

INSTANTIATE_TEST_SUITE_P(
    Bridge, BridgeRepositoryRules,
    ::testing::Values(Place{"AtTheTop", "repo", "", true, "repo"},
                      Place{"AfterCdSub", "repo/sub", "", true, "repo"},
                      Place{"TwoLevelsDown", "repo/sub/deeper", "", true, "repo"},
                      Place{"AfterCdSubWithTheProjectNamed", "repo/sub", "repo", true, "repo"},
                      Place{"LeftTheProjectNamed", "elsewhere", "repo", true, "repo"},
                      Place{"InANestedRepositoryOfTheProjectNamed", "repo/vendor/lib", "repo", true, "repo"},
                      // Near misses: with nothing naming the project, only the
                      // repository that holds the working folder counts.
                      Place{"InANestedRepositoryUnnamed", "repo/vendor/lib", "", false, "repo/vendor/lib"},
                      Place{"OutsideAnyRepository", "elsewhere", "", false, "elsewhere"}),
    [](const ::testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

// The decoder gives a tool's requests a subject exactly when the policy
// counts the tool as having one; otherwise the policy's report would call a
// working rule dead, or miss a dead one.
TEST(BridgeToolSubjects, TheDecoderAndThePolicyAgreeOnWhichToolsHaveOne) {
  const std::vector<std::pair<std::string, JsonValue>> uses = {
      {"Bash", {{"command", "ls"}}},
      {"Edit", {{"file_path", "/a"}, {"old_string", "x"}, {"new_string", "y"}}},
      {"Write", {{"file_path", "/a"}, {"content", "x"}}},
      {"MultiEdit", {{"file_path", "/a"}, {"edits", JsonValue::array()}}},
      {"NotebookEdit", {{"notebook_path", "/a.ipynb"}, {"new_source", "x"}}},
      {"Read", {{"file_path", "/a"}}},
      {"WebFetch", {{"url", "https://example.com/"}, {"prompt", "x"}}},
      {"Glob", {{"pattern", "*.md"}, {"path", "/a"}}},
      {"Grep", {{"pattern", "x"}, {"path", "/a"}}},
      {"WebSearch", {{"query", "x"}}},
      {"Task", {{"prompt", "x"}, {"description", "y"}}},
      {"TodoWrite", {{"todos", JsonValue::array()}}},
      {"mcp__github__create_issue", {{"title", "x"}}},
  };
  for (const auto& [tool, input] : uses) {
    const JsonValue hook = {{"session_id", "s"}, {"hook_event_name", "PreToolUse"}, {"tool_name", tool},
                            {"tool_input", input}, {"tool_use_id", "t"}};
    const auto events = ClaudeCodeIntegration().decodeEvents(Json::write(hook), HookContext{"claude-code", {}, {}, {}, 1});
    ASSERT_FALSE(events.empty()) << tool;
    const auto* requested = std::get_if<AgentEvent::PermissionRequested>(&events.back().kind);
    ASSERT_NE(requested, nullptr) << tool;
    const bool hasSubject = requested->request.target || requested->request.command;
    EXPECT_EQ(hasSubject, PolicyFileCache::toolHasSubject(tool)) << tool;
  }
}

}  // namespace
}  // namespace vantrel
