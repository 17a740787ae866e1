// A session that ends while its gates are held, as the host app sees it: the
// bridge's own stream fed into the session state.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bridge/BridgeServerTestSupport.hpp"
#include "VantrelCore/Sessions/SessionState.hpp"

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

}  // namespace
}  // namespace vantrel
