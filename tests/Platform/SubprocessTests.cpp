#include "VantrelCore/Platform/Subprocess.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <system_error>

#include "support/ProcessState.hpp"
#include "support/Processes.hpp"

namespace vantrel {
namespace {

SubprocessRequest shell(const std::string& script, double timeout = 10.0) {
  SubprocessRequest request;
  request.executable = "/bin/sh";
  request.arguments = {"-c", script};
  request.timeout = timeout;
  return request;
}

// The deadline of a command whose first lines the test checks: so long that
// they are always printed by then, however loaded the machine. The commands
// themselves last 30 s or for ever.
constexpr double kPrintsInTime = 2.0;

// No child of this process is left unreaped.
void expectNoZombies() {
  int status = 0;
  errno = 0;
  EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

using testing::processIsGone;
using testing::ScopedBlockedSignal;
using testing::ScopedSignalAction;

TEST(Subprocess, InputReachesTheCommandAndOutputComesBack) {
  SubprocessRequest request;
  request.executable = "/bin/cat";
  request.input = "hello through cat\n";
  SubprocessResult result = Subprocess::run(request);
  EXPECT_EQ(result.output, "hello through cat\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_FALSE(result.timedOut);
  EXPECT_TRUE(result.succeeded());
  EXPECT_EQ(Subprocess::outputOnSuccess(request), "hello through cat\n");
  expectNoZombies();
}

// Larger than any pipe or socket buffer in both directions: writing and
// reading have to take turns.
TEST(Subprocess, BigInputAndOutputDoNotDeadlock) {
  std::string input;
  for (int i = 0; input.size() < 4 * 1024 * 1024; ++i) input += std::to_string(i) + "\n";
  SubprocessRequest request;
  request.executable = "/bin/cat";
  request.input = input;
  request.timeout = 60;
  SubprocessResult result = Subprocess::run(request);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.output.size(), input.size());
  EXPECT_TRUE(result.output == input);
}

TEST(Subprocess, ACommandThatNeverReadsItsInputDoesNotRaiseSigpipe) {
  SubprocessRequest request = shell("exec 0<&-; echo done");
  request.input = std::string(8 * 1024 * 1024, 'x');
  SubprocessResult result = Subprocess::run(request);  // the test dies here on SIGPIPE
  EXPECT_EQ(result.output, "done\n");
  EXPECT_TRUE(result.succeeded());
}

TEST(Subprocess, ExitStatusSignalAndStandardError) {
  struct Case {
    std::string script;
    bool keepStderr;
    std::optional<int> exitStatus;
    std::optional<int> signal;
    std::string output;
  };
  const std::vector<Case> cases = {
      {"echo out; echo err >&2", false, 0, std::nullopt, "out\n"},
      {"echo out; echo err >&2", true, 0, std::nullopt, "out\nerr\n"},
      {"echo partial; exit 3", false, 3, std::nullopt, "partial\n"},
      {"kill -KILL $$", false, std::nullopt, SIGKILL, ""},
      {"true", false, 0, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    SubprocessRequest request = shell(c.script);
    request.keepStderr = c.keepStderr;
    SubprocessResult result = Subprocess::run(request);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(result.signal, c.signal);
    EXPECT_EQ(result.output, c.output);
    EXPECT_FALSE(result.timedOut);
    bool success = c.exitStatus == 0;
    EXPECT_EQ(Subprocess::outputOnSuccess(request).has_value(), success);
  }
  expectNoZombies();
}

TEST(Subprocess, TheCommandLeadsItsOwnProcessGroup) {
  SubprocessResult result = Subprocess::run(shell("echo $$; cut -d' ' -f5 /proc/$$/stat"));
  std::istringstream lines(result.output);
  std::string pid, group;
  lines >> pid >> group;
  EXPECT_FALSE(pid.empty());
  EXPECT_EQ(pid, group);
  EXPECT_NE(group, std::to_string(::getpgrp()));
}

// What this process ignores or blocks is not passed on to the command.
TEST(Subprocess, TheCommandStartsWithDefaultSignals) {
  SubprocessRequest request;
  request.executable = "/bin/grep";
  request.arguments = {"-E", "^Sig(Ign|Blk)", "/proc/self/status"};
  SubprocessResult result;
  {
    const ScopedSignalAction ignorePipe(SIGPIPE, SIG_IGN);
    const ScopedBlockedSignal blockUser(SIGUSR1);
    result = Subprocess::run(request);
  }

  ASSERT_TRUE(result.succeeded()) << result.output;
  std::istringstream lines(result.output);
  std::string label, mask;
  while (lines >> label >> mask) {
    unsigned long long bits = std::stoull(mask, nullptr, 16);
    if (label == "SigIgn:") {
      EXPECT_EQ(bits & (1ull << (SIGPIPE - 1)), 0u) << "SIGPIPE ignored";
    } else if (label == "SigBlk:") {
      EXPECT_EQ(bits, 0u) << "signals blocked";
    }
  }
}

// Neither a command that ignores SIGTERM nor a grandchild that keeps the
// output open may hold the caller past the deadline and its short grace:
// each of these commands lasts 30 s or for ever, so returning at all, timed
// out and with what was printed before the deadline, shows it. The cases run
// at once, each on a thread of its own.
TEST(Subprocess, TheDeadlineEndsStubbornCommands) {
  struct Case {
    std::string script;
    std::string output;
    bool printsGrandchild = false;
    bool endless = false;
  };
  const std::vector<Case> cases = {
      {"trap '' TERM; echo started; sleep 30; echo never", "started\n"},
      {"sleep 30 & echo $!", "", true},
      {"exec >&-; sleep 30", ""},  // output closed early, process still running
      {"while :; do :; done", ""},
      {"exec yes", "", false, true},  // never a pause in the output to notice the deadline in
  };
  std::vector<std::future<SubprocessResult>> results;
  std::vector<std::future<std::optional<std::string>>> outputs;
  for (const auto& c : cases) {
    results.push_back(std::async(std::launch::async, [&c] { return Subprocess::run(shell(c.script, kPrintsInTime)); }));
    outputs.push_back(
        std::async(std::launch::async, [&c] { return Subprocess::outputOnSuccess(shell(c.script, 0.2)); }));
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.script);
    const SubprocessResult result = results[i].get();
    EXPECT_TRUE(result.timedOut);
    EXPECT_FALSE(result.succeeded());
    if (c.printsGrandchild) {
      ASSERT_FALSE(result.output.empty());
      pid_t grandchild = std::stoi(result.output);
      EXPECT_TRUE(processIsGone(grandchild)) << "the whole group is ended";
    } else if (c.endless) {
      EXPECT_FALSE(result.output.empty());
    } else {
      EXPECT_EQ(result.output, c.output);
    }
    EXPECT_EQ(outputs[i].get(), std::nullopt);
  }
  expectNoZombies();
}

// Without input the command reads the null device, never a descriptor of
// this process (a terminal, or a pipe someone else writes to).
TEST(Subprocess, StandardInputIsTheNullDeviceUnlessThereIsInput) {
  struct Case {
    std::optional<std::string> input;
    std::string linkPrefix;
  };
  const std::vector<Case> cases = {
      {std::nullopt, "/dev/null\n"},
      {std::string(), "socket:["},
      {std::string("ignored"), "socket:["},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input.value_or("(none)"));
    SubprocessRequest request;
    request.executable = "/bin/readlink";
    request.arguments = {"/proc/self/fd/0"};
    request.input = c.input;
    SubprocessResult result = Subprocess::run(request);
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.output.substr(0, c.linkPrefix.size()), c.linkPrefix) << result.output;
  }
}

// SIGTERM comes first, to the whole group, so a command can end in order.
TEST(Subprocess, TheDeadlineSendsTheGroupSigtermFirst) {
  SubprocessResult result =
      Subprocess::run(shell("trap 'echo ending; exit 7' TERM; echo started; sleep 30 & wait", kPrintsInTime));
  EXPECT_TRUE(result.timedOut);
  EXPECT_EQ(result.output, "started\nending\n");
  EXPECT_EQ(result.exitStatus, 7);
  EXPECT_FALSE(result.succeeded());
  expectNoZombies();
}

// A grandchild that left the group cannot be signalled, but still cannot hold
// the caller: the output is read no longer than the deadline and its grace.
TEST(Subprocess, AGrandchildOutsideTheGroupHoldingTheOutputDoesNotHoldTheCaller) {
  SubprocessResult result = Subprocess::run(shell("setsid sleep 30 & echo $!", kPrintsInTime));
  ASSERT_FALSE(result.output.empty());
  const pid_t grandchild = std::stoi(result.output);
  EXPECT_EQ(::kill(grandchild, 0), 0) << "returned only once the grandchild had ended";
  ::kill(grandchild, SIGKILL);
  EXPECT_TRUE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 0);  // the command itself ended in time
  expectNoZombies();
}

// With SIGCHLD ignored the system reaps the command itself: its process id
// may then belong to someone else, so the status is unknown (never a
// success) and nothing is signalled through that number any more.
TEST(Subprocess, ACommandReapedByTheSystemIsNeitherWaitedForNorCountedAsSuccess) {
  SubprocessResult quick, late;
  {
    const ScopedSignalAction ignoreChildren(SIGCHLD, SIG_IGN);
    quick = Subprocess::run(shell("echo quick"));
    late = Subprocess::run(shell("echo late; exec sleep 30", kPrintsInTime));
  }

  EXPECT_EQ(quick.output, "quick\n");
  EXPECT_FALSE(quick.timedOut);
  EXPECT_FALSE(quick.exitStatus.has_value());
  EXPECT_FALSE(quick.succeeded());
  EXPECT_EQ(late.output, "late\n");
  EXPECT_TRUE(late.timedOut);
  EXPECT_FALSE(late.succeeded());
  expectNoZombies();
}

// Runs `body` in a child process that this one traces, and holds the child
// each time it has started a process (its vfork is done) until that process
// has ended and is gone: a command then always ends before run() can look at
// it. Gives the child's wait status; nothing when it cannot be traced here.
std::optional<int> runHoldingEachStartedProcessUntilGone(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(126);
    ::raise(SIGSTOP);
    ::_exit(body());  // no exit handlers: the leak check would stop a traced process
  }
  const auto waitForChild = [child](int& status) {
    while (::waitpid(child, &status, __WALL) < 0)
      if (errno != EINTR) return false;
    return true;
  };
  int status = 0;
  if (!waitForChild(status) || !WIFSTOPPED(status)) return std::nullopt;
  if (::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEVFORKDONE | PTRACE_O_EXITKILL) != 0) {
    ::kill(child, SIGKILL);
    waitForChild(status);
    return std::nullopt;
  }
  int resend = 0;  // the initial SIGSTOP is not passed on
  for (;;) {
    ::ptrace(PTRACE_CONT, child, nullptr, resend);
    if (!waitForChild(status)) return std::nullopt;
    if (WIFEXITED(status) || WIFSIGNALED(status)) return WIFEXITED(status) && WEXITSTATUS(status) == 126
                                                              ? std::nullopt
                                                              : std::optional<int>(status);
    resend = WSTOPSIG(status);
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_VFORK_DONE << 8))) {
      resend = 0;
      unsigned long started = 0;
      ::ptrace(PTRACE_GETEVENTMSG, child, nullptr, &started);
      EXPECT_TRUE(processIsGone(static_cast<pid_t>(started), true));
    }
  }
}

// With SIGCHLD ignored, a command that ends at once may be reaped by the
// system before run() has a handle on it: that is the same unknown ending as
// one reaped later, not a failure to start.
TEST(Subprocess, ACommandReapedBeforeItIsWatchedIsNotAFailureToStart) {
  enum Outcome { asExpected = 0, threw = 1, otherResult = 2 };
  const std::optional<int> status = runHoldingEachStartedProcessUntilGone([] {
    ::signal(SIGCHLD, SIG_IGN);  // this child's own, gone with it
    try {
      const SubprocessResult result = Subprocess::run(shell("echo quick"));
      return result.output == "quick\n" && !result.exitStatus && !result.signal && !result.timedOut &&
                     !result.succeeded()
                 ? asExpected
                 : otherResult;
    } catch (const std::system_error&) {
      return threw;
    }
  });
  if (!status) GTEST_SKIP() << "this process cannot trace its children here";
  ASSERT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
  EXPECT_NE(WEXITSTATUS(*status), threw) << "run() threw";
  EXPECT_EQ(WEXITSTATUS(*status), asExpected);
}

// Far more than the limit and any pipe buffer: a command whose output were
// no longer read once the limit is reached would block for ever.
TEST(Subprocess, OutputBeyondTheLimitIsReadAndDropped) {
  SubprocessRequest request = shell("yes | head -c 67108864", 120);
  request.outputLimit = 1024 * 1024;
  SubprocessResult result = Subprocess::run(request);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.output.size(), request.outputLimit);
  EXPECT_EQ(result.output.substr(0, 4), "y\ny\n");
}

TEST(Subprocess, AProgramThatCannotStartThrows) {
  for (std::string missing : {"/nonexistent/program", "", "/etc/hostname-not-here", "/tmp"}) {
    SCOPED_TRACE(missing);
    SubprocessRequest request;
    request.executable = missing;
    EXPECT_THROW(Subprocess::run(request), std::system_error);
    EXPECT_EQ(Subprocess::outputOnSuccess(request), std::nullopt);
  }
  expectNoZombies();
}

}  // namespace
}  // namespace vantrel
