#include "VantrelCore/Platform/Files.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "VantrelCore/Platform/Crypto.hpp"
#include "VantrelCore/Platform/Descriptor.hpp"
#include "VantrelCore/Platform/StoreFile.hpp"

namespace vantrel {

namespace {

namespace fs = std::filesystem;

// Reads until end of file or `cap` bytes; false (errno set) on a read error.
bool readUpTo(int fd, std::string& out, std::size_t cap) {
  char buffer[65536];
  while (out.size() < cap) {
    std::size_t want = std::min(sizeof buffer, cap - out.size());
    ssize_t got = ::read(fd, buffer, want);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) break;
    out.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

std::string randomSuffix() {
  unsigned char bytes[8];
  std::size_t filled = 0;
  while (filled < sizeof bytes) {
    ssize_t got = ::getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    filled += static_cast<std::size_t>(got);
  }
  if (filled < sizeof bytes) {
    // No kernel randomness: O_EXCL still keeps the name from clobbering anything.
    unsigned long mix = static_cast<unsigned long>(::getpid()) * 2654435761u ^
                        static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(&filled));
    for (std::size_t i = filled; i < sizeof bytes; ++i) {
      mix = mix * 6364136223846793005ul + 1442695040888963407ul;
      bytes[i] = static_cast<unsigned char>(mix >> 56);
    }
  }
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : bytes) {
    text.push_back(digits[byte >> 4]);
    text.push_back(digits[byte & 15]);
  }
  return text;
}

struct OpenedFile {
  Descriptor fd;
  struct stat info;
};

// Opens a file for reading: regular files only (links followed), never
// blocking on a pipe or device. Nothing, with errno set, otherwise (EINVAL
// for something that is not a regular file). A look before the open keeps
// a device from even being opened; the look after it holds.
std::optional<OpenedFile> openRegular(const fs::path& path) {
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) return std::nullopt;
  if (!S_ISREG(before.st_mode)) {
    errno = EINVAL;
    return std::nullopt;
  }
  OpenedFile file{Descriptor::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY), {}};
  if (!file.fd) return std::nullopt;
  if (::fstat(file.fd.get(), &file.info) != 0) return std::nullopt;
  if (!S_ISREG(file.info.st_mode)) {
    errno = EINVAL;
    return std::nullopt;
  }
  return file;
}

// Copies everything from `in` to `out`: 0 or the errno of the failure.
int copyAll(int in, const Descriptor& out) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return 0;
    if (int error = out.writeAll(std::string_view(buffer, static_cast<std::size_t>(got)))) return error;
  }
}

// --- Temporary files of the atomic writer ----------------------------------
//
// A temporary is ".NAME.vantrel-<16 hex>.tmp" beside its target: hidden, and
// named for this system and for the target so that a later write of the same
// target can find the ones a killed writer left. Its writer holds an
// exclusive flock on it from creation to rename; a temporary whose lock can
// be taken has no living writer (the kernel drops the lock with the last
// descriptor, also on SIGKILL) and is removed.

constexpr std::string_view kTemporaryMark = ".vantrel-";
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::size_t kRandomDigits = 16;
// Shortened so that a long but valid name still leaves room for the rest.
constexpr std::size_t kStemLength = 200;

// "." + the target's stem + `mark`: how every temporary of the target begins.
// Appended piece by piece: in optimised builds GCC 12 warns of an overflow
// (a false alarm) in the insert behind `"." + std::string`.
std::string hiddenPrefix(std::string_view target, std::string_view mark) {
  std::string prefix(1, '.');
  prefix.append(target.substr(0, kStemLength));
  prefix.append(mark);
  return prefix;
}

bool isLowerHex(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Strips `prefix` and `suffix`; nothing when `text` lacks either.
std::optional<std::string_view> between(std::string_view text, std::string_view prefix, std::string_view suffix) {
  if (text.size() < prefix.size() + suffix.size()) return std::nullopt;
  if (text.substr(0, prefix.size()) != prefix || text.substr(text.size() - suffix.size()) != suffix) return std::nullopt;
  return text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
}

// A temporary of `target` that nobody is writing any more is removed. A
// temporary that cannot be opened (its mode forbids it) cannot be tested and
// stays.
void removeIfAbandoned(const fs::path& temporary) {
  Descriptor fd = Descriptor::open(temporary.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (!fd && errno == EACCES) fd = Descriptor::open(temporary.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (!fd) return;
  struct stat opened {};
  if (::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) return;
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return;  // its writer is alive
  // Still the same file under that name (the writer may just have renamed it
  // into place, and the name is never used again).
  struct stat named {};
  if (::lstat(temporary.c_str(), &named) != 0 || named.st_ino != opened.st_ino || named.st_dev != opened.st_dev) return;
  ::unlink(temporary.c_str());
}

// A temporary that this writer gives, whatever its target: "." + a stem +
// ".vantrel-<16 hex>.tmp". Only this form: the earlier versions' names are
// too plain to be told from another program's files, so they are taken only
// for their own target.
bool isOwnTemporaryName(std::string_view name) {
  const std::size_t tail = kTemporaryMark.size() + kRandomDigits + kTemporaryEnd.size();
  if (name.size() < 2 + tail || name.front() != '.') return false;
  const std::string_view end = name.substr(name.size() - tail);
  return end.substr(0, kTemporaryMark.size()) == kTemporaryMark &&
         isLowerHex(end.substr(kTemporaryMark.size(), kRandomDigits)) &&
         end.substr(kTemporaryMark.size() + kRandomDigits) == kTemporaryEnd;
}

void removeAbandonedTemporaries(const fs::path& folder, const std::string& target) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (isOwnTemporaryName(name) || AtomicFile::isTemporaryName(name, target)) removeIfAbandoned(it->path());
  }
}

// A new temporary for `target` in `folder`, created with O_EXCL and locked.
struct Temporary {
  fs::path path;
  Descriptor fd;
};

Temporary createTemporary(const fs::path& folder, const fs::path& target, mode_t mode) {
  const std::string prefix = hiddenPrefix(target.filename().string(), kTemporaryMark);
  for (int attempt = 0; attempt < 100; ++attempt) {
    Temporary temporary{folder / (prefix + randomSuffix() + std::string(kTemporaryEnd)), Descriptor()};
    // The creation mode is only narrowed by the umask; fchmod later sets it exactly.
    temporary.fd = Descriptor::open(temporary.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                                    mode & 0600);
    if (!temporary.fd) {
      if (errno == EEXIST) continue;
      throwSystemError(errno, "cannot create temporary file for", target);
    }
    // Between creation and lock another writer's clean-up may have taken the
    // new file for an abandoned one; then it is unlinked or about to be, and
    // a fresh name is taken. A file system without locks gets no clean-up.
    if (::flock(temporary.fd.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK || errno == EINTR) continue;
      return temporary;
    }
    struct stat info {};
    if (::fstat(temporary.fd.get(), &info) == 0 && info.st_nlink == 0) continue;
    return temporary;
  }
  throwSystemError(EEXIST, "cannot create temporary file for", target);
}

// An append-only folder takes a new file but lets no name in it be renamed
// or removed: a temporary made there could neither take its target's place
// nor be taken away again, and one would stay behind for every write. Its
// attributes tell before anything is made, read by path: that needs neither
// a descriptor nor the right to list the folder. A folder whose attributes
// cannot be read (a file system that does not report them) is written as any
// other.
void refuseAppendOnlyFolder(const fs::path& folder, const fs::path& target) {
  struct statx info {};
  if (::statx(AT_FDCWD, folder.c_str(), AT_STATX_SYNC_AS_STAT, STATX_TYPE, &info) != 0) return;
  if ((info.stx_attributes_mask & STATX_ATTR_APPEND) == 0 || (info.stx_attributes & STATX_ATTR_APPEND) == 0) return;
  throwSystemError(EPERM, "cannot write " + target.string() + ": the folder " + folder.string() +
                              " is append-only (no name in it may be replaced or removed)");
}

// rename(2), or with `keepExisting` one that fails with EEXIST when anything
// stands at `to`.
int renameInto(const fs::path& from, const fs::path& to, bool keepExisting) {
  if (!keepExisting) return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: the check and the rename are two steps.
  struct stat info {};
  if (::lstat(to.c_str(), &info) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// The steps every atomic write shares; `fill` writes the content into the
// temporary and answers 0 or an errno.
void replaceWith(const fs::path& path, const AtomicFile::Options& options,
                 const std::function<int(const Descriptor&)>& fill);

// Keeps the content of the regular file at `target` at `backup` unless a
// backup is there already.
void backUpOnce(const fs::path& target, const fs::path& backup) {
  if (Files::isSymbolicLink(backup)) {
    // A link there is no backup, and its target must never be written.
    if (::unlink(backup.c_str()) != 0 && errno != ENOENT) throwSystemError(errno, "cannot remove", backup);
  } else if (Files::itemAt(backup)) {
    return;  // the first backup is kept
  }
  // Streamed, so that a large file needs no memory; only a regular file can
  // be kept, and one that cannot be read leaves nothing that could be.
  const std::optional<OpenedFile> old = openRegular(target);
  if (!old) return;
  AtomicFile::Options backupOptions;
  backupOptions.keepExisting = true;
  try {
    replaceWith(backup, backupOptions, [&](const Descriptor& fd) { return copyAll(old->fd.get(), fd); });
  } catch (const std::system_error& error) {
    if (error.code().value() != EEXIST) throw;  // made meanwhile by another writer: kept
  }
}

void replaceWith(const fs::path& path, const AtomicFile::Options& options,
                 const std::function<int(const Descriptor&)>& fill) {
  if (path.empty() || !path.has_filename()) throwSystemError(EINVAL, "cannot write file", path);
  const fs::path target = options.followLinks ? Files::realFile(path) : path;
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  if (options.createFolders) Files::createFolders(folder, 0700);
  refuseAppendOnlyFolder(folder, target);

  // Only a file is replaced: a pipe, a device or a folder at the target (or
  // at the end of a followed link) is the person's and stays.
  struct stat standing {};
  if (::lstat(target.c_str(), &standing) == 0 && !S_ISREG(standing.st_mode) &&
      !(S_ISLNK(standing.st_mode) && !options.followLinks)) {
    throwSystemError(EINVAL, "not a regular file:", target);
  }

  if (options.storeCheck && !options.keepExisting) {
    StoreFile::checkBeforeReplacing(target, *options.storeCheck,
                                    target != path ? std::optional<fs::path>(path) : std::nullopt);
  }

  mode_t mode = options.mode;
  if (options.keepMode) {
    struct stat before {};
    if (::stat(target.c_str(), &before) == 0) mode = before.st_mode & 07777;
  }
  if (options.backup) backUpOnce(target, *options.backup);

  removeAbandonedTemporaries(folder, target.filename().string());
  Temporary temporary = createTemporary(folder, target, mode);
  // A new file: a hold on its inode was on a file gone since, and would keep
  // this run's own file from its next save.
  StoreFile::release(temporary.path);
  auto abandon = [&](int error, const char* what) {
    temporary.fd.reset();
    ::unlink(temporary.path.c_str());
    throwSystemError(error, what, target);
  };
  if (int error = fill(temporary.fd)) abandon(error, "cannot write");
  // The final mode before the rename: the target never shows another one.
  if (::fchmod(temporary.fd.get(), mode) != 0) abandon(errno, "cannot set the mode of");
  if (::fsync(temporary.fd.get()) != 0) abandon(errno, "cannot sync");
  // The lock lives on in a second descriptor until the rename is done, so
  // that no clean-up takes the finished temporary for an abandoned one.
  Descriptor lock(::fcntl(temporary.fd.get(), F_DUPFD_CLOEXEC, 0));
  if (!lock) abandon(errno, "cannot write");
  if (int error = temporary.fd.close()) abandon(error, "cannot close");
  if (int error = renameInto(temporary.path, target, options.keepExisting)) {
    ::unlink(temporary.path.c_str());
    throw AtomicFile::ReplaceError(error, std::generic_category(), "cannot replace " + target.string());
  }
  lock.reset();
  // What this run wrote there is its own, as what a load took is.
  if (options.storeCheck && !options.keepExisting) StoreFile::written(path);
  Files::syncFolder(folder);
}

}  // namespace

namespace AtomicFile {

void write(const fs::path& path, std::string_view bytes, const Options& options) {
  replaceWith(path, options, [&](const Descriptor& fd) { return fd.writeAll(bytes); });
}

void write(const fs::path& path, std::string_view bytes, mode_t mode) {
  Options options;
  options.mode = mode;
  write(path, bytes, options);
}

void copy(const fs::path& from, const fs::path& to, const Options& options) {
  const std::optional<OpenedFile> source = openRegular(from);
  if (!source) throwSystemError(errno, errno == EINVAL ? "not a regular file:" : "cannot open", from);
  replaceWith(to, options, [&](const Descriptor& fd) { return copyAll(source->fd.get(), fd); });
}

bool isTemporaryName(std::string_view name, std::string_view target) {
  if (target.empty()) return false;
  // This writer's: ".NAME.vantrel-<16 hex>.tmp".
  if (auto random = between(name, hiddenPrefix(target, kTemporaryMark), kTemporaryEnd)) {
    return random->size() == kRandomDigits && isLowerHex(*random);
  }
  // Earlier versions': ".NAME.tmp-<16 hex>" and "NAME.vantrel-<UUID>.tmp".
  if (auto random = between(name, hiddenPrefix(target, ".tmp-"), "")) {
    return random->size() == kRandomDigits && isLowerHex(*random);
  }
  if (auto uuid = between(name, std::string(target) + std::string(kTemporaryMark), kTemporaryEnd)) {
    return Uuid::parse(*uuid) == *uuid;  // upper case, as Uuid::make writes it
  }
  return false;
}

}  // namespace AtomicFile

namespace Files {

void createFolders(const fs::path& folder, mode_t mode) {
  if (folder.empty()) return;
  fs::path current;
  for (const auto& part : folder) {
    if (part.empty()) continue;  // a trailing separator
    current /= part;
    if (part == current.root_path() || part == "." || part == "..") continue;
    if (::mkdir(current.c_str(), mode) == 0) {
      // The umask may have narrowed the mode given to mkdir.
      if (::chmod(current.c_str(), mode) != 0) throwSystemError(errno, "cannot set the mode of folder", current);
      continue;
    }
    int error = errno;
    struct stat info {};
    if (error == EEXIST || error == EACCES || error == EROFS || error == EPERM) {
      // Something stands there (or the parent is read-only but the folder
      // may already exist): fine only when it is a folder.
      if (::stat(current.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) continue;
        throwSystemError(ENOTDIR, "not a folder:", current);
      }
    }
    throwSystemError(error, "cannot create folder", current);
  }
}

void makeFolder(const fs::path& folder, mode_t mode) {
  if (::mkdir(folder.c_str(), mode) != 0) throwSystemError(errno, "cannot create folder", folder);
  // The umask may have narrowed the mode given to mkdir.
  if (::chmod(folder.c_str(), mode) != 0) throwSystemError(errno, "cannot set the mode of folder", folder);
}

void syncFolder(const fs::path& folder) {
  Descriptor fd = Descriptor::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (!fd) return;
  if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS)
    throwSystemError(errno, "cannot sync folder", folder);
}

std::optional<std::string> read(const fs::path& path, std::size_t cap) {
  std::optional<OpenedFile> opened = openRegular(path);
  if (!opened) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    if (errno == EINVAL) throwSystemError(EINVAL, "not a regular file:", path);
    throwSystemError(errno, "cannot open", path);
  }
  if (opened->info.st_size > 0 && static_cast<std::uintmax_t>(opened->info.st_size) > cap)
    throwSystemError(EFBIG, "larger than its reader takes:", path);
  std::string contents;
  if (opened->info.st_size > 0) contents.reserve(static_cast<std::size_t>(opened->info.st_size));
  // One byte past the cap tells a file that grew meanwhile.
  const std::size_t limit = cap < std::string().max_size() ? cap + 1 : cap;
  if (!readUpTo(opened->fd.get(), contents, limit)) throwSystemError(errno, "cannot read", path);
  if (contents.size() > cap) throwSystemError(EFBIG, "larger than its reader takes:", path);
  return contents;
}

std::optional<std::string> readOutside(const fs::path& path, std::size_t cap) {
  return readOutsideWindow(path, 0, cap);
}

std::optional<std::string> readWindow(int fd, std::size_t offset, std::size_t length) {
  std::string contents;
  char buffer[65536];
  std::size_t position = offset;
  while (contents.size() < length) {
    const std::size_t want = std::min(sizeof buffer, length - contents.size());
    const ssize_t got = ::pread(fd, buffer, want, static_cast<off_t>(position));
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) break;
    contents.append(buffer, static_cast<std::size_t>(got));
    position += static_cast<std::size_t>(got);
  }
  return contents;
}

std::optional<std::string> readOutsideWindow(const fs::path& path, std::size_t offset, std::size_t length) {
  auto opened = openRegular(path);
  if (!opened) return std::nullopt;
  const auto size = static_cast<std::size_t>(opened->info.st_size);
  if (offset >= size || length == 0) return std::string();
  return readWindow(opened->fd.get(), offset, length);
}

std::optional<FileEnds> readEnds(int fd, std::size_t wholeUpTo, std::size_t window) {
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return std::nullopt;
  FileEnds ends;
  ends.size = static_cast<std::size_t>(info.st_size);
  const std::size_t first = ends.size <= wholeUpTo ? ends.size : std::min(window, ends.size);
  auto head = readWindow(fd, 0, first);
  if (!head) return std::nullopt;
  ends.head = std::move(*head);
  if (ends.size > wholeUpTo) {
    const std::size_t last = std::min(window, ends.size);
    auto tail = readWindow(fd, ends.size - last, last);
    if (!tail) return std::nullopt;
    ends.tail = std::move(*tail);
  }
  return ends;
}

std::optional<FileEnds> readOutsideEnds(const fs::path& path, std::size_t wholeUpTo, std::size_t window) {
  auto opened = openRegular(path);
  if (!opened) return std::nullopt;
  return readEnds(opened->fd.get(), wholeUpTo, window);
}

std::optional<std::size_t> outsideSize(const fs::path& path) {
  auto opened = openRegular(path);
  if (!opened) return std::nullopt;
  return static_cast<std::size_t>(opened->info.st_size);
}

namespace {

// NAME.WHY for the first try, NAME.WHY-N after it.
fs::path asideName(const fs::path& path, std::string_view why, int number) {
  // Appended piece by piece, as in hiddenPrefix (GCC 12's false alarm).
  std::string suffix(1, '.');
  suffix.append(why);
  if (number > 1) {
    suffix.push_back('-');
    suffix.append(std::to_string(number));
  }
  fs::path aside = path;
  aside += suffix;
  return aside;
}

// Tries `put` (0, or the errno of the failure; EEXIST when the name is
// taken) on NAME.WHY, then NAME.WHY-2 to NAME.WHY-99, and answers the name
// that took it. Throws when every name is taken or a failure would not be
// helped by another name.
fs::path firstFreeName(const fs::path& path, std::string_view why, const std::function<int(const fs::path&)>& put) {
  for (int number = 1; number <= kAsideNames; ++number) {
    const fs::path aside = asideName(path, why, number);
    const int error = put(aside);
    if (error == 0) return aside;
    if (error != EEXIST && error != ENOTEMPTY && error != EISDIR) {
      throwSystemError(error, "cannot set aside", path);
    }
  }
  // The error's own text follows: "... is taken: File exists".
  throwSystemError(EEXIST, "cannot set aside " + path.string() + ": every name from " +
                               asideName(path, why, 1).filename().string() + " to " +
                               asideName(path, why, kAsideNames).filename().string() + " is taken");
}

}  // namespace

std::optional<fs::path> setAside(const fs::path& path, std::string_view why) {
  struct stat standing {};
  if (::lstat(path.c_str(), &standing) != 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) {
      StoreFile::release(path);
      return std::nullopt;
    }
    StoreFile::hold(path, why);
    throwSystemError(error, "cannot set aside", path);
  }
  // Let go before the move, while the file is still found under its name.
  StoreFile::release(path);
  try {
    return firstFreeName(path, why, [&](const fs::path& aside) { return renameInto(path, aside, true); });
  } catch (...) {
    StoreFile::hold(path, why);
    throw;
  }
}

bool everyAsideNameTaken(const fs::path& path, std::string_view why) {
  for (int number = 1; number <= kAsideNames; ++number) {
    struct stat there {};
    if (::lstat(asideName(path, why, number).c_str(), &there) != 0) return false;
  }
  return true;
}

std::optional<fs::path> copyAside(const fs::path& path, std::string_view why) {
  const std::optional<OpenedFile> source = openRegular(path);
  if (!source) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    throwSystemError(errno, errno == EINVAL ? "not a regular file:" : "cannot open", path);
  }
  AtomicFile::Options options;
  options.keepExisting = true;
  options.createFolders = false;
  return firstFreeName(path, why, [&](const fs::path& aside) {
    struct stat there {};
    if (::lstat(aside.c_str(), &there) == 0) return EEXIST;
    if (::lseek(source->fd.get(), 0, SEEK_SET) != 0) return errno;
    try {
      replaceWith(aside, options, [&](const Descriptor& fd) { return copyAll(source->fd.get(), fd); });
      return 0;
    } catch (const std::system_error& error) {
      return error.code().value();
    }
  });
}

bool remove(const fs::path& path) {
  std::error_code error;
  return fs::remove(path, error);
}

std::optional<Item> itemAt(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    throwSystemError(errno, "cannot look at", path);
  }
  Item item;
  item.kind = S_ISREG(info.st_mode)   ? ItemKind::regularFile
              : S_ISDIR(info.st_mode) ? ItemKind::folder
              : S_ISLNK(info.st_mode) ? ItemKind::symbolicLink
                                      : ItemKind::other;
  item.mode = info.st_mode & 07777;
  item.size = info.st_size > 0 ? static_cast<std::uintmax_t>(info.st_size) : 0;
  return item;
}

bool isSymbolicLink(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

fs::path realFile(const fs::path& path) {
  if (char* resolved = ::realpath(path.c_str(), nullptr)) {
    fs::path result(resolved);
    ::free(resolved);
    return result;
  }
  // The file (or a link's target) does not exist yet: follow the links by hand
  // so that the new file lands where they lead.
  fs::path current = path;
  int budget = linkBudget;
  for (;;) {
    if (!isSymbolicLink(current)) return current;
    std::error_code error;
    fs::path destination = fs::read_symlink(current, error);
    if (error) throw fs::filesystem_error("cannot read the symbolic link", current, error);
    current = destination.is_absolute() ? destination : current.parent_path() / destination;
    if (--budget == 0) throwSystemError(ELOOP, "too many symbolic links to", path);
  }
}

bool exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error);
}

bool isRegularFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

bool isFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

bool isPlainComponent(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace Files

namespace Folders {

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

fs::path home() {
  if (auto value = environment("HOME")) return *value;
  long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  for (;;) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    int error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
    if (error == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (error == 0 && found != nullptr && found->pw_dir != nullptr && *found->pw_dir != '\0')
      return fs::path(found->pw_dir);
    throwSystemError(error != 0 ? error : ENOENT, "cannot find the home folder");
  }
}

fs::path applicationSupport() {
  if (auto value = environment("XDG_DATA_HOME")) return *value;
  return home() / ".local" / "share";
}

fs::path appSupportFolder() { return applicationSupport() / "Vantrel"; }

fs::path stateFolder() {
  if (auto value = environment("VANTREL_STATE_HOME")) return *value;
  return appSupportFolder();
}

fs::path policyHome() {
  if (auto value = environment("VANTREL_POLICY_HOME")) return *value;
  return home() / ".vantrel";
}

fs::path hookProgramFolder() { return home() / ".vantrel" / "bin"; }

fs::path workspace() {
  if (auto value = environment("VANTREL_WORKSPACE")) return *value;
  return home() / "Vantrel";
}

}  // namespace Folders

}  // namespace vantrel
