#include "VantrelCore/Agents/AgentEvent.hpp"

#include <type_traits>

namespace vantrel {

namespace AgentKinds {

std::string_view rawValue(AgentKind kind) {
  switch (kind) {
    case AgentKind::claudeCode: return "claude-code";
    case AgentKind::codex: return "codex";
    case AgentKind::cursor: return "cursor";
    case AgentKind::unknown: return "unknown";
  }
  return "unknown";
}

std::optional<AgentKind> fromRawValue(std::string_view raw) {
  for (AgentKind kind : all) {
    if (rawValue(kind) == raw) return kind;
  }
  return std::nullopt;
}

std::string_view displayName(AgentKind kind) {
  switch (kind) {
    case AgentKind::claudeCode: return "Claude Code";
    case AgentKind::codex: return "Codex";
    case AgentKind::cursor: return "Cursor";
    case AgentKind::unknown: return "Agent";
  }
  return "Agent";
}

std::string_view monogram(AgentKind kind) {
  switch (kind) {
    case AgentKind::claudeCode: return "CC";
    case AgentKind::codex: return "Cx";
    case AgentKind::cursor: return "Cu";
    case AgentKind::unknown: return "\u00B7\u00B7";
  }
  return "\u00B7\u00B7";
}

JsonValue toJson(AgentKind kind) { return std::string(rawValue(kind)); }

AgentKind fromJson(const JsonValue& value) {
  const std::string raw = Json::asString(value, "agent");
  if (auto kind = fromRawValue(raw)) return *kind;
  throw DecodingError("Cannot initialize AgentKind from invalid String value " + raw);
}

}  // namespace AgentKinds

namespace {

// The case names in declared order: index i names alternative i of Kind.
constexpr std::array<std::string_view, 16> caseNames = {
    "sessionStarted",     "promptSubmitted",   "titleChanged",          "metadata",
    "activity",           "statusChanged",     "turnEnded",             "permissionRequested",
    "permissionResolved", "questionAsked",     "questionAnswered",      "jumpTargetUpdated",
    "sessionEnded",       "backgroundTaskStarted", "backgroundTaskStopped", "questionReceiptDismissed"};
static_assert(std::variant_size_v<AgentEvent::Kind> == caseNames.size());

const std::vector<std::string_view>& caseNameList() {
  static const std::vector<std::string_view> list(caseNames.begin(), caseNames.end());
  return list;
}

JsonValue payloadOf(const AgentEvent::Kind& kind) {
  JsonValue p = JsonValue::object();
  std::visit(
      [&p](const auto& c) {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, AgentEvent::SessionStarted>) {
          p["project"] = c.project;
          Json::putOpt(p, "cwd", c.cwd);
          if (c.terminal) p["terminal"] = c.terminal->toJson();
        } else if constexpr (std::is_same_v<C, AgentEvent::PromptSubmitted>) {
          p["prompt"] = c.prompt;
        } else if constexpr (std::is_same_v<C, AgentEvent::TitleChanged>) {
          p["title"] = c.title;
        } else if constexpr (std::is_same_v<C, AgentEvent::Metadata>) {
          p["transcriptPath"] = c.transcriptPath;
        } else if constexpr (std::is_same_v<C, AgentEvent::Activity>) {
          p["summary"] = c.summary;
        } else if constexpr (std::is_same_v<C, AgentEvent::StatusChanged>) {
          p["_0"] = SessionStatuses::toJson(c.status);
        } else if constexpr (std::is_same_v<C, AgentEvent::TurnEnded>) {
          Json::putOpt(p, "assistantMessage", c.assistantMessage);
        } else if constexpr (std::is_same_v<C, AgentEvent::PermissionRequested>) {
          p["_0"] = c.request.toJson();
        } else if constexpr (std::is_same_v<C, AgentEvent::PermissionResolved>) {
          p["requestID"] = c.requestID;
          p["decision"] = PermissionDecisions::toJson(c.decision);
        } else if constexpr (std::is_same_v<C, AgentEvent::QuestionAsked>) {
          p["prompt"] = c.prompt;
        } else if constexpr (std::is_same_v<C, AgentEvent::QuestionAnswered>) {
          p["answer"] = c.answer;
        } else if constexpr (std::is_same_v<C, AgentEvent::JumpTargetUpdated>) {
          p["_0"] = c.target.toJson();
        } else if constexpr (std::is_same_v<C, AgentEvent::BackgroundTaskStarted>) {
          p["_0"] = c.task.toJson();
        } else if constexpr (std::is_same_v<C, AgentEvent::BackgroundTaskStopped>) {
          p["taskID"] = c.taskID;
        } else {
          static_assert(std::is_same_v<C, AgentEvent::SessionEnded> ||
                        std::is_same_v<C, AgentEvent::QuestionReceiptDismissed>);
        }
      },
      kind);
  return p;
}

}  // namespace

std::string_view AgentEvent::caseName(const Kind& kind) { return caseNames.at(kind.index()); }

JsonValue AgentEvent::kindToJson(const Kind& kind) { return Json::caseObject(caseName(kind), payloadOf(kind)); }

AgentEvent::Kind AgentEvent::kindFromJson(const JsonValue& value) {
  const Json::CaseRef found = Json::decodeCase(value, caseNameList());
  const JsonValue& p = *found.payload;
  const std::string& name = found.name;
  if (name == "sessionStarted") {
    SessionStarted c;
    c.project = Json::string(p, "project");
    c.cwd = Json::optString(p, "cwd");
    if (const JsonValue* terminal = Json::member(p, "terminal")) c.terminal = TerminalInfo::fromJson(*terminal);
    return c;
  }
  if (name == "promptSubmitted") return PromptSubmitted{Json::string(p, "prompt")};
  if (name == "titleChanged") return TitleChanged{Json::string(p, "title")};
  if (name == "metadata") return Metadata{Json::string(p, "transcriptPath")};
  if (name == "activity") return Activity{Json::string(p, "summary")};
  if (name == "statusChanged") return StatusChanged{SessionStatuses::fromJson(Json::required(p, "_0"))};
  if (name == "turnEnded") return TurnEnded{Json::optString(p, "assistantMessage")};
  if (name == "permissionRequested") return PermissionRequested{PermissionRequest::fromJson(Json::required(p, "_0"))};
  if (name == "permissionResolved") {
    return PermissionResolved{Json::string(p, "requestID"),
                              PermissionDecisions::fromJson(Json::required(p, "decision"))};
  }
  if (name == "questionAsked") return QuestionAsked{Json::string(p, "prompt")};
  if (name == "questionAnswered") return QuestionAnswered{Json::string(p, "answer")};
  if (name == "jumpTargetUpdated") return JumpTargetUpdated{JumpTarget::fromJson(Json::required(p, "_0"))};
  if (name == "sessionEnded") return SessionEnded{};
  if (name == "backgroundTaskStarted") return BackgroundTaskStarted{BackgroundTask::fromJson(Json::required(p, "_0"))};
  if (name == "backgroundTaskStopped") return BackgroundTaskStopped{Json::string(p, "taskID")};
  return QuestionReceiptDismissed{};
}

bool AgentEvent::namesAGate(const Kind& kind) {
  return std::holds_alternative<PermissionRequested>(kind) || std::holds_alternative<PermissionResolved>(kind);
}

bool AgentEvent::endsTheSession(const Kind& kind) { return std::holds_alternative<SessionEnded>(kind); }

JsonValue AgentEvent::toJson() const {
  JsonValue out = JsonValue::object();
  out["sessionID"] = sessionID;
  out["agent"] = AgentKinds::toJson(agent);
  out["sequence"] = sequence;
  out["timestamp"] = DateCoding::toMilliseconds(timestamp);
  out["kind"] = kindToJson(kind);
  Json::putOpt(out, "questionStep", questionStep);
  return out;
}

AgentEvent AgentEvent::fromJson(const JsonValue& value) {
  const JsonValue& object = Json::requireObject(value, "agent event");
  AgentEvent out;
  out.sessionID = Json::string(object, "sessionID");
  out.agent = AgentKinds::fromJson(Json::required(object, "agent"));
  out.sequence = Json::uint64(object, "sequence");
  out.timestamp = DateCoding::milliseconds(object, "timestamp");
  out.kind = kindFromJson(Json::required(object, "kind"));
  out.questionStep = Json::optInt64(object, "questionStep");
  return out;
}

}  // namespace vantrel
