#pragma once
// The one owner of a POSIX file descriptor, and the std::system_error that
// platform calls report their failures with.
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace vantrel {

// Throws the errno-style `error` (errno, or what posix_spawn and friends
// return) with `what` as the message.
[[noreturn]] inline void throwSystemError(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}
// The same for a failure on `path`: "<what> <path>".
[[noreturn]] inline void throwSystemError(int error, const std::string& what, const std::filesystem::path& path) {
  throwSystemError(error, what + " " + path.string());
}

// Closes its descriptor on every way out of a scope, unless released; -1 is
// none. Closing may change errno: take errno before one goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) noexcept : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.release();
    }
    return *this;
  }

  // open(2), again when a signal interrupts it. Holds -1 on failure, with
  // errno as open left it.
  static Descriptor open(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
      fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return Descriptor(fd);
  }

  int get() const noexcept { return fd_; }
  explicit operator bool() const noexcept { return fd_ >= 0; }

  // Writes all of `bytes`, again after a signal or a short write: 0, or the
  // errno of the failure (EIO for a write that makes no progress).
  int writeAll(std::string_view bytes) const noexcept {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
      const ssize_t written = ::write(fd_, data, left);
      if (written < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (written == 0) return EIO;
      data += written;
      left -= static_cast<std::size_t>(written);
    }
    return 0;
  }

  // Gives up ownership: the caller closes the number returned.
  int release() noexcept {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now and reports close's own error, 0 or an errno (it can carry a
  // failed write-back).
  int close() noexcept {
    if (fd_ < 0) return 0;
    const int result = ::close(release());
    return result == 0 ? 0 : errno;
  }
  void reset() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

}  // namespace vantrel
