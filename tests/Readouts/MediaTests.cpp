/*
 * Checks how silence in audio levels is timed and how a seek is judged against the positions a
 * player reports afterwards. MediaQuiet takes in levels one call at a time and remembers where the
 * current silent run began, so its results depend on the order of hear calls. MediaSeek is a fixed
 * target and start time, and its verdicts depend solely on the arguments.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "VantrelCore/Readouts/Media.hpp"

namespace vantrel::media_tests {
namespace {

using Verdict = MediaSeek::Verdict;
using Levels = std::vector<double>;

TEST(MediaQuiet, SilenceRuns) {
  MediaQuiet quiet(0, std::nullopt);
  quiet.hear(Levels{0.2}, 5);
  EXPECT_EQ(quiet.since, std::nullopt);
  quiet.hear(Levels{0, 0}, 10);
  quiet.hear(Levels{}, 11);  // no levels count as silence and keep the run's start
  // since is set at the first silent reading, but silentSince reports it only once the run has
  // lasted 4 s: 13.9 - 10 is too short, 14 - 10 is enough.
  EXPECT_EQ(quiet.silentSince(13.9), std::nullopt);
  EXPECT_EQ(quiet.silentSince(14), 10);
  EXPECT_EQ(quiet.quietFor(14), 4);
  quiet.hear(Levels{0, 0, 0.01}, 12);
  EXPECT_EQ(quiet.since, std::nullopt);
  EXPECT_EQ(quiet.silentSince(20), std::nullopt);
  EXPECT_EQ(quiet.quietFor(20), std::nullopt);
  // Negative and NaN levels count as silence.
  quiet.hear(Levels{-1, std::numeric_limits<double>::quiet_NaN()}, 13);
  EXPECT_EQ(quiet.since, 13);
}

TEST(MediaQuiet, StartingFromAKnownSilence) {
  const MediaQuiet earlier(100, 90);
  EXPECT_EQ(earlier.silentSince(94), 90);
  EXPECT_EQ(earlier.quietFor(105), 5);  // counted from the watch's start
  EXPECT_EQ(earlier.quietFor(99), -1);

  // A silence cannot start after the watch opened, so 120 is pulled back to 100.
  const MediaQuiet later(100, 120);
  EXPECT_EQ(later.since, 100);
  EXPECT_EQ(later.openedAt, 100);
}

TEST(MediaSeek, Verdicts) {
  const MediaSeek seek{60, 1000};
  struct Case {
    std::string name;
    double reported;
    Date at;
    bool playing;
    bool sameTrack;
    Verdict verdict;
  };
  // The expected position is the target plus the time played since the seek, or the bare target
  // when paused. A difference up to 1.5 s confirms: 62.9 against 62 passes, 63.6 does not. A
  // mismatch holds until 4 s have gone by and is then abandoned.
  const Case cases[] = {
      {"where it should be after 2 s of play", 62.9, 1002, true, true, Verdict::confirmed},
      {"off by more than the tolerance, still in time", 63.6, 1002, true, true, Verdict::hold},
      {"off at the deadline", 66, 1004, true, true, Verdict::abandoned},
      {"off by exactly the tolerance", 58.5, 1004, false, true, Verdict::confirmed},
      {"paused: the target itself", 60.4, 1003, false, true, Verdict::confirmed},
      {"another track", 60, 1001, true, false, Verdict::abandoned},
      {"a report from before the seek", 10, 999, true, true, Verdict::hold},
      {"off just before the deadline", 70, 1003.99, true, true, Verdict::hold},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(seek.verdict(c.reported, c.at, c.playing, c.sameTrack), c.verdict) << c.name;
  }
  const MediaSeek toStart{0, 1000};
  EXPECT_EQ(toStart.verdict(30, 998, true, true), Verdict::hold);
  // Before the seek's own time the elapsed play counts as zero, not as -10.
  EXPECT_EQ(toStart.expectedPosition(990, true), 0);
  EXPECT_EQ(toStart.expectedPosition(1003, true), 3);
  EXPECT_EQ(seek.expectedPosition(1003, false), 60);
}

TEST(MediaSeek, WaitingWithoutReports) {
  const MediaSeek seek{60, 1000};
  EXPECT_EQ(seek.deadline(), 1004);
  EXPECT_EQ(seek.verdictWithoutReport(1003.9), Verdict::hold);
  EXPECT_EQ(seek.verdictWithoutReport(1004), Verdict::abandoned);
  EXPECT_EQ(seek.patienceRemaining(1001), 3);
  EXPECT_EQ(seek.patienceRemaining(1010), 0);
}

}  // namespace
}  // namespace vantrel::media_tests
