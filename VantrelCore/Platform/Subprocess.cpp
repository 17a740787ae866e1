#include "VantrelCore/Platform/Subprocess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string_view>
#include <system_error>

#include "VantrelCore/Platform/Descriptor.hpp"

extern char** environ;

namespace vantrel {

namespace {

// Through the system call: glibc 2.36's <sys/pidfd.h> declares its wrapper
// without C linkage, so C++ cannot link against it.
int openPidfd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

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

Descriptor openNullDevice(int flags, const std::string& executable) {
  Descriptor null = Descriptor::open("/dev/null", flags | O_CLOEXEC);
  if (!null) throwSystemError(errno, "cannot open /dev/null for " + executable);
  return aboveStandard(null.release());
}

// The three standard streams of the command: the child's ends (closed here
// once it runs) and ours.
struct Streams {
  Descriptor childInput;
  Descriptor childOutput;
  Descriptor childError;
  Descriptor input;   // ours, only when there is input to write
  Descriptor output;  // ours, read until end of file
};

// Standard input is the null device unless there is input. Input goes
// through a socket so that writing to a command that stopped reading fails
// with EPIPE (MSG_NOSIGNAL) instead of raising SIGPIPE here. Standard error
// joins the output when kept, else goes to the null device.
Streams openStreams(const SubprocessRequest& request) {
  Streams streams;
  if (request.input) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
      throwSystemError(errno, "cannot create the input of " + request.executable);
    streams.input = aboveStandard(pair[0]);
    streams.childInput = aboveStandard(pair[1]);
    ::shutdown(streams.childInput.get(), SHUT_WR);
    ::shutdown(streams.input.get(), SHUT_RD);
    setNonBlocking(streams.input.get());
  } else {
    streams.childInput = openNullDevice(O_RDONLY, request.executable);
  }

  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throwSystemError(errno, "cannot create the output of " + request.executable);
  streams.output = aboveStandard(pipeEnds[0]);
  streams.childOutput = aboveStandard(pipeEnds[1]);
  setNonBlocking(streams.output.get());

  if (!request.keepStderr) streams.childError = openNullDevice(O_WRONLY, request.executable);
  return streams;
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

// The child gets the streams on 0, 1 and 2, leads a process group of its own
// (so the deadline can end everything it started) and starts with no signal
// blocked and the usual dispositions: an ignored SIGPIPE or SIGTERM here
// would change how the command behaves and ends.
void describeChild(SpawnSetup& setup, const Streams& streams, const SubprocessRequest& request) {
  int error = posix_spawn_file_actions_adddup2(&setup.actions, streams.childInput.get(), 0);
  if (!error) error = posix_spawn_file_actions_adddup2(&setup.actions, streams.childOutput.get(), 1);
  if (!error)
    error = posix_spawn_file_actions_adddup2(
        &setup.actions, request.keepStderr ? streams.childOutput.get() : streams.childError.get(), 2);
  sigset_t noSignals;
  sigemptyset(&noSignals);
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
}

pid_t spawn(const SubprocessRequest& request, const SpawnSetup& setup) {
  std::vector<char*> argv;
  argv.reserve(request.arguments.size() + 2);
  argv.push_back(const_cast<char*>(request.executable.c_str()));
  for (const auto& argument : request.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int error = ::posix_spawn(&pid, request.executable.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
  if (error) throwSystemError(error, "cannot start " + request.executable);
  return pid;
}

// The started command, known by a pidfd: whatever happens, its group is
// killed and the child reaped before run() returns or throws. The child is
// reaped only at the very end, so while it is ours its process id (which is
// also the group's id) cannot be given to another process; once someone
// else has reaped it, neither it nor its group is signalled again.
//
// The pidfd is opened once the child runs. A caller that ignores SIGCHLD
// (or reaps every child itself) may lose a command that ends at once before
// that: the number then names no process, or by now another process, which
// is not our child. Either way the command is over, reaped by someone else,
// with its ending unknown, exactly as when that happens later.
class RunningChild {
 public:
  explicit RunningChild(pid_t pid) : pid_(pid), pidfd_(openPidfd(pid)) {
    if (!pidfd_ && errno == ESRCH) {
      reapedElsewhere();
      return;
    }
    if (!pidfd_) {
      // Not reaped yet, so the number is still this child's.
      const int error = errno;
      ::kill(-pid_, SIGKILL);
      int status = 0;
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      throwSystemError(error, "cannot watch a started command");
    }
    siginfo_t info{};
    if (::waitid(P_PIDFD, static_cast<id_t>(pidfd_.get()), &info, WEXITED | WNOHANG | WNOWAIT) != 0 &&
        errno == ECHILD) {
      pidfd_.reset();
      reapedElsewhere();
    }
  }
  ~RunningChild() {
    if (!reaped_) {
      signalGroup(SIGKILL);
      reap();
    }
  }
  RunningChild(const RunningChild&) = delete;
  RunningChild& operator=(const RunningChild&) = delete;

  // Readable once the child has ended.
  int pollDescriptor() const { return pidfd_.get(); }
  bool ended() const { return ended_; }
  void noteEnded() { ended_ = true; }

  // The whole group, while the child is provably ours (running or a zombie
  // that no one has reaped).
  void signalGroup(int signal) {
    if (reaped_) return;
    siginfo_t info{};
    if (::waitid(P_PIDFD, static_cast<id_t>(pidfd_.get()), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return;
    ::kill(-pid_, signal);
  }

  // Waits for the child and takes its status; false when someone else
  // reaped it first (a process-wide SIGCHLD handler or an ignored SIGCHLD).
  bool reap() {
    if (reaped_) return known_;
    reaped_ = true;
    for (;;) {
      siginfo_t info{};
      if (::waitid(P_PIDFD, static_cast<id_t>(pidfd_.get()), &info, WEXITED) == 0) {
        known_ = true;
        code_ = info.si_code;
        status_ = info.si_status;
        return true;
      }
      if (errno != EINTR) return false;
    }
  }

  // Fills in how the reaped child ended; nothing when it is not known.
  void describeExit(SubprocessResult& result) const {
    if (!known_) return;
    if (code_ == CLD_EXITED)
      result.exitStatus = status_;
    else if (code_ == CLD_KILLED || code_ == CLD_DUMPED)
      result.signal = status_;
  }

 private:
  void reapedElsewhere() {
    ended_ = true;
    reaped_ = true;
  }

  pid_t pid_;
  Descriptor pidfd_;
  bool ended_ = false;
  bool reaped_ = false;
  bool known_ = false;
  int code_ = 0;
  int status_ = 0;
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

// Writes as much of `input` as the socket takes now; true when the input is
// finished with (all written, or the command stopped reading and the rest is
// dropped), and the socket can be closed.
bool feed(int fd, std::string_view& input) {
  while (!input.empty()) {
    ssize_t sent = ::send(fd, input.data(), input.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      input.remove_prefix(static_cast<std::size_t>(sent));
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    input = {};
  }
  return true;
}

SteadyClock::time_point deadlineAfter(double seconds) {
  if (!(seconds > 0)) seconds = 0;
  seconds = std::min(seconds, 1e7);
  return SteadyClock::now() +
         std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
}

int millisecondsUntil(SteadyClock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// Feeds the input, reads the output and watches the child until the output
// has ended and the child with it, or `until`. True when both ended in time.
bool exchange(Streams& streams, RunningChild& child, OutputSink& sink, std::string_view& input,
              SteadyClock::time_point until) {
  for (;;) {
    if (child.ended() && !streams.output) return true;
    if (SteadyClock::now() >= until) return false;
    pollfd fds[3];
    nfds_t count = 0;
    int outputIndex = -1, inputIndex = -1, childIndex = -1;
    if (streams.output) {
      outputIndex = static_cast<int>(count);
      fds[count++] = {streams.output.get(), POLLIN, 0};
    }
    if (streams.input) {
      inputIndex = static_cast<int>(count);
      fds[count++] = {streams.input.get(), POLLOUT, 0};
    }
    if (!child.ended()) {
      childIndex = static_cast<int>(count);
      fds[count++] = {child.pollDescriptor(), POLLIN, 0};
    }
    if (::poll(fds, count, millisecondsUntil(until)) <= 0) continue;
    if (outputIndex >= 0 && fds[outputIndex].revents != 0 && !sink.drain(streams.output.get()))
      streams.output.reset();
    if (inputIndex >= 0 && fds[inputIndex].revents != 0 && feed(streams.input.get(), input)) streams.input.reset();
    if (childIndex >= 0 && fds[childIndex].revents != 0) child.noteEnded();
  }
}

// At the deadline: SIGTERM to the group, a short grace in which output is
// still read, then SIGKILL to whatever of the group is left (a grandchild
// holding the pipe too), and what is already in the pipe without waiting for
// anyone outside the group who still holds it.
void endAtDeadline(Streams& streams, RunningChild& child, OutputSink& sink) {
  streams.input.reset();
  child.signalGroup(SIGTERM);
  std::string_view noInput;
  exchange(streams, child, sink, noInput, SteadyClock::now() + terminationGrace);
  child.signalGroup(SIGKILL);
  child.reap();
  if (streams.output) {
    sink.drain(streams.output.get());
    streams.output.reset();
  }
}

}  // namespace

namespace Subprocess {

SubprocessResult run(const SubprocessRequest& request) {
  if (request.executable.empty()) throwSystemError(ENOENT, "cannot start a command without a program");

  Streams streams = openStreams(request);
  SpawnSetup setup;
  describeChild(setup, streams, request);
  RunningChild child(spawn(request, setup));
  streams.childInput.reset();
  streams.childOutput.reset();
  streams.childError.reset();

  SubprocessResult result;
  OutputSink sink(result.output, request.outputLimit);
  std::string_view input = request.input ? std::string_view(*request.input) : std::string_view();
  if (input.empty()) streams.input.reset();
  if (!exchange(streams, child, sink, input, deadlineAfter(request.timeout))) {
    result.timedOut = true;
    endAtDeadline(streams, child, sink);
  }
  child.reap();
  child.describeExit(result);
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
