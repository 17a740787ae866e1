/*
 * Holds the fixed mappings from a session's status to its stored string, display order and status
 * word. The stored string and the shown word are separate: running is stored as "running" but
 * shown as "Working". JSON coding goes through the same raw-value pair as direct lookups, so both
 * accept the same strings.
 */
#include "VantrelCore/Agents/SessionStatus.hpp"

#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel::SessionStatuses {

std::string_view rawValue(SessionStatus status) {
  switch (status) {
    case SessionStatus::starting: return "starting";
    case SessionStatus::running: return "running";
    case SessionStatus::needsAttention: return "needsAttention";
    case SessionStatus::waitingQuestion: return "waitingQuestion";
    case SessionStatus::idle: return "idle";
    case SessionStatus::done: return "done";
    case SessionStatus::error: return "error";
  }
  return "error";
}

// Searches `all` with rawValue instead of keeping a second table of strings. A new status must
// therefore be added to `all` too, or its stored string could be written but not read back.
std::optional<SessionStatus> fromRawValue(std::string_view raw) {
  for (SessionStatus status : all) {
    if (rawValue(status) == raw) return status;
  }
  return std::nullopt;
}

bool wantsAttention(SessionStatus status) {
  return status == SessionStatus::needsAttention || status == SessionStatus::waitingQuestion;
}

// Statuses that share a rank tie, so a caller needs a further key to order them, for instance
// starting against running.
int sortRank(SessionStatus status) {
  switch (status) {
    case SessionStatus::needsAttention:
    case SessionStatus::waitingQuestion: return 0;
    case SessionStatus::starting:
    case SessionStatus::running: return 1;
    case SessionStatus::idle: return 2;
    case SessionStatus::done: return 3;
    case SessionStatus::error: return 4;
  }
  return 4;
}

// The text doubles as the localisation key, so rewording it here also changes which translation
// word() looks up.
std::string_view englishWord(SessionStatus status) {
  switch (status) {
    case SessionStatus::starting: return "Starting";
    case SessionStatus::running: return "Working";
    case SessionStatus::needsAttention:
    case SessionStatus::waitingQuestion: return "Needs you";
    case SessionStatus::idle: return "Your turn";
    case SessionStatus::done: return "Finished";
    case SessionStatus::error: return "Error";
  }
  return "Error";
}

std::string word(SessionStatus status) { return Localized::text(englishWord(status)); }

JsonValue toJson(SessionStatus status) { return Json::encodeValue(status, coder); }

SessionStatus fromJson(const JsonValue& value) { return Json::decodeValue<SessionStatus>(value, "status", coder); }

}  // namespace vantrel::SessionStatuses
