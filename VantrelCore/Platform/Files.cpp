#include "VantrelCore/Platform/Files.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "VantrelCore/Platform/Descriptor.hpp"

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

// Makes a rename durable. A folder we may write but not read cannot be
// opened for this; the new file is in place all the same.
void syncFolder(const fs::path& folder) {
  Descriptor fd = Descriptor::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (!fd) return;
  if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS)
    throwSystemError(errno, "cannot sync folder", folder);
}

struct OutsideFile {
  Descriptor fd;
  struct stat info;
};

// Opens a file named by outside input: regular files only, never blocking on
// a FIFO or device.
std::optional<OutsideFile> openOutside(const fs::path& path) {
  OutsideFile file{Descriptor::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY), {}};
  if (!file.fd) return std::nullopt;
  if (::fstat(file.fd.get(), &file.info) != 0 || !S_ISREG(file.info.st_mode)) return std::nullopt;
  return file;
}

}  // namespace

namespace AtomicFile {

void write(const fs::path& path, std::string_view bytes, mode_t mode) {
  if (path.empty() || !path.has_filename()) throwSystemError(EINVAL, "cannot write file", path);
  fs::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  Files::createFolders(folder, 0700);

  fs::path temporary;
  Descriptor fd;
  for (int attempt = 0; attempt < 100 && !fd; ++attempt) {
    // Shortened so that a long but valid name still leaves room for the suffix.
    temporary = folder / ("." + path.filename().string().substr(0, 200) + ".tmp-" + randomSuffix());
    // The creation mode is only narrowed by the umask; fchmod below sets it exactly.
    fd = Descriptor::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode & 0600);
    if (!fd && errno != EEXIST) throwSystemError(errno, "cannot create temporary file for", path);
  }
  if (!fd) throwSystemError(EEXIST, "cannot create temporary file for", path);

  auto abandon = [&](int error, const char* what) {
    fd.reset();
    ::unlink(temporary.c_str());
    throwSystemError(error, what, path);
  };
  if (::fchmod(fd.get(), mode) != 0) abandon(errno, "cannot set the mode of");
  if (int error = fd.writeAll(bytes)) abandon(error, "cannot write");
  if (::fsync(fd.get()) != 0) abandon(errno, "cannot sync");
  if (int error = fd.close()) abandon(error, "cannot close");
  if (::rename(temporary.c_str(), path.c_str()) != 0) abandon(errno, "cannot replace");
  syncFolder(folder);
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

std::optional<std::string> read(const fs::path& path) {
  Descriptor fd = Descriptor::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (!fd) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    throwSystemError(errno, "cannot open", path);
  }
  std::string contents;
  struct stat info {};
  if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    contents.reserve(static_cast<std::size_t>(info.st_size));
  if (!readUpTo(fd.get(), contents, std::string().max_size())) throwSystemError(errno, "cannot read", path);
  return contents;
}

std::optional<std::string> readOutside(const fs::path& path, std::size_t cap) {
  return readOutsideWindow(path, 0, cap);
}

std::optional<std::string> readOutsideWindow(const fs::path& path, std::size_t offset, std::size_t length) {
  auto opened = openOutside(path);
  if (!opened) return std::nullopt;
  const Descriptor& fd = opened->fd;
  const auto size = static_cast<std::size_t>(opened->info.st_size);
  std::string contents;
  if (offset >= size || length == 0) return contents;
  contents.reserve(std::min(length, size - offset));
  char buffer[65536];
  std::size_t position = offset;
  while (contents.size() < length) {
    std::size_t want = std::min(sizeof buffer, length - contents.size());
    ssize_t got = ::pread(fd.get(), buffer, want, static_cast<off_t>(position));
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

std::optional<std::size_t> outsideSize(const fs::path& path) {
  auto opened = openOutside(path);
  if (!opened) return std::nullopt;
  return static_cast<std::size_t>(opened->info.st_size);
}

void moveAsideCorrupt(const fs::path& path) {
  fs::path aside = path;
  aside += ".corrupt";
  ::rename(path.c_str(), aside.c_str());  // rename replaces an older copy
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
