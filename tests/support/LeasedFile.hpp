#pragma once
// A read that fails for a passing reason, for real: a write lease on a file
// makes every other open of it that must not block (a store's load opens so)
// fail with EWOULDBLOCK until the lease is let go. The break the open asks
// for is ignored (SIGIO) while the object lives; the kernel would end the
// lease by itself after /proc/sys/fs/lease-break-time seconds (45).
// Running the process out of descriptors (EMFILE) would be the other real
// way, but the sanitizers check the types of objects through a pipe they
// then cannot open, and fail there instead of the code under test.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace vantrel::testing {

class LeasedFile {
 public:
  explicit LeasedFile(const std::filesystem::path& file) {
    previous_ = ::signal(SIGIO, SIG_IGN);
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0 || ::fcntl(fd_, F_SETLEASE, F_WRLCK) != 0) {
      if (fd_ >= 0) ::close(fd_);
      ::signal(SIGIO, previous_);
      throw std::runtime_error("cannot lease " + file.string());
    }
  }
  ~LeasedFile() {
    ::fcntl(fd_, F_SETLEASE, F_UNLCK);
    ::close(fd_);
    ::signal(SIGIO, previous_);
  }
  LeasedFile(const LeasedFile&) = delete;
  LeasedFile& operator=(const LeasedFile&) = delete;

 private:
  int fd_ = -1;
  sighandler_t previous_ = SIG_DFL;
};

}  // namespace vantrel::testing
