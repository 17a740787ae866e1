// Read-outs, the person's actions and housekeeping, with a fixed "now".
#include <gtest/gtest.h>

#include <algorithm>

#include "VantrelCore/Sessions/SessionState.hpp"
#include "support/SessionEvents.hpp"

namespace vantrel {
namespace {

using namespace vantrel::testing;
using Ids = std::vector<std::string>;

// A fixed time, so that ages come out exact and the tests can stand right on a limit or one second
// past it.
const Date kNow = 1'800'000'000;

// Keeps the order of the sessions, for tests where that order is the result.
Ids idsOf(const std::vector<AgentSession>& sessions) {
  Ids ids;
  for (const AgentSession& s : sessions) ids.push_back(s.id);
  return ids;
}

// For results compared as a set: the tests that use it do not pin the order in which candidates
// are returned.
Ids sortedIds(std::vector<AgentSession> sessions) {
  Ids ids = idsOf(sessions);
  std::sort(ids.begin(), ids.end());
  return ids;
}


TEST(SessionOrder, RankThenNewestThenId) {
  // Times and ids are set against the ranks. The waiting sessions have the oldest times and still
  // lead, so rank beats time. "idle" comes before "done" at the same time, 900, though its id
  // sorts later. "q-a" and "q-b" tie on rank and time, so the id decides.
  const SessionState state = stateOf({
      storedSession("err", SessionStatus::error, 900),
      storedSession("done", SessionStatus::done, 900),
      storedSession("idle", SessionStatus::idle, 900),
      storedSession("run-old", SessionStatus::running, 100),
      storedSession("start-new", SessionStatus::starting, 500),
      storedSession("ask-old", SessionStatus::needsAttention, 50),
      storedSession("q-b", SessionStatus::waitingQuestion, 60),
      storedSession("q-a", SessionStatus::waitingQuestion, 60),
  });
  EXPECT_EQ(idsOf(state.ordered()), (Ids{"q-a", "q-b", "ask-old", "start-new", "run-old", "idle", "done", "err"}));
  // Both kinds of waiting count: one needsAttention and two waitingQuestion.
  EXPECT_EQ(state.attentionCount(), 3);
  EXPECT_TRUE(SessionState().ordered().empty());
  EXPECT_EQ(SessionState().attentionCount(), 0);
}

TEST(SessionGates, FocusedShownAndPromoted) {
  SessionState state;
  EXPECT_EQ(state.focusedGate(), std::nullopt);
  EXPECT_TRUE(state.shownCards().empty());

  // Session "b" shows b1 and queues b2 behind it, which moves its last activity to 101, the same
  // as that of "a".
  state.apply(event("b", 1, 100, requested(request("b1", "B one"))));
  state.apply(event("b", 2, 101, requested(request("b2", "B two"))));
  state.apply(event("a", 1, 101, requested(request("a1", "A one"))));
  // Equal times: the id that sorts first leads.
  EXPECT_EQ(state.focusedGate(), (SessionState::FocusedGate{"a", "a1"}));
  // The cards shown, by session id. The snapshot has to be taken before the gate is resolved,
  // since promotedGate finds a promotion by comparing it with the cards shown now.
  const SessionState::ShownCards before = state.shownCards();
  EXPECT_EQ(before, (SessionState::ShownCards{{"a", "a1"}, {"b", "b1"}}));
  EXPECT_EQ(state.promotedGate(before), std::nullopt);

  state.resolveGate("b", "b1", PermissionDecision::allowOnce, 102);
  state.apply(event("c", 1, 103, requested(request("c1", "C one"))));  // a first card: not reported
  // "b" went from b1 to b2, so b2 is the promoted gate. "c" had no card in the snapshot, so its c1
  // counts as new. Against an empty snapshot every card is a first one, and nothing is reported.
  EXPECT_EQ(state.promotedGate(before), (SessionState::FocusedGate{"b", "b2"}));
  EXPECT_EQ(state.promotedGate({}), std::nullopt);
  // Newest activity leads among waiting sessions now.
  EXPECT_EQ(state.focusedGate(), (SessionState::FocusedGate{"c", "c1"}));
}

TEST(SessionActions, ResolveGateSetsAnsweredAtUnlessDeferred) {
  SessionState state;
  // The sequences start at 10 so that the check below can tell whether the person's action changed
  // lastSequence. It must stay at 11, because the action is not one of the agent's events, while
  // lastActivity does move on to 105.
  state.apply(event("s", 10, 100, requested(request("r1", "One"))));
  state.apply(event("s", 11, 101, requested(request("r2", "Two"))));

  state.resolveGate("s", "r1", PermissionDecision::deferred, 105);
  const AgentSession& s = state.sessions().at("s");
  EXPECT_FALSE(s.answeredAt.has_value());
  EXPECT_EQ(s.pendingPermission->id, "r2");
  EXPECT_EQ(s.lastSequence, 11u);
  EXPECT_EQ(s.lastActivity, 105);

  // An id that matches nothing still counts as the person answering.
  state.resolveGate("s", "unknown", PermissionDecision::allowOnce, 50);
  // answeredAt takes the given time as it is, even an earlier one, whereas lastActivity keeps the
  // later of the two.
  EXPECT_EQ(state.sessions().at("s").answeredAt, 50);
  EXPECT_EQ(state.sessions().at("s").lastActivity, 105);  // an older time does not move it back

  // An unknown session gives an empty list and is not created by the call.
  EXPECT_EQ(state.resolveGate("nobody", "r", PermissionDecision::deny, 1), Ids{});
  EXPECT_EQ(state.sessions().count("nobody"), 0u);
}

TEST(SessionActions, ResolveGateWritesReceiptForTheGivenStep) {
  SessionState state;
  // Two questions in one request. The last argument of resolveGate is a step counted from zero, so
  // 1 picks "B?" and its header for the receipt.
  state.apply(event("s", 1, 100, requested(questionRequest("q", {prompt("A?"), prompt("B?", std::string("Hb"))}))));
  state.resolveGate("s", "q", PermissionDecision::deferred, 110, 1);
  const AgentSession& s = state.sessions().at("s");
  ASSERT_TRUE(s.questionReceipt.has_value());
  EXPECT_EQ(s.questionReceipt->question, "B?");
  EXPECT_EQ(s.questionReceipt->header, "Hb");
  EXPECT_EQ(s.questionReceipt->reason, QuestionReceipt::Reason::ignored);

  state.dismissReceipt("s", 120);
  EXPECT_FALSE(state.sessions().at("s").questionReceipt.has_value());
  EXPECT_EQ(state.sessions().at("s").lastSequence, 1u);
}

TEST(SessionActions, RetitleIsExplicitAndSupersedes) {
  SessionState state;
  // Both sessions have the same process and terminal, which is what lets one supersede the other.
  // "new" starts at 90, before the 100 of "old", so its arrival leaves "old" alone.
  state.apply(event("old", 1, 100, jump(5, std::string("/dev/ttys009"))));
  state.apply(event("new", 1, 90, jump(5, std::string("/dev/ttys009"))));  // older: supersedes nothing
  EXPECT_EQ(state.sessions().at("old").status, SessionStatus::starting);
  // Renaming "new" moves its activity past "old", which is then superseded.
  EXPECT_EQ(state.retitle("new", "My title", 200), Ids{"old"});
  const AgentSession& s = state.sessions().at("new");
  EXPECT_EQ(s.title, "My title");
  EXPECT_EQ(s.titleExplicit, true);
  EXPECT_EQ(state.sessions().at("old").status, SessionStatus::done);
}

TEST(SessionHousekeeping, PruneOnlyFinishedAndStrictlyOlder) {
  // With a limit of 600 seconds, an age of exactly 600 stays and 601 goes. The idle and error
  // sessions are far older and stay, because their status is not done.
  SessionState state = stateOf({
      storedSession("done-exact", SessionStatus::done, kNow - 600),
      storedSession("done-older", SessionStatus::done, kNow - 601),
      storedSession("idle-old", SessionStatus::idle, kNow - 100000),
      storedSession("error-old", SessionStatus::error, kNow - 100000),
  });
  EXPECT_EQ(state.prune(kNow, 600), 1u);
  EXPECT_EQ(state.sessions().count("done-older"), 0u);
  EXPECT_EQ(state.sessions().size(), 3u);
  EXPECT_EQ(state.prune(kNow, 600), 0u);
}

TEST(SessionHousekeeping, IdleDemotionCandidates) {
  // The limit is 300 seconds and has to be passed: "run-exact" is exactly 300 old and stays,
  // "run-old" is 301 and is listed. An idle session has nothing to be demoted from, and a waiting
  // one is left alone.
  const SessionState state = stateOf({
      storedSession("run-old", SessionStatus::running, kNow - 301),
      storedSession("start-old", SessionStatus::starting, kNow - 1000),
      storedSession("run-exact", SessionStatus::running, kNow - 300),
      storedSession("idle-old", SessionStatus::idle, kNow - 1000),
      storedSession("ask-old", SessionStatus::needsAttention, kNow - 1000),
  });
  EXPECT_EQ(sortedIds(state.idleDemotionCandidates(kNow, 300)), (Ids{"run-old", "start-old"}));
}

TEST(SessionHousekeeping, TtlEvictionCandidates) {
  // An age of 5000 seconds is past the first limit used below, 3600, and short of the second,
  // 10000. So the second call returns nothing, whatever the status or terminal.
  const Date old = kNow - 5000;
  const SessionState state = stateOf({
      // Two sessions of one process in different terminals: both go.
      withJump(storedSession("shared-1", SessionStatus::idle, old), 10, std::string("/dev/ttys001")),
      withJump(storedSession("shared-2", SessionStatus::running, old), 10, std::string("/dev/ttys002")),
      // The only session of a known process and terminal stays.
      withJump(storedSession("alone", SessionStatus::idle, old), 11, std::string("/dev/ttys003")),
      // Unknown terminal: goes.
      withJump(storedSession("no-tty", SessionStatus::error, old), 12, std::nullopt),
      storedSession("no-jump", SessionStatus::starting, old),
      // Waiting or finished sessions never go on time alone.
      storedSession("asking", SessionStatus::needsAttention, old),
      storedSession("question", SessionStatus::waitingQuestion, old),
      storedSession("finished", SessionStatus::done, old),
      // Recent sessions stay.
      storedSession("recent", SessionStatus::idle, kNow - 10),
  });
  EXPECT_EQ(sortedIds(state.ttlEvictionCandidates(kNow, 3600)), (Ids{"no-jump", "no-tty", "shared-1", "shared-2"}));
  EXPECT_TRUE(state.ttlEvictionCandidates(kNow, 10000).empty());
}

TEST(SessionHousekeeping, PreparedForRestore) {
  // Carries every kind of state that has no meaning after a restart: a shown and a queued request,
  // a question, a receipt and a background task. The restored copy must have none of them and be
  // idle.
  AgentSession asking = storedSession("asking", SessionStatus::needsAttention, kNow - 10);
  asking.pendingPermission = request("r", "Run");
  asking.queuedPermissions.emplace();
  asking.queuedPermissions->push_back(request("r2", "Run 2"));
  asking.pendingQuestion = "Q?";
  asking.questionReceipt = QuestionReceipt{"Q", std::nullopt, QuestionReceipt::Reason::ignored, 1};
  asking.backgroundTasks = std::vector<BackgroundTask>{BackgroundTask{"c", std::nullopt, 1}};
  // Command markup is turned back into what the person typed, "/review src".
  asking.lastPrompt = "<command-name>review</command-name><command-args>src</command-args>";
  // Unlike a prompt, this title is not cleaned down to "Real": it was not set explicitly, so it is
  // dropped whole.
  asking.title = "<system-reminder>x</system-reminder>Real";

  AgentSession running = storedSession("running", SessionStatus::running, kNow - 10);
  // Nothing is left once the injected part is removed, so the prompt becomes absent and not an
  // empty text.
  running.lastPrompt = "<system-reminder>only injected</system-reminder>";
  running.title = "<ide_opened_file>f</ide_opened_file>";
  running.titleExplicit = true;

  AgentSession reminded = storedSession("reminded", SessionStatus::idle, kNow - 10);
  // The reminder goes, and the line break and the runs of spaces in the rest are folded, giving
  // "fix the bug".
  reminded.lastPrompt = "<system-reminder>context</system-reminder>\n  fix   the bug";

  AgentSession plain = storedSession("plain", SessionStatus::starting, kNow - 10);
  // Tags that are not injected markup belong to the person's words and stay.
  plain.lastPrompt = "ordinary <b>words</b>";
  plain.title = "ordinary title";

  const SessionState state = stateOf({
      asking, running, reminded, plain,
      storedSession("done-recent", SessionStatus::done, kNow - 100),
      storedSession("done-old", SessionStatus::done, kNow - 101),
      storedSession("error", SessionStatus::error, kNow - 100000),
  });
  // Pruning is part of the restore: at a limit of 100 seconds "done-recent" stays at exactly 100
  // and "done-old" goes at 101, which leaves six of the seven sessions.
  const SessionState restored = state.preparedForRestore(kNow, 100);
  const auto& sessions = restored.sessions();
  EXPECT_EQ(sessions.count("done-old"), 0u);
  EXPECT_EQ(sessions.size(), 6u);
  EXPECT_EQ(sessions.at("reminded").lastPrompt, "fix the bug");

  const AgentSession& a = sessions.at("asking");
  EXPECT_EQ(a.status, SessionStatus::idle);
  EXPECT_FALSE(a.pendingPermission || a.queuedPermissions || a.pendingQuestion || a.questionReceipt ||
               a.backgroundTasks);
  EXPECT_EQ(a.lastPrompt, "/review src");
  EXPECT_FALSE(a.title.has_value());

  const AgentSession& r = sessions.at("running");
  // A running session stays running, while "asking" and "plain" above and below come back as idle.
  EXPECT_EQ(r.status, SessionStatus::running);
  EXPECT_FALSE(r.lastPrompt.has_value());
  EXPECT_EQ(r.title, "<ide_opened_file>f</ide_opened_file>");  // explicit titles stay

  const AgentSession& p = sessions.at("plain");
  EXPECT_EQ(p.status, SessionStatus::idle);
  EXPECT_EQ(p.lastPrompt, "ordinary <b>words</b>");
  EXPECT_EQ(p.title, "ordinary title");

  EXPECT_EQ(sessions.at("done-recent").status, SessionStatus::done);
  EXPECT_EQ(sessions.at("error").status, SessionStatus::error);
  // The source state is untouched.
  EXPECT_TRUE(state.sessions().at("asking").pendingPermission.has_value());
}

}  // namespace
}  // namespace vantrel
