#pragma once
// Files and folders. Private files are 0600 from their creation and written
// whole and atomically; folders this system creates are 0700. Files named by
// outside input are read only when regular, without blocking, up to a cap.
// Failures throw std::system_error with the errno and the path in what().
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

namespace AtomicFile {
// Temporary file (O_EXCL, `mode`) in the same folder, write, fsync, rename
// over `path`, fsync the folder. The old file stays whole on any failure.
// Creates missing parent folders with mode 0700.
void write(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0600);
}  // namespace AtomicFile

namespace Files {

// mkdir -p; every folder it creates gets `mode`. Throws on failure or when a
// non-folder stands in the way.
void createFolders(const std::filesystem::path& folder, mode_t mode = 0700);

// The whole file, or nothing when it does not exist. Other errors throw.
std::optional<std::string> read(const std::filesystem::path& path);

// For files named by outside input: opened with O_NONBLOCK|O_NOFOLLOW-free
// semantics (symlinks followed) only when the target is a regular file; at
// most `cap` bytes are read. Nothing when missing, not regular or unreadable.
std::optional<std::string> readOutside(const std::filesystem::path& path, std::size_t cap);
// Same, but a window of the file: up to `length` bytes from `offset`.
std::optional<std::string> readOutsideWindow(const std::filesystem::path& path, std::size_t offset,
                                             std::size_t length);
// The size of a regular file named by outside input, or nothing.
std::optional<std::size_t> outsideSize(const std::filesystem::path& path);

// Moves a corrupt store to NAME.corrupt (replacing an older one) so the next
// save does not destroy the only copy. Failures are ignored.
void moveAsideCorrupt(const std::filesystem::path& path);

bool exists(const std::filesystem::path& path);
bool isRegularFile(const std::filesystem::path& path);
bool isFolder(const std::filesystem::path& path);

// True when `name` is a single plain path component (not empty, not "." or
// "..", no "/" or NUL).
bool isPlainComponent(std::string_view name);

}  // namespace Files

namespace Folders {
// An environment value; an empty value counts as unset.
std::optional<std::string> environment(const char* name);
// $HOME, else the password database.
std::filesystem::path home();
// $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path applicationSupport();
// "Vantrel" in Application Support: the socket and the clean-exit marker.
std::filesystem::path appSupportFolder();
// VANTREL_STATE_HOME, else appSupportFolder(): the JSON state files.
std::filesystem::path stateFolder();
// VANTREL_POLICY_HOME, else ~/.vantrel.
std::filesystem::path policyHome();
// ~/.vantrel/bin: the staged hook program (no override).
std::filesystem::path hookProgramFolder();
// VANTREL_WORKSPACE, else ~/Vantrel.
std::filesystem::path workspace();
}  // namespace Folders

}  // namespace vantrel
