#pragma once
// One thing a coding agent did or asks, whatever the agent.
//
// JSON coding convention of the agent records (follow it for new records):
// - A record struct has `JsonValue toJson() const` and
//   `static X fromJson(const JsonValue&)`, both made from one field table in
//   its .cpp (Platform/JsonRecord.hpp). fromJson throws DecodingError for
//   a missing required field or a value of the wrong type (also when nested
//   records fail); a missing key or null reads as absent; unknown keys are
//   ignored. toJson leaves absent optionals out (never null).
// - An enumeration with text raw values has a plural namespace beside it
//   (`AgentKinds`, `PermissionDecisions`, like `SessionStatuses`) holding
//   `all`, `rawValue`, `fromRawValue` (nothing for an unknown text),
//   `toJson` and `fromJson` (DecodingError for an unknown text). An
//   enumeration nested in a record has static `rawValue` /
//   `<name>FromRawValue` members there (QuestionReceipt::Reason).
// - Dates are written as milliseconds since 1970 (floating JSON number,
//   the coding-agent side's form) and read from any JSON number.
// - An enumeration with payloads is a std::variant of named structs, coded
//   as {"caseName":{"label":value}} ("_0" for an unlabelled payload,
//   {"caseName":{}} without payload) through a Json::cases table.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "VantrelCore/Agents/BackgroundTask.hpp"
#include "VantrelCore/Agents/PermissionRequest.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/JsonRecord.hpp"
#include "VantrelCore/Agents/SessionStatus.hpp"
#include "VantrelCore/Agents/TerminalInfo.hpp"

namespace vantrel {

enum class AgentKind { claudeCode, codex, cursor, unknown };

namespace AgentKinds {
inline constexpr std::array<AgentKind, 4> all = {AgentKind::claudeCode, AgentKind::codex, AgentKind::cursor,
                                                 AgentKind::unknown};
// "claude-code", "codex", "cursor", "unknown" (also the hook source names).
std::string_view rawValue(AgentKind kind);
// Exactly one of the four raw values (case-sensitive, no trimming).
std::optional<AgentKind> fromRawValue(std::string_view raw);
// "Claude Code", "Codex", "Cursor", "Agent".
std::string_view displayName(AgentKind kind);
// "CC", "Cx", "Cu", "··" (two U+00B7).
std::string_view monogram(AgentKind kind);
// The JSON coding: the raw value; DecodingError for any other text.
inline constexpr auto coder = Json::rawValues<AgentKind>("AgentKind", rawValue, fromRawValue);
JsonValue toJson(AgentKind kind);            // through `coder`
AgentKind fromJson(const JsonValue& value);  // through `coder`, the key named "agent"
}  // namespace AgentKinds

namespace AgentEventCases {

// The payloads of the sixteen kinds of an agent event, in declared order;
// used as AgentEvent::SessionStarted and so on.
struct SessionStarted {
  std::string project{};
  std::optional<std::string> cwd{};
  std::optional<TerminalInfo> terminal{};
  bool operator==(const SessionStarted&) const = default;
};
struct PromptSubmitted {
  std::string prompt{};
  bool operator==(const PromptSubmitted&) const = default;
};
struct TitleChanged {
  std::string title{};
  bool operator==(const TitleChanged&) const = default;
};
struct Metadata {
  std::string transcriptPath{};
  bool operator==(const Metadata&) const = default;
};
struct Activity {
  std::string summary{};
  bool operator==(const Activity&) const = default;
};
struct StatusChanged {  // JSON "_0"
  SessionStatus status = SessionStatus::starting;
  bool operator==(const StatusChanged&) const = default;
};
struct TurnEnded {
  std::optional<std::string> assistantMessage{};
  bool operator==(const TurnEnded&) const = default;
};
struct PermissionRequested {  // JSON "_0"
  PermissionRequest request{};
  bool operator==(const PermissionRequested&) const = default;
};
struct PermissionResolved {
  std::string requestID{};
  PermissionDecision decision = PermissionDecision::deferred;
  // A gate handed back because its hook went away (its agent ended it), not
  // by its timer, its session's end or a stop. JSON "hookGone", left out
  // when false.
  bool hookGone = false;
  bool operator==(const PermissionResolved&) const = default;
};
struct QuestionAsked {
  std::string prompt{};  // the line to show while the agent asks in its terminal
  bool operator==(const QuestionAsked&) const = default;
};
struct QuestionAnswered {
  std::string answer{};  // empty when unknown
  bool operator==(const QuestionAnswered&) const = default;
};
struct JumpTargetUpdated {  // JSON "_0"
  JumpTarget target{};
  bool operator==(const JumpTargetUpdated&) const = default;
};
struct SessionEnded {
  bool operator==(const SessionEnded&) const = default;
};
struct BackgroundTaskStarted {  // JSON "_0"
  BackgroundTask task{};
  bool operator==(const BackgroundTaskStarted&) const = default;
};
struct BackgroundTaskStopped {
  std::string taskID{};
  bool operator==(const BackgroundTaskStopped&) const = default;
};
struct QuestionReceiptDismissed {
  bool operator==(const QuestionReceiptDismissed&) const = default;
};

}  // namespace AgentEventCases

struct AgentEvent {
  // --- The sixteen kinds, in declared order ------------------------------
  using SessionStarted = AgentEventCases::SessionStarted;
  using PromptSubmitted = AgentEventCases::PromptSubmitted;
  using TitleChanged = AgentEventCases::TitleChanged;
  using Metadata = AgentEventCases::Metadata;
  using Activity = AgentEventCases::Activity;
  using StatusChanged = AgentEventCases::StatusChanged;
  using TurnEnded = AgentEventCases::TurnEnded;
  using PermissionRequested = AgentEventCases::PermissionRequested;
  using PermissionResolved = AgentEventCases::PermissionResolved;
  using QuestionAsked = AgentEventCases::QuestionAsked;
  using QuestionAnswered = AgentEventCases::QuestionAnswered;
  using JumpTargetUpdated = AgentEventCases::JumpTargetUpdated;
  using SessionEnded = AgentEventCases::SessionEnded;
  using BackgroundTaskStarted = AgentEventCases::BackgroundTaskStarted;
  using BackgroundTaskStopped = AgentEventCases::BackgroundTaskStopped;
  using QuestionReceiptDismissed = AgentEventCases::QuestionReceiptDismissed;

  using Kind = std::variant<SessionStarted, PromptSubmitted, TitleChanged, Metadata, Activity, StatusChanged,
                            TurnEnded, PermissionRequested, PermissionResolved, QuestionAsked, QuestionAnswered,
                            JumpTargetUpdated, SessionEnded, BackgroundTaskStarted, BackgroundTaskStopped,
                            QuestionReceiptDismissed>;

  // --- The event -----------------------------------------------------------
  std::string sessionID{};
  AgentKind agent = AgentKind::unknown;
  std::uint64_t sequence = 0;  // order within the session (derived from time)
  Date timestamp = 0;
  Kind kind{};
  // Zero-based index into the questions of the request the event settles.
  std::optional<std::int64_t> questionStep{};

  bool operator==(const AgentEvent&) const = default;

  // {"sessionID","agent","sequence","timestamp" (milliseconds),"kind",
  //  "questionStep" (left out when absent)}.
  JsonValue toJson() const;
  static AgentEvent fromJson(const JsonValue& value);

  // The case name, also the JSON key ("sessionStarted", ...).
  static std::string_view caseName(const Kind& kind);
  static JsonValue kindToJson(const Kind& kind);
  // Only keys that are case names count: none or two fail with
  // "Invalid number of keys found, expected one."; the value must be an object.
  static Kind kindFromJson(const JsonValue& value);

  // permissionRequested and permissionResolved.
  static bool namesAGate(const Kind& kind);
  // sessionEnded only.
  static bool endsTheSession(const Kind& kind);
};

}  // namespace vantrel
