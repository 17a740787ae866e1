#include "VantrelCore/Integrations/StatusLineBridge.hpp"

#include <exception>
#include <system_error>

#include "VantrelCore/Integrations/UsageSnapshot.hpp"
#include "VantrelCore/Platform/Base64.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Platform/Subprocess.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Sessions/SessionNames.hpp"

namespace vantrel {

namespace StatusLineBridge {

namespace {

// Both files are written only when what they hold has changed, or its time
// is no longer recent: reading a small file costs far less than replacing it.
void keepUsage(const JsonValue& document, const std::filesystem::path& cacheURL) {
  const std::optional<UsageSnapshot> snapshot = UsageSnapshot::parseDocument(document, currentDate());
  if (!snapshot) return;
  if (!UsageSnapshot::needsSaving(UsageSnapshot::load(cacheURL), *snapshot, recaptureAfter)) return;
  try {
    snapshot->save(cacheURL);
  } catch (const std::exception&) {
    // The status line must still draw; the next refresh writes the cache again.
  }
}

void keepSessionName(const JsonValue& document, const std::filesystem::path& namesURL) {
  const std::string* id = Json::textMember(document, "session_id");
  const std::string* name = Json::textMember(document, "session_name");
  if (id == nullptr || name == nullptr || name->empty()) return;
  const Date now = currentDate();
  const SessionNameCache kept = SessionNameCache::load(namesURL);
  if (const auto entry = kept.names.find(*id); entry != kept.names.end() && entry->second.name == *name) {
    // The time orders the names for eviction; a minute's drift does not matter.
    const double age = now - entry->second.at;
    if (age >= 0 && age < recaptureAfter) return;
  }
  SessionNameCache::record(*id, *name, now, namesURL);
}

// The command's standard output whatever its exit status; throws only when
// it cannot be started. Standard input is a socket written without SIGPIPE,
// so a command that never reads it cannot kill the hook program; its own
// process group is ended at the deadline, and reading stops there too.
std::string run(const std::string& command, std::string_view stdinBytes, double timeout) {
  SubprocessRequest request;
  request.executable = "/bin/sh";
  request.arguments = {"-c", command};
  request.input = std::string(stdinBytes);
  request.timeout = timeout;
  request.keepStderr = false;
  return Subprocess::run(request).output;
}

}  // namespace

std::string process(std::string_view input, const std::filesystem::path& cacheURL,
                    const std::filesystem::path& namesURL, const std::optional<std::string>& chainCommandB64,
                    double timeout) {
  // Usage and name do not depend on each other: either may be missing. The
  // input is parsed once for both; input that is not JSON keeps neither.
  if (const std::optional<JsonValue> document = Json::tryParse(input)) {
    keepUsage(*document, cacheURL);
    try {
      keepSessionName(*document, namesURL);
    } catch (const std::exception&) {
      // Recording a name never stops the status line.
    }
  }

  if (!chainCommandB64) return {};
  const std::optional<std::string> command = Base64::decode(*chainCommandB64);
  if (!command || !Text::isValidUtf8(*command)) return {};
  // An argument cannot hold a NUL byte: the shell would run only the text before it.
  if (command->find('\0') != std::string::npos) return {};
  try {
    return run(*command, input, timeout);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace StatusLineBridge

}  // namespace vantrel
