#pragma once
// Kills a child process with SIGKILL while it repeats a step (a save, say), at
// moments spread over one step, so that a test can look at what every phase
// of the step leaves behind. No clock is read: the child announces each step
// on a pipe; the parent waits for the first announcement, spins a random
// number of rounds and kills. The range of the spin adapts itself: it shrinks
// when the child got on to a further step before the kill and grows when it
// did not, so that kills land all over one step whatever the machine's speed.
// `versionText` gives the steps texts whose wholeness can be checked.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vantrel::testing {

class StepKiller {
 public:
  // The seed is printed with every failure of the test that uses it.
  explicit StepKiller(std::uint32_t seed) : seed_(seed), random_(seed) {}

  std::uint32_t seed() const { return seed_; }

  // Forks a child that runs step(first), step(first + 1), ... until it is
  // killed, and kills it during step(first) or soon after. Returns how many
  // steps after the first one had started by then. A step that throws ends
  // the child and fails the test.
  int round(long first, const std::function<void(long)>& step) {
    int announcements[2];
    if (::pipe(announcements) != 0) {
      ADD_FAILURE() << "pipe failed";
      return 0;
    }
    const pid_t child = ::fork();
    if (child < 0) {
      ADD_FAILURE() << "fork failed";
      ::close(announcements[0]);
      ::close(announcements[1]);
      return 0;
    }
    if (child == 0) {
      ::close(announcements[0]);
      try {
        for (long index = first;; ++index) {
          if (::write(announcements[1], "s", 1) != 1) ::_exit(3);
          step(index);
        }
      } catch (...) {
        ::_exit(2);
      }
    }
    ::close(announcements[1]);
    char byte = 0;
    const bool started = readByte(announcements[0], byte);
    const std::uint64_t spins = std::uniform_int_distribution<std::uint64_t>(0, range_)(random_);
    for (std::uint64_t i = 0; i < spins; ++i) spun_ = i;  // a store the compiler must keep
    ::kill(child, SIGKILL);
    int further = 0;
    while (readByte(announcements[0], byte)) ++further;
    ::close(announcements[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(started) << "seed " << seed_;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child ended by itself (a step failed), status " << status << ", seed " << seed_;
    // About half the kills should come after the first step: then they are
    // spread over all of it.
    range_ = further > 0 ? std::max<std::uint64_t>(range_ * 7 / 10, 16) : std::min<std::uint64_t>(range_ * 13 / 10 + 1, 1ull << 34);
    return further;
  }

 private:
  static bool readByte(int fd, char& byte) {
    for (;;) {
      const ssize_t got = ::read(fd, &byte, 1);
      if (got == 1) return true;
      if (got < 0 && errno == EINTR) continue;
      return false;
    }
  }

  std::uint32_t seed_;
  std::mt19937_64 random_;
  std::uint64_t range_ = 1 << 16;
  volatile std::uint64_t spun_ = 0;
};

// Kills a writer of files that each get a new name in `folder` (ticks,
// pictures) `kills` times, at moments spread over its writes, and on (up to
// five times as often) until a kill has left a temporary: on a busy machine
// the part of a write that has one can be small. After each kill every file
// there must pass `whole`; after one more write in the folder no hidden
// temporary may stay. Returns how many temporaries the kills left: a test
// wants some, or no kill landed inside a write.
inline int killNewNameWriter(StepKiller& killer, const std::filesystem::path& folder, int kills,
                             const std::function<void(long)>& write,
                             const std::function<bool(const std::filesystem::path&)>& whole) {
  long next = 0;
  int leftovers = 0;
  auto names = [&] {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) found.push_back(entry.path().filename());
    return found;
  };
  for (int kill = 0; kill < kills || (leftovers == 0 && kill < 5 * kills); ++kill) {
    killer.round(next, write);
    next += 1000;
    for (const std::string& name : names()) {
      if (name.front() == '.') {
        ++leftovers;
        EXPECT_NE(name.find(".vantrel-"), std::string::npos) << name;
        continue;
      }
      EXPECT_TRUE(whole(folder / name)) << name << " is not whole, seed " << killer.seed();
    }
    write(next++);
    for (const std::string& name : names()) {
      EXPECT_NE(name.front(), '.') << "kill " << kill << " left " << name << ", seed " << killer.seed();
    }
  }
  return leftovers;
}

// A text that shows whether it arrived whole: its version at both ends and a
// body of known length between them.
inline std::string versionText(long version) {
  const std::string mark = std::to_string(version);
  return "begin " + mark + "\n" + std::string(48 * 1024, static_cast<char>('a' + version % 26)) + "\nend " + mark +
         "\n";
}
inline bool isWholeVersion(const std::string& text) {
  const auto space = text.find(' ');
  const auto line = text.find('\n');
  if (text.compare(0, 6, "begin ") != 0 || line == std::string::npos || space > line) return false;
  try {
    return text == versionText(std::stol(text.substr(space + 1, line - space - 1)));
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace vantrel::testing
