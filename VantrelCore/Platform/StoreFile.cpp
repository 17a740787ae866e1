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
#include <system_error>
#include <tuple>
#include <utility>
#include <variant>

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

void taken(const fs::path& file) { release(file); }

std::optional<std::string> held(const fs::path& file) {
  {
    std::lock_guard lock(heldMutex);
    if (heldFiles.empty()) return std::nullopt;
  }
  const auto inode = inodeOf(file);
  std::lock_guard lock(heldMutex);
  if (inode) {
    if (auto found = heldFiles.find(*inode); found != heldFiles.end()) return found->second;
  }
  if (auto found = heldFiles.find(pathKey(file)); found != heldFiles.end()) return found->second;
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
    if (failure) hold(file, "corrupt");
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

void checkBeforeReplacing(const fs::path& target, LogCategory category) {
  struct stat standing {};
  if (::lstat(target.c_str(), &standing) != 0) return;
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
    if (!isPermissionError(openError(target, false))) return;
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
  if (aside) {
    Log::error(category, "the store %{private}s is %{public}s: set aside as %{private}s before it is replaced",
               {target.string(), *why, aside->string()});
  }
}

}  // namespace vantrel::StoreFile
