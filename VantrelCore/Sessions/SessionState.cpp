// Applying agent events to sessions, and the one-line texts they write.
#include "VantrelCore/Sessions/SessionState.hpp"

#include <algorithm>
#include <functional>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Regex.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Agents/SubmittedPrompt.hpp"

namespace vantrel {

namespace {

constexpr std::string_view kHandedBack = "Asking in its terminal instead";
constexpr std::string_view kEllipsis = "\u2026";

// Whitespace collapsed to single spaces.
std::string collapsed(std::string_view text) { return Text::join(Text::splitWhitespace(text), " "); }

std::string oneLine(std::string_view text, std::size_t limit) {
  std::string line = collapsed(text);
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
  const std::string line = collapsed(text);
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
    case PermissionDecision::deferred: return std::string(kHandedBack);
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

void promoteFirstQueued(AgentSession& s) {
  if (!s.queuedPermissions || s.queuedPermissions->empty()) {
    s.queuedPermissions.reset();
    return;
  }
  s.pendingPermission = std::move(s.queuedPermissions->front());
  s.queuedPermissions->erase(s.queuedPermissions->begin());
  if (s.queuedPermissions->empty()) s.queuedPermissions.reset();
}

void settle(AgentSession& s, const AgentEvent& event, const AgentEvent::PermissionResolved& resolved) {
  if (s.pendingPermission && s.pendingPermission->id == resolved.requestID) {
    if (resolved.decision == PermissionDecision::deferred) {
      if (auto r = receipt(*s.pendingPermission, event, QuestionReceipt::Reason::ignored)) s.questionReceipt = r;
    }
    PermissionRequest settled = std::move(*s.pendingPermission);
    s.pendingPermission.reset();
    if (s.queuedPermissions && !s.queuedPermissions->empty()) {
      promoteFirstQueued(s);  // status and summary follow in the common tail
    } else {
      s.queuedPermissions.reset();
      s.lastSummary = lineAfter(settled, resolved.decision);
      s.status = s.pendingQuestion ? SessionStatus::waitingQuestion : SessionStatus::running;
    }
    return;
  }
  if (!s.queuedPermissions) return;
  auto& queue = *s.queuedPermissions;
  auto it = std::find_if(queue.begin(), queue.end(),
                         [&](const PermissionRequest& r) { return r.id == resolved.requestID; });
  if (it != queue.end()) queue.erase(it);
  if (queue.empty()) s.queuedPermissions.reset();
}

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

void SessionState::mutate(AgentSession& s, const AgentEvent& event) {
  s.lastActivity = std::max(s.lastActivity, event.timestamp);

  std::visit(
      [&](const auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<K, AgentEvent::SessionStarted>) {
          s.projectName = kind.project;
          s.cwd = kind.cwd;
          s.terminal = kind.terminal;
          if (!SessionStatuses::wantsAttention(s.status)) s.status = SessionStatus::idle;
          if (!s.startedAt) s.startedAt = event.timestamp;
        } else if constexpr (std::is_same_v<K, AgentEvent::PromptSubmitted>) {
          const SubmittedPrompt prompt = SubmittedPrompt::classify(kind.prompt);
          if (const auto* typed = std::get_if<SubmittedPrompt::Typed>(&prompt.value)) {
            s.lastPrompt = displayLine(typed->text, 200);
            s.lastResponse.reset();
            if (!s.title) s.title = promptTitle(typed->text, 60);
            s.lastSummary = std::string(workingLine);
            s.backgroundTasks.reset();
          } else if (const auto* note = std::get_if<SubmittedPrompt::TaskNotification>(&prompt.value)) {
            s.lastSummary = SubmittedPrompt::activity(note->outcome);
            if (const auto named = SubmittedPrompt::notifiedTask(kind.prompt)) {
              dropBackgroundTasks(s, [&](const BackgroundTask& t) { return t.isNamed(named->taskID, named->callID); });
            }
          } else {
            s.lastSummary = std::string(workingLine);
          }
          runningUnlessAttention(s);
        } else if constexpr (std::is_same_v<K, AgentEvent::TitleChanged>) {
          s.title = kind.title;
          s.titleExplicit = true;
        } else if constexpr (std::is_same_v<K, AgentEvent::Metadata>) {
          s.transcriptPath = kind.transcriptPath;
        } else if constexpr (std::is_same_v<K, AgentEvent::Activity>) {
          s.lastSummary = kind.summary;
          runningUnlessAttention(s);
        } else if constexpr (std::is_same_v<K, AgentEvent::StatusChanged>) {
          s.status = kind.status;
        } else if constexpr (std::is_same_v<K, AgentEvent::TurnEnded>) {
          s.turns += 1;
          if (kind.assistantMessage) {
            std::string line = displayLine(*kind.assistantMessage, 200);
            if (!line.empty()) s.lastResponse = std::move(line);
          }
          if (s.backgroundTasks && !s.backgroundTasks->empty()) {
            s.status = SessionStatus::running;
            s.lastSummary = BackgroundTask::waitingLine(static_cast<long long>(s.backgroundTasks->size()));
          } else {
            s.status = SessionStatus::idle;
          }
        } else if constexpr (std::is_same_v<K, AgentEvent::PermissionRequested>) {
          const PermissionRequest& request = kind.request;
          if (!s.pendingPermission || s.pendingPermission->id == request.id) {
            s.pendingPermission = request;
          } else {
            const bool queued = s.queuedPermissions &&
                                std::any_of(s.queuedPermissions->begin(), s.queuedPermissions->end(),
                                            [&](const PermissionRequest& r) { return r.id == request.id; });
            if (!queued) {
              if (!s.queuedPermissions) s.queuedPermissions.emplace();
              s.queuedPermissions->push_back(request);
            }
          }
          s.questionReceipt.reset();
        } else if constexpr (std::is_same_v<K, AgentEvent::PermissionResolved>) {
          settle(s, event, kind);
        } else if constexpr (std::is_same_v<K, AgentEvent::QuestionAsked>) {
          s.pendingQuestion = kind.prompt;
          s.status = SessionStatus::waitingQuestion;
          s.lastSummary = kind.prompt;
        } else if constexpr (std::is_same_v<K, AgentEvent::QuestionAnswered>) {
          s.pendingQuestion.reset();
          s.status = s.pendingPermission ? SessionStatus::needsAttention : SessionStatus::running;
        } else if constexpr (std::is_same_v<K, AgentEvent::JumpTargetUpdated>) {
          s.jumpTarget = merge(s.jumpTarget, kind.target);
        } else if constexpr (std::is_same_v<K, AgentEvent::SessionEnded>) {
          if (s.pendingPermission) {
            if (auto r = receipt(*s.pendingPermission, event, QuestionReceipt::Reason::agentExited)) {
              s.questionReceipt = r;
            }
          }
          s.pendingPermission.reset();
          s.queuedPermissions.reset();
          s.pendingQuestion.reset();
          s.backgroundTasks.reset();
          s.status = SessionStatus::done;
        } else if constexpr (std::is_same_v<K, AgentEvent::BackgroundTaskStarted>) {
          const bool known = s.backgroundTasks &&
                             std::any_of(s.backgroundTasks->begin(), s.backgroundTasks->end(),
                                         [&](const BackgroundTask& t) { return t.callID == kind.task.callID; });
          if (!known) {
            if (!s.backgroundTasks) s.backgroundTasks.emplace();
            s.backgroundTasks->push_back(kind.task);
          }
        } else if constexpr (std::is_same_v<K, AgentEvent::BackgroundTaskStopped>) {
          dropBackgroundTasks(s, [&](const BackgroundTask& t) { return t.taskID && *t.taskID == kind.taskID; });
        } else if constexpr (std::is_same_v<K, AgentEvent::QuestionReceiptDismissed>) {
          s.questionReceipt.reset();
        }
      },
      event.kind);

  // The common tail: a waiting request always shows, with its waiting line.
  if (!s.pendingPermission) promoteFirstQueued(s);
  if (s.pendingPermission) {
    s.status = SessionStatus::needsAttention;
    const std::int64_t behind = s.queuedPermissions ? static_cast<std::int64_t>(s.queuedPermissions->size()) : 0;
    s.lastSummary = waitingLine(*s.pendingPermission, behind);
  }
}

std::vector<std::string> SessionState::supersedeTerminalSiblings(const std::string& id) {
  auto self = sessions_.find(id);
  if (self == sessions_.end()) return {};
  const AgentSession& s = self->second;
  if (!s.jumpTarget || !s.jumpTarget->agentPID || !s.jumpTarget->tty) return {};
  const std::int32_t pid = *s.jumpTarget->agentPID;
  const std::string tty = *s.jumpTarget->tty;
  const Date activity = s.lastActivity;

  std::vector<std::string> superseded;
  for (auto& [otherID, other] : sessions_) {
    if (otherID == id || other.status == SessionStatus::done) continue;
    if (!other.jumpTarget || other.jumpTarget->agentPID != pid || other.jumpTarget->tty != tty) continue;
    if (other.lastActivity > activity) continue;
    other.pendingPermission.reset();
    other.queuedPermissions.reset();
    other.pendingQuestion.reset();
    other.status = SessionStatus::done;
    superseded.push_back(otherID);
  }
  std::sort(superseded.begin(), superseded.end(), plainLess);
  return superseded;
}

std::vector<std::string> SessionState::apply(const AgentEvent& event) {
  auto found = sessions_.find(event.sessionID);
  if (found != sessions_.end()) {
    AgentSession& s = found->second;
    if (event.sequence <= s.lastSequence && !AgentEvent::namesAGate(event.kind)) return {};
    s.lastSequence = std::max(s.lastSequence, event.sequence);
    mutate(s, event);
    return supersedeTerminalSiblings(event.sessionID);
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
  mutate(s, event);
  sessions_.emplace(event.sessionID, std::move(s));
  return supersedeTerminalSiblings(event.sessionID);
}

JsonValue SessionState::toJson() const { return toJson({}); }

JsonValue SessionState::toJson(const std::set<std::string>& excluding) const {
  JsonValue sessions = JsonValue::object();
  for (const auto& [id, session] : sessions_) {
    if (excluding.count(id)) continue;
    sessions[id] = session.toJson();
  }
  JsonValue out = JsonValue::object();
  out["sessions"] = std::move(sessions);
  return out;
}

SessionState SessionState::fromJson(const JsonValue& value) {
  const JsonValue& object = Json::requireObject(value, "SessionState");
  const JsonValue& sessions = Json::requireObject(Json::required(object, "sessions"), "sessions");
  Sessions out;
  for (const auto& [id, session] : sessions.items()) out.emplace(id, AgentSession::fromJson(session));
  return SessionState(std::move(out));
}

}  // namespace vantrel
