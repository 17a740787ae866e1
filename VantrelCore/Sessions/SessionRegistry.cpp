#include "VantrelCore/Sessions/SessionRegistry.hpp"

#include <algorithm>
#include <vector>

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/JsonFileStore.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

std::filesystem::path SessionRegistry::defaultFileURL() { return Folders::stateFolder() / "sessions.json"; }

std::optional<SessionState> SessionRegistry::load() const {
  return JsonFileStore::load(fileURL, fileCap, SessionState::fromJson,
                             JsonFileStore::CorruptLog{LogCategory::session,
                                                       "ignoring corrupt session cache at %{private}s: %{private}s"})
      .value;
}

namespace {

// The values a document holds as the store counts them (keys not counted).
std::size_t storedValueCount(const JsonValue& value) {
  std::size_t count = 1;
  if (value.is_structured()) {
    for (const JsonValue& element : value) count += storedValueCount(element);
  }
  return count;
}

// The stored copies of the sessions not excluded, taken newest first while
// they fit the registry's kept bytes and values.
SessionState::Sessions keptSessions(const SessionState& state, const std::set<std::string>& excluding,
                                    const std::filesystem::path& file) {
  using Entry = std::pair<const std::string, AgentSession>;
  std::vector<const Entry*> newestFirst;
  for (const Entry& entry : state.sessions()) {
    if (!excluding.count(entry.first)) newestFirst.push_back(&entry);
  }
  std::sort(newestFirst.begin(), newestFirst.end(), [](const Entry* a, const Entry* b) {
    if (a->second.lastActivity != b->second.lastActivity) return a->second.lastActivity > b->second.lastActivity;
    return Text::plainCompare(a->first, b->first) < 0;
  });
  SessionState::Sessions kept;
  std::size_t bytes = 0;
  std::size_t values = 2;  // the document and its "sessions"
  for (const Entry* entry : newestFirst) {
    AgentSession copy = entry->second.storedCopy();
    const JsonValue json = copy.toJson();
    // The entry's key, its quotes and colon, and a comma.
    const std::size_t entryBytes = Json::write(json).size() + Json::write(JsonValue(entry->first)).size() + 2;
    const std::size_t entryValues = storedValueCount(json);
    // One that does not fit is left out; older ones that fit still go in.
    if (bytes + entryBytes > SessionRegistry::keptBytes || values + entryValues > SessionRegistry::keptValues) {
      continue;
    }
    bytes += entryBytes;
    values += entryValues;
    kept.emplace(entry->first, std::move(copy));
  }
  if (kept.size() < newestFirst.size()) {
    Log::write(LogCategory::session, LogLevel::info, "left %s older sessions out of %{private}s",
               {std::to_string(newestFirst.size() - kept.size()), file.string()});
  }
  return kept;
}

}  // namespace

void SessionRegistry::save(const SessionState& state, const std::set<std::string>& excluding) const {
  JsonFileStore::save(fileURL, SessionState(keptSessions(state, excluding, fileURL)).toJson(), fileCap,
                      {.json = {.pretty = true}}, LogCategory::session);
}

}  // namespace vantrel
