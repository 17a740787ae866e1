/*
 * Exercises the decisions to start, hold or stop a playback tap, the cutting of samples into full
 * frames, and the test for an application in front that keeps the display on. The tap's evaluate
 * and listened calls share a count of missed readings, a resting record and a trial flag, so an
 * answer depends on the calls before it and the steps inside a test cannot be reordered. Comparing
 * with a default TapLifecycle checks that the whole state was cleared. The frame tests likewise
 * carry leftover samples from one append to the next.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "VantrelCore/Audio/PlaybackTap.hpp"
#include "VantrelCore/Audio/VideoInFront.hpp"

namespace vantrel::playback_tap_tests {
namespace {

using Action = TapLifecycle::Action;
using Track = std::optional<std::vector<std::string>>;

const Track songT = std::vector<std::string>{"Artist", "T"};
const Track songU = std::vector<std::string>{"Artist", "U"};

TEST(TapLifecycle, RunningWithNothingPlayingStopsAtTheThirdReading) {
  TapLifecycle tap;
  // The arguments are enabled, playing, running and the track. Two readings without play are
  // tolerated while the tap runs, so a brief gap does not stop it.
  EXPECT_EQ(tap.evaluate(true, false, true, std::nullopt), Action::hold);
  EXPECT_EQ(tap.evaluate(true, false, true, std::nullopt), Action::hold);
  EXPECT_EQ(tap.missedReads, 2);
  EXPECT_EQ(tap.evaluate(true, false, true, std::nullopt), Action::stop);
  // Stopping also clears the count, which is why the next silent reading is a first one again and
  // holds.
  EXPECT_EQ(tap, TapLifecycle{});

  // Play in between starts the count again.
  EXPECT_EQ(tap.evaluate(true, false, true, std::nullopt), Action::hold);
  EXPECT_EQ(tap.evaluate(true, true, true, songT), Action::hold);
  EXPECT_EQ(tap.missedReads, 0);
  // Stopped and nothing playing: left alone; playing: started.
  EXPECT_EQ(tap.evaluate(true, false, false, std::nullopt), Action::hold);
  EXPECT_EQ(tap.evaluate(true, true, false, songT), Action::start);
}

TEST(TapLifecycle, SilenceRestsTheTapUntilSomethingElsePlays) {
  TapLifecycle tap;
  EXPECT_EQ(tap.listened(179, true, songT), Action::hold);
  // The limit is inclusive: 179 seconds of silence hold and 180 stop. The stop records whether
  // something was playing and which track, and later readings are compared with that record.
  EXPECT_EQ(tap.listened(180, true, songT), Action::stop);
  EXPECT_TRUE(tap.isResting());
  EXPECT_EQ(tap.resting, (TapLifecycle::Report{true, songT}));

  // The same item goes on playing: the tap stays stopped.
  EXPECT_EQ(tap.evaluate(true, true, false, songT), Action::hold);
  EXPECT_TRUE(tap.isResting());
  // Another item: started on trial, with 30 s to be heard.
  EXPECT_EQ(tap.evaluate(true, true, false, songU), Action::start);
  EXPECT_FALSE(tap.isResting());
  EXPECT_TRUE(tap.onTrial);
  // On trial the silence limit is 30 seconds instead of 180, so a new item that is silent too
  // sends the tap back to rest sooner, now with songU on record.
  EXPECT_EQ(tap.listened(29.9, true, songU), Action::hold);
  EXPECT_EQ(tap.listened(30, true, songU), Action::stop);
  EXPECT_FALSE(tap.onTrial);
  EXPECT_EQ(tap.resting, (TapLifecycle::Report{true, songU}));
}

TEST(TapLifecycle, RestingTapRestartsWhenPlayResumesOrTheTrackBecomesKnown) {
  // The table points at the tracks rather than copying them: GCC 12 at -O2
  // misreads the destruction of optional vectors in an array as uninitialised.
  const Track unknown = std::nullopt;
  struct Case {
    const char* name;
    bool restingPlays;
    const Track* restingTrack;
    bool playing;
    const Track* track;
    Action action;
  };
  // A resting tap starts when something plays now and either nothing played at the time of the
  // record or the track differs from the recorded one. Two unknown tracks count as equal, while a
  // change between known and unknown counts as a difference.
  const Case cases[] = {
      {"nothing plays", true, &songT, false, &songT, Action::hold},
      {"the same track", true, &songT, true, &songT, Action::hold},
      {"both tracks unknown", true, &unknown, true, &unknown, Action::hold},
      {"play after a pause", false, &songT, true, &songT, Action::start},
      {"a track became known", true, &unknown, true, &songT, Action::start},
      {"a track became unknown", true, &songT, true, &unknown, Action::start},
      {"another track", true, &songT, true, &songU, Action::start},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TapLifecycle tap;
    tap.resting = TapLifecycle::Report{c.restingPlays, *c.restingTrack};
    // With two readings already missed, the "nothing plays" row would stop a running tap; here the
    // tap is not running, so it must hold.
    tap.missedReads = 2;
    EXPECT_EQ(tap.evaluate(true, c.playing, false, *c.track), c.action);
    // A start ends the rest and begins a trial in the same step; a hold leaves the tap resting and
    // off trial.
    EXPECT_EQ(tap.onTrial, c.action == Action::start);
    EXPECT_EQ(tap.isResting(), c.action == Action::hold);
  }
  // A pause while resting is remembered: play that resumes later restarts.
  TapLifecycle tap;
  tap.resting = TapLifecycle::Report{true, songT};
  // This reading changes the record to not playing. Without that, the next one would look like the
  // same track going on and would hold.
  EXPECT_EQ(tap.evaluate(true, false, false, songT), Action::hold);
  EXPECT_EQ(tap.evaluate(true, true, false, songT), Action::start);
}

TEST(TapLifecycle, DisablingOrSoundClearsTheState) {
  TapLifecycle tap;
  tap.resting = TapLifecycle::Report{true, songT};
  tap.onTrial = true;
  tap.missedReads = 2;
  EXPECT_EQ(tap.evaluate(false, true, true, songT), Action::stop);
  EXPECT_EQ(tap, TapLifecycle{});
  // Disabled and already stopped gives hold, so the stop is not repeated at later readings.
  EXPECT_EQ(tap.evaluate(false, true, false, songT), Action::hold);

  // A resting record with the tap found running: resting ends.
  tap.resting = TapLifecycle::Report{true, songT};
  EXPECT_EQ(tap.evaluate(true, true, true, songT), Action::hold);
  EXPECT_FALSE(tap.isResting());

  tap.onTrial = true;
  // No silence length means that sound was heard, which ends the trial. NaN does not count as
  // reaching the limit.
  EXPECT_EQ(tap.listened(std::nullopt, true, songT), Action::hold);
  EXPECT_FALSE(tap.onTrial);
  EXPECT_EQ(tap.listened(std::numeric_limits<double>::quiet_NaN(), true, songT), Action::hold);
}

TEST(FrameAccumulator, HandsOverFullFrames) {
  FrameAccumulator frames(4);
  std::vector<std::vector<float>> got;
  // A span does not own its samples, so the frame is copied before it is kept.
  const auto collect = [&got](std::span<const float> frame) { got.emplace_back(frame.begin(), frame.end()); };
  frames.append(10, [](std::int64_t i) { return static_cast<float>(i); }, collect);
  EXPECT_EQ(got, (std::vector<std::vector<float>>{{0, 1, 2, 3}, {4, 5, 6, 7}}));
  EXPECT_EQ(frames.pendingCount(), 2);
  // The sample index starts at 0 again for this append, hence the added 10. The pending 8 and 9
  // come first and the two new samples complete the frame.
  frames.append(2, [](std::int64_t i) { return 10.0f + static_cast<float>(i); }, collect);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2], (std::vector<float>{8, 9, 10, 11}));
  EXPECT_EQ(frames.pendingCount(), 0);

  frames.append(0, [](std::int64_t) { return 1.0f; }, collect);
  frames.append(-3, [](std::int64_t) { return 1.0f; }, collect);
  EXPECT_EQ(got.size(), 3u);

  frames.append(3, [](std::int64_t) { return 5.0f; }, collect);
  frames.reset();
  EXPECT_EQ(frames.pendingCount(), 0);
  // Had reset kept the three fives, this append would have handed over {5, 5, 5, 6}.
  frames.append(4, [](std::int64_t) { return 6.0f; }, collect);
  EXPECT_EQ(got.back(), (std::vector<float>{6, 6, 6, 6}));
}

TEST(FrameAccumulator, AtLeastOneSamplePerFrame) {
  for (const std::int64_t asked : {0, -5}) {
    FrameAccumulator frames(asked);
    EXPECT_EQ(frames.frameCount(), 1);
    // pending() already has the length of a full frame before a sample arrives.
    EXPECT_EQ(frames.pending().size(), 1u);
    int calls = 0;
    frames.append(3, [](std::int64_t) { return 0.5f; }, [&calls](std::span<const float> frame) {
      EXPECT_EQ(frame.size(), 1u);
      ++calls;
    });
    EXPECT_EQ(calls, 3);
  }
}

TEST(FrameAccumulator, ACallbackThatThrowsLeavesItUsable) {
  FrameAccumulator frames(2);
  EXPECT_THROW(frames.append(2, [](std::int64_t) { return 1.0f; },
                             [](std::span<const float>) { throw std::runtime_error("caller failed"); }),
               std::runtime_error);
  // The full frame counts as handed over although the callback threw. If its two samples were
  // still pending, the next append would not yield exactly one frame.
  EXPECT_EQ(frames.pendingCount(), 0);
  int calls = 0;
  frames.append(2, [](std::int64_t) { return 1.0f; }, [&calls](std::span<const float>) { ++calls; });
  EXPECT_EQ(calls, 1);
}

TEST(VideoInFront, LocksFromAssertionRecords) {
  using Lock = VideoInFront::ScreenLock;
  struct Case {
    std::string record;
    std::optional<Lock> lock;
  };
  // A textual AssertionTrueType decides over AssertType; the number 7 is passed over and
  // AssertType is used. Type names are case-sensitive. A numeric process id loses its fraction,
  // 7.9 giving 7, and is held to the 32-bit range. An id that is text, a boolean or absent rejects
  // the record, whereas an unusable AssertionOnBehalfOfPID merely leaves that field unset.
  const Case cases[] = {
      {R"({"AssertPID": 42, "AssertType": "PreventUserIdleDisplaySleep"})", Lock{42, std::nullopt, true}},
      {R"({"AssertPID": 42, "AssertType": "PreventUserIdleSystemSleep", "AssertionTrueType": "NoDisplaySleepAssertion"})",
       Lock{42, std::nullopt, true}},
      {R"({"AssertPID": 42, "AssertType": "NoDisplaySleepAssertion", "AssertionTrueType": "PreventUserIdleSystemSleep"})",
       Lock{42, std::nullopt, false}},
      {R"({"AssertPID": 42, "AssertType": "NoDisplaySleepAssertion", "AssertionTrueType": 7})",
       Lock{42, std::nullopt, true}},
      {R"({"AssertPID": 7, "AssertType": "PreventUserIdleDisplaySleep", "AssertionOnBehalfOfPID": 99})",
       Lock{7, 99, true}},
      {R"({"AssertPID": 7, "AssertType": "preventuseridledisplaysleep", "AssertionOnBehalfOfPID": "99"})",
       Lock{7, std::nullopt, false}},
      {R"({"AssertPID": 7})", Lock{7, std::nullopt, false}},
      {R"({"AssertPID": 7.9, "AssertType": 3})", Lock{7, std::nullopt, false}},
      {R"({"AssertPID": 1e20})", Lock{2147483647, std::nullopt, false}},
      {R"({"AssertPID": -1e20})", Lock{-2147483648, std::nullopt, false}},
      {R"({"AssertPID": "42", "AssertType": "PreventUserIdleDisplaySleep"})", std::nullopt},
      {R"({"AssertPID": true})", std::nullopt},
      {R"({"AssertType": "PreventUserIdleDisplaySleep"})", std::nullopt},
      {R"([42])", std::nullopt},
      {R"(42)", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VideoInFront::lock(Json::parse(c.record)), c.lock) << c.record;
  }
}

TEST(VideoInFront, FrontAppKeepsTheDisplayOn) {
  using Lock = VideoInFront::ScreenLock;
  // The first argument is the process in front. It matches a lock's owner or the process the lock
  // is held for, but a lock that does not keep the display on never counts.
  EXPECT_TRUE(VideoInFront::isPlaying(99, {Lock{7, 99, true}}));
  EXPECT_TRUE(VideoInFront::isPlaying(7, {Lock{3, std::nullopt, false}, Lock{7, 99, true}}));
  EXPECT_FALSE(VideoInFront::isPlaying(99, {Lock{99, std::nullopt, false}}));
  EXPECT_FALSE(VideoInFront::isPlaying(99, {Lock{7, 98, true}}));
  EXPECT_FALSE(VideoInFront::isPlaying(0, {}));
}

}  // namespace
}  // namespace vantrel::playback_tap_tests
