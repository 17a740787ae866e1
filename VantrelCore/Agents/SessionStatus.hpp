#pragma once
// What a coding-agent session is doing or waiting for. Stored as the case
// name ("starting", "running", ...), compared case-sensitively.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Platform/JsonRecord.hpp"

namespace vantrel {

enum class SessionStatus { starting, running, needsAttention, waitingQuestion, idle, done, error };

namespace SessionStatuses {

inline constexpr std::array<SessionStatus, 7> all = {
    SessionStatus::starting, SessionStatus::running, SessionStatus::needsAttention,
    SessionStatus::waitingQuestion, SessionStatus::idle, SessionStatus::done, SessionStatus::error};

// The stored string: the case name.
std::string_view rawValue(SessionStatus status);
// The case whose stored string is exactly `raw`; nothing otherwise.
std::optional<SessionStatus> fromRawValue(std::string_view raw);

// The two states in which the session waits for the person.
bool wantsAttention(SessionStatus status);
// First key of the display order: lower comes first.
int sortRank(SessionStatus status);

// The status word of a card and of the agents widget, localised.
std::string word(SessionStatus status);
// The English word (the localisation key).
std::string_view englishWord(SessionStatus status);

// The JSON coding: the stored string; DecodingError for any other text.
inline constexpr auto coder = Json::rawValues<SessionStatus>("SessionStatus", rawValue, fromRawValue);
JsonValue toJson(SessionStatus status);          // through `coder`
SessionStatus fromJson(const JsonValue& value);  // through `coder`, the key named "status"

}  // namespace SessionStatuses

}  // namespace vantrel
