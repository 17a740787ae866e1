#pragma once
// Whether the crash-report client runs at all, and whether to ask the person
// about crash reports after the previous run ended unexpectedly. Sending
// belongs to the client, outside this library.
#include <optional>
#include <string>

#include "VantrelCore/Platform/Json.hpp"

namespace vantrel::CrashReportPolicy {

// The DSN found in the app's bundle (any value, or none), trimmed, when it
// ships with the app and is an https URL with a host, a user part and a last
// path component other than "" and "/"; else none. The result is the trimmed
// text itself.
std::optional<std::string> usableDSN(const std::optional<JsonValue>& value, bool isBundled);

// A DSN and the person's consent.
bool shouldRun(const std::optional<std::string>& dsn, bool consent);

// Available, the last run ended unexpectedly, no consent yet and not asked before.
bool asksAfterUnexpectedQuit(bool available, bool consent, bool alreadyAsked, bool lastRunEndedUnexpectedly);

}  // namespace vantrel::CrashReportPolicy
