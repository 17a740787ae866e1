#pragma once
// Files and folders. Private files are 0600 from their creation and written
// whole and atomically; folders this system creates are 0700. Every file is
// read only when it is (or a link leads to) a regular file, opened without
// blocking, and up to a cap that its reader names: a pipe, a device or a huge
// file put where a file is expected never makes a reader wait or fill memory.
// Failures throw std::system_error with the errno and the path in what().
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "VantrelCore/Platform/Log.hpp"

namespace vantrel {

namespace AtomicFile {

// How a write treats what already stands at the path.
struct Options {
  // The permission bits of the new file, exact whatever the umask.
  mode_t mode = 0600;
  // An item already at the target keeps its permission bits instead of `mode`.
  bool keepMode = false;
  // A symbolic link at the path stays and the file it leads to is replaced
  // (Files::realFile); otherwise the link itself is replaced.
  bool followLinks = false;
  // Before an existing regular file is first replaced, its content is kept
  // here (0600), once: written whole beside its final name and renamed in
  // before the target changes, so a backup that exists is complete and the
  // original is never replaced without one. A backup already there is kept;
  // a symbolic link there is replaced, never followed. A backup that cannot
  // be made fails the write, which then changes nothing.
  std::optional<std::filesystem::path> backup;
  // Missing parent folders are created with mode 0700; when false, a missing
  // folder fails the write (ENOENT) and nothing brings it back.
  bool createFolders = true;
  // Anything already at the target stays and the write fails with EEXIST.
  bool keepExisting = false;
  // Asked by a store for its file: the store rule's check before the target
  // is replaced (StoreFile::checkBeforeReplacing), its lines logged in this
  // category. A regular file there that this process may not read is set
  // aside first, in every process, and one the store's load could not take
  // (or any file put in its place since) stays and fails the write
  // (std::system_error), changing nothing; so does, while every
  // NAME.corrupt name is taken, one no load of this process took.
  std::optional<LogCategory> storeCheck;
};

// Thrown when the new file was written whole beside the target but could not
// be put in its place (the rename): the folder takes files, the target does
// not let itself be replaced (another owner's file in a sticky folder, an
// immutable file). Nothing at the target changed.
struct ReplaceError : std::system_error {
  using std::system_error::system_error;
};

// Replaces `path` whole: a hidden temporary file in the same folder
// (".NAME.vantrel-<16 hex>.tmp", locked while it is written), written, given
// its final mode, synced, renamed over the target, the folder synced. The old
// file stays whole on any failure or kill. Only a regular file (or, without
// `followLinks`, a symbolic link itself) is ever replaced: anything else at
// the target (a pipe, a device, a folder, a socket), also at the end of a
// followed link, stays and the write fails with EINVAL. Before the write,
// every temporary of this writer in the folder whose writer is gone (killed
// mid-write; its lock is free) is removed, whatever its target, so that a
// folder of files that each get a new name (tick files, pictures) keeps
// none for good; the temporaries of a write still running stay, as do the
// earlier versions' names of other targets. A folder that is append-only
// (where a temporary could be neither renamed into place nor removed) fails
// the write with EPERM, naming the folder, before anything is made there.
void write(const std::filesystem::path& path, std::string_view bytes, const Options& options);
// The same with only a mode (missing folders created 0700).
void write(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0600);

// The same steps with the content of the regular file `from`, streamed.
// Throws EINVAL when `from` is not a regular file; nothing at `to` changes
// then.
void copy(const std::filesystem::path& from, const std::filesystem::path& to, const Options& options);

// True when `name` is a temporary file name that this writer gives (or gave
// in earlier versions) for a target named `target`.
bool isTemporaryName(std::string_view name, std::string_view target);

}  // namespace AtomicFile

namespace Files {

// Links followed one by one towards a file that does not exist yet; a chain
// that needs one more fails with ELOOP.
inline constexpr int linkBudget = 32;

// mkdir -p; every folder it creates gets `mode`. Throws on failure or when a
// non-folder stands in the way.
void createFolders(const std::filesystem::path& folder, mode_t mode = 0700);
// Creates one new folder with exactly `mode`; its parent must exist. Throws
// (EEXIST when anything already stands there).
void makeFolder(const std::filesystem::path& folder, mode_t mode = 0700);
// Makes a rename in `folder` durable. A folder that cannot be opened for this
// (write-only) is left as it is; a failed sync throws.
void syncFolder(const std::filesystem::path& folder);

// The whole file, read as its reader expects one of its own files: links
// followed, opened without blocking, and only when it is a regular file of
// at most `cap` bytes. Nothing when it does not exist. Throws EINVAL for
// anything but a regular file (a pipe, a device, a folder), EFBIG for a file
// over `cap` bytes (also one that grows past the cap while it is read) and
// the error of any other failure. Memory: the file's size, never more than
// `cap` plus one buffer.
std::optional<std::string> read(const std::filesystem::path& path, std::size_t cap);

// For files named by outside input: opened without blocking (symbolic links
// followed) only when the target is a regular file; at most `cap` bytes are
// read. Nothing when missing, not regular or unreadable.
std::optional<std::string> readOutside(const std::filesystem::path& path, std::size_t cap);
// Same, but a window of the file: up to `length` bytes from `offset`.
std::optional<std::string> readOutsideWindow(const std::filesystem::path& path, std::size_t offset,
                                             std::size_t length);
// The size of a regular file named by outside input, or nothing.
std::optional<std::size_t> outsideSize(const std::filesystem::path& path);

// A large file seen through its two ends.
struct FileEnds {
  std::size_t size = 0;  // the file's size when it was opened
  std::string head;      // the whole file when it was small, else its first bytes
  std::string tail;      // empty when `head` is the whole file, else its last bytes
  bool operator==(const FileEnds&) const = default;
};
// The whole of a regular file of at most `wholeUpTo` bytes, else its first
// and its last `window` bytes (they overlap when the file holds less than
// twice the window). A file that shrinks meanwhile gives shorter texts.
// Nothing when the file is missing, not regular or a read fails.
std::optional<FileEnds> readOutsideEnds(const std::filesystem::path& path, std::size_t wholeUpTo,
                                        std::size_t window);
// The same on a descriptor the caller opened and keeps (read with pread, so
// its offset does not move).
std::optional<FileEnds> readEnds(int fd, std::size_t wholeUpTo, std::size_t window);
// Up to `length` bytes at `offset` of an open file; nothing when a read
// fails. Fewer bytes at the end of the file.
std::optional<std::string> readWindow(int fd, std::size_t offset, std::size_t length);

// How many names a set-aside tries: NAME.WHY, then NAME.WHY-2 to NAME.WHY-99.
inline constexpr int kAsideNames = 99;

// Moves the item at `path` aside, beside it, under a name that says `why`:
// NAME.WHY, else the first free one of NAME.WHY-2 to NAME.WHY-99. Nothing
// standing under a name is ever replaced, so every earlier copy stays.
// Returns where it went; nothing when nothing stood at the path. Throws
// std::system_error when it cannot be moved (EEXIST, naming the first and
// the last name, when every name is taken): the item then stays where it is,
// and this process holds it (StoreFile::held), so that a store's save that
// asks for the check (AtomicFile::Options::storeCheck) tries again and fails
// while it cannot. Only the rule of StoreFile logs.
std::optional<std::filesystem::path> setAside(const std::filesystem::path& path, std::string_view why);
// Every one of those names is taken beside `path` (something stands under
// each): a set-aside for `why` would fail.
bool everyAsideNameTaken(const std::filesystem::path& path, std::string_view why);
// The same names for a copy: the regular file at `path` (links followed)
// copied whole to the first free NAME.WHY or NAME.WHY-N (0600, written
// atomically, never replacing anything), the file itself untouched. Nothing
// when the path is missing; throws as setAside does, and EINVAL for anything
// but a regular file.
std::optional<std::filesystem::path> copyAside(const std::filesystem::path& path, std::string_view why);

// Removes the item at the path (a file, a link, an empty folder); false when
// nothing was removed. Never throws.
bool remove(const std::filesystem::path& path);

enum class ItemKind { regularFile, folder, symbolicLink, other };
struct Item {
  ItemKind kind = ItemKind::other;
  mode_t mode = 0;         // permission bits, set-id and sticky bits included
  std::uintmax_t size = 0;
};
// What stands at the path itself (a link is not followed); nothing when
// nothing is there. Other failures throw.
std::optional<Item> itemAt(const std::filesystem::path& path);
// The item itself is a symbolic link (false when nothing is there).
bool isSymbolicLink(const std::filesystem::path& path);

// The file that a write to `path` must replace: realpath when it resolves,
// else the links walked one by one up to `linkBudget` (a relative
// destination is taken from the link's own folder). Throws ELOOP past the
// budget and the error of a link that cannot be read.
std::filesystem::path realFile(const std::filesystem::path& path);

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
