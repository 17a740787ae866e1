// The bridge end to end: hook payloads in through the real socket and hook
// client, agent events out, permission requests settled by real policy files.
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bridge/BridgeServerTestSupport.hpp"
#include "VantrelCore/Integrations/ClaudeCodeIntegration.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "VantrelCore/Sessions/SessionState.hpp"
#include "VantrelCore/Transport/BridgeCodec.hpp"

namespace vantrel {
namespace {

using testing::BridgeFixture;
using testing::kSessionID;
using testing::readFixture;

using BridgeIngest = BridgeFixture;

// The exact bytes the bridge writes back on a raw connection, until it closes.
std::string rawExchange(const std::string& path, const std::vector<BridgeEnvelope>& envelopes) {
  // EXPECT rather than ASSERT throughout, because GoogleTest's fatal assertions compile only in
  // functions returning void. After a failed connect the helper therefore goes on and returns
  // whatever the read gives, and the caller's comparison fails as well.
  const int fd = testing::rawConnect(path);
  EXPECT_GE(fd, 0);
  std::string lines;
  // All envelopes are joined and go out in one write, so the bridge may find several lines in a
  // single read and has to split them itself.
  for (const auto& envelope : envelopes) lines += BridgeCodec::encodeLine(envelope);
  EXPECT_TRUE(writeAll(fd, lines));
  std::string answer = testing::readUntilClosed(fd, 10);
  ::close(fd);
  return answer;
}

// The payload itself is a valid recorded one; only the source name "cursor" makes it unusable. It
// wants no directive, so the whole answer is the single ack line, with no hello ahead of it.
TEST_F(BridgeIngest, UnknownSourceIsAcknowledgedWithoutEvents) {
  startBridge();
  const auto p = payload(readFixture("claude-code/UserPromptSubmit.json"), clock.now(), "cursor", false);
  EXPECT_EQ(rawExchange(socketPath(), {BridgeEnvelope::hookPayload(p)}), "{\"ack\":{}}\n");
  // No wait is needed here: the exchange returned only once the bridge had closed the connection,
  // so an event from this payload would already be in the stream.
  EXPECT_FALSE(bridge->events()->tryReceive().has_value());
}

TEST_F(BridgeIngest, UndecodablePayloadIsAcknowledgedWithoutEvents) {
  startBridge();
  // This text does not parse, so payload() leaves eventName unset and the raw text travels on as
  // it is. The bridge has to cope with it even though the hook says it wants a directive.
  const auto p = payload("{not json", clock.now(), "claude-code", true);
  // A waiting hook hears `hello` first, whatever the answer.
  EXPECT_EQ(rawExchange(socketPath(), {BridgeEnvelope::hookPayload(p)}),
            "{\"hello\":{\"protocolVersion\":1}}\n{\"ack\":{}}\n");
  EXPECT_FALSE(bridge->events()->tryReceive().has_value());
}

// What reaches neither the agent nor the host app is logged, its text
// private; the hooks are answered as they would be without it.
TEST_F(BridgeIngest, FailuresThatReachNobodyAreLoggedAndTheHooksAreAnsweredAsBefore) {
  // Capturing starts before the bridge does, and the comparison below is with the full list, so a
  // third entry logged by the bridge in between would fail the test too.
  Log::Capture capture;
  startBridge();
  const auto unreadable = payload("{not json", clock.now(), "claude-code", false);
  EXPECT_EQ(rawExchange(socketPath(), {BridgeEnvelope::hookPayload(unreadable)}), "{\"ack\":{}}\n");
  // Takes the place of the handler that startBridge() installed, so nothing reaches `records` in
  // this test. The handler runs after the hook's reply, which is why its exception cannot change
  // the allow that the hook receives.
  bridge->setAutoDecisionHandler([](const GateRecord&) { throw std::runtime_error("cannot write /home/ana/gates.json"); });
  const auto allowed = sendAndWait(payload(readFixture("claude-code/PreToolUse-Read.json"), clock.now()));
  ASSERT_TRUE(allowed.has_value());
  EXPECT_EQ(allowed->action, HookDirective::Action::allow);
  bridge->heldGateCount();  // the handler has run

  std::vector<std::string> redacted;
  for (const LogEntry& entry : capture.entries()) {
    EXPECT_EQ(entry.category, LogCategory::bridge);
    EXPECT_EQ(entry.redacted.find("/home/ana"), std::string::npos) << entry.redacted;
    redacted.push_back(entry.redacted);
  }
  // The redacted form keeps the fixed part of each message, with the source name, and replaces the
  // variable text with <private>. The order follows the two failures: first the unreadable
  // payload, then the throwing handler.
  EXPECT_EQ(redacted, (std::vector<std::string>{"cannot read a claude-code hook payload: <private>",
                                                "cannot handle what a hook sent: <private>"}));
  // Fatal, because the next line indexes entry 1. The full message still holds the path that the
  // redacted one leaves out.
  ASSERT_EQ(capture.entries().size(), 2u);
  EXPECT_EQ(capture.entries()[1].message, "cannot handle what a hook sent: cannot write /home/ana/gates.json");
}

TEST_F(BridgeIngest, HelloGetsNoReplyAndThePayloadAfterItIsHandled) {
  startBridge();
  const auto p = payload(readFixture("claude-code/UserPromptSubmit.json"), clock.now(), "claude-code", false);
  // Both envelopes go over one connection. The answer holds one ack and nothing for the hello, so
  // the hello neither earns a reply nor ends the exchange.
  EXPECT_EQ(rawExchange(socketPath(), {BridgeEnvelope::hello(), BridgeEnvelope::hookPayload(p)}), "{\"ack\":{}}\n");
  auto first = nextEvent();
  ASSERT_TRUE(first.has_value());
  EXPECT_TRUE(std::holds_alternative<AgentEvent::Metadata>(first->kind));
}

// A payload published as its decoded events, preceded by a jump-target event
// exactly when the hook reported a process id or a terminal tty.
struct JumpCase {
  const char* name;
  std::optional<std::int32_t> pid;
  std::optional<TerminalInfo> terminal;
  bool expectJump;
};

class BridgeJumpTarget : public BridgeFixture, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(BridgeJumpTarget, PrecedesTheDecodedEventsWhenTheAgentIsLocated) {
  const JumpCase& c = GetParam();
  startBridge();
  // The fraction matters: sequence numbers come from the receipt time in milliseconds, so .123 s
  // gives the base 1765746000123 used below.
  const Date at = 1'765'746'000.123;
  auto p = payload(readFixture("claude-code/SessionStart.json"), at, "claude-code", false);
  p.agentPID = c.pid;
  p.terminal = c.terminal;
  // The hook waits for the acknowledgement here, so the events are all out once it returns.
  EXPECT_FALSE(sendAndWait(p).has_value());

  std::vector<AgentEvent> seen;
  while (auto event = bridge->events()->tryReceive()) seen.push_back(*event);
  const std::uint64_t base = 1'765'746'000'123;
  // This payload decodes to two events, Metadata and SessionStarted, and a jump-target event makes
  // three. The check is fatal because the lines below index into `seen`.
  ASSERT_EQ(seen.size(), c.expectJump ? 3u : 2u);
  std::size_t index = 0;
  if (c.expectJump) {
    const auto& jump = std::get<AgentEvent::JumpTargetUpdated>(seen[0].kind).target;
    // The jump-target event takes the base number itself and the decoded events start at base + 1.
    // They keep base + 1 and base + 2 when there is no jump event, so the base is then simply left
    // unused.
    EXPECT_EQ(seen[0].sequence, base);
    EXPECT_EQ(seen[0].sessionID, kSessionID);
    EXPECT_EQ(seen[0].agent, AgentKind::claudeCode);
    EXPECT_EQ(seen[0].timestamp, at);
    EXPECT_EQ(jump.agentPID, c.pid);
    EXPECT_EQ(jump.terminalApp, c.terminal ? std::optional(c.terminal->app) : std::nullopt);
    EXPECT_EQ(jump.tty, c.terminal ? c.terminal->tty : std::nullopt);
    EXPECT_FALSE(jump.tmuxPane.has_value());
    EXPECT_FALSE(jump.bundleID.has_value());
    index = 1;
  }
  EXPECT_TRUE(std::holds_alternative<AgentEvent::Metadata>(seen[index].kind));
  EXPECT_EQ(seen[index].sequence, base + 1);
  EXPECT_TRUE(std::holds_alternative<AgentEvent::SessionStarted>(seen[index + 1].kind));
  EXPECT_EQ(seen[index + 1].sequence, base + 2);
}

// The third case draws the line: a terminal app name alone does not locate the agent. With "tmux"
// and no tty or process id there is no jump event, while a tty without a process id is enough for
// one.
INSTANTIATE_TEST_SUITE_P(
    BridgeCases, BridgeJumpTarget,
    ::testing::Values(JumpCase{"pid", 4242, std::nullopt, true},
                      JumpCase{"tty", std::nullopt, TerminalInfo{"Apple_Terminal", "/dev/ttys004", {}, {}}, true},
                      JumpCase{"terminalWithoutTTY", std::nullopt, TerminalInfo{"tmux", {}, {}, {}}, false},
                      JumpCase{"neither", std::nullopt, std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeIngest, BlockingPayloadWithoutAPermissionRequestIsAcknowledged) {
  startBridge();
  // The hook asks for a directive, but a submitted prompt decodes to no permission request. It is
  // answered with a plain ack, not a defer directive, and no gate is left behind.
  const auto p = payload(readFixture("claude-code/UserPromptSubmit.json"), clock.now(), "claude-code", true);
  EXPECT_EQ(rawExchange(socketPath(), {BridgeEnvelope::hookPayload(p)}),
            "{\"hello\":{\"protocolVersion\":1}}\n{\"ack\":{}}\n");
  EXPECT_EQ(bridge->heldGateCount(), 0u);
}

TEST_F(BridgeIngest, CodexToolUseIsPublishedAndAcknowledgedNeverHeld) {
  startBridge();
  // The receipt time shows up again in the session id: 1765746000.5 becomes "codex-1765746000.5".
  // Changing one means changing the other.
  const auto p = payload(readFixture("claude-style/Codex-PreToolUse-no-session.json"), 1'765'746'000.5, "codex", true);
  EXPECT_EQ(rawExchange(socketPath(), {BridgeEnvelope::hookPayload(p)}),
            "{\"hello\":{\"protocolVersion\":1}}\n{\"ack\":{}}\n");
  auto event = nextEvent();
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->agent, AgentKind::codex);
  EXPECT_EQ(event->sessionID, "codex-1765746000.5");
  // Codex tool use comes out as a question pointing to the terminal, not as a PermissionRequested.
  // That is why the hook is acknowledged at once although it wanted a directive.
  ASSERT_TRUE(std::holds_alternative<AgentEvent::QuestionAsked>(event->kind));
  EXPECT_EQ(std::get<AgentEvent::QuestionAsked>(event->kind).prompt, "Approve in terminal \u00B7 cargo test");
  EXPECT_EQ(bridge->heldGateCount(), 0u);
}

// --- Policy settlement --------------------------------------------------------

using BridgePolicy = BridgeFixture;

// Decodes a fixture directly, without a bridge, to get the wording that the bridge's activity
// lines should carry. The permission request must be the last decoded event; with another kind
// there std::get throws, and an empty list is not allowed.
PermissionRequest decodedRequest(const std::string& fixture) {
  const auto events = ClaudeCodeIntegration().decodeEvents(readFixture(fixture), HookContext{"claude-code", {}, {}, {}, 1});
  return std::get<AgentEvent::PermissionRequested>(events.back().kind).request;
}

TEST_F(BridgePolicy, AllowRuleAnswersAtOnceAndPublishesOneActivityLine) {
  startBridge();
  // A quarter second ahead of the bridge's clock, so the two times can be told apart: the
  // published line carries the receipt time, while the gate record's decidedAt is the clock's own
  // now.
  const Date at = clock.now() + 0.25;
  auto p = payload(readFixture("claude-code/PreToolUse-Read.json"), at);
  // The process id brings a jump-target event ahead of the activity line. That event takes the
  // number ending in 250, which leaves 251 for the request.
  p.agentPID = 77;
  const auto directive = sendAndWait(p);
  ASSERT_TRUE(directive.has_value());
  EXPECT_EQ(*directive, (HookDirective{HookDirective::Action::allow, "Approved by Vantrel policy rule Read", {}}));

  auto jump = nextEvent();
  ASSERT_TRUE(jump.has_value());
  EXPECT_TRUE(std::holds_alternative<AgentEvent::JumpTargetUpdated>(jump->kind));
  auto line = nextEvent();
  ASSERT_TRUE(line.has_value());
  ASSERT_TRUE(std::holds_alternative<AgentEvent::Activity>(line->kind));
  const std::string summary = std::get<AgentEvent::Activity>(line->kind).summary;
  EXPECT_EQ(summary, "Auto-approved \u00B7 " + *decodedRequest("claude-code/PreToolUse-Read.json").activity);
  EXPECT_EQ(line->sequence, 1'765'746'000'250u + 1);  // the request's own number
  EXPECT_EQ(line->timestamp, at);
  EXPECT_FALSE(bridge->events()->tryReceive().has_value());  // never the request itself

  // recordsSoFar() first waits for the bridge's executor. Reading `records` straight after the
  // reply could find it still empty, since the handler runs later than the answer.
  const auto seen = recordsSoFar();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].outcome, GateOutcome::autoAllowed);
  EXPECT_EQ(seen[0].toolName, "Read");
  EXPECT_EQ(seen[0].agent, "claude-code");
  EXPECT_EQ(seen[0].projectRoot, "/home/dev/proj");
  EXPECT_EQ(seen[0].decidingRule, "Read");
  EXPECT_EQ(seen[0].decidedAt, clock.now());
  EXPECT_EQ(bridge->heldGateCount(), 0u);
}

TEST_F(BridgePolicy, DenyRuleAnswersAtOnceWithThePolicyFileSentence) {
  startBridge();
  const auto directive = sendAndWait(payload(readFixture("claude-code/PreToolUse-WebFetch.json"), clock.now()));
  ASSERT_TRUE(directive.has_value());
  EXPECT_EQ(directive->action, HookDirective::Action::deny);
  EXPECT_EQ(directive->reason,
            "Denied by Vantrel policy rule WebFetch. The user's policy file is .vantrel/policy.yaml.");

  // No process id or terminal was given, so no jump-target event comes first and the activity line
  // is the first event.
  auto line = nextEvent();
  ASSERT_TRUE(line.has_value());
  ASSERT_TRUE(std::holds_alternative<AgentEvent::Activity>(line->kind));
  EXPECT_EQ(std::get<AgentEvent::Activity>(line->kind).summary,
            "Auto-denied \u00B7 " + *decodedRequest("claude-code/PreToolUse-WebFetch.json").refusal);
  const auto seen = recordsSoFar();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].outcome, GateOutcome::autoDenied);
  EXPECT_EQ(seen[0].decidingRule, "WebFetch");
}

TEST_F(BridgePolicy, RiskyRequestIsHeldEvenWhenAnAllowRuleMatches) {
  // Written before the bridge starts, and it replaces the fixture's default policy completely: the
  // Bash rule is the only one left.
  writePolicy("version: 1\nallow:\n  - Bash\n");
  startBridge();
  auto hook = send(payload(readFixture("claude-code/PreToolUse-Bash.json"), clock.now()));
  auto request = nextRequest();
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(requestOf(*request).command, "git status --short && rm -rf build");
  EXPECT_EQ(bridge->heldGateCount(), 1u);
  // The hook is still waiting when the test ends. TearDown stops the bridge and then waits up to
  // ten seconds for this future, so the test need not answer the gate itself.
  EXPECT_FALSE(isReady(hook));
  EXPECT_TRUE(recordsSoFar().empty());
}

TEST_F(BridgePolicy, AlwaysAllowApprovesTheOtherGatesThePolicyNowAllows) {
  startBridge();
  const Date at = clock.now();
  // The writes share a session and a receipt time and differ only in their call id.
  auto writeWith = [&](const char* callID) {
    return payload(testing::fixtureWith("claude-code/PreToolUse-Write.json", {{"tool_use_id", callID}}), at);
  };
  // Three writes and one risky command wait in one session.
  auto write1 = send(writeWith("w1"));
  // Each send runs on its own thread, so waiting for its request before sending the next is what
  // fixes the order of the gates. The order of the resolved events checked below depends on it.
  auto first = nextRequest();
  ASSERT_TRUE(first.has_value());
  auto write2 = send(writeWith("w2"));
  auto second = nextRequest();
  ASSERT_TRUE(second.has_value());
  auto risky = send(payload(readFixture("claude-code/PreToolUse-Bash.json"), at));
  ASSERT_TRUE(nextRequest().has_value());
  auto write3 = send(writeWith("w3"));
  auto fourth = nextRequest();
  ASSERT_TRUE(fourth.has_value());
  ASSERT_EQ(bridge->heldGateCount(), 4u);

  // The host app wrote the rule the person chose, then passes the answer in.
  writePolicy("version: 1\nask_timeout: 300\nallow:\n  - Read\n  - Write\ndeny:\n  - WebFetch\n");
  // The policy file must be rewritten before this call, because the other waiting gates are judged
  // by the policy as it stands when the answer arrives. With the old file neither remaining write
  // would match a rule.
  ASSERT_TRUE(bridge->resolve(kSessionID, requestOf(*first).id, PermissionDecision::alwaysAllow));
  EXPECT_EQ(write1.get(), (HookDirective{HookDirective::Action::allow, {}, {}}));
  // The write the person answered gets an allow with no reason, while the two approved along with
  // it name the rule. The risky command stays held, so four gates become one.
  const HookDirective byRule{HookDirective::Action::allow, "Approved by Vantrel policy rule Write", {}};
  EXPECT_EQ(write2.get(), byRule);
  EXPECT_EQ(write3.get(), byRule);
  EXPECT_FALSE(isReady(risky));
  EXPECT_EQ(bridge->heldGateCount(), 1u);

  std::vector<std::string> resolved;
  // All four requests have the same receipt time, and the fourth was published last. Each
  // resolution must be numbered above it and above the resolution before it.
  std::uint64_t lastSequence = fourth->sequence;
  for (int i = 0; i < 2; ++i) {
    auto event = nextEvent();
    ASSERT_TRUE(event.has_value());
    const auto& kind = std::get<AgentEvent::PermissionResolved>(event->kind);
    // The rule's approvals are published as allowOnce, not alwaysAllow. The first one read belongs
    // to the second write, so no resolution for the gate the person answered comes ahead of it.
    EXPECT_EQ(kind.decision, PermissionDecision::allowOnce);
    EXPECT_GT(event->sequence, lastSequence);
    lastSequence = event->sequence;
    resolved.push_back(kind.requestID);
  }
  EXPECT_EQ(resolved, (std::vector<std::string>{requestOf(*second).id, requestOf(*fourth).id}));
  // Only the two approvals made by rule reach the auto-decision handler; the person's own answer
  // leaves no record here.
  const auto seen = recordsSoFar();
  ASSERT_EQ(seen.size(), 2u);
  for (const auto& record : seen) {
    EXPECT_EQ(record.outcome, GateOutcome::autoAllowed);
    EXPECT_EQ(record.agent, "claude-code");
    EXPECT_EQ(record.decidingRule, "Write");
  }
}

// --- Sequence numbers ---------------------------------------------------------

// Two payloads of one session received 0, 1 or 2 ms apart are numbered from
// overlapping receipt times; every published number must still be newer than
// the last, or the session state drops the later payload's events.
class BridgeSequence : public BridgeFixture, public ::testing::WithParamInterface<int> {};

TEST_P(BridgeSequence, PayloadsMillisecondsApartNeverShadowEachOther) {
  startBridge();
  // SessionStart takes this base + 1 and + 2. Numbered from its receipt time alone, a prompt 0 ms
  // later would start at + 1 and one 1 ms later at + 2, both already used; at 2 ms it starts at +
  // 3 and is clear.
  const Date at = 1'765'746'000.0;
  EXPECT_FALSE(sendAndWait(payload(readFixture("claude-code/SessionStart.json"), at, "claude-code", false)));
  EXPECT_FALSE(sendAndWait(
      payload(readFixture("claude-code/UserPromptSubmit.json"), at + GetParam() / 1000.0, "claude-code", false)));

  SessionState state;
  std::uint64_t last = 0;
  int count = 0;
  while (auto event = bridge->events()->tryReceive()) {
    EXPECT_GT(event->sequence, last) << "event " << count;
    last = event->sequence;
    state.apply(*event);
    ++count;
  }
  // Two events from each payload. The prompt checked below comes from the second payload alone, so
  // it shows that the session state did not drop the later events as stale.
  EXPECT_EQ(count, 4);
  ASSERT_EQ(state.sessions().count(kSessionID), 1u);
  EXPECT_EQ(state.sessions().at(kSessionID).lastPrompt, "do the work");
  EXPECT_EQ(state.sessions().at(kSessionID).transcriptPath,
            "/home/dev/.claude/projects/-home-dev-proj/627c38cf-07ac-4993-adb8-7f1b9301909d.jsonl");
}

INSTANTIATE_TEST_SUITE_P(BridgeMillisecondsApart, BridgeSequence, ::testing::Values(0, 1, 2));

// A number the server makes itself is now in milliseconds, or one above the
// session's last published number when that lies in the future.
class BridgeStamp : public BridgeFixture, public ::testing::WithParamInterface<double> {};

TEST_P(BridgeStamp, HandBackSortsAfterEverythingPublished) {
  startBridge();
  // The receipt time is moved while the bridge's clock stays put, so the request is numbered about
  // 60,000 below or above the current millisecond.
  const Date receivedAt = clock.now() + GetParam();
  auto hook = send(payload(readFixture("claude-code/PreToolUse-Bash.json"), receivedAt));
  auto request = nextRequest();
  ASSERT_TRUE(request.has_value());
  // Called directly, with no SessionEnd payload, so the next event after the request is the gate's
  // own hand-back.
  bridge->sessionEnded(kSessionID);
  EXPECT_EQ(hook.get(), testing::deferDirective());
  auto resolved = nextEvent();
  ASSERT_TRUE(resolved.has_value());
  const std::uint64_t nowMs = 1'765'746'000'000;
  // At -60 s the current time is larger and gives 1765746000000. At +60 s the request's number is
  // ahead of the clock, so the hand-back takes the one right after it. The timestamp is the
  // clock's now in both cases.
  EXPECT_EQ(resolved->sequence, std::max(nowMs, request->sequence + 1));
  EXPECT_EQ(resolved->timestamp, clock.now());
}

INSTANTIATE_TEST_SUITE_P(BridgeSecondsAhead, BridgeStamp, ::testing::Values(-60.0, 60.0));

// --- Lifecycle -------------------------------------------------------------------

TEST(BridgeLifecycle, StartThrowsTheSocketErrorAndStopStillEndsTheStream) {
  testing::TempFolder folder;
  // A Unix socket address has room for only about a hundred bytes of path, so a 120-character name
  // cannot be bound wherever the temporary folder is.
  const std::string tooLong = (folder.path() / std::string(120, 'x')).string();
  BridgeServer bridge(AgentRegistry::shared(), tooLong, PolicyEngine(PolicyStore(folder.file("policy.yaml"))),
                      BridgeServer::longestHold);
  EXPECT_THROW(bridge.start(), SocketError);
  // A failed start still uses up the one start a server has: the second call is refused with a
  // logic_error and does not try the socket again.
  EXPECT_THROW(bridge.start(), std::logic_error);
  bridge.stop();
  // receive() also returns nothing when its time runs out, so isFinished() is needed to show that
  // the stream really ended.
  EXPECT_FALSE(bridge.events()->receive(1).has_value());
  EXPECT_TRUE(bridge.events()->isFinished());
}

TEST(BridgeLifecycle, ServerThatNeverStartedStopsCleanly) {
  testing::TempFolder folder;
  // Held by pointer so that the destructor runs at a chosen point, while the folder still exists.
  // Before that, the count and resolve() must return on a server whose start() was never called,
  // with no gate found.
  auto bridge = std::make_unique<BridgeServer>(AgentRegistry::shared(), folder.file("b.sock"),
                                               PolicyEngine(PolicyStore(folder.file("policy.yaml"))), 10);
  EXPECT_EQ(bridge->heldGateCount(), 0u);
  EXPECT_FALSE(bridge->resolve("s", "r", PermissionDecision::allowOnce));
  bridge.reset();  // the destructor stops it
}

}  // namespace
}  // namespace vantrel
