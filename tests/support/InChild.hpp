#pragma once
// Runs a piece of a test in a forked child that may hang (a read that blocks
// on a pipe, a read of a device that never ends): the test waits for the
// child's answer up to a generous deadline, which it never asserts on, and
// kills the child when it is past. The child answers with a text, so that the
// test can compare what the piece saw; a child that hangs, crashes or throws
// gives nothing.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace vantrel::testing {

struct ChildAnswer {
  std::string text;        // what the piece returned
  long peakKilobytes = 0;  // the child's peak resident memory, the parent's pages included
};

// The answer of `piece` run in a child: its text, or "!" and the message of
// what it threw; nothing when the child did not answer within `deadline` (it
// is then killed) or ended without answering.
inline std::optional<ChildAnswer> inChild(const std::function<std::string()>& piece,
                                          std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
  int channel[2];
  if (::pipe(channel) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(channel[0]);
    ::close(channel[1]);
    return std::nullopt;
  }
  if (child == 0) {
    ::close(channel[0]);
    std::string answer;
    try {
      answer = "=" + piece();
    } catch (const std::exception& error) {
      answer = std::string("!") + error.what();
    } catch (...) {
      answer.assign(1, '!');  // not `= "!"`: GCC 12 at -O3 misjudges that copy's length
    }
    const char* at = answer.data();
    std::size_t left = answer.size();
    while (left > 0) {
      const ssize_t wrote = ::write(channel[1], at, left);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) ::_exit(3);
      at += wrote;
      left -= static_cast<std::size_t>(wrote);
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string received;
  bool finished = false;
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    struct pollfd waiting {channel[0], POLLIN, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[4096];
    const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      finished = true;
      break;
    }
    received.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(channel[0]);
  if (!finished) ::kill(child, SIGKILL);
  int status = 0;
  struct rusage usage {};
  while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || received.empty()) return std::nullopt;
  if (received.front() == '!') return ChildAnswer{received, usage.ru_maxrss};
  return ChildAnswer{received.substr(1), usage.ru_maxrss};
}

}  // namespace vantrel::testing
