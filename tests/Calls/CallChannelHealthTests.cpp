/*
 * Follows the sound of a call's two sides through time: whether a channel has gone missing, when a
 * stalled microphone stream should be restarted, what the check at the start of a call shows, and
 * how the other side's last result is stored. CallChannelHealth, MicRestart and CallStartCheck
 * keep state between calls, so the order of the updates within a test matters and a new scenario
 * starts from a new object. Times are plain seconds handed in by the caller, which lets the tests
 * step through minutes without waiting.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "VantrelCore/Calls/CallChannelHealth.hpp"

namespace vantrel {
namespace {

using Side = CallChannelHealth::Side;
using Mark = CallStartCheck::Mark;

TEST(CallChannelHealth, Levels) {
  EXPECT_TRUE(CallChannelHealth::isSpeech(0.01f));
  EXPECT_FALSE(CallChannelHealth::isSpeech(0.0099f));
  // 16-bit samples are scaled by 32767, so a full-scale signal of either sign measures 1.
  const std::vector<std::int16_t> full{32767, -32767};
  EXPECT_FLOAT_EQ(CallChannelHealth::level(std::span<const std::int16_t>(full)), 1.0f);
  // The lowest 16-bit value lies one step beyond -32767 and measures slightly above 1, so a caller
  // can't take 1 as the upper limit.
  const std::vector<std::int16_t> lowest{-32768};
  EXPECT_GT(CallChannelHealth::level(std::span<const std::int16_t>(lowest)), 1.0f);
  const std::vector<float> samples{0.3f, -0.4f};
  // Root mean square: the squares 0.09 and 0.16 average to 0.125, whose root is 0.35355.
  EXPECT_NEAR(CallChannelHealth::level(std::span<const float>(samples)), 0.35355f, 1e-5);
  // With no samples there is nothing to average; the level is 0 rather than the NaN of a division
  // by zero.
  EXPECT_EQ(CallChannelHealth::level(std::span<const float>()), 0.0f);
  EXPECT_EQ(CallChannelHealth::level(std::span<const std::int16_t>()), 0.0f);
}

// A stream can deliver buffers that hold nothing but silence, so buffers count as input only after
// sound has arrived since the stream started. From then on the later of the two times is used, as
// in the third row, where 11 beats 9. Until then, or with no stream start known, the last sound
// stands alone.
TEST(CallChannelHealth, MicrophoneInputCountsOnlyOnceAFreshStreamHasSound) {
  struct Case {
    std::optional<Date> lastBuffer;
    std::optional<Date> lastSound;
    std::optional<Date> streamStartedAt;
    std::optional<Date> input;
  };
  const std::vector<Case> cases{
      {12, 5, 10, 5},      // sound only from before the stream
      {12, 11, 10, 12},    // sound since: every buffer counts
      {9, 11, 10, 11},
      {std::nullopt, 11, 10, 11},
      {12, std::nullopt, 10, std::nullopt},
      {12, 5, std::nullopt, 5},
      {12, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CallChannelHealth::microphoneInput(c.lastBuffer, c.lastSound, c.streamStartedAt), c.input);
  }
}

// A side is reported missing once its input is at least 3 s old while the other side has just
// spoken. The report then stays until input returns, even if the talking stops. Being muted
// explains your silence, so it holds back the report on your side.
TEST(CallChannelHealth, YourChannelMissingWhileTheyTalk) {
  for (const bool muted : {false, true}) {
    CallChannelHealth health;
    const Side yours{.since = 0, .lastInput = 7};
    // Your input stopped at 7; at 10 you have been quiet 3 s and they spoke 1 s ago.
    health.update(yours, {.since = 0, .lastInput = 10, .lastSpeech = 9}, muted, 10);
    EXPECT_EQ(health.yoursMissing, !muted);
    // They fall quiet for 10 s: the report stands.
    health.update(yours, {.since = 0, .lastInput = 20, .lastSpeech = 9}, muted, 20);
    EXPECT_EQ(health.yoursMissing, !muted);
    // Your input returns.
    health.update({.since = 0, .lastInput = 21}, {.since = 0, .lastInput = 21, .lastSpeech = 9}, muted, 21);
    EXPECT_FALSE(health.yoursMissing);
  }
  // 2.9 s of quiet is not missing; nor is a channel quiet while nobody speaks.
  CallChannelHealth health;
  health.update({.since = 0, .lastInput = 7.1}, {.since = 0, .lastSpeech = 9}, false, 10);
  EXPECT_FALSE(health.yoursMissing);
  // Your input is 3 s old, but their last speech is 4 s old and came before your input stopped.
  health.update({.since = 0, .lastInput = 7}, {.since = 0, .lastSpeech = 6}, false, 10);
  EXPECT_FALSE(health.yoursMissing);
}

TEST(CallChannelHealth, TheirChannelMissingWhileYouTalk) {
  CallChannelHealth health;
  health.update({.since = 0, .lastInput = 20, .lastSpeech = 19}, {.since = 0, .lastInput = 17}, true, 20);
  EXPECT_TRUE(health.theirsMissing);  // being muted does not matter here
  // You have said nothing in this update, yet the report stands because their input hasn't moved
  // on from 17.
  health.update({.since = 0, .lastInput = 40}, {.since = 0, .lastInput = 17}, false, 40);
  EXPECT_TRUE(health.theirsMissing);
  health.update({.since = 0, .lastInput = 41}, {.since = 0, .lastInput = 40.5}, false, 41);
  EXPECT_FALSE(health.theirsMissing);
  // A channel that has not started is never missing.
  health.update({.since = 0, .lastInput = 50, .lastSpeech = 50}, {}, false, 50);
  EXPECT_FALSE(health.theirsMissing);
}

TEST(CallChannelHealth, TheirChannelNotAllowedAfterLongSilence) {
  struct Case {
    Side theirs;
    Date now;
    bool notAllowed;
  };
  // The limit is 45 s from the side's start, inclusive: 145 - 100 reaches it and 144.9 doesn't.
  // Having heard anything rules the report out, and a side without a start has no time to count
  // from.
  const std::vector<Case> cases{
      {{.since = 100}, 145, true},
      {{.since = 100}, 144.9, false},
      {{.since = 100, .heardAnything = true}, 200, false},
      {{}, 200, false},
  };
  for (const auto& c : cases) {
    CallChannelHealth health;
    health.update({.since = 100, .lastInput = c.now}, c.theirs, false, c.now);
    EXPECT_EQ(health.theirsNotAllowed, c.notAllowed) << c.now;
  }
}

TEST(CallChannelHealth, TheRoomsMicrophone) {
  // Starts with reports about the other side, to show that the update for a room clears them: one
  // microphone has no other side to report on.
  CallChannelHealth health{.yoursMissing = false, .theirsMissing = true, .theirsNotAllowed = true};
  health.update(Side{.since = 0, .lastInput = 0.1}, 10);
  EXPECT_EQ(health, CallChannelHealth{});
  // With nobody else to compare against, silence alone decides: 10 s without input is missing, the
  // 9.9 s above is not. A side that hasn't started clears the report again.
  health.update(Side{.since = 0, .lastInput = 0}, 10);
  EXPECT_TRUE(health.yoursMissing);
  health.update(Side{}, 100);
  EXPECT_FALSE(health.yoursMissing);
}

// A true answer also records the try and lengthens the wait before the next one, so asking is not
// free of effects: ask once per check and act on the answer.
TEST(MicRestart, BacksOffWhileTheStreamStaysStalled) {
  MicRestart restart;
  const std::optional<Date> noInput;
  EXPECT_FALSE(restart.shouldRestart(1, 0, noInput, false));  // still starting
  EXPECT_TRUE(restart.shouldRestart(2, 0, noInput, false));   // stalled
  EXPECT_FALSE(restart.shouldRestart(3, 0, noInput, false));
  EXPECT_TRUE(restart.shouldRestart(4, 0, noInput, false));  // 2 s after the first try; now wait 4
  EXPECT_FALSE(restart.shouldRestart(7.9, 0, noInput, false));
  EXPECT_TRUE(restart.shouldRestart(8, 0, noInput, false));

  // The tries of a stream that never comes back, looked at every second.
  MicRestart stalled;
  std::vector<int> tries;
  for (int t = 0; t <= 130; ++t) {
    if (stalled.shouldRestart(t, std::nullopt, std::nullopt, false)) tries.push_back(t);
  }
  // The gaps are 2, 4, 8 and 16 s, then 30 s each time: the wait doubles until doubling 16 would
  // pass the limit of 30. With no stream start known, the first try comes at once.
  EXPECT_EQ(tries, (std::vector<int>{0, 2, 6, 14, 30, 60, 90, 120}));
}

TEST(MicRestart, InputResetsTheBackOffAndADeviceChangeRestartsAtOnce) {
  MicRestart restart;
  EXPECT_TRUE(restart.shouldRestart(2, 0, std::nullopt, false));
  EXPECT_TRUE(restart.shouldRestart(4, 0, std::nullopt, false));
  // A changed device skips the wait: the last try was just 0.1 s ago.
  EXPECT_TRUE(restart.shouldRestart(4.1, 0, std::nullopt, true));
  // Input from before the stream started does not count.
  EXPECT_TRUE(restart.shouldRestart(10, 5, 4, false));
  // Input since the start: healthy, and the back-off starts afresh.
  EXPECT_FALSE(restart.shouldRestart(11, 5, 10.5, false));
  // Exactly 2 s after the input at 10.5 the stream counts as stalled again.
  EXPECT_TRUE(restart.shouldRestart(12.5, 5, 10.5, false));
  EXPECT_FALSE(restart.shouldRestart(14, 5, 10.5, false));
  EXPECT_TRUE(restart.shouldRestart(14.5, 5, 10.5, false));  // the wait was 2 s again
}

TEST(CallStartCheck, InPersonHasNoOtherSide) {
  CallStartCheck check(true);
  EXPECT_EQ(check.them(), std::nullopt);
  // You are heard from the first update at 0, and the check stays up for five seconds after that,
  // so it is gone at 5.
  for (int t = 0; t <= 4; ++t) {
    check.update(true, false, false, false, false, t);
    EXPECT_TRUE(check.isShowing()) << t;
  }
  // The flag for hearing the other side is set on purpose; in person it must not bring a mark for
  // them into being.
  check.update(true, false, true, false, false, 5);
  EXPECT_FALSE(check.isShowing());
  EXPECT_EQ(check.them(), std::nullopt);
  EXPECT_EQ(check.you(), Mark::heard);
}

TEST(CallStartCheck, ARefusalOnTheLastCallShowsUntilTheOtherSideIsHeard) {
  CallStartCheck check(false);
  EXPECT_EQ(check.them(), Mark::waiting);
  // The fifth argument carries the refusal from the last call. It marks the other side before
  // anything has happened in this one, and gives way once they are heard, even though it is still
  // passed as true.
  check.update(true, false, false, false, true, 0);
  EXPECT_EQ(check.them(), Mark::refused);
  EXPECT_TRUE(check.hasRefusal());
  // Past the thirty seconds after which a check that hears nothing hides: a standing refusal keeps
  // it open.
  check.update(true, false, false, false, true, 40);
  EXPECT_TRUE(check.isShowing());
  check.update(true, false, true, false, true, 41);
  EXPECT_EQ(check.them(), Mark::heard);
  EXPECT_TRUE(check.isShowing());
  check.update(true, false, true, false, true, 45.9);
  EXPECT_TRUE(check.isShowing());
  // Five seconds after the other side was heard at 41.
  check.update(true, false, true, false, true, 46);
  EXPECT_FALSE(check.isShowing());
  // Finished, it shows again only while a refusal is reported.
  check.update(false, true, true, false, false, 50);
  EXPECT_EQ(check.you(), Mark::refused);
  EXPECT_TRUE(check.isShowing());
  check.update(true, false, true, false, false, 51);
  EXPECT_FALSE(check.isShowing());
}

TEST(CallStartCheck, NothingHeardHidesAtThirtySeconds) {
  CallStartCheck check(false);
  // The first update starts the clock, so the limit falls at 130. The refusal at 110 passes
  // without restarting it.
  check.update(false, false, false, false, false, 100);
  check.update(false, false, false, true, false, 110);
  EXPECT_EQ(check.them(), Mark::refused);
  check.update(false, false, false, false, false, 129.9);
  EXPECT_TRUE(check.isShowing());
  EXPECT_EQ(check.them(), Mark::waiting);
  check.update(false, false, false, false, false, 130);
  EXPECT_FALSE(check.isShowing());
  EXPECT_EQ(check.you(), Mark::waiting);
}

TEST(OtherSideHistory, StoredUnderItsKey) {
  MemoryDefaults defaults;
  EXPECT_EQ(OtherSideHistory::read(defaults), std::nullopt);
  OtherSideHistory::save(OtherSideHistory::Value::refused, defaults);
  // Key and spelling are what lies in storage between runs; changing either would leave an earlier
  // answer unread.
  EXPECT_EQ(defaults.value("callNotes.otherSide"), JsonValue("refused"));
  EXPECT_EQ(OtherSideHistory::read(defaults), OtherSideHistory::Value::refused);
  OtherSideHistory::save(OtherSideHistory::Value::worked, defaults);
  EXPECT_EQ(OtherSideHistory::read(defaults), OtherSideHistory::Value::worked);
  // Reading is strict: another letter case, a number, a boolean or a list holding the right word
  // is treated as nothing stored.
  for (const JsonValue& stored : {JsonValue("Worked"), JsonValue(1), JsonValue(true), JsonValue::array({"worked"})}) {
    defaults.set("callNotes.otherSide", stored);
    EXPECT_EQ(OtherSideHistory::read(defaults), std::nullopt) << stored.dump();
  }
}

}  // namespace
}  // namespace vantrel
