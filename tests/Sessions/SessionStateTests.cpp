// Applying agent events: each case is a short script of events and the
// state it must leave.
#include <gtest/gtest.h>

#include <functional>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Sessions/SessionState.hpp"
#include "support/SessionEvents.hpp"

namespace vantrel {
namespace {

using namespace vantrel::testing;
using Ids = std::vector<std::string>;

// The ellipsis is the single character U+2026, not three dots; the comparisons are exact.
const std::string kWorking = "Working\u2026";
// The summary line after a gate is deferred, for questions and plain requests alike.
const std::string kHandedBack = "Asking in its terminal instead";

// What a case leaves behind for its check. results has one entry for each event, in script order,
// so results[3] holds the ids that the fourth event superseded. session() throws if the id is
// unknown, which fails the test and does not create a session.
struct Script {
  SessionState state;
  std::vector<Ids> results;  // what each apply returned
  const AgentSession& session(const std::string& id = "s") const { return state.sessions().at(id); }
};

// One row of the table. The check runs once, after the whole script has been applied, so steps in
// between can be seen through results alone.
struct ApplyCase {
  const char* name;
  std::vector<AgentEvent> script;
  std::function<void(const Script&)> check;
};

// GoogleTest finds this by the argument's type and prints the case name when a test fails, in
// place of the raw bytes of the struct.
void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

class SessionApply : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(SessionApply, Script) {
  Script run;
  for (const AgentEvent& e : GetParam().script) run.results.push_back(run.state.apply(e));
  GetParam().check(run);
}

// A request that asks three questions.
PermissionRequest threeQuestions(const std::string& id) {
  // The first two questions have headers and the third has none. The distinct texts let a test
  // tell which step a receipt was written for.
  return questionRequest(id, {prompt("First?", std::string("One")), prompt("Second?", std::string("Two")),
                              prompt("Third?")});
}

// In event() the arguments are the session id, the sequence, the time and the content, with an
// optional question step at the end. Sequences count per session, so scripts with several sessions
// start each of them at 1.
const std::vector<ApplyCase> kCases = {
    {"EqualSequenceIsStale",
     {event("s", 10, 100, activity("first")), event("s", 10, 101, activity("second")),
      event("s", 9, 102, activity("older"))},
     [](const Script& r) {
       // Sequence 10 is applied once. The second 10 and the 9 are stale and dropped whole: neither
       // their text nor their later times, 101 and 102, reach the session.
       EXPECT_EQ(r.session().lastSummary, "first");
       EXPECT_EQ(r.session().lastActivity, 100);
       EXPECT_EQ(r.session().lastSequence, 10u);
     }},
    {"GateEventsApplyWhateverTheirSequence",
     {event("s", 10, 100, activity("busy")), event("s", 5, 101, requested(request("r1", "Run ls"))),
      event("s", 3, 102, resolved("r1", PermissionDecision::allowOnce))},
     [](const Script& r) {
       // The request (5) and its answer (3) are behind the last sequence, 10, and still apply,
       // since losing either would leave a gate missing or stuck. They move lastActivity to 102
       // but do not pull lastSequence back.
       const AgentSession& s = r.session();
       EXPECT_FALSE(s.pendingPermission.has_value());
       EXPECT_EQ(s.lastSequence, 10u);
       EXPECT_EQ(s.lastActivity, 102);
       EXPECT_EQ(s.status, SessionStatus::running);
       EXPECT_EQ(s.lastSummary, "Run ls");  // no activity line: the summary
     }},
    {"FirstTypedPromptCreatesTheSession",
     {event("s", 1, 100, typed("Fix the login bug"))},
     [](const Script& r) {
       // With no session start seen, the place is unknown: the project name falls back to
       // "session". The prompt provides the title, and startedAt is the time of this first event.
       // turns stays 0, because a turn is counted when it ends.
       const AgentSession& s = r.session();
       EXPECT_EQ(s.projectName, "session");
       EXPECT_EQ(s.agent, AgentKind::claudeCode);
       EXPECT_EQ(s.status, SessionStatus::running);
       EXPECT_EQ(s.lastSummary, kWorking);
       EXPECT_EQ(s.title, "Fix the login bug");
       EXPECT_EQ(s.lastPrompt, "Fix the login bug");
       EXPECT_EQ(s.startedAt, 100);
       EXPECT_EQ(s.lastActivity, 100);
       EXPECT_EQ(s.turns, 0);
       EXPECT_FALSE(s.titleExplicit.has_value());
     }},
    {"OlderTimestampHigherSequenceKeepsActivityTime",
     {event("s", 1, 200, activity("a")), event("s", 2, 150, activity("b"))},
     [](const Script& r) {
       // The sequence decides whether an event applies and the time only feeds lastActivity, which
       // keeps the later value: of 200 and 150, 200.
       EXPECT_EQ(r.session().lastSummary, "b");
       EXPECT_EQ(r.session().lastActivity, 200);
       EXPECT_EQ(r.session().lastSequence, 2u);
     }},
    {"ResolvedForUnknownSessionCreatesNothing",
     {event("s", 1, 100, resolved("r", PermissionDecision::deny))},
     [](const Script& r) { EXPECT_TRUE(r.state.sessions().empty()); }},
    {"NewSessionStartsWithoutSessionStart",
     {event("s", 1, 100, AgentEvent::Metadata{"/t.jsonl"})},
     [](const Script& r) {
       // Any event that is not about settling a gate can be the first one seen. Metadata says
       // nothing of what the agent is doing, so the new session stays at starting with no summary.
       EXPECT_EQ(r.session().status, SessionStatus::starting);
       EXPECT_EQ(r.session().lastSummary, "");
       EXPECT_EQ(r.session().transcriptPath, "/t.jsonl");
     }},
    {"SessionStartedReplacesPlaceAndIdles",
     {event("s", 1, 100, typed("hi")),
      event("s", 2, 110, started("proj", std::string("/w/proj"), TerminalInfo{"iTerm.app", std::nullopt, std::nullopt, std::nullopt})),
      event("s", 3, 120, started("proj2"))},
     [](const Script& r) {
       // The third event describes the place afresh without a folder or terminal, so the values
       // from the second must go. Keeping them would pair the new project with the old folder.
       const AgentSession& s = r.session();
       EXPECT_EQ(s.projectName, "proj2");
       EXPECT_FALSE(s.cwd.has_value());       // replaced even when absent
       EXPECT_FALSE(s.terminal.has_value());
       EXPECT_EQ(s.status, SessionStatus::idle);
       EXPECT_EQ(s.startedAt, 100);           // kept from the first event
     }},
    {"SessionStartedKeepsAWaitingState",
     {event("s", 1, 100, AgentEvent::QuestionAsked{"Continue?"}), event("s", 2, 110, started("p"))},
     [](const Script& r) { EXPECT_EQ(r.session().status, SessionStatus::waitingQuestion); }},
    {"LongPromptTitleCutsAtLateSpace",
     // 45 characters, a space, then 24 more: 70 in all.
     {event("s", 1, 100, typed(std::string(45, 'a') + " " + std::string(24, 'b')))},
     [](const Script& r) { EXPECT_EQ(r.session().title, std::string(45, 'a').append("\u2026")); }},
    {"LongPromptTitleIgnoresEarlySpace",
     {event("s", 1, 100, typed(std::string(20, 'a') + " " + std::string(49, 'b')))},
     [](const Script& r) {
       // A cut falls after 60 characters: 20, the space and 39 more. Backing up to the space at 20
       // would throw away too much, so the word is split. In the case above, the space after 45
       // characters is late enough and the title ends there.
       EXPECT_EQ(r.session().title, std::string(20, 'a') + " " + std::string(39, 'b') + "\u2026");
     }},
    {"PromptTitleDropsTrailingSeparators",
     {event("s", 1, 100, typed(std::string(40, 'a') + ", \u2014 " + std::string(40, 'b')))},
     [](const Script& r) { EXPECT_EQ(r.session().title, std::string(40, 'a').append("\u2026")); }},
    {"PromptTitleOfOnlySeparatorsKeepsThem",
     {event("s", 1, 100, typed(std::string(70, '-')))},
     [](const Script& r) { EXPECT_EQ(r.session().title, std::string(60, '-').append("\u2026")); }},
    {"ExistingTitleIsKept",
     {event("s", 1, 100, AgentEvent::TitleChanged{"Named"}), event("s", 2, 110, typed("another prompt"))},
     [](const Script& r) {
       // An explicit title outranks one taken from a prompt. The prompt is still recorded as
       // lastPrompt.
       EXPECT_EQ(r.session().title, "Named");
       EXPECT_EQ(r.session().titleExplicit, true);
       EXPECT_EQ(r.session().lastPrompt, "another prompt");
     }},
    {"MarkdownResponseBecomesOneLine",
     {event("s", 1, 100, typed("go")),
      event("s", 2, 110,
            turnEnded("## Summary\n\n- first item\n- second item\n```swift\nlet x = 1\n```\n| a | b |\n---"))},
     [](const Script& r) {
       // The heading loses its marks and each bullet becomes a middle dot. The fenced code, the
       // table row and the rule are left out, so nothing of "let x = 1" shows.
       const AgentSession& s = r.session();
       EXPECT_EQ(s.lastResponse, "Summary \u00B7 first item \u00B7 second item");
       EXPECT_EQ(s.turns, 1);
       EXPECT_EQ(s.status, SessionStatus::idle);
       EXPECT_EQ(s.lastSummary, kWorking);  // kept
     }},
    {"EmptyResponseKeepsTheLastOne",
     {event("s", 1, 100, turnEnded("Done.")), event("s", 2, 110, turnEnded("   \n")),
      event("s", 3, 120, turnEnded())},
     [](const Script& r) {
       // All three turns count, but a blank or missing response has nothing to show and so does
       // not wipe "Done.".
       EXPECT_EQ(r.session().lastResponse, "Done.");
       EXPECT_EQ(r.session().turns, 3);
     }},
    {"NewPromptClearsResponse",
     {event("s", 1, 100, turnEnded("Done.")), event("s", 2, 110, typed("next"))},
     [](const Script& r) { EXPECT_FALSE(r.session().lastResponse.has_value()); }},
    {"RequestsQueueAndPromoteInOrder",
     {event("s", 1, 100, requested(request("r1", "One"))), event("s", 2, 101, requested(request("r2", "Two"))),
      event("s", 3, 102, requested(request("r3", "Three"))),
      event("s", 4, 103, resolved("r1", PermissionDecision::allowOnce))},
     [](const Script& r) {
       // r1 is shown while r2 and r3 queue behind it. Settling r1 moves r2 up and leaves r3
       // waiting, so the summary is that of r2 with one more after it, and the session still needs
       // attention.
       const AgentSession& s = r.session();
       ASSERT_TRUE(s.pendingPermission.has_value());
       EXPECT_EQ(s.pendingPermission->id, "r2");
       ASSERT_TRUE(s.queuedPermissions.has_value());
       EXPECT_EQ(s.queuedPermissions->size(), 1u);
       EXPECT_EQ(s.status, SessionStatus::needsAttention);
       EXPECT_EQ(s.lastSummary, "Two \u00B7 1 more after this");
     }},
    {"QueueEmptiesToAbsent",
     {event("s", 1, 100, requested(request("r1", "One"))), event("s", 2, 101, requested(request("r2", "Two"))),
      event("s", 3, 102, resolved("r1", PermissionDecision::allowOnce)),
      event("s", 4, 103, resolved("r2", PermissionDecision::deny))},
     [](const Script& r) {
       const AgentSession& s = r.session();
       EXPECT_FALSE(s.pendingPermission.has_value());
       // The emptied queue becomes absent, not an empty list. Other tests in this file tell
       // whether anything is queued by has_value().
       EXPECT_FALSE(s.queuedPermissions.has_value());
       EXPECT_EQ(s.status, SessionStatus::running);
       // The last answer was a denial, so the line is the general one. After an allowed request it
       // shows that request's activity line, or its summary if it has none.
       EXPECT_EQ(s.lastSummary, kWorking);
     }},
    {"SettlingAQueuedRequestRemovesIt",
     {event("s", 1, 100, requested(request("r1", "One"))), event("s", 2, 101, requested(request("r2", "Two"))),
      event("s", 3, 102, resolved("r2", PermissionDecision::deny)),
      event("s", 4, 103, resolved("nowhere", PermissionDecision::deny))},
     [](const Script& r) {
       // r2 is taken out of the queue without being shown, and the count behind r1 goes from the
       // summary with it. The answer for "nowhere" matches no request and leaves the shown one in
       // place.
       const AgentSession& s = r.session();
       EXPECT_EQ(s.pendingPermission->id, "r1");
       EXPECT_FALSE(s.queuedPermissions.has_value());
       EXPECT_EQ(s.lastSummary, "One");
       EXPECT_EQ(s.status, SessionStatus::needsAttention);
     }},
    {"RepeatedRequestReplacesShownAndSkipsQueued",
     {event("s", 1, 100, requested(request("r1", "One"))), event("s", 2, 101, requested(request("r2", "Two"))),
      event("s", 3, 102, requested(request("r1", "One again"))),
      event("s", 4, 103, requested(request("r2", "Two again")))},
     [](const Script& r) {
       // The two repeats are treated differently. The shown r1 is replaced, so its new text
       // appears at once; the queued r2 keeps its first text and its place, and no second copy
       // joins the queue.
       const AgentSession& s = r.session();
       EXPECT_EQ(s.pendingPermission->summary, "One again");
       ASSERT_EQ(s.queuedPermissions->size(), 1u);
       EXPECT_EQ(s.queuedPermissions->front().summary, "Two");
       EXPECT_EQ(s.lastSummary, "One again \u00B7 1 more after this");
     }},
    {"AllowedRequestShowsItsActivity",
     {event("s", 1, 100, requested(request("r1", "Run tests", std::string("Running tests")))),
      event("s", 2, 101, resolved("r1", PermissionDecision::alwaysAllow))},
     [](const Script& r) {
       // This request carries an activity line of its own, "Running tests", which is preferred
       // over its summary "Run tests".
       EXPECT_EQ(r.session().lastSummary, "Running tests");
       EXPECT_EQ(r.session().status, SessionStatus::running);
     }},
    {"AllowedQuestionRequestShowsWorking",
     {event("s", 1, 100, requested(threeQuestions("q"))),
      event("s", 2, 101, resolved("q", PermissionDecision::allowOnce))},
     [](const Script& r) { EXPECT_EQ(r.session().lastSummary, kWorking); }},
    {"QuestionRequestWaitingLineCountsQuestions",
     {event("s", 1, 100, requested(threeQuestions("q")))},
     [](const Script& r) { EXPECT_EQ(r.session().lastSummary, "Waiting for your answer \u00B7 3 questions"); }},
    {"DeferredWritesReceiptOfTheStepQuestion",
     {event("s", 1, 100, requested(threeQuestions("q"))),
      event("s", 2, 105, resolved("q", PermissionDecision::deferred), 1)},
     [](const Script& r) {
       // The step is counted from zero, so 1 gives the second question and its header. The receipt
       // is stamped with the time of the answer, 105, not that of the request. A step past the
       // end, as in the next case, falls back to the first question.
       const AgentSession& s = r.session();
       ASSERT_TRUE(s.questionReceipt.has_value());
       EXPECT_EQ(*s.questionReceipt,
                 (QuestionReceipt{"Second?", std::string("Two"), QuestionReceipt::Reason::ignored, 105}));
       EXPECT_EQ(s.lastSummary, kHandedBack);
       EXPECT_EQ(s.status, SessionStatus::running);
     }},
    {"DeferredStepOutOfRangeUsesFirstQuestion",
     {event("s", 1, 100, requested(threeQuestions("q"))),
      event("s", 2, 105, resolved("q", PermissionDecision::deferred), 7)},
     [](const Script& r) { EXPECT_EQ(r.session().questionReceipt->question, "First?"); }},
    {"DeferredPlainRequestWritesNoReceipt",
     {event("s", 1, 100, requested(request("r", "Run ls"))),
      event("s", 2, 105, resolved("r", PermissionDecision::deferred))},
     [](const Script& r) {
       // Receipts are about questions. A plain request that is handed back changes the summary
       // line and leaves no receipt.
       EXPECT_FALSE(r.session().questionReceipt.has_value());
       EXPECT_EQ(r.session().lastSummary, kHandedBack);
     }},
    {"SettledWhileQuestionWaitsReturnsToQuestion",
     {event("s", 1, 100, AgentEvent::QuestionAsked{"Proceed?"}), event("s", 2, 101, requested(request("r", "Run"))),
      event("s", 3, 102, resolved("r", PermissionDecision::deny))},
     [](const Script& r) {
       // A question the agent asked and a permission request are held separately. Settling the
       // request leaves the question open, so the session goes back to waiting for it and not to
       // running.
       EXPECT_EQ(r.session().status, SessionStatus::waitingQuestion);
       EXPECT_EQ(r.session().pendingQuestion, "Proceed?");
     }},
    {"NewRequestClearsReceipt",
     {event("s", 1, 100, requested(threeQuestions("q"))),
      event("s", 2, 101, resolved("q", PermissionDecision::deferred)),
      event("s", 3, 102, requested(request("r", "Run")))},
     [](const Script& r) { EXPECT_FALSE(r.session().questionReceipt.has_value()); }},
    {"SessionEndedWithQuestionWritesExitReceipt",
     {event("s", 1, 100, requested(threeQuestions("q"))), event("s", 2, 101, requested(request("r", "Run"))),
      event("s", 3, 102, taskStarted("c1", std::string("t1"))), event("s", 4, 110, AgentEvent::SessionEnded{})},
     [](const Script& r) {
       // The question request is shown and a plain one waits behind it when the session ends. The
       // receipt comes from the shown one, with its first question since no step was given, and is
       // stamped 110, the time of the end. Requests, queue and background tasks are then cleared.
       const AgentSession& s = r.session();
       ASSERT_TRUE(s.questionReceipt.has_value());
       EXPECT_EQ(s.questionReceipt->reason, QuestionReceipt::Reason::agentExited);
       EXPECT_EQ(s.questionReceipt->question, "First?");
       EXPECT_EQ(s.questionReceipt->at, 110);
       EXPECT_EQ(s.status, SessionStatus::done);
       EXPECT_FALSE(s.pendingPermission.has_value());
       EXPECT_FALSE(s.queuedPermissions.has_value());
       EXPECT_FALSE(s.backgroundTasks.has_value());
     }},
    {"SessionEndedWithoutRequestWritesNoReceipt",
     {event("s", 1, 100, AgentEvent::QuestionAsked{"Go?"}), event("s", 2, 110, AgentEvent::SessionEnded{})},
     [](const Script& r) {
       // QuestionAsked is an open question without a permission request, so the end clears it and
       // writes no receipt.
       EXPECT_FALSE(r.session().questionReceipt.has_value());
       EXPECT_FALSE(r.session().pendingQuestion.has_value());
       EXPECT_EQ(r.session().status, SessionStatus::done);
     }},
    {"TurnEndWithBackgroundTasksStaysRunning",
     {event("s", 1, 100, typed("go")), event("s", 2, 101, taskStarted("c1", std::string("t1"))),
      event("s", 3, 102, taskStarted("c2", std::nullopt)), event("s", 4, 103, taskStarted("c1", std::string("x"))),
      event("s", 5, 104, turnEnded("ok"))},
     [](const Script& r) {
       // The turn ends while c1 and c2 are still at work, so the session stays running and says
       // what it waits for. The third task event repeats the call id c1 and is ignored, even
       // though its task id differs.
       const AgentSession& s = r.session();
       EXPECT_EQ(s.backgroundTasks->size(), 2u);  // the repeated call id was not added
       EXPECT_EQ(s.status, SessionStatus::running);
       EXPECT_EQ(s.lastSummary, "Waiting on 2 background tasks");
     }},
    {"TypedPromptDropsBackgroundTasks",
     {event("s", 1, 101, taskStarted("c1", std::string("t1"))), event("s", 2, 102, taskStarted("c2", std::nullopt)),
      event("s", 3, 104, turnEnded()), event("s", 4, 105, typed("next"))},
     [](const Script& r) { EXPECT_FALSE(r.session().backgroundTasks.has_value()); }},
    {"TaskStoppedRemovesByTaskIdOnly",
     {event("s", 1, 101, taskStarted("c1", std::string("t1"))), event("s", 2, 102, taskStarted("c2", std::nullopt)),
      event("s", 3, 103, AgentEvent::BackgroundTaskStopped{"t1"}),
      event("s", 4, 104, AgentEvent::BackgroundTaskStopped{"c2"})},
     [](const Script& r) {
       // "t1" matches the task id of the first task. "c2" is only a call id; that task has no task
       // id, so a stop naming it matches nothing and it stays.
       ASSERT_TRUE(r.session().backgroundTasks.has_value());
       EXPECT_EQ(r.session().backgroundTasks->size(), 1u);
       EXPECT_EQ(r.session().backgroundTasks->front().callID, "c2");
     }},
    {"TaskNotificationDropsTheNamedTask",
     {event("s", 1, 101, taskStarted("c1", std::string("t1"))), event("s", 2, 102, typed("keep me")),
      event("s", 3, 103, taskStarted("c1", std::string("t1"))),
      event("s", 4, 104,
            typed("<task-notification><task-id>t1</task-id><status>completed</status></task-notification>"))},
     [](const Script& r) {
       // The typed prompt at 102 drops the task, so it is started again at 103. The notification
       // then arrives in the form of a prompt, but it is not the person's: it removes t1 and sets
       // the summary, and lastPrompt keeps the person's words.
       const AgentSession& s = r.session();
       EXPECT_FALSE(s.backgroundTasks.has_value());
       EXPECT_EQ(s.lastSummary, "Background task finished");
       EXPECT_EQ(s.lastPrompt, "keep me");
       EXPECT_EQ(s.status, SessionStatus::running);
     }},
    {"InjectedPromptOnlySaysWorking",
     {event("s", 1, 100, typed("real words")), event("s", 2, 101, turnEnded("answer")),
      event("s", 3, 102, typed("<system-reminder>note</system-reminder>"))},
     [](const Script& r) {
       // A prompt of nothing but injected text sets the session working and nothing more. A real
       // prompt would have replaced lastPrompt and cleared the response.
       EXPECT_EQ(r.session().lastPrompt, "real words");
       EXPECT_EQ(r.session().lastResponse, "answer");
       EXPECT_EQ(r.session().lastSummary, kWorking);
       EXPECT_EQ(r.session().status, SessionStatus::running);
     }},
    {"JumpTargetMergeKeepsKnownFields",
     {event("s", 1, 100, jump(42, std::string("/dev/ttys003"))),
      event("s", 2, 101, jump(std::nullopt, std::nullopt, std::string("%3")))},
     [](const Script& r) {
       // The second event knows only the tmux pane. Its absent fields must not erase the process
       // id and terminal, which are needed to find older sessions in the same terminal.
       const JumpTarget& t = *r.session().jumpTarget;
       EXPECT_EQ(t.agentPID, 42);
       EXPECT_EQ(t.tty, "/dev/ttys003");
       EXPECT_EQ(t.tmuxPane, "%3");
     }},
    {"StatusChangeCannotHideAPendingRequest",
     {event("s", 1, 100, requested(request("r", "Run"))),
      event("s", 2, 101, AgentEvent::StatusChanged{SessionStatus::idle})},
     [](const Script& r) { EXPECT_EQ(r.session().status, SessionStatus::needsAttention); }},
    {"StatusChangeWithoutRequest",
     {event("s", 1, 100, activity("x")), event("s", 2, 101, AgentEvent::StatusChanged{SessionStatus::error})},
     [](const Script& r) { EXPECT_EQ(r.session().status, SessionStatus::error); }},
    {"ActivityWhilePendingKeepsWaitingLine",
     {event("s", 1, 100, requested(request("r", "Run"))), event("s", 2, 101, activity("Reading files")),
      event("s", 3, 102, typed("hello"))},
     [](const Script& r) {
       // Neither the activity nor the typed prompt may hide a request that still waits: the status
       // and the line go on showing it until it is settled.
       EXPECT_EQ(r.session().status, SessionStatus::needsAttention);
       EXPECT_EQ(r.session().lastSummary, "Run");
     }},
    {"QuestionAskedAndAnswered",
     {event("s", 1, 100, AgentEvent::QuestionAsked{"Which file?"}),
      event("s", 2, 101, AgentEvent::QuestionAnswered{""})},
     [](const Script& r) {
       // With no request pending, clearing the question puts the session back to running.
       EXPECT_FALSE(r.session().pendingQuestion.has_value());
       EXPECT_EQ(r.session().status, SessionStatus::running);
       EXPECT_EQ(r.session().lastSummary, "Which file?");
     }},
    {"QuestionAnsweredWithPendingRequestNeedsAttention",
     {event("s", 1, 100, AgentEvent::QuestionAsked{"Which file?"}),
      event("s", 2, 101, requested(request("r", "Run"))), event("s", 3, 102, AgentEvent::QuestionAnswered{"a"})},
     [](const Script& r) { EXPECT_EQ(r.session().status, SessionStatus::needsAttention); }},
    {"SupersedeOlderSessionInSameTerminal",
     {event("old", 1, 100, jump(7, std::string("/dev/ttys001"))),
      event("old", 2, 101, requested(request("r", "Run"))),
      event("old", 3, 102, AgentEvent::QuestionAsked{"Q?"}),
      event("new", 1, 200, jump(7, std::string("/dev/ttys001"))),
      event("new", 2, 201, activity("again"))},
     [](const Script& r) {
       // Index 3 is the first event of "new", which has the same process and terminal as "old" at
       // a later time. "old" becomes done and loses its request and question, but keeps its
       // lastActivity of 102, so being superseded does not make it look recent.
       EXPECT_EQ(r.results[3], Ids{"old"});
       EXPECT_EQ(r.results[4], Ids{});  // a done sibling is not returned again
       const AgentSession& old = r.session("old");
       EXPECT_EQ(old.status, SessionStatus::done);
       EXPECT_FALSE(old.pendingPermission.has_value());
       EXPECT_FALSE(old.pendingQuestion.has_value());
       EXPECT_EQ(old.lastActivity, 102);
     }},
    {"SupersedeSparesNewerSiblingsAndOtherTerminals",
     {event("late", 1, 300, jump(7, std::string("/dev/ttys001"))),
      event("other", 1, 100, jump(7, std::string("/dev/ttys002"))),
      event("early", 1, 200, jump(7, std::string("/dev/ttys001")))},
     [](const Script& r) {
       // "early" arrives last but carries the earlier time, 200, so "late" at 300 is not
       // superseded by it. "other" shares the process id and not the terminal, so it is spared
       // too.
       EXPECT_EQ(r.results[2], Ids{});
       EXPECT_EQ(r.session("late").status, SessionStatus::starting);
       EXPECT_EQ(r.session("other").status, SessionStatus::starting);
     }},
    {"SupersedeReturnsSeveralInOrderAndNeedsPidAndTty",
     {event("b", 1, 100, jump(7, std::string("/dev/ttys001"))), event("a", 1, 100, jump(7, std::string("/dev/ttys001"))),
      event("x", 1, 100, jump(7, std::nullopt)), event("c", 1, 150, jump(7, std::string("/dev/ttys001")))},
     [](const Script& r) {
       EXPECT_EQ(r.results[1], Ids{"b"});  // equal times count as not later
       EXPECT_EQ(r.results[2], Ids{});     // no tty: nothing to compare
       EXPECT_EQ(r.results[3], Ids{"a"});  // "b" is already done
     }},
    {"SupersededSessionThatComesBackIsSupersededAgain",
     {event("old", 1, 100, jump(7, std::string("/dev/ttys001"))),
      event("new", 1, 200, jump(7, std::string("/dev/ttys001"))), event("old", 2, 300, activity("back")),
      event("newest", 1, 400, jump(7, std::string("/dev/ttys001")))},
     [](const Script& r) {
       // "old" comes back with a plain activity event. Its terminal is remembered from the first
       // event, so at 300 it supersedes "new" at 200. At 400 "newest" finds only "old" still open,
       // because "new" is already done.
       EXPECT_EQ(r.results[1], Ids{"old"});
       EXPECT_EQ(r.results[2], Ids{"new"});  // back, and the newer one now
       EXPECT_EQ(r.results[3], Ids{"old"});
     }},
    {"ASessionThatMovedTerminalLeavesTheOldOne",
     {event("a", 1, 100, jump(7, std::string("/dev/ttys001"))), event("a", 2, 110, jump(7, std::string("/dev/ttys002"))),
      event("b", 1, 200, jump(7, std::string("/dev/ttys001"))), event("c", 1, 300, jump(7, std::string("/dev/ttys002")))},
     [](const Script& r) {
       // After its move "a" counts for ttys002 alone. "b" opens in the terminal it left and
       // supersedes nobody; "c" opens in the one it moved to and supersedes it. A stale entry
       // under the old terminal would have ended "a" one event too soon.
       EXPECT_EQ(r.results[2], Ids{});
       EXPECT_EQ(r.results[3], Ids{"a"});
       EXPECT_EQ(r.session("b").status, SessionStatus::starting);
     }},
    {"ARequestWaitsOnceAndMayWaitAgainAfterItsTurn",
     {event("s", 1, 100, requested(request("r1", "One"))), event("s", 2, 101, requested(request("r2", "Two"))),
      event("s", 3, 102, requested(request("r3", "Three"))), event("s", 4, 103, requested(request("r2", "Two again"))),
      event("s", 5, 104, resolved("r1", PermissionDecision::allowOnce)),
      event("s", 6, 105, requested(request("r4", "Four"))),
      event("s", 7, 106, resolved("r2", PermissionDecision::allowOnce)),
      event("s", 8, 107, requested(request("r2", "Two, later")))},
     [](const Script& r) {
       // Shown and queued, step by step: r1 with r2 and r3 behind it, the repeated r2 being
       // skipped; then r2 with r3; r4 joins; then r3 with r4. By now r2 has been settled, so
       // asking for it again is a new request that goes to the end of the queue.
       const AgentSession& s = r.session();
       ASSERT_TRUE(s.pendingPermission.has_value());
       EXPECT_EQ(s.pendingPermission->id, "r3");
       ASSERT_TRUE(s.queuedPermissions.has_value());
       std::vector<std::string> queued;
       for (const PermissionRequest& q : *s.queuedPermissions) queued.push_back(q.summary);
       EXPECT_EQ(queued, (std::vector<std::string>{"Four", "Two, later"}));
       EXPECT_EQ(s.lastSummary, "Three \u00B7 2 more after this");
     }},
};

// The case name becomes part of the test's name, so each has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Scripts, SessionApply, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A question waits; then what the agent and the bridge send, each at its
// time. Claude Code, ended by a person while its hook waits, ends the hook
// first (the bridge hands the gate back with `hookGone`) and sends its
// session's end 0.1 to 1.6 s later; killed, it sends none and the host app
// ends the session when its liveness check fails, however long after. Both
// read as an exit, like an end that comes while the gate is still held,
// whatever the stamps (a stalled host app stamps the hand-back when it runs
// again). Near misses: the agent's work, a new prompt in between, a gate
// handed back by its timer or by the person.
struct ExitAfterHookGoneCase {
  // The names are used as test names, under the same limits as in the table above.
  const char* name;
  std::vector<std::pair<Date, AgentEvent::Kind>> after;  // after the question, asked at 100
  std::optional<QuestionReceipt::Reason> reads;            // none: no receipt
  // Left at 0 in the cases without a receipt, where it is not compared.
  Date at = 0;                                              // the receipt's time
};

void PrintTo(const ExitAfterHookGoneCase& c, std::ostream* os) { *os << c.name; }

class SessionExitAfterHookGone : public ::testing::TestWithParam<ExitAfterHookGoneCase> {};

// The true at the end says that the hook itself went away. Without it the event is an ordinary
// hand-back by the timer or the person, with the same deferred decision, so this flag alone
// separates the two.
AgentEvent::Kind hookWent(const std::string& id) { return AgentEvent::PermissionResolved{id, PermissionDecision::deferred, true}; }
AgentEvent::Kind ended() { return AgentEvent::SessionEnded{}; }

TEST_P(SessionExitAfterHookGone, WhatTheReceiptReads) {
  const ExitAfterHookGoneCase& c = GetParam();
  SessionState state;
  std::uint64_t sequence = 1;
  // The sequence rises with every event, whatever the stamps do. If it followed the times, an end
  // stamped before the hand-back would be dropped as stale and the case would test nothing.
  state.apply(event("s", sequence++, 100, requested(threeQuestions("q"))));
  // Once the question is handed back, this request moves up and is still pending when the session
  // ends in many of the cases. The receipt must go on being about the question.
  state.apply(event("s", sequence++, 100.5, requested(request("r", "Run ls"))));  // waits behind it
  for (const auto& [at, kind] : c.after) state.apply(event("s", sequence++, at, kind));
  const AgentSession& s = state.sessions().at("s");
  if (!c.reads) {
    EXPECT_FALSE(s.questionReceipt.has_value());
    return;
  }
  // Stops here if there is no receipt, since the lines below read from it.
  ASSERT_TRUE(s.questionReceipt.has_value());
  EXPECT_EQ(s.questionReceipt->reason, *c.reads);
  // The title the person sees is derived from the reason, so a wrong reason would tell them the
  // wrong story.
  EXPECT_EQ(s.questionReceipt->title(), *c.reads == QuestionReceipt::Reason::agentExited
                                            ? "Exited before you answered"
                                            : "Asked in its terminal instead");
  EXPECT_EQ(s.questionReceipt->question, "First?");
  // The time follows the reason. An exit restamps the receipt with the end, 120.1 in the second
  // case, while an ignored one keeps the time of the hand-back, 120, however much later the
  // session ends.
  EXPECT_EQ(s.questionReceipt->at, c.at);
}

constexpr auto kExited = QuestionReceipt::Reason::agentExited;
constexpr auto kIgnored = QuestionReceipt::Reason::ignored;

// The first group of cases must read as an exit, up to the one that ends a minute after. From
// ActivityInBetween on, something shows that the agent went on or that the hook did not go by
// itself, so the receipt keeps its first reason. In the last two the receipt is already gone when
// the end comes, and the end must not write it again.
INSTANTIATE_TEST_SUITE_P(
    Scripts, SessionExitAfterHookGone,
    ::testing::Values(
        ExitAfterHookGoneCase{"EndWhileTheGateIsHeld", {{110, ended()}}, kExited, 110},
        ExitAfterHookGoneCase{"EndATenthAfterTheHookWent", {{120, hookWent("q")}, {120.1, ended()}}, kExited, 120.1},
        ExitAfterHookGoneCase{"EndTheLongestTheAgentTakesAfter", {{120, hookWent("q")}, {121.6, ended()}}, kExited, 121.6},
        ExitAfterHookGoneCase{"EndFiveSecondsAfter", {{120, hookWent("q")}, {125, ended()}}, kExited, 125},
        // Both hooks end; the one behind the question goes second.
        ExitAfterHookGoneCase{"EndAfterEveryHookWent",
                              {{120, hookWent("q")}, {120.01, hookWent("r")}, {120.8, ended()}}, kExited, 120.8},
        // The end's hook program stamped its payload before the bridge saw
        // the other hook go; seconds before when the host app was stalled.
        ExitAfterHookGoneCase{"EndStampedBeforeTheHandBack", {{120, hookWent("q")}, {119.9, ended()}}, kExited, 119.9},
        ExitAfterHookGoneCase{"EndStampedTwoSecondsBefore", {{120, hookWent("q")}, {118, ended()}}, kExited, 118},
        ExitAfterHookGoneCase{"EndStampedSevenSecondsBefore", {{120, hookWent("q")}, {112.5, ended()}}, kExited, 112.5},
        // The bridge puts the end's terminal first; the end's own details
        // are no work of the agent.
        ExitAfterHookGoneCase{"EndWithItsTerminalAndTranscript",
                              {{120, hookWent("q")},
                               {120.5, AgentEvent::JumpTargetUpdated{JumpTarget{
                                           .terminalApp = "Terminal", .tty = "/dev/pts/3", .agentPID = 4242}}},
                               {120.5, AgentEvent::Metadata{"/tmp/t.jsonl"}},
                               {120.5, ended()}},
                              kExited, 120.5},
        // Killed: the host app's liveness check ends the session.
        ExitAfterHookGoneCase{"EndSixSecondsAfter", {{120, hookWent("q")}, {126, ended()}}, kExited, 126},
        ExitAfterHookGoneCase{"EndAMinuteAfter", {{120, hookWent("q")}, {180, ended()}}, kExited, 180},
        ExitAfterHookGoneCase{"ActivityInBetween",
                              {{120, hookWent("q")}, {120.4, activity("Asked: SQLite")}, {121.9, ended()}}, kIgnored, 120},
        ExitAfterHookGoneCase{"TurnEndedInBetween",
                              {{120, hookWent("q")}, {121, AgentEvent::TurnEnded{"SQLite it is."}}, {180, ended()}},
                              kIgnored, 120},
        ExitAfterHookGoneCase{"NewPromptInBetween",
                              {{120, hookWent("q")}, {120.5, typed("never mind, use SQLite")}, {121, ended()}},
                              kIgnored, 120},
        // The tool the person allowed in the terminal started and stopped
        // background work.
        ExitAfterHookGoneCase{"BackgroundTaskStartedInBetween",
                              {{120, hookWent("q")},
                               {120.5, AgentEvent::BackgroundTaskStarted{BackgroundTask{"toolu_1", "bg1", 120.5}}},
                               {121, ended()}},
                              kIgnored, 120},
        ExitAfterHookGoneCase{"BackgroundTaskStoppedInBetween",
                              {{120, hookWent("q")}, {120.5, AgentEvent::BackgroundTaskStopped{"bg0"}}, {121, ended()}},
                              kIgnored, 120},
        ExitAfterHookGoneCase{"HandedBackByItsTimer",
                              {{400, resolved("q", PermissionDecision::deferred)}, {400.5, ended()}}, kIgnored, 400},
        // The person chose to answer in the terminal, the agent then exited.
        ExitAfterHookGoneCase{"HandedBackByThePerson",
                              {{120, resolved("q", PermissionDecision::deferred)}, {120.5, ended()}}, kIgnored, 120},
        // A later receipt written by the timer is not one whose hook went.
        ExitAfterHookGoneCase{"TimerReceiptAfterAHookGoneOne",
                              {{120, hookWent("q")}, {120.5, resolved("r", PermissionDecision::allowOnce)},
                               {121, requested(threeQuestions("q2"))},
                               {400, resolved("q2", PermissionDecision::deferred)}, {400.5, ended()}},
                              kIgnored, 400},
        ExitAfterHookGoneCase{"NewRequestInBetween",
                              {{120, hookWent("q")}, {120.5, requested(request("r2", "Run make"))}, {121, ended()}},
                              std::nullopt},
        ExitAfterHookGoneCase{"ReceiptDismissedInBetween",
                              {{120, hookWent("q")}, {120.5, AgentEvent::QuestionReceiptDismissed{}}, {121, ended()}},
                              std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The mark is kept per session: another session's prompt in between does not
// clear it, and its own prompt clears only its own.
TEST(SessionExitAfterHookGoneState, TheMarkBelongsToItsSessionAlone) {
  SessionState state;
  state.apply(event("a", 1, 100, requested(threeQuestions("q"))));
  // The request id is the same in both sessions on purpose: a mark kept by request id alone would
  // mix them up.
  state.apply(event("b", 1, 100, requested(threeQuestions("q"))));
  state.apply(event("a", 2, 120, hookWent("q")));
  state.apply(event("b", 2, 120, hookWent("q")));
  // Clears the mark of "b" between the two hand-backs and the two ends. Both then end at the same
  // time, so the prompt is the one thing that separates the results.
  state.apply(event("b", 3, 120.2, typed("go on")));
  state.apply(event("a", 3, 120.5, ended()));
  state.apply(event("b", 4, 120.5, ended()));
  EXPECT_EQ(state.sessions().at("a").questionReceipt->reason, kExited);
  EXPECT_EQ(state.sessions().at("b").questionReceipt->reason, kIgnored);
}

// The person answered the question in the agent's terminal (the agent ends
// the waiting hook then too), the agent went on with its work and ended its
// turn, and the person quit a moment later: the question was answered, so
// the receipt must not read "Exited before you answered". The agent's own
// work and its turn's end, which an agent that exits while a question waits
// never sends, clear the mark as a typed prompt does.
TEST(SessionExitAfterHookGoneState, TheAgentWentOnAndEndedItsTurnBeforeTheEnd) {
  // The first pass leaves out the turn's end, to show that the activity alone clears the mark. The
  // loop variable hides the helper of the same name, which is why the event is built from
  // AgentEvent::TurnEnded here.
  for (const bool turnEnded : {false, true}) {
    SessionState state;
    std::uint64_t sequence = 1;
    state.apply(event("s", sequence++, 100, requested(threeQuestions("q"))));
    state.apply(event("s", sequence++, 120, hookWent("q")));
    state.apply(event("s", sequence++, 120.4, AgentEvent::Activity{"Edited main.cpp"}));
    if (turnEnded) state.apply(event("s", sequence++, 121, AgentEvent::TurnEnded{"Done: SQLite it is."}));
    // The end comes three seconds or less after the agent's last event, a gap that reads as an
    // exit when nothing happens in between.
    state.apply(event("s", sequence++, 123, ended()));
    const AgentSession& s = state.sessions().at("s");
    ASSERT_TRUE(s.questionReceipt.has_value());
    EXPECT_EQ(s.questionReceipt->reason, kIgnored) << (turnEnded ? "turn ended" : "activity only");
  }
}

// The order the events come in counts, not their stamps: an end stamped a
// minute before the hand-back (a clock set back, a host app stopped in a
// debugger) still follows it, and a hand-back stamped long before the end
// (the host app's liveness check) is still followed by it.
TEST(SessionExitAfterHookGoneState, TheOrderCountsNotTheStamps) {
  // The first pair ends 60 seconds before the hand-back by its stamp, the second 3600 seconds
  // after it. Any window of time around the hand-back would get at least one of them wrong.
  for (const auto& [handBack, end] : std::vector<std::pair<Date, Date>>{{3700, 3640}, {3700, 7300}}) {
    SessionState state;
    state.apply(event("s", 1, 100, requested(threeQuestions("q"))));
    state.apply(event("s", 2, handBack, hookWent("q")));
    state.apply(event("s", 3, end, ended()));
    const AgentSession& s = state.sessions().at("s");
    ASSERT_TRUE(s.questionReceipt.has_value());
    EXPECT_EQ(s.questionReceipt->reason, kExited) << end;
    // The receipt takes the end's own stamp, even 3640, which is earlier than the hand-back it
    // follows.
    EXPECT_EQ(s.questionReceipt->at, end);
  }
}

TEST(SessionApplyInvariants, LastActivityAndSequenceNeverMoveBack) {
  SessionState state;
  std::uint64_t sequence = 1;
  // The times go back twice, to 40 and to 10, and 60 comes a second time. With the request one
  // second after each activity, the latest time should read 51, 51, 61, 61, 61, 71.
  const std::vector<Date> times = {50, 40, 60, 10, 60, 70};
  Date latest = 0;
  for (Date t : times) {
    state.apply(event("s", sequence++, t, activity("x")));
    // Sent with sequence 1 each time, which is behind from the second round on: it has to apply
    // without lowering lastSequence. The id takes the current counter (r2, r3 and so on), so each
    // round adds another request and the session keeps needing attention.
    state.apply(event("s", 1, t + 1, requested(request(std::string("r").append(std::to_string(sequence)), "R"))));
    latest = std::max(latest, t + 1);
    const AgentSession& s = state.sessions().at("s");
    EXPECT_EQ(s.lastActivity, latest);
    // The counter has already moved past the sequence used for the activity, hence the minus one.
    EXPECT_EQ(s.lastSequence, sequence - 1);
    EXPECT_EQ(s.status, SessionStatus::needsAttention);
    EXPECT_EQ(s.id, "s");
    EXPECT_EQ(s.agent, AgentKind::claudeCode);
  }
}

// A state read back from disk answers events as one built from them would:
// its sessions supersede by terminal, its queues (even one holding an id
// twice) keep each waiting request once, and a pruned session leaves nothing
// behind for a later one of the same id.
TEST(SessionApplyInvariants, ARestoredStateBehavesLikeABuiltOne) {
  // A queue that applying events would not produce, as a repeated id is skipped there. It can
  // still be read from a file, so the state must cope with it.
  AgentSession twice = storedSession("q", SessionStatus::needsAttention, 100);
  twice.pendingPermission = request("p", "Shown");
  twice.queuedPermissions.emplace();
  twice.queuedPermissions->push_back(request("d", "Doubled"));
  twice.queuedPermissions->push_back(request("d", "Doubled"));
  // A finished session with a request left in its queue. It is there to be pruned, so that the end
  // of the test can check whether its waiting id is forgotten as well.
  AgentSession finished = storedSession("z", SessionStatus::done, 10);
  finished.queuedPermissions.emplace();
  finished.queuedPermissions->push_back(request("x", "Left over"));
  SessionState state = stateOf({withJump(storedSession("a", SessionStatus::running, 100), 7, "/dev/ttys001"),
                                withJump(storedSession("b", SessionStatus::running, 100), 7, "/dev/ttys001"), twice,
                                finished});

  // The event says nothing about a terminal, so "a" is found only if the stored terminals were
  // taken in when the state was built. Both sessions stand at 100, and the event moves "b" to 200.
  EXPECT_EQ(state.apply(event("b", 6, 200, activity("on"))), Ids{"a"});

  state.apply(event("q", 6, 201, resolved("d", PermissionDecision::deny)));
  // One copy must wait after this. If "d" were still remembered as waiting after its entry was
  // removed, the request would be skipped and the queue would be absent; if one old copy had
  // stayed and this one were added, there would be two.
  state.apply(event("q", 7, 202, requested(request("d", "Doubled"))));
  ASSERT_TRUE(state.sessions().at("q").queuedPermissions.has_value());
  EXPECT_EQ(state.sessions().at("q").queuedPermissions->size(), 1u);

  // Done sessions last active before 1000 - 60 = 940 go: "z" at 10 and "a" at 100. "b" is older
  // than that too, but it is running.
  EXPECT_EQ(state.prune(1000, 60), 2u);  // "z", and "a" now that it is superseded
  state.apply(event("z", 1, 1000, requested(request("p", "Shown"))));
  // The pruned "z" had "x" in its queue. A leftover note of that would make this request look like
  // a repeat and drop it, so the new text at the front shows that the note is gone.
  state.apply(event("z", 2, 1001, requested(request("x", "Asked anew"))));
  ASSERT_TRUE(state.sessions().at("z").queuedPermissions.has_value());
  EXPECT_EQ(state.sessions().at("z").queuedPermissions->front().summary, "Asked anew");
}

// One text and the single line it should become. The limit counts characters as a reader sees
// them, and the ellipsis added after a cut comes on top of it: "abcdef" at 3 gives three letters
// and the ellipsis.
struct LineCase {
  const char* name;
  std::string text;
  std::size_t limit;
  std::string expected;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class DisplayLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(DisplayLine, OneLine) {
  // Marks are judged line by line and the lines are then joined with single spaces, which is why
  // the expected texts hold no line breaks.
  EXPECT_EQ(SessionState::displayLine(GetParam().text, GetParam().limit), GetParam().expected);
}

// A limit of 200 is longer than any text here, so only the two cut cases test cutting. In one, an
// "e" and its combining accent count as one character, so four of them are cut to two. Six hashes
// at most make a heading, and only with a space after them. A rule needs three marks: "===" goes,
// "--" and "==" stay. When nothing is left outside a code fence, the code itself is shown, as an
// empty line would say less.
INSTANTIATE_TEST_SUITE_P(
    Texts, DisplayLine,
    ::testing::Values(
        LineCase{"Plain", "  hello   world \n", 200, "hello world"},
        LineCase{"Cut", "abcdef", 3, "abc\u2026"},
        LineCase{"CutCountsCharacters", "e\u0301e\u0301e\u0301e\u0301", 2, "e\u0301e\u0301\u2026"},
        LineCase{"HeadingMarks", "# Title\n### Sub", 200, "Title Sub"},
        LineCase{"SevenHashesStay", "####### x", 200, "####### x"},
        LineCase{"HashWithoutSpaceStays", "#tag", 200, "#tag"},
        LineCase{"Bullets", "* one\n+ two\n- three", 200, "\u00B7 one \u00B7 two \u00B7 three"},
        LineCase{"OnlyCodeFallsBackToWholeText", "```\ncode\n```", 200, "code"},
        LineCase{"UnclosedFenceDropsTheRest", "before\n```\nhidden", 200, "before"},
        LineCase{"TableAndRules", "| a |\n===\n--\nkept", 200, "-- kept"},
        LineCase{"ShortDashesStayAndLoneDashIsABullet", "-\n==", 200, "\u00B7 =="},
        LineCase{"CrLfLines", "a\r\nb", 200, "a b"},
        LineCase{"Empty", "", 200, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaitingLine, CountsRequestsBehind) {
  const PermissionRequest plain = request("r", "Run ls");
  EXPECT_EQ(SessionState::waitingLine(plain, 0), "Run ls");
  // A negative count is treated like none, so no "-1 more" can appear.
  EXPECT_EQ(SessionState::waitingLine(plain, -1), "Run ls");
  EXPECT_EQ(SessionState::waitingLine(plain, 2), "Run ls \u00B7 2 more after this");
  // For questions the line does not quote the text; a single question is not counted, while three
  // in one request read "3 questions".
  const PermissionRequest question = questionRequest("q", {prompt("Which?")});
  EXPECT_EQ(SessionState::waitingLine(question, 0), "Waiting for your answer");

  // The key is the English format itself: %@ stands for the request's line and %lld for the count.
  // Both have to stay in the translation for the values to be filled in.
  Localized::setTable("es", {{"%@ \u00B7 %lld more after this", "%@ \u00B7 %lld m\u00E1s"}});
  EXPECT_EQ(SessionState::waitingLine(plain, 3), "Run ls \u00B7 3 m\u00E1s");
  // The table is shared, so it has to be cleared or later tests would read Spanish lines. The
  // check above is an EXPECT, which lets the test run on to this line even if it fails.
  Localized::clearTable();
}

TEST(SessionStateJson, RoundTripAndRequiredKey) {
  SessionState state;
  // The id has a slash in it because session ids are used as keys in the JSON and must come back
  // unchanged. The half second checks that times survive as well.
  state.apply(event("a/b", 1, 1700000000.5, started("p", std::string("/w"))));
  state.apply(event("a/b", 2, 1700000001, requested(request("r", "Run"))));
  state.apply(event("c", 1, 1700000002, typed("hello")));
  const JsonValue json = state.toJson();
  EXPECT_EQ(SessionState::fromJson(json), state);
  // The argument lists ids to leave out, so "a/b" is the one that remains.
  EXPECT_EQ(state.toJson({"c"})["sessions"].size(), 1u);
  // The "sessions" key is required and must hold an object, so a missing key and a list are both
  // errors. An unknown key beside it is ignored, as the last check shows, and an empty object
  // gives an empty state.
  EXPECT_THROW(SessionState::fromJson(JsonValue::object()), DecodingError);
  EXPECT_THROW(SessionState::fromJson(JsonValue::parse(R"({"sessions":[]})")), DecodingError);
  EXPECT_EQ(SessionState::fromJson(JsonValue::parse(R"({"sessions":{},"extra":1})")), SessionState());
}

}  // namespace
}  // namespace vantrel
