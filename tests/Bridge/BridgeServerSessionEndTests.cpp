// A session that ends while its gates are held, as the host app sees it: the
// bridge's own stream fed into the session state.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bridge/BridgeServerTestSupport.hpp"
#include "VantrelCore/Sessions/SessionState.hpp"
#include "VantrelCore/Transport/BridgeCodec.hpp"

namespace vantrel {
namespace {

using testing::BridgeFixture;
using testing::deferDirective;
using testing::fixtureWith;

using BridgeSessionEnd = BridgeFixture;

// The session of the recorded question.
const std::string kAsking = "5b1f0c9e-2d4a-4c61-9a57-3e0d7f1c2b88";

TEST_F(BridgeSessionEnd, AQuestionStillWaitingWhenItsSessionEndsReadsExitedBeforeYouAnswered) {
  startBridge();
  SessionState state;
  // Applies what the bridge published, in its order, up to a permission
  // request; gives that request's id.
  const auto applyUpToARequest = [&]() -> std::string {
    for (;;) {
      auto event = nextEvent();
      if (!event) return "";
      state.apply(*event);
      if (std::holds_alternative<AgentEvent::PermissionRequested>(event->kind)) return requestOf(*event).id;
    }
  };

  // A question, then a risky command behind it: both held for the person.
  auto question = send(payload(fixtureWith("claude-style/PreToolUse-AskUserQuestion.json", {}), clock.now()));
  const std::string asked = applyUpToARequest();
  ASSERT_NE(asked, "");
  auto command = send(payload(
      fixtureWith("claude-code/PreToolUse-Bash.json", {{"session_id", kAsking}, {"tool_use_id", "toolu_cmd"}}),
      clock.now()));
  const std::string risky = applyUpToARequest();
  ASSERT_NE(risky, "");
  ASSERT_EQ(bridge->heldGateCount(), 2u);

  // The agent exits: both hooks go back to its terminal.
  EXPECT_EQ(sendAndWait(payload(fixtureWith("claude-code/SessionEnd.json", {{"session_id", kAsking}}), clock.now(),
                                "claude-code", false)),
            std::nullopt);
  EXPECT_EQ(question.get(), deferDirective());
  EXPECT_EQ(command.get(), deferDirective());

  std::vector<std::string> after;  // what follows the requests, to tell what went wrong
  while (auto event = bridge->events()->tryReceive()) {
    state.apply(*event);
    if (std::holds_alternative<AgentEvent::SessionEnded>(event->kind)) after.push_back("sessionEnded");
    if (const auto* resolved = std::get_if<AgentEvent::PermissionResolved>(&event->kind)) {
      after.push_back(resolved->requestID + (resolved->decision == PermissionDecision::deferred ? " deferred" : ""));
    }
  }
  EXPECT_EQ(after, (std::vector<std::string>{"sessionEnded", asked + " deferred", risky + " deferred"}));

  const AgentSession& session = state.sessions().at(kAsking);
  EXPECT_EQ(session.status, SessionStatus::done);
  ASSERT_TRUE(session.questionReceipt.has_value());
  EXPECT_EQ(session.questionReceipt->reason, QuestionReceipt::Reason::agentExited);
  EXPECT_EQ(session.questionReceipt->title(), "Exited before you answered");
  EXPECT_EQ(session.questionReceipt->question, "Which database should we use?");
  EXPECT_EQ(bridge->heldGateCount(), 0u);
}

// The order Claude Code uses when a person ends it (/exit, Ctrl-D twice, a
// signal, closing the terminal) while its question waits: it ends the waiting
// hook process first, so the bridge hands the gate back, and runs SessionEnd
// 0.1 to 1.6 s later. An end a minute after, nothing of the agent's between,
// is an exit too: nobody answered, in the app or in the terminal. Near
// misses: a prompt in between, a gate handed back by its timer.
struct EndAfterTheHook {
  const char* name;
  bool hookHangsUp;                  // else the gate's timer hands it back
  double endAfter;                   // seconds from the hand-back to SessionEnd
  std::optional<double> promptAfter;  // a prompt between them
  QuestionReceipt::Reason reads;
};

class BridgeEndAfterTheHook : public BridgeFixture, public ::testing::WithParamInterface<EndAfterTheHook> {};

TEST_P(BridgeEndAfterTheHook, WhatTheQuestionReads) {
  const EndAfterTheHook& c = GetParam();
  startBridge();
  SessionState state;
  const auto applyUntil = [&](const auto& stop) {
    while (auto event = nextEvent()) {
      state.apply(*event);
      if (stop(*event)) return true;
    }
    return false;
  };
  const auto hook = [&](const char* fixture, bool waits) {
    return payload(fixtureWith(fixture, {{"session_id", kAsking}}), clock.now(), "claude-code", waits);
  };

  const int fd = testing::rawConnect(socketPath());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(writeAll(fd, BridgeCodec::encodeLine(BridgeEnvelope::hookPayload(
                               payload(readFixture("claude-style/PreToolUse-AskUserQuestion.json"), clock.now())))));
  ASSERT_TRUE(applyUntil([](const AgentEvent& e) { return std::holds_alternative<AgentEvent::PermissionRequested>(e.kind); }));
  clock.advance(3);  // the person reads the question, then ends the agent
  if (c.hookHangsUp) {
    ::close(fd);
  } else {
    clock.advance(300);  // the policy's ask_timeout
  }
  ASSERT_TRUE(applyUntil([](const AgentEvent& e) { return std::holds_alternative<AgentEvent::PermissionResolved>(e.kind); }));
  if (!c.hookHangsUp) {
    // The hook reads its hand-back after the signs of life, and goes.
    std::string buffer;
    std::string line;
    do {
      line = testing::nextLine(fd, buffer);
    } while (!line.empty() && line.find("hello") != std::string::npos);
    EXPECT_NE(line, "");
    ::close(fd);
  }

  double elapsed = 0;
  if (c.promptAfter) {
    clock.advance(*c.promptAfter);
    elapsed = *c.promptAfter;
    EXPECT_EQ(sendAndWait(hook("claude-code/UserPromptSubmit.json", false)), std::nullopt);
  }
  clock.advance(c.endAfter - elapsed);
  EXPECT_EQ(sendAndWait(hook("claude-code/SessionEnd.json", false)), std::nullopt);
  ASSERT_TRUE(applyUntil([](const AgentEvent& e) { return std::holds_alternative<AgentEvent::SessionEnded>(e.kind); }));

  const AgentSession& session = state.sessions().at(kAsking);
  EXPECT_EQ(session.status, SessionStatus::done);
  ASSERT_TRUE(session.questionReceipt.has_value());
  EXPECT_EQ(session.questionReceipt->reason, c.reads);
  EXPECT_EQ(session.questionReceipt->title(), c.reads == QuestionReceipt::Reason::agentExited
                                                  ? "Exited before you answered"
                                                  : "Asked in its terminal instead");
  EXPECT_EQ(session.questionReceipt->question, "Which database should we use?");
  EXPECT_EQ(bridge->heldGateCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    BridgeSessionEnd, BridgeEndAfterTheHook,
    ::testing::Values(
        EndAfterTheHook{"EndATenthAfterTheHookWent", true, 0.1, std::nullopt, QuestionReceipt::Reason::agentExited},
        EndAfterTheHook{"EndTheLongestTheAgentTakesAfter", true, 1.6, std::nullopt, QuestionReceipt::Reason::agentExited},
        EndAfterTheHook{"EndAMinuteAfter", true, 60, std::nullopt, QuestionReceipt::Reason::agentExited},
        EndAfterTheHook{"PromptInBetween", true, 1.6, 0.5, QuestionReceipt::Reason::ignored},
        EndAfterTheHook{"HandedBackByItsTimer", false, 0.5, std::nullopt, QuestionReceipt::Reason::ignored}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrel
