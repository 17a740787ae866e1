// What a person reads of a question nobody answered in the app, for each way
// Claude Code leaves it: the recorded hooks sent through a running bridge in
// the order and with the stamps the agent gives them, the bridge's clock set
// to when it reads each one, and its stream applied to the host app's
// session state, with the host's own liveness end where the agent sends none.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bridge/BridgeServerTestSupport.hpp"
#include "VantrelCore/Sessions/SessionState.hpp"
#include "VantrelCore/Transport/BridgeCodec.hpp"

namespace vantrel {
namespace {
// Its own names: the test files of a library are built as one.
namespace receiptRows {

using testing::BridgeFixture;
using testing::fixtureWith;
using testing::kSessionID;

struct Step {
  enum class Kind {
    ask,          // the question's hook connects and waits
    hookGoes,     // the waiting hook's connection ends (its agent ended it, it was killed or gave up)
    timerFires,   // the bridge's own ask timeout
    hook,         // a hook that only reports: `fixture`, stamped by its hook program
    livenessEnd,  // the host app finds the agent's process gone and ends the session
  };
  Kind kind;
  // Seconds after the start: the hook program's stamp for `ask` and `hook`,
  // the bridge's (or host app's) clock when it runs for the others.
  double at;
  std::string fixture = {};
};

Step ask(double at) { return {Step::Kind::ask, at}; }
Step hookGoes(double at) { return {Step::Kind::hookGoes, at}; }
Step timerFires(double at) { return {Step::Kind::timerFires, at}; }
Step livenessEnd(double at) { return {Step::Kind::livenessEnd, at}; }
// The answer given in the agent's terminal: its tool's result.
Step answeredInTerminal(double at) { return {Step::Kind::hook, at, "PostToolUse-AskUserQuestion"}; }
Step sessionEnd(double at) { return {Step::Kind::hook, at, "claude-code/SessionEnd.json"}; }
Step turnEnd(double at) { return {Step::Kind::hook, at, "claude-code/Stop.json"}; }
Step prompt(double at) { return {Step::Kind::hook, at, "claude-code/UserPromptSubmit.json"}; }

struct ReceiptCase {
  const char* name;
  std::vector<Step> steps;
  QuestionReceipt::Reason reads;
  double at;  // the receipt's time, seconds after the start
};

void PrintTo(const ReceiptCase& c, std::ostream* os) { *os << c.name; }

constexpr auto kExited = QuestionReceipt::Reason::agentExited;
constexpr auto kIgnored = QuestionReceipt::Reason::ignored;

// A host app: it applies what the bridge publishes to its session state.
class ReceiptHost : public BridgeFixture {
 protected:
  void TearDown() override {
    for (int fd : questionHooks) ::close(fd);
    BridgeFixture::TearDown();
  }

  // Applies what the bridge has published so far; with `until`, first waits
  // for an event that satisfies it.
  template <class Until>
  void pump(Until until) {
    for (;;) {
      const auto event = nextEvent();
      ASSERT_TRUE(event.has_value()) << "the bridge published nothing more";
      state.apply(*event);
      if (until(*event)) break;
    }
    drain();
  }

  void drain() {
    while (auto event = bridge->events()->tryReceive()) state.apply(*event);
  }

  void pumpToHandBack() {
    pump([](const AgentEvent& e) { return std::holds_alternative<AgentEvent::PermissionResolved>(e.kind); });
  }

  void bridgeClockAt(Date at) { clock.set(std::max(clock.now(), at)); }

  std::string payloadOf(const std::string& fixture) {
    if (fixture == "PostToolUse-AskUserQuestion") {
      JsonValue hook = Json::parse(readFixture("claude-style/PreToolUse-AskUserQuestion.json"));
      hook["hook_event_name"] = "PostToolUse";
      hook["tool_use_id"] = callID();
      hook["tool_response"] = Json::parse(R"({"answers": {"Which database should we use?": "SQLite"}})");
      hook["session_id"] = kSessionID;
      return Json::write(hook, {.escapeSlashes = false});
    }
    return fixtureWith(fixture, {{"session_id", kSessionID}});
  }

  // The call of the question asked last.
  std::string callID() const { return "toolu_q_" + std::to_string(asked); }

  void run(const Step& step) {
    const Date at = start + step.at;
    switch (step.kind) {
      case Step::Kind::ask: {
        bridgeClockAt(at);
        const int fd = testing::rawConnect(socketPath());
        ASSERT_GE(fd, 0);
        questionHooks.push_back(fd);
        ++asked;
        const std::string json =
            fixtureWith("claude-style/PreToolUse-AskUserQuestion.json", {{"session_id", kSessionID}, {"tool_use_id", callID()}});
        ASSERT_TRUE(writeAll(fd, BridgeCodec::encodeLine(BridgeEnvelope::hookPayload(payload(json, at)))));
        pump([](const AgentEvent& e) { return std::holds_alternative<AgentEvent::PermissionRequested>(e.kind); });
        break;
      }
      case Step::Kind::hookGoes:
        bridgeClockAt(at);
        ASSERT_FALSE(questionHooks.empty());
        ::close(questionHooks.back());
        questionHooks.pop_back();
        pumpToHandBack();
        break;
      case Step::Kind::timerFires:
        bridgeClockAt(at);
        pumpToHandBack();
        break;
      case Step::Kind::hook:
        // Answered once the bridge has published the hook's events.
        EXPECT_EQ(sendAndWait(payload(payloadOf(step.fixture), at, "claude-code", false)), std::nullopt);
        drain();
        break;
      case Step::Kind::livenessEnd: {
        bridgeClockAt(at);
        bridge->sessionEnded(kSessionID);
        drain();
        AgentEvent end;
        end.sessionID = kSessionID;
        end.agent = AgentKind::claudeCode;
        const std::uint64_t now = static_cast<std::uint64_t>(std::floor(at * 1000));
        end.sequence = std::max(now, state.sessions().at(kSessionID).lastSequence + 1);
        end.timestamp = at;
        end.kind = AgentEvent::SessionEnded{};
        state.apply(end);
        break;
      }
    }
  }

  Date start = clock.now();
  SessionState state;
  std::vector<int> questionHooks;  // the question hooks still connected, newest last
  int asked = 0;
};

class QuestionReceiptThroughTheBridge : public ReceiptHost, public ::testing::WithParamInterface<ReceiptCase> {};

TEST_P(QuestionReceiptThroughTheBridge, WhatTheReceiptReads) {
  const ReceiptCase& c = GetParam();
  startBridge();
  for (const Step& step : c.steps) {
    run(step);
    if (HasFatalFailure()) return;
  }
  const AgentSession& s = state.sessions().at(kSessionID);
  ASSERT_TRUE(s.questionReceipt.has_value());
  EXPECT_EQ(s.questionReceipt->title(),
            c.reads == kExited ? "Exited before you answered" : "Asked in its terminal instead");
  EXPECT_EQ(s.questionReceipt->question, "Which database should we use?");
  EXPECT_NEAR(s.questionReceipt->at - start, c.at, 1e-3);
  EXPECT_EQ(bridge->heldGateCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, QuestionReceiptThroughTheBridge,
    ::testing::Values(
        // Killed (SIGKILL, a crash, the out-of-memory killer) 2 s after it
        // asked: its orphaned hook hangs up at once, no SessionEnd comes, and
        // the host app's liveness check ends the session later.
        ReceiptCase{"KilledThenTheLivenessEnd6sLater", {ask(0), hookGoes(2), livenessEnd(8)}, kExited, 8},
        ReceiptCase{"KilledThenTheLivenessEnd30sLater", {ask(0), hookGoes(2), livenessEnd(32)}, kExited, 32},
        ReceiptCase{"KilledThenTheLivenessEnd60sLater", {ask(0), hookGoes(2), livenessEnd(62)}, kExited, 62},
        // The person quits while the host app is stalled: Claude Code ends
        // the hook at 10 and stamps its end 0.1 to 1.6 s later; the bridge
        // runs again at 17.5 and reads the hook's end first.
        ReceiptCase{"QuitWhileTheHostIsStalledEndStamped6sBeforeTheHandBack",
                    {ask(0), hookGoes(17.5), sessionEnd(11.5)}, kExited, 11.5},
        ReceiptCase{"QuitWhileTheHostIsStalledEndStamped7AndAHalfSecondsBeforeTheHandBack",
                    {ask(0), hookGoes(17.6), sessionEnd(10.1)}, kExited, 10.1},
        // The ways a person quits (/exit, Esc then /exit, Ctrl-D twice,
        // SIGTERM, SIGINT, SIGHUP, closing the terminal): the hook ends
        // first, the end follows 0.1 to 1.6 s later.
        ReceiptCase{"QuitEndATenthAfterTheHook", {ask(0), hookGoes(20), sessionEnd(20.1)}, kExited, 20.1},
        ReceiptCase{"QuitEndHalfASecondAfterTheHook", {ask(0), hookGoes(20), sessionEnd(20.5)}, kExited, 20.5},
        ReceiptCase{"QuitEnd1Point6sAfterTheHook", {ask(0), hookGoes(20), sessionEnd(21.6)}, kExited, 21.6},
        ReceiptCase{"EndWhileTheGateIsHeld", {ask(0), sessionEnd(20)}, kExited, 20},
        // Kept: the hook went (it gave up on a silent host app, or it was
        // killed), the person answered in the terminal, and the agent went
        // on or exited within 1.5 s.
        ReceiptCase{"HookGaveUpAnsweredInTheTerminalThenExited",
                    {ask(0), hookGoes(34), answeredInTerminal(30.4), sessionEnd(31.9)}, kIgnored, 34},
        ReceiptCase{"HookKilledAnsweredInTheTerminalThenExited",
                    {ask(0), hookGoes(20), answeredInTerminal(20.3), sessionEnd(21.8)}, kIgnored, 20},
        ReceiptCase{"HookKilledAnsweredInTheTerminalThenWentOn",
                    {ask(0), hookGoes(20), answeredInTerminal(20.5), turnEnd(21), sessionEnd(80)}, kIgnored, 20},
        // Answered in the terminal, then killed: nothing waited any more.
        ReceiptCase{"HookKilledAnsweredInTheTerminalThenTheAgentKilled",
                    {ask(0), hookGoes(20), answeredInTerminal(20.4), livenessEnd(90)}, kIgnored, 20},
        // Near misses: handed back by the bridge's own timer (the question
        // then stands in the terminal), or a prompt typed in between.
        ReceiptCase{"HandedBackByTheTimerThenKilled", {ask(0), timerFires(300), livenessEnd(330)}, kIgnored, 300},
        ReceiptCase{"HookWentThenANewPromptThenQuit", {ask(0), hookGoes(20), prompt(25), sessionEnd(40)}, kIgnored, 20},
        // A second question in the same session, after the first one's receipt.
        ReceiptCase{"AnsweredInTheTerminalThenAskedAgainThenKilled",
                    {ask(0), hookGoes(20), answeredInTerminal(20.4), turnEnd(21), prompt(40), ask(45), hookGoes(47),
                     livenessEnd(77)},
                    kExited, 77},
        ReceiptCase{"AnsweredInTheTerminalThenAskedAgainThenQuit",
                    {ask(0), hookGoes(20), answeredInTerminal(20.4), turnEnd(21), prompt(40), ask(45), hookGoes(60),
                     sessionEnd(60.8)},
                    kExited, 60.8},
        ReceiptCase{"KilledHookTwiceAnsweredInTheTerminalBothTimes",
                    {ask(0), hookGoes(20), answeredInTerminal(20.4), turnEnd(21), prompt(40), ask(45), hookGoes(60),
                     answeredInTerminal(60.3), sessionEnd(61.8)},
                    kIgnored, 60},
        ReceiptCase{"TimerFirstThenAskedAgainThenKilled",
                    {ask(0), timerFires(300), answeredInTerminal(310), turnEnd(311), prompt(320), ask(325),
                     hookGoes(327), livenessEnd(333)},
                    kExited, 333}),
    [](const auto& info) { return std::string(info.param.name); });

// What the bridge's stream holds when the host app was stalled as the person
// quit: the hand-back, stamped when the bridge ran again, before the end the
// agent sent after the hook went, stamped earlier by its hook program; each
// numbered above the last, so the session state drops neither.
using StalledHost = ReceiptHost;

TEST_F(StalledHost, TheHandBackComesFirstWithTheLaterStampAndTheEndIsNotDropped) {
  startBridge();
  run(ask(0));
  ASSERT_FALSE(HasFatalFailure());
  clock.set(start + 17.5);
  ::close(questionHooks.back());
  questionHooks.pop_back();
  std::vector<AgentEvent> published;
  for (;;) {
    auto event = nextEvent();
    ASSERT_TRUE(event.has_value());
    published.push_back(*event);
    if (std::holds_alternative<AgentEvent::PermissionResolved>(event->kind)) break;
  }
  EXPECT_EQ(sendAndWait(payload(payloadOf("claude-code/SessionEnd.json"), start + 11.5, "claude-code", false)),
            std::nullopt);
  while (auto event = bridge->events()->tryReceive()) published.push_back(*event);

  ASSERT_EQ(published.size(), 2u);
  const auto* handedBack = std::get_if<AgentEvent::PermissionResolved>(&published[0].kind);
  ASSERT_NE(handedBack, nullptr);
  EXPECT_TRUE(handedBack->hookGone);
  EXPECT_EQ(handedBack->decision, PermissionDecision::deferred);
  EXPECT_DOUBLE_EQ(published[0].timestamp, start + 17.5);
  ASSERT_TRUE(std::holds_alternative<AgentEvent::SessionEnded>(published[1].kind));
  EXPECT_DOUBLE_EQ(published[1].timestamp, start + 11.5);
  EXPECT_GT(published[1].sequence, published[0].sequence);
  EXPECT_GT(published[0].sequence, state.sessions().at(kSessionID).lastSequence);

  for (const AgentEvent& event : published) state.apply(event);
  const AgentSession& s = state.sessions().at(kSessionID);
  EXPECT_EQ(s.status, SessionStatus::done);
  ASSERT_TRUE(s.questionReceipt.has_value());
  EXPECT_EQ(s.questionReceipt->title(), "Exited before you answered");
}

}  // namespace receiptRows
}  // namespace
}  // namespace vantrel
