// Held gates end to end: answers, timers, hand-backs and stop reach the
// waiting hook exactly once, with the events the host app needs.
#include <atomic>
#include <barrier>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Bridge/BridgeServerTestSupport.hpp"

namespace vantrel {
namespace {

using testing::BridgeFixture;
using testing::deferDirective;
using testing::fixtureWith;
using testing::kSessionID;
using testing::readFixture;

using BridgeGates = BridgeFixture;
using HookFuture = std::shared_future<std::optional<HookDirective>>;

// A risky command of the given session and call id: always put to the person.
HookPayload riskyPayload(Date at, const std::string& callID, const std::string& sessionID = kSessionID) {
  // Overriding both ids lets one recorded Bash hook stand for several calls and sessions held at
  // the same time, so a test can tell which gate was answered.
  return BridgeFixture::payload(
      fixtureWith("claude-code/PreToolUse-Bash.json", {{"tool_use_id", callID}, {"session_id", sessionID}}), at);
}

// Checks that an event is the hand-back of exactly this request. The fatal checks come before each
// dereference, but as gtest ASSERTs they return from this helper alone; the calling test goes on.
void expectHandedBack(const std::optional<AgentEvent>& event, const std::string& sessionID,
                      const std::string& requestID) {
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->sessionID, sessionID);
  const auto* resolved = std::get_if<AgentEvent::PermissionResolved>(&event->kind);
  // An event of another kind, such as a session's end, gives null here and fails the check.
  ASSERT_NE(resolved, nullptr);
  EXPECT_EQ(resolved->requestID, requestID);
  EXPECT_EQ(resolved->decision, PermissionDecision::deferred);
}

// The person's decision reaches the hook as its directive; the gate is gone after.
struct DecisionCase {
  const char* name;
  PermissionDecision decision;
  // Compared whole, so the message and the answers must match as well as the action.
  HookDirective expected;
};

class BridgeResolve : public BridgeFixture, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(BridgeResolve, SendsTheDecisionOnceAndPublishesNothing) {
  startBridge();
  auto hook = send(riskyPayload(clock.now(), "c1"));
  auto request = nextRequest();
  ASSERT_TRUE(request.has_value());
  // Still waiting after its request was published: the gate is held, and policy did not settle the
  // call by itself.
  EXPECT_FALSE(isReady(hook));

  EXPECT_TRUE(bridge->resolve(kSessionID, requestOf(*request).id, GetParam().decision));
  EXPECT_EQ(hook.get(), GetParam().expected);
  // The first resolve took the gate away, so the same ids now find nothing and the call reports
  // false.
  EXPECT_FALSE(bridge->resolve(kSessionID, requestOf(*request).id, GetParam().decision));
  EXPECT_EQ(bridge->heldGateCount(), 0u);
  // Even the deferred decision publishes no PermissionResolved here. That event marks hand-backs
  // the person did not make, such as those by a timer or a closed connection.
  EXPECT_FALSE(bridge->events()->tryReceive().has_value());
  EXPECT_TRUE(recordsSoFar().empty());
}

// allowOnce and alwaysAllow expect the same directive: the hook is not told which of the two the
// person chose. Of these four, deny alone carries a message.
INSTANTIATE_TEST_SUITE_P(
    BridgeDecisions, BridgeResolve,
    ::testing::Values(
        DecisionCase{"allowOnce", PermissionDecision::allowOnce, {HookDirective::Action::allow, {}, {}}},
        DecisionCase{"deny", PermissionDecision::deny, {HookDirective::Action::deny, "Denied from Vantrel", {}}},
        DecisionCase{"alwaysAllow", PermissionDecision::alwaysAllow, {HookDirective::Action::allow, {}, {}}},
        DecisionCase{"deferred", PermissionDecision::deferred, {HookDirective::Action::deferToAgent, {}, {}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The answers map decides the action: with entries the question tool is allowed and receives them,
// while an empty map turns the reply into a denial whose message carries the text.
TEST_F(BridgeGates, AnswerWithAnswersAllowsAndWithoutDeniesCarryingTheReply) {
  startBridge();
  auto question = send(payload(readFixture("claude-style/PreToolUse-AskUserQuestion.json"), clock.now()));
  auto asked = nextRequest();
  ASSERT_TRUE(asked.has_value());
  // The question's fixture keeps its own session id, so the id is taken from the published event
  // instead of kSessionID.
  const std::string sessionID = asked->sessionID;
  const std::map<std::string, std::string> answers{{"Which one?", "Blue"}};
  EXPECT_TRUE(bridge->answer(sessionID, requestOf(*asked).id, "Blue", answers));
  EXPECT_EQ(question.get(),
            (HookDirective{HookDirective::Action::allow, "The user answered from Vantrel: Blue", answers}));

  auto other = send(riskyPayload(clock.now(), "c2"));
  auto request = nextRequest();
  ASSERT_TRUE(request.has_value());
  EXPECT_TRUE(bridge->answer(kSessionID, requestOf(*request).id, "not now", {}));
  EXPECT_EQ(other.get(), (HookDirective{HookDirective::Action::deny, "The user answered from Vantrel: not now", {}}));
  EXPECT_FALSE(bridge->answer(kSessionID, requestOf(*request).id, "again", {}));
  // Ids that were never held are refused in the same way as a gate already answered: false, with
  // no exception.
  EXPECT_FALSE(bridge->answer("no-such-session", "no-such-request", "x", {}));
}

// In clock seconds from the start: the first gate arrives at 0 and the second at 100. The head
// times out at 300, which makes the second the head, so its own 300 seconds run out at 600, not at
// 400.
TEST_F(BridgeGates, AskTimeoutHandsTheHeadBackAndTheNextWaitsItsOwnTimeoutFromThen) {
  startBridge();
  auto first = send(riskyPayload(clock.now(), "c1"));
  auto request1 = nextRequest();
  ASSERT_TRUE(request1.has_value());
  clock.advance(100);
  auto second = send(riskyPayload(clock.now(), "c2"));
  auto request2 = nextRequest();
  ASSERT_TRUE(request2.has_value());
  // Both sleepers must be registered with the test clock before it moves; an advance made earlier
  // could pass before there was anything to wake.
  ASSERT_TRUE(clock.waitForSleepers(2));

  clock.advance(200);  // the head has waited its 300 seconds
  EXPECT_EQ(first.get(), deferDirective());
  auto resolved = nextEvent();
  expectHandedBack(resolved, kSessionID, requestOf(*request1).id);
  // Hand-backs share one rising sequence with requests, so this one must be numbered above the
  // second request, published before it.
  EXPECT_GT(resolved->sequence, request2->sequence);

  // The second arrived 200 s ago, but its ask timeout counts from becoming head.
  clock.advance(299);
  // At 599 nothing may be due. The short wait, instead of a bare poll, gives a timer that fired
  // too early the time to publish.
  EXPECT_FALSE(bridge->events()->receive(0.2).has_value());
  EXPECT_FALSE(isReady(second));
  EXPECT_EQ(bridge->heldGateCount(), 1u);
  clock.advance(1);
  EXPECT_EQ(second.get(), deferDirective());
  expectHandedBack(nextEvent(), kSessionID, requestOf(*request2).id);
  EXPECT_EQ(bridge->heldGateCount(), 0u);
}

// Zero switches the ask timeout off instead of expiring at once. With a hold limit of 1000, the
// gate outlasts the usual 300 seconds, is still held at 999 and goes back at 1000.
TEST_F(BridgeGates, AskTimeoutOfZeroWaitsTheWholeHoldLimit) {
  writePolicy("version: 1\nask_timeout: 0\n");
  startBridge(1000);
  auto hook = send(riskyPayload(clock.now(), "c1"));
  auto request = nextRequest();
  ASSERT_TRUE(request.has_value());
  ASSERT_TRUE(clock.waitForSleepers(1));
  clock.advance(999);
  EXPECT_FALSE(bridge->events()->receive(0.2).has_value());
  clock.advance(1);
  EXPECT_EQ(hook.get(), deferDirective());
  expectHandedBack(nextEvent(), kSessionID, requestOf(*request).id);
}

// Both gates arrive at 0 and the second is answered at 150. Had that restarted the head's timer,
// it would be due at 450 and the head's hook would still be waiting at 300.
TEST_F(BridgeGates, AnsweringTheSecondGateLeavesTheHeadsTimerAlone) {
  startBridge();
  auto first = send(riskyPayload(clock.now(), "c1"));
  auto request1 = nextRequest();
  ASSERT_TRUE(request1.has_value());
  auto second = send(riskyPayload(clock.now(), "c2"));
  auto request2 = nextRequest();
  ASSERT_TRUE(request2.has_value());
  clock.advance(150);
  ASSERT_TRUE(bridge->resolve(kSessionID, requestOf(*request2).id, PermissionDecision::allowOnce));
  EXPECT_EQ(second.get(), (HookDirective{HookDirective::Action::allow, {}, {}}));
  clock.advance(150);  // 300 s since the head arrived
  EXPECT_EQ(first.get(), deferDirective());
  expectHandedBack(nextEvent(), kSessionID, requestOf(*request1).id);
}

TEST_F(BridgeGates, HookThatStopsWaitingHasItsGateHandedBack) {
  startBridge();
  // The hook program gives up after two seconds (long enough for the request
  // to be shown on a loaded machine) and closes its connection.
  auto hook = send(riskyPayload(clock.now(), "c1"), 2.0);
  auto request = nextRequest();
  ASSERT_TRUE(request.has_value());
  // An empty result means that no directive arrived before the hook gave up. The test clock never
  // moves here, so no bridge timer can be the cause of the hand-back.
  EXPECT_FALSE(hook.get().has_value());
  expectHandedBack(nextEvent(), kSessionID, requestOf(*request).id);
  EXPECT_EQ(bridge->heldGateCount(), 0u);
  EXPECT_FALSE(bridge->resolve(kSessionID, requestOf(*request).id, PermissionDecision::allowOnce));
}

TEST_F(BridgeGates, SessionEndPayloadHandsBackItsGatesBeforeTheAck) {
  startBridge();
  auto hook1 = send(riskyPayload(clock.now(), "c1"));
  auto request1 = nextRequest();
  ASSERT_TRUE(request1.has_value());
  auto hook2 = send(riskyPayload(clock.now(), "c2"));
  auto request2 = nextRequest();
  ASSERT_TRUE(request2.has_value());
  auto other = send(riskyPayload(clock.now(), "c3", "other-session"));
  auto request3 = nextRequest();
  ASSERT_TRUE(request3.has_value());

  // This payload asks for no decision, so sendAndWait returns empty. The end it reports has to
  // release both held hooks of its session.
  EXPECT_FALSE(sendAndWait(payload(readFixture("claude-code/SessionEnd.json"), clock.now(), "claude-code", false)));
  EXPECT_EQ(hook1.get(), deferDirective());
  EXPECT_EQ(hook2.get(), deferDirective());
  // The session's end first, then its gates, oldest first: the host app
  // reads them as requests its agent exited before, not ones it asked in
  // its terminal instead.
  auto ended = nextEvent();
  ASSERT_TRUE(ended.has_value());
  EXPECT_TRUE(std::holds_alternative<AgentEvent::SessionEnded>(ended->kind));
  expectHandedBack(nextEvent(), kSessionID, requestOf(*request1).id);
  expectHandedBack(nextEvent(), kSessionID, requestOf(*request2).id);
  // The gate of the other session is untouched and is the one still counted.
  EXPECT_FALSE(isReady(other));
  EXPECT_EQ(bridge->heldGateCount(), 1u);
}

// The host app's hand-backs: only the named session's gates go back.
enum class HandBack { ended, superseded, released };

class BridgeHandBack : public BridgeFixture, public ::testing::WithParamInterface<HandBack> {};

TEST_P(BridgeHandBack, HandsBackOnlyThatSession) {
  startBridge();
  auto a1 = send(riskyPayload(clock.now(), "a1", "A"));
  auto requestA1 = nextRequest();
  ASSERT_TRUE(requestA1.has_value());
  auto a2 = send(riskyPayload(clock.now(), "a2", "A"));
  auto requestA2 = nextRequest();
  ASSERT_TRUE(requestA2.has_value());
  // B's gate is the control: it must survive all three calls, including the one that names B as
  // the session taking over from A.
  auto b = send(riskyPayload(clock.now(), "b1", "B"));
  ASSERT_TRUE(nextRequest().has_value());

  switch (GetParam()) {
    case HandBack::ended: bridge->sessionEnded("A"); break;
    case HandBack::superseded: bridge->sessionSuperseded("A", "B"); break;
    case HandBack::released: bridge->releaseSession("A"); break;
  }
  EXPECT_EQ(a1.get(), deferDirective());
  EXPECT_EQ(a2.get(), deferDirective());
  // The first event is already a hand-back: unlike an end reported by a hook, these calls from the
  // host app publish no SessionEnded.
  expectHandedBack(nextEvent(), "A", requestOf(*requestA1).id);
  expectHandedBack(nextEvent(), "A", requestOf(*requestA2).id);
  EXPECT_FALSE(isReady(b));
  EXPECT_EQ(bridge->heldGateCount(), 1u);
  bridge->sessionEnded("A");  // nothing left: nothing happens
  EXPECT_FALSE(bridge->events()->tryReceive().has_value());
}

INSTANTIATE_TEST_SUITE_P(BridgeCalls, BridgeHandBack,
                         ::testing::Values(HandBack::ended, HandBack::superseded, HandBack::released));

TEST_F(BridgeGates, TimerAfterAnAnswerSendsAndPublishesNothing) {
  startBridge();
  auto hook = send(riskyPayload(clock.now(), "c1"));
  auto request = nextRequest();
  ASSERT_TRUE(request.has_value());
  ASSERT_TRUE(clock.waitForSleepers(1));
  ASSERT_TRUE(bridge->resolve(kSessionID, requestOf(*request).id, PermissionDecision::deny));
  // One second past the longest hold, so both the ask timeout and the hold limit have gone by for
  // a gate that no longer exists.
  clock.advance(BridgeServer::longestHold + 1);
  // The hook keeps the person's denial; a late timer must not replace it with a deferral.
  EXPECT_EQ(hook.get()->action, HookDirective::Action::deny);
  EXPECT_FALSE(bridge->events()->receive(0.2).has_value());
}

// --- Stop -----------------------------------------------------------------------

using BridgeStop = BridgeFixture;

TEST_F(BridgeStop, HandsEveryGateBackBeforeTheStreamEnds) {
  startBridge();
  std::vector<HookFuture> waiting;
  std::vector<std::pair<std::string, std::string>> held;
  for (const auto& [session, call] : std::vector<std::pair<std::string, std::string>>{
           {"A", "a1"}, {"A", "a2"}, {"B", "b1"}}) {
    // Waiting for each request before sending the next fixes the order in which the gates are
    // held, which the comparison at the end relies on.
    waiting.push_back(send(riskyPayload(clock.now(), call, session)));
    auto request = nextRequest();
    ASSERT_TRUE(request.has_value());
    held.emplace_back(session, requestOf(*request).id);
  }
  bridge->stop();
  for (auto& hook : waiting) EXPECT_EQ(hook.get(), deferDirective());

  std::vector<std::pair<std::string, std::string>> handedBack;
  // The loop ends when receive returns empty. Any event other than a PermissionResolved makes
  // std::get throw, which fails the test.
  while (auto event = bridge->events()->receive(5)) {
    const auto& resolved = std::get<AgentEvent::PermissionResolved>(event->kind);
    EXPECT_EQ(resolved.decision, PermissionDecision::deferred);
    handedBack.emplace_back(event->sessionID, resolved.requestID);
  }
  // Comparing the whole lists checks the order across sessions too, and catches a gate handed back
  // twice or left out.
  EXPECT_EQ(handedBack, held);  // and then the stream has ended
  EXPECT_TRUE(bridge->events()->isFinished());
  EXPECT_EQ(bridge->heldGateCount(), 0u);
  EXPECT_FALSE(bridge->resolve("A", held[0].second, PermissionDecision::allowOnce));
  bridge->stop();  // a second stop does nothing
  // Stopping is final: a stopped bridge refuses to start again.
  EXPECT_THROW(bridge->start(), std::logic_error);
}

TEST_F(BridgeStop, NothingIsListeningAfterStop) {
  startBridge();
  bridge->stop();
  // With no listener on the socket path, even a bare hello fails with SocketError.
  EXPECT_THROW(UnixSocketClient::send(socketPath(), {BridgeEnvelope::hello()}, false, 1), SocketError);
}

// --- An answer and a timer racing for one gate -----------------------------------

TEST_F(BridgeGates, AnswerAndTimerRacingAnswerTheHookExactlyOnce) {
  startBridge();
  int answered = 0;
  int timedOut = 0;
  for (int round = 0; round < 40; ++round) {
    auto hook = send(riskyPayload(clock.now(), "race-" + std::to_string(round)));
    auto request = nextRequest();
    ASSERT_TRUE(request.has_value());
    // The timer must already be asleep on the clock, or the advance could miss it and the round
    // would not be a race.
    ASSERT_TRUE(clock.waitForSleepers(1));

    // Two parties, the person's thread and this one, so neither passes until both have arrived.
    std::barrier start(2);
    std::atomic<bool> resolvedByAnswer{false};
    // No fatal assertion may return between here and the join: destroying a std::thread that is
    // still joinable terminates the whole program.
    std::thread person([&] {
      start.arrive_and_wait();
      resolvedByAnswer = bridge->resolve(kSessionID, requestOf(*request).id, PermissionDecision::allowOnce);
    });
    // On odd rounds the clock moves first, giving the timer a head start.
    if (round % 2 == 1) clock.advance(300);
    start.arrive_and_wait();
    if (round % 2 == 0) clock.advance(300);
    // After the join resolve has returned, so its result is final and can be used to pick the
    // expected outcome.
    person.join();

    const auto directive = hook.get();
    ASSERT_TRUE(directive.has_value());
    // The return value of resolve must agree with what the hook received: true goes with an allow
    // and no event, false with a deferral and one hand-back.
    if (resolvedByAnswer) {
      ++answered;
      EXPECT_EQ(directive->action, HookDirective::Action::allow);
      // The timer, if it fired, found nothing: no hand-back is published.
      EXPECT_FALSE(bridge->events()->receive(0.05).has_value());
    } else {
      ++timedOut;
      EXPECT_EQ(*directive, deferDirective());
      expectHandedBack(nextEvent(), kSessionID, requestOf(*request).id);
    }
    // The next round needs an empty queue, since a gate left over would be the head and the new
    // one's timeout would not yet be running.
    ASSERT_EQ(bridge->heldGateCount(), 0u);
  }
  EXPECT_EQ(answered + timedOut, 40);
  // Which side wins depends on thread scheduling, so the split is recorded in the test report and
  // not asserted.
  RecordProperty("answered", answered);
  RecordProperty("timedOut", timedOut);
}

}  // namespace
}  // namespace vantrel
