#include "VantrelCore/Platform/StoreFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "VantrelCore/Platform/Descriptor.hpp"
#include "VantrelCore/Platform/Files.hpp"

namespace vantrel::StoreFile {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNotRead = "not read";

// --- The files this process holds ----------------------------------------------
//
// A file whose load could not take it, by its device, inode and birth time
// (where the file system keeps one), so that any spelling of its path (or a
// link to it) finds it, and a new file that reuses the inode of one gone is
// not taken for it; by its path text only when it could not even be looked
// at. A chmod, a hard link or an extended attribute leaves the file the one
// this run never read (its change time moves, its birth time does not), and
// a file put in its place by a rename has an inode of its own; the hold ends
// only when a load takes the file whole, or it is set aside.

using Inode = std::tuple<dev_t, ino_t, std::int64_t, std::uint32_t>;
using Identity = std::variant<Inode, std::string>;

std::optional<Inode> inodeOf(const fs::path& file) {
  struct statx info {};
  const unsigned int mask = STATX_INO | STATX_BTIME;
  if (::statx(AT_FDCWD, file.c_str(), 0, mask, &info) != 0 &&
      ::statx(AT_FDCWD, file.c_str(), AT_SYMLINK_NOFOLLOW, mask, &info) != 0) {
    return std::nullopt;
  }
  const bool born = (info.stx_mask & STATX_BTIME) != 0;
  return Inode{makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino, born ? info.stx_btime.tv_sec : 0,
               born ? info.stx_btime.tv_nsec : 0u};
}

std::string pathKey(const fs::path& file) {
  std::error_code error;
  const fs::path absolute = fs::absolute(file, error);
  return (error ? file : absolute).lexically_normal().string();
}

std::mutex heldMutex;
std::map<Identity, std::string> heldFiles;  // identity -> why
// The paths whose store state came from a load that could not take the file
// there: whatever stands at one now (another program's save by rename, a
// file deleted and written anew) is no file this run read either.
std::set<std::string> heldPaths;
// The file a load took whole, or a save of this run wrote, at each path.
std::map<std::string, Inode> takenFiles;
// The file a save of this run wrote at each held path since the path was
// held: the one file there that a later save may replace before a load takes
// what stands there (finding nothing there proves nothing: another program
// may be between deleting its old file and writing its new one).
std::map<std::string, Inode> savedFiles;

// The path as given, and the file a link there leads to, as keys.
std::vector<std::string> pathKeys(const fs::path& file) {
  std::vector<std::string> keys{pathKey(file)};
  try {
    if (std::string real = pathKey(Files::realFile(file)); real != keys.front()) keys.push_back(std::move(real));
  } catch (const std::exception&) {
    // A link that cannot be followed: the path itself is held.
  }
  return keys;
}

void holdPath(const fs::path& file) {
  const std::vector<std::string> keys = pathKeys(file);
  std::lock_guard lock(heldMutex);
  for (const std::string& key : keys) {
    heldPaths.insert(key);
    savedFiles.erase(key);  // written before a load that read nothing
  }
}

void releasePath(const fs::path& file) {
  {
    std::lock_guard lock(heldMutex);
    if (heldPaths.empty()) return;
  }
  const std::vector<std::string> keys = pathKeys(file);
  std::lock_guard lock(heldMutex);
  for (const std::string& key : keys) {
    heldPaths.erase(key);
    savedFiles.erase(key);
  }
}

}  // namespace

bool isPermissionError(int error) { return error == EACCES || error == EPERM; }

void hold(const fs::path& file, std::string_view why) {
  const auto inode = inodeOf(file);
  std::lock_guard lock(heldMutex);
  if (inode) {
    heldFiles[*inode] = std::string(why);
  } else {
    heldFiles[pathKey(file)] = std::string(why);
  }
}

void release(const fs::path& file) {
  std::lock_guard lock(heldMutex);
  if (heldFiles.empty()) return;
  heldFiles.erase(pathKey(file));
  if (const auto inode = inodeOf(file)) heldFiles.erase(*inode);
}

void taken(const fs::path& file) {
  try {
    release(file);
    releasePath(file);
    const auto inode = inodeOf(file);
    const std::string key = pathKey(file);
    std::lock_guard lock(heldMutex);
    if (inode) {
      takenFiles[key] = *inode;
    } else {
      takenFiles.erase(key);
    }
  } catch (const std::exception&) {
    // Out of memory: what stays held or untaken only refuses a save.
  }
}

void written(const fs::path& file) {
  try {
    release(file);
    const auto inode = inodeOf(file);
    const std::vector<std::string> keys = pathKeys(file);
    std::lock_guard lock(heldMutex);
    if (inode) {
      takenFiles[keys.front()] = *inode;
    } else {
      takenFiles.erase(keys.front());
    }
    for (const std::string& key : keys) {
      if (!heldPaths.contains(key)) continue;
      if (inode) {
        savedFiles[key] = *inode;
      } else {
        savedFiles.erase(key);
      }
    }
  } catch (const std::exception&) {
    // Out of memory: what stays held or untaken only refuses a save.
  }
}

std::optional<std::string> held(const fs::path& file) {
  {
    std::lock_guard lock(heldMutex);
    if (heldFiles.empty() && heldPaths.empty()) return std::nullopt;
  }
  const auto inode = inodeOf(file);
  const std::string key = pathKey(file);
  std::lock_guard lock(heldMutex);
  if (inode) {
    if (auto found = heldFiles.find(*inode); found != heldFiles.end()) return found->second;
  }
  if (auto found = heldFiles.find(key); found != heldFiles.end()) return found->second;
  if (heldPaths.contains(key)) {
    const auto saved = savedFiles.find(key);
    if (!inode || saved == savedFiles.end() || saved->second != *inode) return std::string(kNotRead);
  }
  return std::nullopt;
}

namespace {

// The errno of opening the regular file at `file` for reading (links
// followed unless `follow` is false) now: 0 when it opens, or when nothing
// but a regular file stands there.
int openError(const fs::path& file, bool follow) {
  struct stat info {};
  if ((follow ? ::stat(file.c_str(), &info) : ::lstat(file.c_str(), &info)) != 0 || !S_ISREG(info.st_mode)) return 0;
  const Descriptor probe = Descriptor::open(
      file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (follow ? 0 : O_NOFOLLOW));
  return probe ? 0 : errno;
}

}  // namespace

std::optional<fs::path> couldNotRead(const fs::path& file, int error, std::string_view reason, LogCategory category) {
  try {
    if (error == 0 || isPermissionError(error)) error = openError(file, true);
    if (Files::isRegularFile(file) && isPermissionError(error)) {
      try {
        const std::optional<fs::path> aside = Files::setAside(file, "unreadable");
        Log::error(category, "cannot read the store %{private}s: %{public}s; set aside as %{private}s",
                   {file.string(), std::string(reason), aside ? aside->string() : std::string("nothing")});
        return aside;
      } catch (const std::exception& failure) {
        hold(file, "unreadable");
        holdPath(file);
        Log::error(category,
                   "cannot read the store %{private}s: %{public}s; it stays, and no save replaces it: %{private}s",
                   {file.string(), std::string(reason), failure.what()});
        return std::nullopt;
      }
    }
    if (!Files::isRegularFile(file)) {
      // A pipe, a device or a folder holds no bytes a save would replace,
      // and the writer never replaces it.
      Log::error(category, "cannot read the store %{private}s: %{public}s", {file.string(), std::string(reason)});
      return std::nullopt;
    }
    hold(file, kNotRead);
    holdPath(file);
    Log::error(category,
               "cannot read the store %{private}s now: %{public}s; it stays where it is, and no save of this run "
               "replaces it until a load takes it",
               {file.string(), std::string(reason)});
  } catch (const std::exception& failure) {
    Log::error(category, "cannot read the store %{private}s: %{public}s; %{private}s",
               {file.string(), std::string(reason), failure.what()});
  }
  return std::nullopt;
}

std::optional<fs::path> corrupt(const fs::path& file, std::string_view reason, LogCategory category,
                                std::optional<std::string_view> format) {
  std::optional<fs::path> aside;
  std::optional<std::string> failure;
  try {
    aside = Files::setAside(file, "corrupt");
  } catch (const std::exception& problem) {
    failure = problem.what();
  }
  try {
    if (failure) {
      hold(file, "corrupt");
      holdPath(file);
    }
    if (format) Log::error(category, *format, {file.string(), std::string(reason)});
    fs::path plain = file;
    plain += ".corrupt";
    if (failure) {
      Log::error(category, "cannot set aside the store %{private}s: %{private}s; it stays, and no save replaces it",
                 {file.string(), *failure});
    } else if (aside && (!format || *aside != plain)) {
      Log::error(category, "set aside the store %{private}s as %{private}s: %{private}s",
                 {file.string(), aside->string(), std::string(reason)});
    }
  } catch (const std::exception&) {
    // Out of memory while logging: the file is where `aside` says.
  }
  return aside;
}

namespace {

// A load of this run took the file at `file`, or a save of this run wrote it.
bool isTaken(const fs::path& file) {
  const auto inode = inodeOf(file);
  if (!inode) return false;
  std::lock_guard lock(heldMutex);
  for (const auto& [path, taken] : takenFiles) {
    if (taken == *inode) return true;
  }
  return false;
}

}  // namespace

void checkBeforeReplacing(const fs::path& target, LogCategory category, const std::optional<fs::path>& link) {
  struct stat standing {};
  // Nothing there to replace: the save may write, but what another program
  // writes there next is still no file this run read.
  if (::lstat(target.c_str(), &standing) != 0) return;
  if (link && S_ISREG(standing.st_mode) && held(*link) == kNotRead) {
    // Another program may have pointed the link elsewhere since the load.
    throwSystemError(EAGAIN,
                     "not saved: this run could not read the store, and what its link leads to stays until a load "
                     "takes it:",
                     *link);
  }
  if (S_ISLNK(standing.st_mode)) {
    // The save replaces the link, and the next load reads what it writes
    // instead of the file the link leads to: while this run holds that file,
    // the link stays.
    if (const std::optional<std::string> behind = held(target)) {
      throwSystemError(EAGAIN,
                       "not saved: this run holds the store behind the link (" + *behind +
                           "), and the link stays until a load takes it:",
                       target);
    }
    return;
  }
  if (!S_ISREG(standing.st_mode)) return;
  std::optional<std::string> why = held(target);
  if (why == kNotRead) {
    throwSystemError(EAGAIN,
                     "not saved: this run could not read the store, and it stays where it is until a load takes it:",
                     target);
  }
  if (!why) {
    if (!isPermissionError(openError(target, false))) {
      // A corrupt file that a load could not set aside for want of a name
      // stays; another process, or this one before its load, knows it only
      // so: while every name is taken, no file this run did not read goes.
      if (!Files::everyAsideNameTaken(target, "corrupt") || isTaken(target)) return;
      Log::error(category,
                 "not saved: every name to set aside the store %{private}s is taken, and this run has not read the "
                 "file there: it stays",
                 {target.string()});
      throwSystemError(EEXIST,
                       "not saved: every name to set aside the store is taken, and this run has not read the file "
                       "there, so it stays:",
                       target);
    }
    why = "unreadable";
  }
  std::optional<fs::path> aside;
  try {
    aside = Files::setAside(target, *why);
  } catch (const std::system_error& failure) {
    hold(target, *why);
    Log::error(category, "not saved: the store %{private}s is %{public}s and cannot be set aside: %{private}s",
               {target.string(), *why, failure.what()});
    throw std::system_error(failure.code(), std::string("not saved: the store is ") + *why +
                                                " and stays where it is, for it cannot be set aside (" +
                                                failure.what() + ")");
  }
  // The file a load could not take is aside: the save writes what the
  // store holds where nothing of the person's stands.
  releasePath(link ? *link : target);
  if (aside) {
    Log::error(category, "the store %{private}s is %{public}s: set aside as %{private}s before it is replaced",
               {target.string(), *why, aside->string()});
  }
}

}  // namespace vantrel::StoreFile
