#include "VantrelCore/Sessions/SessionRegistry.hpp"

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/JsonFileStore.hpp"

namespace vantrel {

std::filesystem::path SessionRegistry::defaultFileURL() { return Folders::stateFolder() / "sessions.json"; }

std::optional<SessionState> SessionRegistry::load() const {
  return JsonFileStore::load(fileURL, fileCap, SessionState::fromJson,
                             JsonFileStore::CorruptLog{LogCategory::session,
                                                       "ignoring corrupt session cache at %{private}s: %{private}s"})
      .value;
}

void SessionRegistry::save(const SessionState& state, const std::set<std::string>& excluding) const {
  JsonFileStore::save(fileURL, state.toJson(excluding), fileCap, {.json = {.pretty = true}}, LogCategory::session);
}

}  // namespace vantrel
