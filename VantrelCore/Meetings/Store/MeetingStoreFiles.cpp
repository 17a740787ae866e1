/*
 * Gives the meeting store its shared file access: atomic writes, tolerant reads and folder
 * listings. Failed reads come back as nothing rather than as exceptions, while failed writes
 * throw, so a caller can pass over an absent page but notices a lost save. The functions keep no
 * state, and each call looks at the disk again.
 */
#include "VantrelCore/Meetings/Store/MeetingStoreFiles.hpp"

#include <cerrno>
#include <limits>
#include <system_error>

#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Meetings/Store/MeetingStore.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::MeetingStoreFiles {

void write(std::string_view bytes, const std::filesystem::path& to) {
  const std::filesystem::path folder = to.parent_path();
  if (!Files::isFolder(folder)) {
    throw std::system_error(ENOENT, std::generic_category(), "no meeting folder for " + to.string());
  }
  AtomicFile::Options options;
  options.createFolders = false;  // also when the folder goes away meanwhile
  options.storeCheck = LogCategory::app;
  AtomicFile::write(to, bytes, options);
}

std::optional<std::string> read(const std::filesystem::path& file) {
  // Only a regular file is read, so that nothing put in a meeting folder
  // (a pipe, a device) can make a listing wait.
  try {
    // The maximum size_t means no size cap here; a limit on what is read is left to the caller.
    return Files::readOutside(file, std::numeric_limits<std::size_t>::max());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::string> readPage(const std::filesystem::path& file) {
  auto text = read(file);
  // Callers cannot tell a page that is not UTF-8 from a missing one; keepEarlierNotes uses read
  // instead, to copy such bytes too.
  if (!text || !Text::isValidUtf8(*text)) return std::nullopt;
  return text;
}

void editNotesPages(const std::filesystem::path& in, const std::function<std::string(const std::string&)>& edit) {
  for (const char* name : {MeetingStore::notesAsWrittenName, MeetingFiles::notesName}) {
    const std::filesystem::path file = in / name;
    const auto page = readPage(file);
    // An absent page does not keep the other from being edited, but a write that throws on the
    // first leaves the second untouched.
    if (!page) continue;
    const std::string edited = edit(*page);
    if (edited != *page) write(edited, file);
  }
}

bool itemExists(const std::filesystem::path& path) {
  std::error_code error;
  // symlink_status does not follow the link, so one whose target is gone still counts.
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

std::set<std::string> names(const std::filesystem::path& folder) {
  std::set<std::string> result;
  std::error_code error;
  // An error part way ends the loop and keeps the names found so far.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    result.insert(it->path().filename().string());
  }
  return result;
}

std::optional<std::set<std::string>> listedNames(const std::filesystem::path& folder) {
  std::set<std::string> result;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    result.insert(it->path().filename().string());
  }
  // By the number: comparing with std::errc asks the category, a virtual call
  // that the undefined-behaviour checker cannot check out of descriptors.
  if (error && error.value() != ENOENT && error.value() != ENOTDIR) return std::nullopt;
  // A missing folder (ENOENT) arrives here with an empty set, whereas EMFILE or EACCES has already
  // returned nothing.
  return result;
}

std::vector<std::filesystem::path> visibleEntries(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> result;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!name.empty() && name.front() != '.') result.push_back(it->path());
  }
  return result;
}

}  // namespace vantrel::MeetingStoreFiles
