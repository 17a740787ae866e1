// Real child processes: the system's `ps`, and small shell scripts run as
// the listing command (the shell is the executable, the script an argument).
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

#include "VantrelCore/Readouts/ProcessSnapshot.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace {

using testing::TempFolder;

std::optional<ProcessSnapshot> captureScript(const std::string& script, double timeout) {
  return ProcessSnapshot::capture(timeout, "/bin/sh", {"-c", script});
}

// Waits, without a timer of its own, until `pid` has ended (a zombie counts as
// ended). The bound only keeps a process that was never ended from holding
// the test for ever.
bool endsSoon(pid_t pid) {
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return errno == ESRCH;  // already ended and collected
  pollfd ready{fd, POLLIN, 0};
  int result;
  do {
    result = ::poll(&ready, 1, 30'000);
  } while (result < 0 && errno == EINTR);
  ::close(fd);
  return result == 1;
}

// Every process id the script wrote to `file`, one per word.
std::vector<pid_t> pidsIn(const std::filesystem::path& file) {
  std::istringstream words(testing::readFile(file));
  std::vector<pid_t> pids;
  for (long pid; words >> pid;) pids.push_back(static_cast<pid_t>(pid));
  return pids;
}

TEST(ProcessSnapshotCapture, ThePsListing) {
  const auto snapshot = ProcessSnapshot::capture(30, "/usr/bin/ps", {"-A", "-o", "pid=,ppid=,tty=,args="});
  ASSERT_TRUE(snapshot.has_value());

  const auto self = snapshot->entry(static_cast<std::int32_t>(::getpid()));
  ASSERT_TRUE(self.has_value());
  EXPECT_EQ(self->ppid, ::getppid());

  // The listing command itself, as a child of this process.
  bool foundPs = false;
  for (const auto& [pid, entry] : snapshot->byPID) {
    if (entry.ppid == ::getpid() && entry.command == "/usr/bin/ps -A -o pid=,ppid=,tty=,args=") foundPs = true;
    // Linux prints "?" for no terminal: never a terminal path of its own.
    EXPECT_NE(entry.tty, "/dev/?") << entry.command;
  }
  EXPECT_TRUE(foundPs);
}

TEST(ProcessSnapshotCapture, ExitStatusDecides) {
  struct Case {
    std::string name;
    std::string script;
    std::optional<std::size_t> entries;  // nothing: capture gives nothing
  };
  const std::vector<Case> cases = {
      {"listing and status 0", "printf '1 0 ?? init\\n2 1 ?? agent\\n'", 2},
      {"full listing, then status 1", "printf '1 0 ?? init\\n2 1 ?? agent\\n'; exit 1", std::nullopt},
      {"nothing printed, status 0", "exit 0", 0},
      {"only a header", "echo 'PID PPID TT COMMAND'", 0},
      {"ended by a signal", "printf '1 0 ?? init\\n'; kill -KILL $$", std::nullopt},
      {"ill-formed UTF-8 is kept as U+FFFD", "printf '8 1 ?? caf\\351\\n'", 1},
      {"a listing too long to keep whole", "yes '1 0 ?? a long enough command line' | head -c 20000000", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto snapshot = captureScript(c.script, 30);
    ASSERT_EQ(snapshot.has_value(), c.entries.has_value());
    if (snapshot) {
      EXPECT_EQ(snapshot->byPID.size(), *c.entries);
    }
  }
  EXPECT_EQ(captureScript("printf '8 1 ?? caf\\351\\n'", 30)->entry(8)->command, "caf\xef\xbf\xbd");
}

TEST(ProcessSnapshotCapture, CommandsThatCannotStart) {
  TempFolder folder;
  testing::writeFile(folder / "not-executable", "#!/bin/sh\necho '1 0 ?? x'\n");
  for (const std::string& executable :
       {std::string(), folder.file("missing"), folder.file("not-executable"), folder.path().string()}) {
    SCOPED_TRACE(executable);
    EXPECT_EQ(ProcessSnapshot::capture(5, executable, {}), std::nullopt);
  }
}

// The command runs as given, without a shell between: its arguments are not
// split or expanded.
TEST(ProcessSnapshotCapture, ArgumentsReachTheCommandUnchanged) {
  const auto snapshot =
      ProcessSnapshot::capture(30, "/usr/bin/printf", {"%s %s ?? %s\n", "5", "1", "$HOME `id` a  b;c"});
  ASSERT_TRUE(snapshot.has_value());
  EXPECT_EQ(snapshot->entry(5)->command, "$HOME `id` a  b;c");
}

// A listing that does not end by itself, one that ignores the polite request
// to stop, and one whose background grandchild keeps the output open: each
// call comes back with nothing, and no process of the command's group lives
// on. A capture that waited for the command would get the listing (the
// commands exit 0 once they stop sleeping) or never return.
TEST(ProcessSnapshotCapture, TheDeadlineEndsTheWholeCommand) {
  TempFolder folder;
  const std::string pids = folder.file("pids");
  struct Case {
    std::string name;
    std::string script;
  };
  const std::vector<Case> cases = {
      {"sleeps past the deadline", "echo $$ > " + pids + "; printf '1 0 ?? x\\n'; sleep 60; exit 0"},
      {"ignores SIGTERM", "trap '' TERM; sleep 60 & echo $$ $! > " + pids + "; printf '1 0 ?? x\\n'; wait; exit 0"},
      {"grandchild holds the output", "sleep 60 & echo $! > " + pids + "; printf '1 0 ?? x\\n'; exit 0"},
      {"grandchild ignores SIGTERM and holds the output",
       "(trap '' TERM; sleep 60) & echo $! > " + pids + "; printf '1 0 ?? x\\n'; exit 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(pids);
    EXPECT_EQ(captureScript(c.script, 0.5), std::nullopt);
    const auto written = pidsIn(pids);
    EXPECT_FALSE(written.empty());
    for (pid_t pid : written) EXPECT_TRUE(endsSoon(pid)) << pid;
  }
}

// The listing command never reads the host's standard input, and it leads a
// process group of its own (the one the deadline ends).
TEST(ProcessSnapshotCapture, NullInputAndOwnProcessGroup) {
  const std::string script =
      "printf '%s %s ?? %s\\n' $$ \"$(cut -d' ' -f5 /proc/$$/stat)\" \"$(readlink /proc/self/fd/0)\"";
  const auto snapshot = captureScript(script, 30);
  ASSERT_TRUE(snapshot.has_value());
  ASSERT_EQ(snapshot->byPID.size(), 1u);
  const auto& [pid, entry] = *snapshot->byPID.begin();
  EXPECT_EQ(entry.ppid, pid) << "the process group is the command's own";
  EXPECT_NE(entry.ppid, ::getpgrp());
  EXPECT_EQ(entry.command, "/dev/null");
}

TEST(ProcessSnapshotCapture, TheHostsInputIsNotPassedOn) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::write(ends[1], "9 1 ?? host input\n", 18), 18);
  ::close(ends[1]);
  const int savedInput = ::dup(0);
  ASSERT_GE(savedInput, 0);
  ASSERT_EQ(::dup2(ends[0], 0), 0);
  ::close(ends[0]);

  const auto snapshot = captureScript("cat; exit 0", 30);

  ::dup2(savedInput, 0);
  ::close(savedInput);
  ASSERT_TRUE(snapshot.has_value());
  EXPECT_TRUE(snapshot->byPID.empty());
}

}  // namespace
}  // namespace vantrel
