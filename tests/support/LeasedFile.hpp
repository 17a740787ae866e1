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
#include <sys/wait.h>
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

// The same lease held by a process of its own until a process that shares
// this object's descriptors (a forked child) asks it to let go: the passing
// read error a load met there is gone before what comes next.
class LeaseByAnother {
 public:
  explicit LeaseByAnother(const std::filesystem::path& file) {
    int ask[2];
    int done[2];
    if (::pipe(ask) != 0) throw std::runtime_error("no pipe");
    if (::pipe(done) != 0) throw std::runtime_error("no pipe");
    holder_ = ::fork();
    if (holder_ == 0) {
      ::close(ask[1]);
      ::close(done[0]);
      char ready = 'n';
      try {
        LeasedFile lease(file);
        ready = 'y';
        if (::write(done[1], &ready, 1) == 1) {
          char asked = 0;
          [[maybe_unused]] const ssize_t got = ::read(ask[0], &asked, 1);  // a byte, or the end
        }
      } catch (const std::exception&) {
        [[maybe_unused]] const ssize_t wrote = ::write(done[1], &ready, 1);
      }
      ::_exit(0);
    }
    ::close(ask[0]);
    ::close(done[1]);
    ask_ = ask[1];
    done_ = done[0];
    char ready = 'n';
    if (holder_ < 0 || ::read(done_, &ready, 1) != 1 || ready != 'y') throw std::runtime_error("no lease");
  }
  ~LeaseByAnother() {
    ::close(ask_);
    ::close(done_);
    ::waitpid(holder_, nullptr, 0);
  }
  LeaseByAnother(const LeaseByAnother&) = delete;
  LeaseByAnother& operator=(const LeaseByAnother&) = delete;

  // The lease ends, and its holder is gone.
  void letGo() const {
    const char asked = 'x';
    if (::write(ask_, &asked, 1) != 1) return;
    char rest = 0;
    while (::read(done_, &rest, 1) > 0) {
    }
  }

 private:
  pid_t holder_ = -1;
  int ask_ = -1;
  int done_ = -1;
};

}  // namespace vantrel::testing
