#pragma once
// Process-wide state a test changes for the length of a scope: a signal's
// disposition, the signal mask of the calling thread, the umask, a resource
// limit. Each is put back by the destructor, so a failed assertion or an
// exception cannot leave it changed for the tests that run after. (An
// environment variable: ScopedEnv in TempFolder.hpp.) A change that fails
// throws, which fails the test before it runs in a state it did not ask for.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace vantrel::testing {

class ScopedSignalAction {
 public:
  // `handler` is SIG_IGN, SIG_DFL or a function.
  ScopedSignalAction(int signal, void (*handler)(int)) : signal_(signal) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    if (::sigaction(signal, &action, &previous_) != 0)
      throw std::system_error(errno, std::generic_category(), "sigaction");
  }
  ~ScopedSignalAction() { ::sigaction(signal_, &previous_, nullptr); }
  ScopedSignalAction(const ScopedSignalAction&) = delete;
  ScopedSignalAction& operator=(const ScopedSignalAction&) = delete;

 private:
  int signal_;
  struct sigaction previous_ {};
};

// Blocks `signal` in the calling thread.
class ScopedBlockedSignal {
 public:
  explicit ScopedBlockedSignal(int signal) {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, signal);
    if (int error = ::pthread_sigmask(SIG_BLOCK, &blocked, &previous_))
      throw std::system_error(error, std::generic_category(), "pthread_sigmask");
  }
  ~ScopedBlockedSignal() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  ScopedBlockedSignal(const ScopedBlockedSignal&) = delete;
  ScopedBlockedSignal& operator=(const ScopedBlockedSignal&) = delete;

 private:
  sigset_t previous_{};
};

// The umask as it was when the guard was made; set() may change it any number
// of times in between.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;
  void set(mode_t mask) const { ::umask(mask); }

 private:
  mode_t previous_;
};

// Lowers the soft limit of `resource`.
class ScopedSoftLimit {
 public:
  // glibc's own type of the resource names (an enum in C++).
  using Resource = decltype(RLIMIT_FSIZE);
  ScopedSoftLimit(Resource resource, rlim_t soft) : resource_(resource) {
    if (::getrlimit(resource, &previous_) != 0) throw std::system_error(errno, std::generic_category(), "getrlimit");
    struct rlimit lowered = previous_;
    lowered.rlim_cur = soft;
    if (::setrlimit(resource, &lowered) != 0) throw std::system_error(errno, std::generic_category(), "setrlimit");
  }
  ~ScopedSoftLimit() { ::setrlimit(resource_, &previous_); }
  ScopedSoftLimit(const ScopedSoftLimit&) = delete;
  ScopedSoftLimit& operator=(const ScopedSoftLimit&) = delete;

 private:
  Resource resource_;
  struct rlimit previous_ {};
};

}  // namespace vantrel::testing
