#include "VantrelCore/Policy/GateLogStore.hpp"

#include <system_error>

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Log.hpp"

namespace vantrel {

std::filesystem::path GateLogStore::defaultFileURL() { return Folders::stateFolder() / "gates.json"; }

GateLog GateLogStore::load() const {
  std::optional<std::string> bytes;
  try {
    bytes = Files::read(fileURL);
  } catch (const std::exception&) {
    return GateLog();  // unreadable: as if missing
  }
  if (!bytes) return GateLog();
  try {
    return GateLog::fromJson(Json::parse(*bytes));
  } catch (const std::exception& error) {
    Log::error(LogCategory::policy, "ignoring corrupt gate log at %{private}s: %{private}s",
               {fileURL.string(), error.what()});
    Files::moveAsideCorrupt(fileURL);
    return GateLog();
  }
}

void GateLogStore::save(const GateLog& log) const {
  const std::string bytes = Json::write(log.toJson());
  Files::createFolders(fileURL.parent_path(), 0700);
  AtomicFile::write(fileURL, bytes, 0600);
}

void GateLogStore::remove() const {
  std::error_code ignored;
  std::filesystem::remove(fileURL, ignored);
}

}  // namespace vantrel
