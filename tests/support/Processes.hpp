#pragma once
// What tests check other processes with.
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace vantrel::testing {

// Whether process `pid` has ended: it is gone, or a zombie that someone else
// has to reap. A killed process takes a moment to get there; this waits for
// it through a pidfd, up to a minute that no passing test comes near. With
// `reaped` the process must have left the process table too.
inline bool processIsGone(pid_t pid, bool reaped = false) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) return errno == ESRCH;
  pollfd ended{pidfd, POLLIN, 0};
  int ready = 0;
  while ((ready = ::poll(&ended, 1, 60'000)) < 0 && errno == EINTR) {
  }
  ::close(pidfd);
  if (ready != 1) return false;
  if (!reaped) return true;
  // Ended; the reaping follows at once.
  while (!(::kill(pid, 0) != 0 && errno == ESRCH)) {
    if (std::chrono::steady_clock::now() > end) return false;
    ::sched_yield();
  }
  return true;
}

}  // namespace vantrel::testing
