/*
 * Turns agent kinds and agent events into JSON and back, and answers small questions about an
 * event's kind. Two constant tables drive the event coding: one maps the payload structs to case
 * names and labelled fields, the other lists the event's own fields and embeds the first for
 * "kind". Because encoding and decoding read the same table, a field added there takes effect in
 * both directions at once. The kind can also be coded alone, through the same case table, so its
 * form is the same inside an event and outside one.
 */
#include "VantrelCore/Agents/AgentEvent.hpp"

#include "VantrelCore/Platform/JsonRecord.hpp"

namespace vantrel {

namespace AgentKinds {

// These texts are the written form that fromRawValue compares against, so they must stay distinct,
// and changing one makes data written earlier unreadable. The return after the switch covers a
// value that matches no enumerator.
std::string_view rawValue(AgentKind kind) {
  switch (kind) {
    case AgentKind::claudeCode: return "claude-code";
    case AgentKind::codex: return "codex";
    case AgentKind::cursor: return "cursor";
    case AgentKind::unknown: return "unknown";
  }
  return "unknown";
}

// Searches `all` and compares through rawValue, so there is no second list of texts to maintain,
// but a kind left out of `all` would never be found. "codex" gives AgentKind::codex and "Codex"
// gives nothing; the text "unknown" is a match of its own, not the result for unmatched text.
std::optional<AgentKind> fromRawValue(std::string_view raw) {
  for (AgentKind kind : all) {
    if (rawValue(kind) == raw) return kind;
  }
  return std::nullopt;
}

// Wording for people, with no way back: "Claude Code" is not accepted by fromRawValue, which
// expects "claude-code".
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

JsonValue toJson(AgentKind kind) { return Json::encodeValue(kind, coder); }

AgentKind fromJson(const JsonValue& value) { return Json::decodeValue<AgentKind>(value, "agent", coder); }

}  // namespace AgentKinds

namespace {

using E = AgentEvent;

// The sixteen kinds in declared order; "_0" holds an unlabelled payload.
constexpr auto kinds = Json::cases<E::Kind>(
    Json::caseOf<E::SessionStarted>("sessionStarted", Json::required("project", &E::SessionStarted::project),
                                    Json::optional("cwd", &E::SessionStarted::cwd),
                                    Json::optional("terminal", &E::SessionStarted::terminal)),
    Json::caseOf<E::PromptSubmitted>("promptSubmitted", Json::required("prompt", &E::PromptSubmitted::prompt)),
    Json::caseOf<E::TitleChanged>("titleChanged", Json::required("title", &E::TitleChanged::title)),
    Json::caseOf<E::Metadata>("metadata", Json::required("transcriptPath", &E::Metadata::transcriptPath)),
    Json::caseOf<E::Activity>("activity", Json::required("summary", &E::Activity::summary)),
    Json::caseOf<E::StatusChanged>("statusChanged", Json::required("_0", &E::StatusChanged::status, SessionStatuses::coder)),
    Json::caseOf<E::TurnEnded>("turnEnded", Json::optional("assistantMessage", &E::TurnEnded::assistantMessage)),
    Json::caseOf<E::PermissionRequested>("permissionRequested",
                                         Json::required("_0", &E::PermissionRequested::request)),
    Json::caseOf<E::PermissionResolved>("permissionResolved",
                                        Json::required("requestID", &E::PermissionResolved::requestID),
                                        Json::required("decision", &E::PermissionResolved::decision, PermissionDecisions::coder),
                                        Json::omitDefault("hookGone", &E::PermissionResolved::hookGone)),
    Json::caseOf<E::QuestionAsked>("questionAsked", Json::required("prompt", &E::QuestionAsked::prompt)),
    Json::caseOf<E::QuestionAnswered>("questionAnswered", Json::required("answer", &E::QuestionAnswered::answer)),
    Json::caseOf<E::JumpTargetUpdated>("jumpTargetUpdated", Json::required("_0", &E::JumpTargetUpdated::target)),
    Json::caseOf<E::SessionEnded>("sessionEnded"),
    Json::caseOf<E::BackgroundTaskStarted>("backgroundTaskStarted",
                                           Json::required("_0", &E::BackgroundTaskStarted::task)),
    Json::caseOf<E::BackgroundTaskStopped>("backgroundTaskStopped",
                                           Json::required("taskID", &E::BackgroundTaskStopped::taskID)),
    Json::caseOf<E::QuestionReceiptDismissed>("questionReceiptDismissed"));

// Stands after `kinds` because the "kind" entry uses that table. A session's end could read
// {"sessionID":"s1","agent":"codex","sequence":7,"timestamp":5000.0,"kind":{"sessionEnded":{}}},
// with the timestamp five seconds after the start of 1970 and no "questionStep", since that is
// absent.
constexpr auto eventFields = Json::fields(
    Json::required("sessionID", &E::sessionID), Json::required("agent", &E::agent, AgentKinds::coder),
    Json::required("sequence", &E::sequence), Json::required("timestamp", &E::timestamp, Json::milliseconds),
    Json::required("kind", &E::kind, kinds), Json::optional("questionStep", &E::questionStep));

}  // namespace

// Looks the name up in the coding table, so it cannot drift from the key that kindToJson writes.
std::string_view AgentEvent::caseName(const Kind& kind) { return kinds.name(kind); }

JsonValue AgentEvent::kindToJson(const Kind& kind) { return kinds.encode(kind, {}); }

AgentEvent::Kind AgentEvent::kindFromJson(const JsonValue& value) { return kinds.decode(value, "kind", {}); }

// Tests which alternative the variant holds without reading the payload. Question events do not
// count here, even though a permission request can itself carry questions.
bool AgentEvent::namesAGate(const Kind& kind) {
  return std::holds_alternative<PermissionRequested>(kind) || std::holds_alternative<PermissionResolved>(kind);
}

bool AgentEvent::endsTheSession(const Kind& kind) { return std::holds_alternative<SessionEnded>(kind); }

JsonValue AgentEvent::toJson() const { return Json::encode(*this, eventFields); }
AgentEvent AgentEvent::fromJson(const JsonValue& value) { return Json::decode(value, eventFields); }

}  // namespace vantrel
