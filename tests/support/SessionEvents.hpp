/*
 * Makes the values that session tests feed to a SessionState, along two paths. On the first, small
 * functions build an event's payload, and event() wraps it with the session, sequence and time
 * that the payload lacks, ready for apply(). A permission request or a question is built first and
 * then carried by requested(). On the second, stored sessions are put together directly and
 * stateOf() turns them into a state with no event applied. The builders share no state, so order
 * and times come from the caller.
 */
#pragma once
// Short builders for agent events, requests and stored sessions in session
// tests.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "VantrelCore/Agents/AgentEvent.hpp"
#include "VantrelCore/Agents/PermissionRequest.hpp"
#include "VantrelCore/Agents/QuestionPrompt.hpp"
#include "VantrelCore/Sessions/SessionState.hpp"

namespace vantrel::testing {

// Nothing is numbered here: a test passes its own sequence and time, as sessionAfter does with 1,
// 2, 3 at now - 20, now - 10, now - 5.
inline AgentEvent event(const std::string& session, std::uint64_t sequence, Date at, AgentEvent::Kind kind,
                        std::optional<std::int64_t> questionStep = std::nullopt,
                        AgentKind agent = AgentKind::claudeCode) {
  AgentEvent e;
  e.sessionID = session;
  e.agent = agent;
  e.sequence = sequence;
  e.timestamp = at;
  e.kind = std::move(kind);
  e.questionStep = questionStep;
  return e;
}

inline PermissionRequest request(const std::string& id, const std::string& summary,
                                 std::optional<std::string> activity = std::nullopt) {
  PermissionRequest r;
  r.id = id;
  r.toolName = "Bash";
  r.summary = summary;
  r.activity = std::move(activity);
  // A fixed time keeps requests alike from run to run; a test that depends on age must set its
  // own.
  r.createdAt = 1000;
  return r;
}

inline QuestionPrompt prompt(const std::string& question, std::optional<std::string> header = std::nullopt) {
  QuestionPrompt p;
  p.question = question;
  p.header = std::move(header);
  p.options = {QuestionOption{"Yes", std::nullopt}, QuestionOption{"No", std::nullopt}};
  return p;
}

inline PermissionRequest questionRequest(const std::string& id, const std::vector<QuestionPrompt>& questions) {
  // The first question doubles as the summary. The fixed text covers an empty list, where front()
  // would be undefined.
  PermissionRequest r = request(id, questions.empty() ? "Claude has a question" : questions.front().question);
  // Replaces the "Bash" that request() puts on everything it builds.
  r.toolName = "AskUserQuestion";
  r.setQuestions(questions);
  return r;
}

inline AgentEvent::Kind started(const std::string& project, std::optional<std::string> cwd = std::nullopt,
                                std::optional<TerminalInfo> terminal = std::nullopt) {
  return AgentEvent::SessionStarted{project, std::move(cwd), std::move(terminal)};
}
inline AgentEvent::Kind typed(const std::string& text) { return AgentEvent::PromptSubmitted{text}; }
inline AgentEvent::Kind activity(const std::string& summary) { return AgentEvent::Activity{summary}; }
inline AgentEvent::Kind turnEnded(std::optional<std::string> message = std::nullopt) {
  return AgentEvent::TurnEnded{std::move(message)};
}
inline AgentEvent::Kind requested(const PermissionRequest& r) { return AgentEvent::PermissionRequested{r}; }
inline AgentEvent::Kind resolved(const std::string& id, PermissionDecision decision) {
  return AgentEvent::PermissionResolved{id, decision};
}
inline AgentEvent::Kind jump(std::optional<std::int32_t> pid, std::optional<std::string> tty,
                             std::optional<std::string> pane = std::nullopt) {
  JumpTarget t;
  t.agentPID = pid;
  t.tty = std::move(tty);
  t.tmuxPane = std::move(pane);
  return AgentEvent::JumpTargetUpdated{t};
}
inline AgentEvent::Kind taskStarted(const std::string& callID, std::optional<std::string> taskID, Date at = 0) {
  return AgentEvent::BackgroundTaskStarted{BackgroundTask{callID, std::move(taskID), at}};
}

// A session as read back from disk: Claude Code, project "p", event 5 seen.
inline AgentSession storedSession(const std::string& id, SessionStatus status, Date lastActivity) {
  AgentSession s;
  s.id = id;
  s.agent = AgentKind::claudeCode;
  s.projectName = std::string("p");  // not `= "p"`: GCC 12 at -O3 misjudges that copy's length
  s.status = status;
  s.lastActivity = lastActivity;
  s.lastSequence = 5;
  return s;
}

// Works on its own copy and replaces the whole jump target, so a pane set earlier is dropped.
inline AgentSession withJump(AgentSession s, std::optional<std::int32_t> pid, std::optional<std::string> tty) {
  // The braces fill fields by position: the pid, second among the arguments, goes last here, so
  // this line depends on JumpTarget's field order.
  s.jumpTarget = JumpTarget{std::nullopt, std::move(tty), std::nullopt, std::nullopt, pid};
  return s;
}

// A state made of `sessions`, each under its own id.
inline SessionState stateOf(const std::vector<AgentSession>& sessions) {
  SessionState::Sessions map;
  for (const AgentSession& s : sessions) map.emplace(s.id, s);
  return SessionState(std::move(map));
}

}  // namespace vantrel::testing
