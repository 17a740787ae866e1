#include "VantrelCore/Platform/Subprocess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <system_error>
#include <thread>

#include "VantrelCore/Platform/Descriptor.hpp"

extern char** environ;

namespace vantrel {

namespace {

using SteadyClock = std::chrono::steady_clock;

// How long a group that got SIGTERM at the deadline has before SIGKILL.
constexpr auto terminationGrace = std::chrono::milliseconds(200);

// The child's ends are dup2'ed onto 0, 1 and 2; one that already is one of
// those numbers (the parent had them closed) would keep its close-on-exec
// flag, so such ends are moved above 2 first.
Descriptor aboveStandard(int fd) {
  if (fd > 2) return Descriptor(fd);
  int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  int error = errno;
  ::close(fd);
  if (moved < 0) throwSystemError(error, "cannot set up the pipes of a command");
  return Descriptor(moved);
}

void setNonBlocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
    throwSystemError(errno, "cannot set up the pipes of a command");
}

class SpawnSetup {
 public:
  SpawnSetup() {
    if (int error = posix_spawn_file_actions_init(&actions)) throwSystemError(error, "cannot prepare a command");
    if (int error = posix_spawnattr_init(&attributes)) {
      posix_spawn_file_actions_destroy(&actions);
      throwSystemError(error, "cannot prepare a command");
    }
  }
  ~SpawnSetup() {
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
};

struct Exit {
  bool reaped = false;
  bool known = false;  // false when someone else reaped the child first
  int status = 0;
};

bool tryReap(pid_t pid, Exit& exit) {
  if (exit.reaped) return true;
  for (;;) {
    int status = 0;
    pid_t result = ::waitpid(pid, &status, WNOHANG);
    if (result == pid) {
      exit.reaped = true;
      exit.known = true;
      exit.status = status;
      return true;
    }
    if (result < 0 && errno == EINTR) continue;
    if (result < 0 && errno == ECHILD) {
      // Someone else reaped it (a process-wide SIGCHLD handler); nothing to wait for.
      exit.reaped = true;
      return true;
    }
    return false;
  }
}

void reapBlocking(pid_t pid, Exit& exit) {
  if (exit.reaped) return;
  for (;;) {
    int status = 0;
    pid_t result = ::waitpid(pid, &status, 0);
    if (result == pid) {
      exit.reaped = true;
      exit.known = true;
      exit.status = status;
      return;
    }
    if (result < 0 && errno == EINTR) continue;
    exit.reaped = true;  // ECHILD: already reaped elsewhere
    return;
  }
}

// Owns the running child: whatever happens, the group is killed and the child
// reaped before run() returns or throws.
class RunningChild {
 public:
  explicit RunningChild(pid_t pid) : pid_(pid) {}
  ~RunningChild() {
    if (!exit.reaped) {
      ::kill(-pid_, SIGKILL);
      reapBlocking(pid_, exit);
    }
  }
  RunningChild(const RunningChild&) = delete;
  RunningChild& operator=(const RunningChild&) = delete;
  pid_t pid() const { return pid_; }
  Exit exit;

 private:
  pid_t pid_;
};

// Output kept up to the limit; the rest is read and dropped so the child never
// blocks on a full pipe.
class OutputSink {
 public:
  OutputSink(std::string& output, std::size_t limit) : output_(output), limit_(limit) {}
  // Reads what is there, at most a bounded amount per call so that a writer
  // as fast as we are still lets the deadline be checked. false at end of
  // file or on a read error.
  bool drain(int fd) {
    char buffer[65536];
    for (int reads = 0; reads < 16; ++reads) {
      ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got > 0) {
        std::size_t room = limit_ > output_.size() ? limit_ - output_.size() : 0;
        output_.append(buffer, std::min(room, static_cast<std::size_t>(got)));
        continue;
      }
      if (got == 0) return false;
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
      return false;
    }
    return true;
  }

 private:
  std::string& output_;
  std::size_t limit_;
};

int millisecondsUntil(SteadyClock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

}  // namespace

namespace Subprocess {

SubprocessResult run(const SubprocessRequest& request) {
  if (request.executable.empty()) throwSystemError(ENOENT, "cannot start a command without a program");

  // Standard input is a socket so that writing to a child that stopped
  // reading fails with EPIPE (MSG_NOSIGNAL) instead of raising SIGPIPE here.
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
    throwSystemError(errno, "cannot create the input of " + request.executable);
  Descriptor inputParent = aboveStandard(pair[0]);
  Descriptor inputChild = aboveStandard(pair[1]);
  ::shutdown(inputChild.get(), SHUT_WR);
  ::shutdown(inputParent.get(), SHUT_RD);

  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throwSystemError(errno, "cannot create the output of " + request.executable);
  Descriptor outputParent = aboveStandard(pipeEnds[0]);
  Descriptor outputChild = aboveStandard(pipeEnds[1]);

  Descriptor errorChild;
  if (!request.keepStderr) {
    Descriptor null = Descriptor::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (!null) throwSystemError(errno, "cannot open /dev/null for " + request.executable);
    errorChild = aboveStandard(null.release());
  }

  setNonBlocking(inputParent.get());
  setNonBlocking(outputParent.get());

  SpawnSetup setup;
  int error = posix_spawn_file_actions_adddup2(&setup.actions, inputChild.get(), 0);
  if (!error) error = posix_spawn_file_actions_adddup2(&setup.actions, outputChild.get(), 1);
  if (!error)
    error = posix_spawn_file_actions_adddup2(&setup.actions,
                                             request.keepStderr ? outputChild.get() : errorChild.get(), 2);
  sigset_t noSignals;
  sigemptyset(&noSignals);
  // Dispositions the child should not inherit from this process: an ignored
  // SIGPIPE or SIGTERM would change how the command behaves and ends.
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : {SIGPIPE, SIGTERM, SIGINT, SIGQUIT, SIGHUP, SIGCHLD, SIGALRM, SIGUSR1, SIGUSR2, SIGTSTP,
                     SIGTTIN, SIGTTOU, SIGXFSZ})
    sigaddset(&defaults, signal);
  if (!error)
    error = posix_spawnattr_setflags(&setup.attributes, static_cast<short>(POSIX_SPAWN_SETPGROUP |
                                                                            POSIX_SPAWN_SETSIGMASK |
                                                                            POSIX_SPAWN_SETSIGDEF));
  if (!error) error = posix_spawnattr_setpgroup(&setup.attributes, 0);
  if (!error) error = posix_spawnattr_setsigmask(&setup.attributes, &noSignals);
  if (!error) error = posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
  if (error) throwSystemError(error, "cannot prepare " + request.executable);

  std::vector<char*> argv;
  argv.reserve(request.arguments.size() + 2);
  argv.push_back(const_cast<char*>(request.executable.c_str()));
  for (const auto& argument : request.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  error = ::posix_spawn(&pid, request.executable.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
  if (error) throwSystemError(error, "cannot start " + request.executable);
  RunningChild child(pid);
  inputChild.reset();
  outputChild.reset();
  errorChild.reset();

  double timeout = request.timeout;
  if (!(timeout > 0)) timeout = 0;
  timeout = std::min(timeout, 1e7);
  const auto deadline =
      SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(timeout));

  SubprocessResult result;
  OutputSink sink(result.output, request.outputLimit);
  std::string_view input = request.input ? std::string_view(*request.input) : std::string_view();
  if (input.empty()) inputParent.reset();

  auto pump = [&](int waitMilliseconds) {
    pollfd fds[2];
    nfds_t count = 0;
    int outputIndex = -1, inputIndex = -1;
    if (outputParent) {
      outputIndex = static_cast<int>(count);
      fds[count++] = {outputParent.get(), POLLIN, 0};
    }
    if (inputParent) {
      inputIndex = static_cast<int>(count);
      fds[count++] = {inputParent.get(), POLLOUT, 0};
    }
    int ready = ::poll(fds, count, waitMilliseconds);
    if (ready <= 0) return;
    if (outputIndex >= 0 && fds[outputIndex].revents != 0) {
      if (!sink.drain(outputParent.get())) outputParent.reset();
    }
    if (inputIndex >= 0 && fds[inputIndex].revents != 0) {
      for (;;) {
        ssize_t sent = ::send(inputParent.get(), input.data(), input.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
          input.remove_prefix(static_cast<std::size_t>(sent));
          if (input.empty()) break;
          continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        input = {};  // the command stopped reading: the rest is dropped
        break;
      }
      // All written (or refused): closing is the end of the input.
      inputParent.reset();
    }
  };

  // Until the output ends and the child is reaped, or the deadline.
  int idleWait = 1;
  while (SteadyClock::now() < deadline) {
    bool exited = tryReap(child.pid(), child.exit);
    if (exited && !outputParent) break;
    if (!outputParent && !inputParent) {
      // Output closed but the child still runs: check on it with a growing pause.
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(idleWait, millisecondsUntil(deadline))));
      idleWait = std::min(idleWait * 2, 20);
      continue;
    }
    int wait = millisecondsUntil(deadline);
    if (!exited && !outputParent) wait = std::min(wait, 20);
    pump(wait);
  }

  if (!(child.exit.reaped && !outputParent)) {
    result.timedOut = true;
    inputParent.reset();
    ::kill(-child.pid(), SIGTERM);
    const auto graceEnd = SteadyClock::now() + terminationGrace;
    while (SteadyClock::now() < graceEnd) {
      bool exited = tryReap(child.pid(), child.exit);
      if (exited && !outputParent) break;
      int wait = std::min(millisecondsUntil(graceEnd), 10);
      if (outputParent)
        pump(wait);
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    }
    // Whatever of the group is left (a grandchild holding the pipe too).
    ::kill(-child.pid(), SIGKILL);
    reapBlocking(child.pid(), child.exit);
    if (outputParent) {
      // Take what is already in the pipe, without waiting for anyone.
      sink.drain(outputParent.get());
      outputParent.reset();
    }
  }

  if (!child.exit.known) {
    // Neither status nor signal: the result cannot count as a success.
  } else if (WIFEXITED(child.exit.status))
    result.exitStatus = WEXITSTATUS(child.exit.status);
  else if (WIFSIGNALED(child.exit.status))
    result.signal = WTERMSIG(child.exit.status);
  return result;
}

std::optional<std::string> outputOnSuccess(const SubprocessRequest& request) {
  try {
    SubprocessResult result = run(request);
    if (!result.succeeded()) return std::nullopt;
    return std::move(result.output);
  } catch (const std::system_error&) {
    return std::nullopt;
  }
}

}  // namespace Subprocess

}  // namespace vantrel
