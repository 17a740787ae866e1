#pragma once
// Inode flags set by tests: FS_IMMUTABLE_FL (even root may not change the
// file or folder, nor write in it) and FS_APPEND_FL on a folder (files may be
// made in it, but no name in it may go or be replaced). Root may set them
// (CAP_LINUX_IMMUTABLE) on file systems that take them; a test that cannot
// says so and leaves its case out.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>

namespace vantrel::testing {

// Sets or clears `flag` on the file or folder `path`; false when the file
// system or the process's rights refuse.
inline bool setInodeFlag(const std::filesystem::path& path, int flag, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | flag) : (flags & ~flag);
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
}

}  // namespace vantrel::testing
