// An agent killed while its hook waits (SIGKILL: it never says its session
// ended) leaves the hook program behind, an orphan. The agent reads the hook's
// answer from the hook's standard output, so that descriptor's other end dies
// with it: the hook watches it, hangs up, and the bridge hands the gate back.
// An answer from the app then returns false instead of being reported
// delivered to nobody. A fake agent here is a child process that holds the
// other end of the hook's output, a pipe or a socket as an agent's runtime
// may make it; the hook is the real client on a thread of this process.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Bridge/BridgeServerTestSupport.hpp"
#include "VantrelCore/Transport/HookClient.hpp"

namespace vantrel {
namespace {

using testing::BridgeFixture;
using testing::readFixture;

// A process standing for the agent: it holds the reading end of the hook's
// output and nothing else, until it is killed.
class FakeAgent {
 public:
  explicit FakeAgent(bool socket) {
    int ends[2];
    const int made = socket ? ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) : ::pipe2(ends, O_CLOEXEC);
    if (made != 0) throw std::runtime_error("no pipe for the fake agent");
    // A pipe's first end reads; either end of a socket pair does.
    agentEnd_ = ends[0];
    hookOutput_ = ends[1];
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("no fake agent");
    if (pid_ == 0) {
      ::close(hookOutput_);
      for (;;) ::pause();
    }
    ::close(agentEnd_);
  }
  ~FakeAgent() {
    kill();
    ::close(hookOutput_);
  }
  FakeAgent(const FakeAgent&) = delete;
  FakeAgent& operator=(const FakeAgent&) = delete;

  // The hook's standard output: its reader is the agent.
  int hookOutput() const { return hookOutput_; }

  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  int agentEnd_ = -1;
  int hookOutput_ = -1;
};

struct AgentGoneCase {
  const char* name;
  bool socket;    // the agent reads its hook's output through a socket, else a pipe
  bool question;  // answered with `answer`, else decided with `resolve`
  bool killed;    // the agent is killed while the hook waits
};

class BridgeAgentGone : public BridgeFixture, public ::testing::WithParamInterface<AgentGoneCase> {};

TEST_P(BridgeAgentGone, AnAnswerReachesOnlyAHookWhoseAgentLives) {
  const AgentGoneCase& c = GetParam();
  FakeAgent agent(c.socket);  // forked before the bridge starts its threads
  startBridge();
  const std::string fixture =
      c.question ? "claude-style/PreToolUse-AskUserQuestion.json" : "claude-code/PreToolUse-Bash.json";
  const HookPayload waiting = payload(readFixture(fixture), clock.now());
  const std::string path = socketPath();
  const int output = agent.hookOutput();
  auto hook = std::async(std::launch::async, [path, waiting, output] {
    return UnixSocketClient::send(path, {BridgeEnvelope::hookPayload(waiting)}, true, 1e6, 1e6, output);
  });
  const auto request = nextRequest();
  ASSERT_TRUE(request.has_value());
  const std::string sessionID = request->sessionID;
  const std::string requestID = requestOf(*request).id;

  if (c.killed) {
    agent.kill();
    // The hook hangs up at once, long before any time-out of its own.
    ASSERT_EQ(hook.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(hook.get(), std::nullopt);
    const auto handedBack = nextPlainEvent();
    ASSERT_TRUE(handedBack.has_value());
    const auto* resolved = std::get_if<AgentEvent::PermissionResolved>(&handedBack->kind);
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(resolved->requestID, requestID);
    EXPECT_EQ(resolved->decision, PermissionDecision::deferred);
    EXPECT_TRUE(resolved->hookGone);
  }
  const bool delivered =
      c.question ? bridge->answer(sessionID, requestID, "Postgres", {{"Which database should we use?", "Postgres"}})
                 : bridge->resolve(sessionID, requestID, PermissionDecision::allowOnce);
  EXPECT_EQ(delivered, !c.killed);
  if (!c.killed) {
    const std::optional<HookDirective> directive = hook.get();
    ASSERT_TRUE(directive.has_value());
    EXPECT_EQ(directive->action, HookDirective::Action::allow);
  }
  EXPECT_EQ(bridge->heldGateCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    BridgeAgentGone, BridgeAgentGone,
    ::testing::Values(AgentGoneCase{"KilledReadingThroughAPipe", false, false, true},
                      AgentGoneCase{"KilledReadingThroughASocket", true, false, true},
                      AgentGoneCase{"KilledWhileItsQuestionWaits", false, true, true},
                      AgentGoneCase{"AliveReadingThroughAPipe", false, false, false},
                      AgentGoneCase{"AliveReadingThroughASocket", true, false, false},
                      AgentGoneCase{"AliveWhileItsQuestionWaits", false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A hook whose output is no descriptor at all (closed, or never given) waits
// for its answer as before: only a hang-up of a real other end counts.
using BridgeHookOutput = BridgeFixture;

TEST_F(BridgeHookOutput, AHookWithNoOutputToWatchStillTakesItsAnswer) {
  startBridge();
  const HookPayload waiting = payload(readFixture("claude-code/PreToolUse-Bash.json"), clock.now());
  const std::string path = socketPath();
  auto hook = std::async(std::launch::async, [path, waiting] {
    // A number no descriptor has: poll reports it invalid, never hung up.
    return UnixSocketClient::send(path, {BridgeEnvelope::hookPayload(waiting)}, true, 1e6, 1e6, 1'000'000);
  });
  const auto request = nextRequest();
  ASSERT_TRUE(request.has_value());
  EXPECT_TRUE(bridge->resolve(request->sessionID, requestOf(*request).id, PermissionDecision::allowOnce));
  const std::optional<HookDirective> directive = hook.get();
  ASSERT_TRUE(directive.has_value());
  EXPECT_EQ(directive->action, HookDirective::Action::allow);
}

}  // namespace
}  // namespace vantrel
