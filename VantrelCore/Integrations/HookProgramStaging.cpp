#include "VantrelCore/Integrations/HookProgramStaging.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>

#include "VantrelCore/Platform/Crypto.hpp"
#include "VantrelCore/Platform/Descriptor.hpp"
#include "VantrelCore/Platform/Files.hpp"

namespace vantrel::HookBinaryStager {

namespace fs = std::filesystem;

namespace {

// Copies everything from `in` to `out`; 0 or the errno of the failure.
int copyAll(const Descriptor& in, const Descriptor& out) {
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(in.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return 0;
    if (int error = out.writeAll(std::string_view(buffer, static_cast<std::size_t>(got)))) return error;
  }
}

bool itemExists(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

fs::path defaultStagedURL() { return Folders::hookProgramFolder() / std::string(binaryName); }

std::optional<fs::path> locateSourceHook(const std::optional<fs::path>& near) {
  if (!near) return std::nullopt;
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(*near, error);
  if (error) resolved = *near;
  const fs::path candidate = resolved.parent_path() / std::string(binaryName);
  if (!itemExists(candidate)) return std::nullopt;
  return candidate;
}

fs::path stage(const fs::path& from, const fs::path& to) {
  fs::path folder = to.parent_path();
  if (folder.empty()) folder = ".";
  Files::createFolders(folder, 0700);

  const Descriptor source = Descriptor::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (!source) throwSystemError(errno, "cannot open", from);
  struct stat sourceInfo {};
  if (::fstat(source.get(), &sourceInfo) != 0) throwSystemError(errno, "cannot read", from);
  if (!S_ISREG(sourceInfo.st_mode)) throwSystemError(EINVAL, "not a regular file:", from);

  // Written beside the destination and renamed over it: the agents run the
  // staged program at any moment and must never find it missing or partial.
  const fs::path temporary = folder / (to.filename().string() + ".vantrel-" + Uuid::make() + ".tmp");
  Descriptor copy = Descriptor::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
  if (!copy) throwSystemError(errno, "cannot create", temporary);
  auto abandon = [&](int error, const char* what, const fs::path& path) {
    copy.reset();
    ::unlink(temporary.c_str());
    throwSystemError(error, what, path);
  };
  if (int error = copyAll(source, copy)) abandon(error, "cannot copy the hook program to", to);
  if (::fchmod(copy.get(), 0755) != 0) abandon(errno, "cannot set the mode of", to);
  if (::fsync(copy.get()) != 0) abandon(errno, "cannot sync", to);
  if (int error = copy.close()) {
    ::unlink(temporary.c_str());
    throwSystemError(error, "cannot write", to);
  }

  // A folder in the way is removed (a rename cannot replace it); a file or a
  // link there is replaced by the rename itself.
  struct stat existing {};
  if (::lstat(to.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
    std::error_code error;
    fs::remove_all(to, error);
    if (error) {
      ::unlink(temporary.c_str());
      throwSystemError(error.value(), "cannot remove", to);
    }
  }
  if (::rename(temporary.c_str(), to.c_str()) != 0) {
    int error = errno;
    ::unlink(temporary.c_str());
    throwSystemError(error, "cannot replace", to);
  }
  if (const Descriptor folderFd = Descriptor::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    (void)::fsync(folderFd.get());
  }
  return to;
}

bool isOutdated(const fs::path& source, const fs::path& destination) {
  struct stat sourceInfo {};
  struct stat destinationInfo {};
  if (::stat(destination.c_str(), &destinationInfo) != 0) return true;
  if (::stat(source.c_str(), &sourceInfo) != 0) return true;
  if (sourceInfo.st_size != destinationInfo.st_size) return true;
  try {
    const std::optional<std::string> shipped = Files::read(source);
    const std::optional<std::string> staged = Files::read(destination);
    if (!shipped || !staged) return true;
    return *shipped != *staged;
  } catch (const std::exception&) {
    return true;
  }
}

bool refreshIfInstalled(const std::optional<fs::path>& near, const fs::path& destination) {
  if (!itemExists(destination)) return false;
  const std::optional<fs::path> shipped = locateSourceHook(near);
  if (!shipped) return false;
  if (!isOutdated(*shipped, destination)) return false;
  stage(*shipped, destination);
  return true;
}

}  // namespace vantrel::HookBinaryStager
