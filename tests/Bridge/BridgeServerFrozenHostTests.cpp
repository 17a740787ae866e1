// A host app that stops (SIGSTOP, a debugger, a hang) while hooks wait: a
// held hook gives up once the bridge falls silent, and when the host resumes
// the bridge decides nothing for hooks that have gone and publishes each
// session's events in the agent's order, its end last.
#include <poll.h>
#include <unistd.h>

#include <future>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bridge/BridgeServerTestSupport.hpp"
#include "VantrelCore/Transport/BridgeCodec.hpp"

namespace vantrel {
namespace {

using testing::BridgeFixture;
using testing::deferDirective;
using testing::fixtureWith;
using testing::kSessionID;
using testing::readFixture;

using BridgeFrozenHost = BridgeFixture;

// A hook's own wait for a sign of life here: short, since these hooks are
// meant to give up, yet long enough that the bridge's first reply reaches a
// hook on a slow, loaded machine before it does.
constexpr double kLiveness = 1.5;

TEST_F(BridgeFrozenHost, AHeldHookGivesUpWhenTheBridgeFallsSilentNotAtItsTimeout) {
  startBridge();
  // The bridge's clock never moves: it sends its first hello and then nothing,
  // as a host app stopped while the gate is held.
  auto hook = send(payload(readFixture("claude-code/PreToolUse-Bash.json"), clock.now()), 1e6, kLiveness);
  const auto request = nextRequest();
  ASSERT_TRUE(request.has_value());
  ASSERT_EQ(hook.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the hook waits for its timeout";
  EXPECT_EQ(hook.get(), std::nullopt);  // the agent asks in its own terminal
  // Its gate is handed back once the bridge sees the hook gone.
  const auto resolved = nextEvent();
  ASSERT_TRUE(resolved.has_value());
  const auto* handedBack = std::get_if<AgentEvent::PermissionResolved>(&resolved->kind);
  ASSERT_NE(handedBack, nullptr);
  EXPECT_EQ(handedBack->decision, PermissionDecision::deferred);
  EXPECT_EQ(bridge->heldGateCount(), 0u);
}

// The kinds that matter here; metadata and the like are "other".
std::string kindName(const AgentEvent& event) {
  return std::visit(
      [](const auto& kind) -> std::string {
        using K = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<K, AgentEvent::SessionStarted>) return "sessionStarted";
        if constexpr (std::is_same_v<K, AgentEvent::PromptSubmitted>) return "promptSubmitted";
        if constexpr (std::is_same_v<K, AgentEvent::Activity>) return "activity";
        if constexpr (std::is_same_v<K, AgentEvent::PermissionRequested>) return "permissionRequested";
        if constexpr (std::is_same_v<K, AgentEvent::PermissionResolved>) return "permissionResolved";
        if constexpr (std::is_same_v<K, AgentEvent::SessionEnded>) return "sessionEnded";
        if constexpr (std::is_same_v<K, AgentEvent::JumpTargetUpdated>) return "jumpTargetUpdated";
        return "other";
      },
      event.kind);
}

TEST_F(BridgeFrozenHost, AfterResumingItDecidesNothingForHooksThatGaveUpAndKeepsTheAgentsOrder) {
  startBridge(BridgeServer::longestHold, &frozenClock);
  frozenClock.freeze();

  // A whole session while the host app is stopped: hooks that wait give up,
  // the others only write and go, as the hook program does.
  struct Hook {
    std::string fixture;
    JsonValue changes;
    bool waits;
  };
  const std::vector<Hook> session = {
      {"claude-code/SessionStart.json", JsonValue::object(), false},
      {"claude-code/UserPromptSubmit.json", JsonValue::object(), false},
      {"claude-code/PreToolUse-Read.json", JsonValue::object(), true},      // a rule allows it
      {"claude-code/PreToolUse-WebFetch.json", JsonValue::object(), true},  // a rule denies it
      {"claude-code/PreToolUse-Bash.json", JsonValue::object(), true},      // put to the person
      {"claude-code/PostToolUse-Bash.json", JsonValue::object(), false},
      {"claude-code/SessionEnd.json", JsonValue::object(), false},
  };
  const Date start = clock.now();
  for (std::size_t i = 0; i < session.size(); ++i) {
    const Hook& hook = session[i];
    HookPayload p = payload(fixtureWith(hook.fixture, {{"session_id", kSessionID}}), start + static_cast<double>(i),
                            "claude-code", hook.waits);
    if (hook.waits) {
      EXPECT_EQ(send(p, 1e6, kLiveness).get(), std::nullopt) << hook.fixture;
    } else {
      EXPECT_EQ(UnixSocketClient::send(socketPath(), {BridgeEnvelope::hookPayload(p)}, false, 0), std::nullopt);
    }
  }
  frozenClock.thaw();

  // A hook of another session after the resume: once it is answered, the
  // bridge has read everything before it.
  EXPECT_EQ(sendAndWait(payload(fixtureWith("claude-code/UserPromptSubmit.json", {{"session_id", "later"}}),
                                start + 100, "claude-code", false)),
            std::nullopt);

  std::vector<std::string> kinds;
  std::uint64_t lastSequence = 0;
  std::string published;  // every event, to tell what went wrong
  while (auto event = bridge->events()->tryReceive()) {
    published += event->sessionID + " " + kindName(*event) + " " + std::to_string(event->sequence) + "\n";
    if (event->sessionID != kSessionID) continue;
    if (kindName(*event) != "other") kinds.push_back(kindName(*event));
    EXPECT_GT(event->sequence, lastSequence);
    lastSequence = event->sequence;
  }
  // No request is shown for hooks that had gone, no rule decided them, and
  // nothing of the session follows its end.
  const std::vector<std::string> expected = {"sessionStarted", "promptSubmitted", "activity", "sessionEnded"};
  EXPECT_EQ(kinds, expected) << published;
  EXPECT_TRUE(recordsSoFar().empty());
  EXPECT_EQ(bridge->heldGateCount(), 0u);
}

TEST_F(BridgeFrozenHost, WhatASessionSentBeforeItsEndButArrivesAfterItIsNotPublished) {
  startBridge();
  const Date start = clock.now();
  EXPECT_EQ(sendAndWait(payload(fixtureWith("claude-code/SessionEnd.json", {{"session_id", kSessionID}}), start + 10, "claude-code", false)),
            std::nullopt);
  // Received by the hook program before the end, read by the bridge after it.
  EXPECT_EQ(sendAndWait(payload(fixtureWith("claude-code/PostToolUse-Bash.json", {{"session_id", kSessionID}}), start + 5, "claude-code", false)),
            std::nullopt);
  EXPECT_EQ(sendAndWait(payload(fixtureWith("claude-code/PreToolUse-Bash.json", {{"session_id", kSessionID}}), start + 6)), std::nullopt);
  // What the agent does after the end (a resumed session) is published.
  EXPECT_EQ(sendAndWait(payload(fixtureWith("claude-code/UserPromptSubmit.json", {{"session_id", kSessionID}}), start + 20, "claude-code", false)),
            std::nullopt);

  std::vector<std::string> kinds;
  while (auto event = bridge->events()->tryReceive()) {
    if (event->sessionID == kSessionID && kindName(*event) != "other") kinds.push_back(kindName(*event));
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"sessionEnded", "promptSubmitted"}));
  EXPECT_EQ(bridge->heldGateCount(), 0u);
}

// A hook that gave up while its gate was held (the host app was stopped) and
// the person's answer, seen in either order once the host resumes: the answer
// reaches nobody, so it is reported undelivered, and the gate's hand-back is
// published exactly once.
struct GoneHookCase {
  const char* name;
  bool question;     // answered with `answer`, else decided with `resolve`
  bool answerFirst;  // the answer runs before the bridge has seen the hook go
};

class BridgeGoneHook : public BridgeFixture, public ::testing::WithParamInterface<GoneHookCase> {};

TEST_P(BridgeGoneHook, TheAnswerIsNotDeliveredAndTheGateIsHandedBackOnce) {
  const GoneHookCase& c = GetParam();
  startBridge();
  const std::string fixture =
      c.question ? "claude-style/PreToolUse-AskUserQuestion.json" : "claude-code/PreToolUse-Bash.json";
  const int fd = testing::rawConnect(socketPath());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(writeAll(fd, BridgeCodec::encodeLine(BridgeEnvelope::hookPayload(payload(readFixture(fixture), clock.now())))));
  const auto request = nextRequest();
  ASSERT_TRUE(request.has_value());
  const std::string sessionID = request->sessionID;
  const std::string requestID = requestOf(*request).id;
  const auto decide = [&] {
    return c.question ? bridge->answer(sessionID, requestID, "Postgres", {{"Which database should we use?", "Postgres"}})
                      : bridge->resolve(sessionID, requestID, PermissionDecision::allowOnce);
  };

  std::optional<bool> decided;
  if (c.answerFirst) {
    // The bridge is held still on its executor (in the middle of another
    // hook's automatic decision) while the hook goes; the answer comes next,
    // ahead of the news that the hook went.
    std::promise<void> gone;
    std::shared_future<void> hookGone = gone.get_future().share();
    bridge->setAutoDecisionHandler([&, hookGone](const GateRecord&) {
      hookGone.wait();
      decided = decide();
    });
    auto other = send(payload(fixtureWith("claude-code/PreToolUse-Read.json", {{"session_id", "other"}}), clock.now()));
    ASSERT_EQ(other.get().value_or(deferDirective()).action, HookDirective::Action::allow);
    ::close(fd);
    gone.set_value();
    bridge->heldGateCount();  // the handler has run
  } else {
    ::close(fd);
    // The bridge sees the hook go and hands its gate back before the answer.
    std::optional<AgentEvent> handedBack;
    do {
      handedBack = nextEvent();
    } while (handedBack && handedBack->sessionID != sessionID);
    ASSERT_TRUE(handedBack.has_value());
    ASSERT_TRUE(std::holds_alternative<AgentEvent::PermissionResolved>(handedBack->kind));
    decided = decide();
    EXPECT_FALSE(decide());
  }
  ASSERT_TRUE(decided.has_value());
  EXPECT_FALSE(*decided);
  EXPECT_EQ(bridge->heldGateCount(), 0u);

  // Whatever the bridge learns later changes nothing: one hand-back in all.
  bridge->stop();
  int handBacks = c.answerFirst ? 0 : 1;
  while (auto event = bridge->events()->tryReceive()) {
    if (event->sessionID != sessionID) continue;
    const auto* resolved = std::get_if<AgentEvent::PermissionResolved>(&event->kind);
    ASSERT_NE(resolved, nullptr) << kindName(*event);
    EXPECT_EQ(resolved->requestID, requestID);
    EXPECT_EQ(resolved->decision, PermissionDecision::deferred);
    ++handBacks;
  }
  EXPECT_EQ(handBacks, 1);
}

INSTANTIATE_TEST_SUITE_P(
    BridgeFrozenHost, BridgeGoneHook,
    ::testing::Values(GoneHookCase{"ResolveBeforeTheBridgeSeesTheHookGo", false, true},
                      GoneHookCase{"AnswerBeforeTheBridgeSeesTheHookGo", true, true},
                      GoneHookCase{"ResolveAfterTheBridgeSawTheHookGo", false, false},
                      GoneHookCase{"AnswerAfterTheBridgeSawTheHookGo", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The same for a gate that an always-allow answer's new rule approves: with
// its hook gone, it is handed back, not published as approved, and no
// decision is recorded for it.
TEST_F(BridgeFrozenHost, AGateWhoseHookIsGoneIsNotApprovedByTheRuleOfAnAlwaysAllowAnswer) {
  startBridge();
  const auto write = [&](const char* callID) {
    return payload(fixtureWith("claude-code/PreToolUse-Write.json", {{"tool_use_id", callID}}), clock.now());
  };
  auto answered = send(write("w1"));
  const auto first = nextRequest();
  ASSERT_TRUE(first.has_value());
  const int fd = testing::rawConnect(socketPath());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(writeAll(fd, BridgeCodec::encodeLine(BridgeEnvelope::hookPayload(write("w2")))));
  const auto second = nextRequest();
  ASSERT_TRUE(second.has_value());

  // As above, the bridge is held still while the second hook goes, and the
  // person's answer to the first comes next.
  writePolicy("version: 1\nask_timeout: 300\nallow:\n  - Read\n  - Write\ndeny:\n  - WebFetch\n");
  std::promise<void> gone;
  std::shared_future<void> hookGone = gone.get_future().share();
  std::optional<bool> decided;
  std::vector<std::string> recorded;  // touched only on the bridge's executor
  bridge->setAutoDecisionHandler([&, hookGone](const GateRecord& record) {
    recorded.push_back(record.toolName);
    if (decided || record.toolName != "Read") return;
    hookGone.wait();
    decided = bridge->resolve(kSessionID, requestOf(*first).id, PermissionDecision::alwaysAllow);
  });
  auto other = send(payload(fixtureWith("claude-code/PreToolUse-Read.json", {{"session_id", "other"}}), clock.now()));
  ASSERT_EQ(other.get().value_or(deferDirective()).action, HookDirective::Action::allow);
  ::close(fd);
  gone.set_value();
  EXPECT_EQ(bridge->heldGateCount(), 0u);  // the handler has run
  EXPECT_EQ(decided, std::optional<bool>(true));
  EXPECT_EQ(answered.get(), (HookDirective{HookDirective::Action::allow, {}, {}}));

  std::vector<std::string> settled;
  while (auto event = bridge->events()->tryReceive()) {
    if (const auto* resolved = std::get_if<AgentEvent::PermissionResolved>(&event->kind)) {
      settled.push_back(resolved->requestID + " " + std::string(PermissionDecisions::rawValue(resolved->decision)));
    }
  }
  EXPECT_EQ(settled, (std::vector<std::string>{requestOf(*second).id + " deferred"}));
  EXPECT_EQ(recorded, (std::vector<std::string>{"Read"}));  // the other session's read alone
}

TEST_F(BridgeFrozenHost, AHookThatGaveUpBeforeItsPayloadWasReadShowsNoWhereItsAgentWaits) {
  startBridge(BridgeServer::longestHold, &frozenClock);
  frozenClock.freeze();
  // The agent is located (a process and a terminal), but its hook gives up
  // while the host app is stopped.
  HookPayload located = payload(readFixture("claude-code/PreToolUse-Bash.json"), clock.now());
  located.agentPID = 4242;
  located.terminal = TerminalInfo{};
  located.terminal->tty = "/dev/ttys004";
  EXPECT_EQ(send(located, 1e6, kLiveness).get(), std::nullopt);
  frozenClock.thaw();

  // A hook of another session after the resume: once it is answered, the
  // bridge has read everything before it.
  EXPECT_EQ(sendAndWait(payload(fixtureWith("claude-code/UserPromptSubmit.json", {{"session_id", "later"}}),
                                clock.now() + 1, "claude-code", false)),
            std::nullopt);
  std::string published;
  while (auto event = bridge->events()->tryReceive()) {
    if (event->sessionID == kSessionID && kindName(*event) != "other") published += kindName(*event) + "\n";
  }
  EXPECT_EQ(published, "");
  EXPECT_EQ(bridge->heldGateCount(), 0u);
}

}  // namespace
}  // namespace vantrel
