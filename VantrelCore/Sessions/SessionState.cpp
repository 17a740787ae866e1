// Applying agent events to sessions, and the one-line texts they write.
#include "VantrelCore/Sessions/SessionState.hpp"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "VantrelCore/Platform/JsonRecord.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Regex.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Agents/SubmittedPrompt.hpp"
#include "VantrelCore/Desk/Records/DeskSecretCheck.hpp"
#include "VantrelCore/Sessions/SessionCardText.hpp"

namespace vantrel {

namespace {

constexpr std::string_view kEllipsis = "\u2026";

std::string oneLine(std::string_view text, std::size_t limit) {
  std::string line = Text::collapsedWhitespace(text);
  if (Text::characterCount(line) > limit) {
    line = Text::characterPrefix(line, limit);
    line += kEllipsis;
  }
  return line;
}

bool isRule(std::string_view line) {
  if (line.size() < 3) return false;
  return std::all_of(line.begin(), line.end(), [](char c) { return c == '-' || c == '='; });
}

// A title from the person's first prompt: cut at a word when the cut keeps
// at least half the limit, without trailing separators, then "…".
std::string promptTitle(std::string_view text, std::size_t limit) {
  const std::string line = Text::collapsedWhitespace(text);
  std::vector<std::string> characters = Text::characters(line);
  if (characters.size() <= limit) return line;
  characters.resize(limit);
  const std::vector<std::string> uncut = characters;

  for (std::size_t i = characters.size(); i > 0; --i) {
    if (characters[i - 1] == " ") {
      if (i - 1 >= limit / 2) characters.resize(i - 1);
      break;
    }
  }
  auto isSeparator = [](const std::string& c) {
    return c == " " || c == "," || c == ";" || c == ":" || c == "-" || c == "\u2013" || c == "\u2014";
  };
  while (!characters.empty() && isSeparator(characters.back())) characters.pop_back();
  if (characters.empty()) characters = uncut;
  std::string out = Text::join(characters, "");
  out += kEllipsis;
  return out;
}

// The summary after the shown request was settled with nothing behind it.
std::string lineAfter(const PermissionRequest& request, PermissionDecision decision) {
  switch (decision) {
    case PermissionDecision::deny: return std::string(SessionState::workingLine);
    case PermissionDecision::deferred: return std::string(SessionCardText::handedBack);
    case PermissionDecision::allowOnce:
    case PermissionDecision::alwaysAllow: break;
  }
  if (request.question) return std::string(SessionState::workingLine);
  return request.activity ? *request.activity : request.summary;
}

// An update never erases a field that is already known.
JumpTarget merge(const std::optional<JumpTarget>& existing, const JumpTarget& incoming) {
  if (!existing) return incoming;
  JumpTarget out = *existing;
  if (incoming.terminalApp) out.terminalApp = incoming.terminalApp;
  if (incoming.tty) out.tty = incoming.tty;
  if (incoming.tmuxPane) out.tmuxPane = incoming.tmuxPane;
  if (incoming.bundleID) out.bundleID = incoming.bundleID;
  if (incoming.agentPID) out.agentPID = incoming.agentPID;
  return out;
}

// A receipt of the question the request asks at the event's step, if any.
std::optional<QuestionReceipt> receipt(const PermissionRequest& request, const AgentEvent& event,
                                       QuestionReceipt::Reason reason) {
  const std::optional<QuestionPrompt> question = request.questionAt(event.questionStep);
  if (!question) return std::nullopt;
  return QuestionReceipt{question->question, question->header, reason, event.timestamp};
}

void runningUnlessAttention(AgentSession& s) {
  if (!SessionStatuses::wantsAttention(s.status)) s.status = SessionStatus::running;
}

using QueuedIDs = std::unordered_map<std::string, std::size_t>;

// The requests behind the shown one, with the count of each id in them kept
// in step, so that asking whether an id waits is no scan.
class Queue {
 public:
  Queue(AgentSession& s, QueuedIDs& ids) : s_(s), ids_(ids) {}

  bool contains(const std::string& id) const { return ids_.find(id) != ids_.end(); }

  void push(const PermissionRequest& request) {
    if (!s_.queuedPermissions) s_.queuedPermissions.emplace();
    s_.queuedPermissions->push_back(request);
    ++ids_[request.id];
  }

  // The first queued request becomes the shown one.
  void promoteFirst() {
    if (!s_.queuedPermissions || s_.queuedPermissions->empty()) {
      s_.queuedPermissions.reset();
      return;
    }
    forget(s_.queuedPermissions->front().id);
    s_.pendingPermission = std::move(s_.queuedPermissions->front());
    s_.queuedPermissions->erase(s_.queuedPermissions->begin());
    if (s_.queuedPermissions->empty()) s_.queuedPermissions.reset();
  }

  // The first queued request with `id`, if any, leaves the queue.
  void remove(const std::string& id) {
    if (!s_.queuedPermissions) return;
    auto& queue = *s_.queuedPermissions;
    if (contains(id)) {
      queue.erase(std::find_if(queue.begin(), queue.end(), [&](const PermissionRequest& r) { return r.id == id; }));
      forget(id);
    }
    if (queue.empty()) s_.queuedPermissions.reset();
  }

  void clear() {
    s_.queuedPermissions.reset();
    ids_.clear();
  }

  std::int64_t size() const {
    return s_.queuedPermissions ? static_cast<std::int64_t>(s_.queuedPermissions->size()) : 0;
  }

 private:
  void forget(const std::string& id) {
    auto it = ids_.find(id);
    if (it != ids_.end() && --it->second == 0) ids_.erase(it);
  }

  AgentSession& s_;
  QueuedIDs& ids_;
};

void dropBackgroundTasks(AgentSession& s, const std::function<bool(const BackgroundTask&)>& drop) {
  if (!s.backgroundTasks) return;
  auto& tasks = *s.backgroundTasks;
  tasks.erase(std::remove_if(tasks.begin(), tasks.end(), drop), tasks.end());
  if (tasks.empty()) s.backgroundTasks.reset();
}

bool plainLess(const std::string& a, const std::string& b) { return Text::plainCompare(a, b) < 0; }

}  // namespace

std::string SessionState::displayLine(std::string_view text, std::size_t limit) {
  std::vector<std::string> kept;
  bool fenced = false;
  for (const std::string& raw : Text::splitLines(text)) {
    const std::string line = Text::trimSpacesAndTabs(raw);
    if (Text::startsWith(line, "```")) {
      fenced = !fenced;
      continue;
    }
    if (fenced) continue;
    if (Text::startsWith(line, "|")) continue;
    if (isRule(line)) continue;
    kept.push_back(line);
  }
  std::string joined = Text::trimWhitespaceAndNewlines(Text::join(kept, " "));
  if (joined.empty()) joined = std::string(text);

  static const Regex heading("(^|\\s)#{1,6}\\s+");
  static const Regex bullet("(^|\\s)[-*+]\\s+");
  joined = heading.replacingAll(joined, "$1");
  joined = bullet.replacingAll(joined, "$1\u00B7 ");
  joined = Text::replaceAll(joined, "```", "");
  return oneLine(joined, limit);
}

std::string SessionState::waitingLine(const PermissionRequest& card, std::int64_t behind) {
  const std::string line = card.waitingLine().value_or(card.summary);
  if (behind < 1) return line;
  return Localized::format("%@ \u00B7 %lld more after this", {line, static_cast<long long>(behind)});
}

// One event on one session: a step per kind of event.
namespace {

struct Step {
  AgentSession& s;
  Queue queue;
  std::optional<Date>& hookGone;  // see SessionState::hookGone_
  const AgentEvent& event;
};

// The agent went on after a question's hook went (a prompt, a tool's work,
// its turn's end): the person answered in its terminal, so a later end is an
// end of its own. An agent that exits while its question waits sends none of
// these between the hook's end and its session's.
void wentOn(Step& step) { step.hookGone.reset(); }

void on(Step& step, const AgentEvent::SessionStarted& kind) {
  AgentSession& s = step.s;
  s.projectName = kind.project;
  s.cwd = kind.cwd;
  s.terminal = kind.terminal;
  if (!SessionStatuses::wantsAttention(s.status)) s.status = SessionStatus::idle;
  if (!s.startedAt) s.startedAt = step.event.timestamp;
}

void on(Step& step, const AgentEvent::PromptSubmitted& kind) {
  AgentSession& s = step.s;
  const SubmittedPrompt prompt = SubmittedPrompt::classify(kind.prompt);
  if (const auto* typed = std::get_if<SubmittedPrompt::Typed>(&prompt.value)) {
    s.lastPrompt = SessionState::displayLine(typed->text, 200);
    s.lastResponse.reset();
    if (!s.title) {
      s.title = promptTitle(typed->text, 60);
      // The cut can part a credential from what marks it as one (a link's
      // "@"), so the prompt is judged whole and the verdict kept with the
      // title for those who show it, both ways: a stored title without one
      // was stored before verdicts were kept.
      s.titleFromSecret = DeskSecretCheck::looksSecret(typed->text);
    }
    s.lastSummary = std::string(SessionState::workingLine);
    s.backgroundTasks.reset();
  } else if (const auto* note = std::get_if<SubmittedPrompt::TaskNotification>(&prompt.value)) {
    s.lastSummary = SubmittedPrompt::activity(note->outcome);
    if (const auto named = SubmittedPrompt::notifiedTask(kind.prompt)) {
      dropBackgroundTasks(s, [&](const BackgroundTask& t) { return t.isNamed(named->taskID, named->callID); });
    }
  } else {
    s.lastSummary = std::string(SessionState::workingLine);
  }
  wentOn(step);
  runningUnlessAttention(s);
}

void on(Step& step, const AgentEvent::TitleChanged& kind) {
  step.s.title = kind.title;
  step.s.titleExplicit = true;
  step.s.titleFromSecret.reset();
}

void on(Step& step, const AgentEvent::Metadata& kind) { step.s.transcriptPath = kind.transcriptPath; }

void on(Step& step, const AgentEvent::Activity& kind) {
  wentOn(step);
  step.s.lastSummary = kind.summary;
  runningUnlessAttention(step.s);
}

void on(Step& step, const AgentEvent::StatusChanged& kind) { step.s.status = kind.status; }

void on(Step& step, const AgentEvent::TurnEnded& kind) {
  AgentSession& s = step.s;
  wentOn(step);
  s.turns += 1;
  if (kind.assistantMessage) {
    std::string line = SessionState::displayLine(*kind.assistantMessage, 200);
    if (!line.empty()) s.lastResponse = std::move(line);
  }
  if (s.backgroundTasks && !s.backgroundTasks->empty()) {
    s.status = SessionStatus::running;
    s.lastSummary = BackgroundTask::waitingLine(static_cast<long long>(s.backgroundTasks->size()));
  } else {
    s.status = SessionStatus::idle;
  }
}

// The shown request is replaced by a request of its own id; any other waits
// behind it, once.
void on(Step& step, const AgentEvent::PermissionRequested& kind) {
  AgentSession& s = step.s;
  const PermissionRequest& request = kind.request;
  if (!s.pendingPermission || s.pendingPermission->id == request.id) {
    s.pendingPermission = request;
  } else if (!step.queue.contains(request.id)) {
    step.queue.push(request);
  }
  s.questionReceipt.reset();
}

void on(Step& step, const AgentEvent::PermissionResolved& resolved) {
  AgentSession& s = step.s;
  if (!s.pendingPermission || s.pendingPermission->id != resolved.requestID) {
    step.queue.remove(resolved.requestID);
    return;
  }
  if (resolved.decision == PermissionDecision::deferred) {
    if (auto r = receipt(*s.pendingPermission, step.event, QuestionReceipt::Reason::ignored)) {
      s.questionReceipt = r;
      step.hookGone = resolved.hookGone ? std::optional<Date>(r->at) : std::nullopt;
    }
  }
  PermissionRequest settled = std::move(*s.pendingPermission);
  s.pendingPermission.reset();
  if (step.queue.size() > 0) {
    step.queue.promoteFirst();  // status and summary follow in the common tail
  } else {
    step.queue.clear();
    s.lastSummary = lineAfter(settled, resolved.decision);
    s.status = s.pendingQuestion ? SessionStatus::waitingQuestion : SessionStatus::running;
  }
}

void on(Step& step, const AgentEvent::QuestionAsked& kind) {
  step.s.pendingQuestion = kind.prompt;
  step.s.status = SessionStatus::waitingQuestion;
  step.s.lastSummary = kind.prompt;
}

void on(Step& step, const AgentEvent::QuestionAnswered&) {
  step.s.pendingQuestion.reset();
  step.s.status = step.s.pendingPermission ? SessionStatus::needsAttention : SessionStatus::running;
}

void on(Step& step, const AgentEvent::JumpTargetUpdated& kind) {
  step.s.jumpTarget = merge(step.s.jumpTarget, kind.target);
}

// An agent ended while its question waited: either the end comes first (the
// bridge hands the gate back after it) or the question's hook went first and
// nothing of the agent's came between. Claude Code, quit by a person while a
// hook waits, ends the hook and sends its end 0.1 to 1.6 s later; killed
// (SIGKILL, a crash), it sends none, its orphaned hook hangs up at once, and
// the host's liveness check ends the session however long after. The stamps
// cannot tell these apart from an end long after the person answered in the
// terminal: a hand-back is stamped when the bridge runs, which in a stalled
// host app is seconds after the agent's own end. What tells them apart is an
// answer's sequel, the agent's work or turn's end, which clears the mark.
// (A plain request queued behind the question may still be held then.)
void on(Step& step, const AgentEvent::SessionEnded&) {
  AgentSession& s = step.s;
  std::optional<QuestionReceipt> exited;
  if (s.pendingPermission) exited = receipt(*s.pendingPermission, step.event, QuestionReceipt::Reason::agentExited);
  if (exited) {
    s.questionReceipt = exited;
  } else if (step.hookGone && s.questionReceipt && s.questionReceipt->reason == QuestionReceipt::Reason::ignored &&
             s.questionReceipt->at == *step.hookGone) {
    s.questionReceipt->reason = QuestionReceipt::Reason::agentExited;
    s.questionReceipt->at = step.event.timestamp;
  }
  step.hookGone.reset();
  s.pendingPermission.reset();
  step.queue.clear();
  s.pendingQuestion.reset();
  s.backgroundTasks.reset();
  s.status = SessionStatus::done;
}

void on(Step& step, const AgentEvent::BackgroundTaskStarted& kind) {
  AgentSession& s = step.s;
  wentOn(step);
  const bool known = s.backgroundTasks &&
                     std::any_of(s.backgroundTasks->begin(), s.backgroundTasks->end(),
                                 [&](const BackgroundTask& t) { return t.callID == kind.task.callID; });
  if (known) return;
  if (!s.backgroundTasks) s.backgroundTasks.emplace();
  s.backgroundTasks->push_back(kind.task);
}

void on(Step& step, const AgentEvent::BackgroundTaskStopped& kind) {
  wentOn(step);
  dropBackgroundTasks(step.s, [&](const BackgroundTask& t) { return t.taskID && *t.taskID == kind.taskID; });
}

void on(Step& step, const AgentEvent::QuestionReceiptDismissed&) { step.s.questionReceipt.reset(); }

// After every event: a waiting request always shows, with its waiting line.
void showWaitingRequest(Step& step) {
  AgentSession& s = step.s;
  if (!s.pendingPermission) step.queue.promoteFirst();
  if (!s.pendingPermission) return;
  s.status = SessionStatus::needsAttention;
  s.lastSummary = SessionState::waitingLine(*s.pendingPermission, step.queue.size());
}

}  // namespace

void SessionState::mutate(AgentSession& s, QueuedIDs& queued, std::optional<Date>& hookGone,
                          const AgentEvent& event) {
  s.lastActivity = std::max(s.lastActivity, event.timestamp);
  Step step{s, Queue(s, queued), hookGone, event};
  std::visit([&](const auto& kind) { on(step, kind); }, event.kind);
  showWaitingRequest(step);
}

SessionState::SessionState(Sessions sessions) : sessions_(std::move(sessions)) {
  for (const auto& [id, s] : sessions_) {
    regroup(id, std::nullopt, groupOf(s));
    if (!s.queuedPermissions) continue;
    QueuedIDs& ids = queued_[id];
    for (const PermissionRequest& r : *s.queuedPermissions) ++ids[r.id];
    if (ids.empty()) queued_.erase(id);
  }
}

std::optional<SessionState::Terminal> SessionState::terminalOf(const AgentSession& s) {
  if (!s.jumpTarget || !s.jumpTarget->agentPID || !s.jumpTarget->tty) return std::nullopt;
  return Terminal{*s.jumpTarget->agentPID, *s.jumpTarget->tty};
}

std::size_t SessionState::TerminalHash::operator()(const Terminal& t) const {
  return std::hash<std::string>()(t.tty) ^ (std::hash<std::int32_t>()(t.agentPID) * 0x9E3779B97F4A7C15ull);
}

std::optional<SessionState::Terminal> SessionState::groupOf(const AgentSession& s) {
  if (s.status == SessionStatus::done) return std::nullopt;
  return terminalOf(s);
}

void SessionState::regroup(const std::string& id, const std::optional<Terminal>& from,
                           const std::optional<Terminal>& to) {
  if (from == to) return;
  if (from) {
    auto group = byTerminal_.find(*from);
    if (group != byTerminal_.end()) {
      group->second.erase(id);
      if (group->second.empty()) byTerminal_.erase(group);
    }
  }
  if (to) byTerminal_[*to].insert(id);
}

std::vector<std::string> SessionState::change(const std::string& id, AgentSession& s, const AgentEvent& event) {
  const auto group = groupOf(s);
  // Most events leave the queue alone: its ids are looked up, not made.
  const auto indexed = queued_.find(id);
  QueuedIDs fresh;
  QueuedIDs& queued = indexed != queued_.end() ? indexed->second : fresh;
  const auto marked = hookGone_.find(id);
  std::optional<Date> hookGone;
  if (marked != hookGone_.end()) hookGone = marked->second;
  auto reindex = [&] {
    if (indexed != queued_.end() && queued.empty()) queued_.erase(indexed);
    if (indexed == queued_.end() && !fresh.empty()) queued_.emplace(id, std::move(fresh));
    regroup(id, group, groupOf(s));
    if (hookGone) {
      hookGone_.insert_or_assign(id, *hookGone);
    } else if (marked != hookGone_.end()) {
      hookGone_.erase(marked);
    }
  };
  try {
    mutate(s, queued, hookGone, event);
  } catch (...) {
    reindex();
    throw;
  }
  reindex();
  return supersedeTerminalSiblings(id, s);
}

// The other sessions of the same agent process and terminal that are not
// done and not newer end: the agent runs one session there at a time.
std::vector<std::string> SessionState::supersedeTerminalSiblings(const std::string& id, const AgentSession& s) {
  const auto terminal = terminalOf(s);
  if (!terminal) return {};
  auto group = byTerminal_.find(*terminal);
  if (group == byTerminal_.end()) return {};

  std::vector<std::string> superseded;
  for (const std::string& otherID : group->second) {
    if (otherID == id) continue;
    AgentSession& other = sessions_.at(otherID);
    if (other.lastActivity > s.lastActivity) continue;
    other.pendingPermission.reset();
    other.queuedPermissions.reset();
    other.pendingQuestion.reset();
    other.status = SessionStatus::done;
    queued_.erase(otherID);
    superseded.push_back(otherID);
  }
  for (const std::string& otherID : superseded) group->second.erase(otherID);
  if (group->second.empty()) byTerminal_.erase(group);
  std::sort(superseded.begin(), superseded.end(), plainLess);
  return superseded;
}

std::vector<std::string> SessionState::apply(const AgentEvent& event) {
  auto found = sessions_.find(event.sessionID);
  if (found != sessions_.end()) {
    AgentSession& s = found->second;
    if (event.sequence <= s.lastSequence && !AgentEvent::namesAGate(event.kind)) return {};
    s.lastSequence = std::max(s.lastSequence, event.sequence);
    return change(found->first, s, event);
  }
  if (std::holds_alternative<AgentEvent::PermissionResolved>(event.kind)) return {};

  AgentSession s;
  s.id = event.sessionID;
  s.agent = event.agent;
  s.projectName = std::string(unknownProject);
  s.status = SessionStatus::starting;
  s.startedAt = event.timestamp;
  s.lastActivity = event.timestamp;
  s.lastSequence = event.sequence;
  s.turns = 0;
  QueuedIDs queued;
  std::optional<Date> hookGone;  // a new session holds no receipt yet
  mutate(s, queued, hookGone, event);
  auto [added, inserted] = sessions_.emplace(event.sessionID, std::move(s));
  if (!queued.empty()) queued_.emplace(added->first, std::move(queued));
  regroup(added->first, std::nullopt, groupOf(added->second));
  return supersedeTerminalSiblings(added->first, added->second);
}

JsonValue SessionState::toJson() const { return toJson({}); }

namespace {

// What the file holds: the sessions by id.
struct StoredSessions {
  SessionState::Sessions sessions;
};
constexpr auto storedSessionsFields = Json::fields(Json::required("sessions", &StoredSessions::sessions));

}  // namespace

JsonValue SessionState::toJson(const std::set<std::string>& excluding) const {
  StoredSessions stored;
  for (const auto& [id, session] : sessions_) {
    if (!excluding.count(id)) stored.sessions.emplace(id, session);
  }
  return Json::encode(stored, storedSessionsFields);
}

SessionState SessionState::fromJson(const JsonValue& value) {
  return SessionState(Json::decode(value, storedSessionsFields).sessions);
}

}  // namespace vantrel
