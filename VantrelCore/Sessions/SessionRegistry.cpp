#include "VantrelCore/Sessions/SessionRegistry.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Platform/Log.hpp"

namespace vantrel {

std::filesystem::path SessionRegistry::defaultFileURL() { return Folders::stateFolder() / "sessions.json"; }

std::optional<SessionState> SessionRegistry::load() const {
  std::optional<std::string> bytes;
  try {
    bytes = Files::read(fileURL);
  } catch (const std::exception&) {
    return std::nullopt;  // unreadable counts as missing
  }
  if (!bytes) return std::nullopt;
  try {
    return SessionState::fromJson(Json::parse(*bytes));
  } catch (const std::exception& error) {
    Files::moveAsideCorrupt(fileURL);
    Log::session().error("ignoring corrupt session cache at %{private}s: %{private}s",
                         {fileURL.string(), error.what()});
    return std::nullopt;
  }
}

void SessionRegistry::save(const SessionState& state, const std::set<std::string>& excluding) const {
  const std::string bytes = Json::write(state.toJson(excluding), JsonWriteOptions{.pretty = true});
  const std::filesystem::path folder = fileURL.parent_path();
  if (!folder.empty()) Files::createFolders(folder, 0700);
  AtomicFile::write(fileURL, bytes, 0600);
  // Exactly 0600, also under a umask that narrowed the created file.
  if (::chmod(fileURL.c_str(), 0600) != 0) {
    throw std::system_error(errno, std::generic_category(), "chmod " + fileURL.string());
  }
}

}  // namespace vantrel
