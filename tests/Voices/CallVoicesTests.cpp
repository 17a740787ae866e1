// Voice activity, loudness, words to voices and room loudness.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "VantrelCore/Calls/Records/OngoingCall.hpp"
#include "VantrelCore/Voices/CallVoices.hpp"
#include "support/MeetingSegments.hpp"

using namespace vantrel;
using namespace vantrel::CallVoices;
using vantrel::testing::them;
using Timed = CallLanguageFollow::Timed;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::vector<float> tone(std::size_t samples, float amplitude) { return std::vector<float>(samples, amplitude); }

Tracker tracker() { return Tracker(10, 0.5, 0.5f, 1.0); }

std::vector<Span> finished(Tracker t) {
  t.finish();
  return t.spans;
}

}  // namespace

TEST(CallVoicesLoudness, StepsAndLevels) {
  Loudness meter(0, 0.1, 48000);
  EXPECT_EQ(meter.samplesPerStep(), 4800);
  meter.add(tone(4799, 0.1f));
  EXPECT_TRUE(meter.power.empty());
  EXPECT_EQ(meter.count, 4799);
  meter.add(tone(1, 0.1f));
  ASSERT_EQ(meter.power.size(), 1u);
  EXPECT_NEAR(meter.power[0], 0.01f, 1e-6f);
  EXPECT_NEAR(*meter.level(0, 0.1), -20.0f, 0.01f);

  // Split across calls completes the same steps as one call.
  Loudness once(0, 0.1, 48000);
  once.add(tone(4800, 0.1f));
  EXPECT_EQ(once.power, meter.power);

  // A product below 1 still completes a step at every sample.
  Loudness tiny(0, 0.0001, 1000);
  tiny.add(tone(3, 0.5f));
  EXPECT_EQ(tiny.power.size(), 3u);

  // Silence, and steps whose samples are not numbers, read as -120 dB.
  Loudness quiet(0, 1, 4);
  quiet.add(tone(4, 0));
  quiet.add(tone(4, kNaN));
  quiet.add(std::vector<float>{std::numeric_limits<float>::infinity(), 0, 0, 0});
  EXPECT_EQ(quiet.power.size(), 3u);
  EXPECT_FLOAT_EQ(*quiet.level(0, 3), -120.0f);
  quiet.add(std::vector<float>{});
  EXPECT_EQ(quiet.count, 0);
}

TEST(CallVoicesLoudness, LevelTakesTheLouderHalf) {
  Loudness meter(0, 1, 1);
  meter.power = {0.01f, 0.0001f, 0.0001f, 0.01f};
  EXPECT_NEAR(*meter.level(0, 4), -20.0f, 0.01f);
  EXPECT_NEAR(*meter.level(0, 3), -20.0f, 0.01f);  // three steps keep the loudest alone
  EXPECT_NEAR(*meter.level(-5, 0.5), -20.0f, 0.01f);  // before the origin starts at step 0
  EXPECT_NEAR(*meter.level(1.2, 1.3), -40.0f, 0.01f);  // a partly touched step counts
  EXPECT_EQ(meter.level(4, 9), std::nullopt);          // after the last completed step
  EXPECT_EQ(meter.level(2, 2), std::nullopt);          // no step after the first
  EXPECT_EQ(meter.level(3, 1), std::nullopt);          // reversed
  EXPECT_EQ(meter.level(std::nan(""), std::nan("")), std::nullopt);
  EXPECT_NEAR(*meter.level(std::nan(""), 4), -20.0f, 0.01f);  // a time that is not a number counts as 0
  Loudness broken(0, std::nan(""), std::nan(""));
  broken.add(tone(2, 0.5f));
  EXPECT_EQ(broken.power.size(), 2u);  // one sample per step
}

TEST(CallVoicesTracker, RunsBecomeSpans) {
  struct Case {
    std::vector<float> scores;
    std::vector<Span> spans;
  };
  const std::vector<Case> cases{
      {{0.9f, 0.9f, 0.9f, 0.1f}, {Span(0, 10.0, 11.5)}},
      {{0.9f, 0.9f, 0.1f}, {Span(0, 10.0, 11.0)}},  // exactly the shortest length
      {{0.9f, 0.1f}, {}},
      {{0.9f, 0.9f, 0.5f, 0.9f}, {Span(0, 10.0, 11.0)}},  // a score equal to the threshold closes
      {{0.9f, 0.9f, kNaN, 0.9f}, {Span(0, 10.0, 11.0)}},   // not a number is not above it
  };
  for (const auto& c : cases) {
    Tracker t = tracker();
    t.add(c.scores, static_cast<std::int64_t>(c.scores.size()), 1);
    EXPECT_EQ(t.spans, c.spans) << c.scores.size();
  }
}

TEST(CallVoicesTracker, BlocksSoFarAndFinish) {
  Tracker t = tracker();
  // Two voices: voice 1 speaks from frame 0, voice 0 from frame 1.
  t.add(std::vector<float>{0.1f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f}, 3, 2);
  EXPECT_TRUE(t.spans.empty());
  // Too few values: untouched, frames included; so are bad counts.
  t.add(std::vector<float>{0.9f}, 1, 2);
  t.add(std::vector<float>{0.9f}, -1, 1);
  t.add(std::vector<float>{0.9f}, 1, 0);
  t.add(std::vector<float>{0.9f}, std::numeric_limits<std::int64_t>::max(), 2);
  EXPECT_EQ(t.frames, 3);

  const auto [spans, through] = t.soFar();
  EXPECT_DOUBLE_EQ(through, 11.5);
  // Equal lengths: the spans sorted by start.
  EXPECT_EQ(spans, (std::vector<Span>{Span(1, 10.0, 11.5), Span(0, 10.5, 11.5)}));
  EXPECT_EQ(t.open.size(), 2u);  // unchanged

  t.add(std::vector<float>{0.9f, 0.9f}, 1, 2);
  EXPECT_EQ(finished(t), (std::vector<Span>{Span(1, 10.0, 12.0), Span(0, 10.5, 12.0)}));
  t.finish();
  EXPECT_TRUE(t.open.empty());
  EXPECT_EQ(t.spans.size(), 2u);  // the longer run, once
}

TEST(CallVoicesTracker, EqualStartsKeepTheirClosingOrder) {
  Tracker t(0, 1, 0.5f, 1);
  // Voices 0 and 1 start together; voice 1 closes first, voice 0 stays open.
  t.add(std::vector<float>{0.9f, 0.9f, 0.9f, 0.1f}, 2, 2);
  EXPECT_EQ(finished(t), (std::vector<Span>{Span(1, 0, 1), Span(0, 0, 2)}));
  EXPECT_EQ(Span(0, 5, 3), Span(0, 5, 5));  // never negative
}

TEST(CallVoicesWords, Majority) {
  const std::vector<Span> spans{Span(1, 0, 4), Span(2, 3, 10)};
  EXPECT_EQ(majority({2, 6}, spans), 2);
  EXPECT_EQ(majority({3, 5}, std::vector<Span>{Span(4, 0, 4), Span(2, 4, 10)}), 2);  // equal: the lower index
  EXPECT_EQ(majority({4, 6}, std::vector<Span>{Span(1, 0, 4)}), std::nullopt);         // touching the edge only
  EXPECT_EQ(majority({5, 5}, std::vector<Span>{Span(1, 0, 10), Span(3, 4, 6), Span(3, 5, 9)}), 3);
  EXPECT_EQ(majority({std::nan(""), 5}, spans), std::nullopt);
}

TEST(CallVoicesWords, VoiceOfAWord) {
  const std::vector<Span> spans{Span(1, 0, 2), Span(2, 5, 8), Span(3, 20, 21)};
  for (const std::optional<double> longest : {std::optional<double>(3.0), std::optional<double>()}) {
    EXPECT_EQ(voice({6, 6.5}, spans, longest), 2);
    EXPECT_EQ(voice({2.5, 2.7}, spans, longest), 1);  // in a gap: the nearest within 1 s
    EXPECT_EQ(voice({4.2, 4.4}, spans, longest), 2);
    EXPECT_EQ(voice({11, 12}, spans, longest), std::nullopt);  // more than 1 s from both
  }
  EXPECT_EQ(voice({std::nan(""), 1}, spans, 3.0), std::nullopt);
}

TEST(CallVoicesWords, Smoothing) {
  const auto words = [](std::size_t n, double each) {
    std::vector<Timed> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(Timed{"w", i * each, i * each + each});
    return out;
  };
  using V = std::vector<std::optional<int>>;
  EXPECT_EQ(smooth(V{0, 0, 0, 1, 0, 0, 0}, words(7, 0.3)), (V{0, 0, 0, 0, 0, 0, 0}));
  // Three words over 2 s stay.
  EXPECT_EQ(smooth(V{0, 1, 1, 1, 0}, words(5, 0.7)), (V{0, 1, 1, 1, 0}));
  EXPECT_EQ(smooth(V{1, 0, 0, 0, 0}, words(5, 0.3)), (V{1, 0, 0, 0, 0}));  // an edge never changes
  EXPECT_EQ(smooth(V{0, std::nullopt, 1, 0}, words(4, 0.3)), (V{0, std::nullopt, 0, 0}));
  EXPECT_EQ(smooth(V{0, 1, 0, 1, 0}, words(5, 0.3)), (V{0, 0, 1, 0, 0}));  // judged against the first runs
  EXPECT_EQ(smooth(V{0, 1, 0}, {}), (V{0, 0, 0}));  // no times: short
}

TEST(CallVoicesWords, SpokenWordsAndTalk) {
  using W = std::vector<std::string_view>;
  EXPECT_EQ(spoken("Well , yes"), (W{"Well ,", "yes"}));
  EXPECT_EQ(spoken("\u2014 yes"), (W{"\u2014", "yes"}));
  EXPECT_EQ(spoken("Hello, world"), (W{"Hello,", "world"}));
  EXPECT_EQ(spoken("..."), (W{"..."}));
  EXPECT_EQ(spoken(" \n "), W{});
  EXPECT_EQ(spoken("a\u00A0b \xff"), (W{"a", "b \xff"}));
  EXPECT_FALSE(isTalk("yeah yeah"));
  EXPECT_FALSE(isTalk("OK."));
  EXPECT_FALSE(isTalk("Yeah, YEAH!"));
  EXPECT_TRUE(isTalk("thank you"));
}

TEST(CallVoicesWords, CuttingALine) {
  const MeetingSegment line = them(10, 13, "yes no maybe", 4);
  const std::vector<Timed> words{{"yes", 10.2, 10.5}, {"no", 10.6, 11.0}, {"maybe", 11.5, 14.0}};
  const auto pieces = cut(line, words, {1, 1, 2}, {});
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0], (Piece{them(10.2, 11.0, "yes no", 4), 1}));
  EXPECT_EQ(pieces[1], (Piece{them(11.5, 13, "maybe", 4), 2}));  // clamped to the line's end

  EXPECT_EQ(cut(line, words, {1, 1, 1}, {}), (std::vector<Piece>{{line, 1}}));
  // A timed piece of two words gives two tokens; tokens that do not match
  // the text keep the line whole with the voice of the most word time.
  const std::vector<Timed> two{{"yes no", 10, 10.5}, {"maybe", 11, 13}};
  EXPECT_EQ(cut(them(10, 13, "yes, no maybe", 4), two, {1, 2}, {}).size(), 2u);
  EXPECT_EQ(cut(them(10, 13, "yes no", 4), two, {1, 2}, {}), (std::vector<Piece>{{them(10, 13, "yes no", 4), 2}}));
  // No timed words: the majority of the line's stretch.
  EXPECT_EQ(cut(line, {}, {}, std::vector<Span>{Span(7, 9, 14)}), (std::vector<Piece>{{line, 7}}));
  // First words without a voice form a piece of their own.
  const auto unvoiced = cut(line, words, {std::nullopt, 1, 2}, {});
  ASSERT_EQ(unvoiced.size(), 3u);
  EXPECT_EQ(unvoiced[0].voice, std::nullopt);
  EXPECT_EQ(unvoiced[0].segment.text, "yes");
}

TEST(CallVoicesRoom, MeanLevelsAndMovingBack) {
  const std::vector<MeetingSegment> lines{them(0, 0.02, "a"), them(1, 1.1, "b"), them(2, 3, "c")};
  const auto means = meanLevels({-10.0f, -20.0f, std::nullopt}, lines, {0, 0, 1});
  EXPECT_EQ(means.size(), 1u);  // voice 1 has no level
  EXPECT_FLOAT_EQ(means.at(0), -15.0f);

  struct Case {
    double firstOfB;
    float meanA;
    std::optional<int> owner;
  };
  for (const auto& c : std::vector<Case>{{30, -20, 1}, {150, -20, 0}, {30, -27, 0}}) {
    std::vector<std::optional<int>> owners{0, 1};
    const std::vector<MeetingSegment> room{them(25, 26, "x"), them(c.firstOfB, c.firstOfB + 1, "y")};
    const int moved = moveBack(owners, room, {-29.0f, -30.0f}, {{0, c.meanA}, {1, -30.0f}});
    EXPECT_EQ(owners[0], c.owner) << c.firstOfB << " " << c.meanA;
    EXPECT_EQ(moved, c.owner == 1 ? 1 : 0);
  }
  // Two candidates: the nearer mean wins.
  std::vector<std::optional<int>> owners{0, 1, 2};
  const std::vector<MeetingSegment> three{them(10, 11, "x"), them(20, 21, "y"), them(30, 31, "z")};
  EXPECT_EQ(moveBack(owners, three, {-39.0f, std::nullopt, std::nullopt}, {{0, -20}, {1, -30}, {2, -40}}), 1);
  EXPECT_EQ(owners[0], 2);
}

TEST(CallVoicesRoom, LoudestAndGuessingYou) {
  EXPECT_EQ(loudest({{0, -18}, {1, -25}}, {{0, 20}}), 0);
  EXPECT_EQ(loudest({{0, -18}, {1, -25}}, {{0, 10}}), std::nullopt);
  EXPECT_EQ(loudest({{0, -18}, {1, -21}}, {{0, 20}}), std::nullopt);
  EXPECT_EQ(loudest({{0, -18}}, {{0, 20}}), std::nullopt);
  EXPECT_EQ(loudest({{0, std::nanf("")}, {1, -25}, {2, -30}}, {{1, 20}}), 1);

  const auto room = [](std::vector<MeetingVoiceName> names) {
    return MeetingRecord({.bundleID = OngoingCall::inPersonBundleID, .names = std::move(names)});
  };
  MeetingRecord guessed = room({MeetingVoiceName(2, "", true, true)});
  guessYou(3, guessed);
  EXPECT_EQ(guessed.names(), (std::vector<MeetingVoiceName>{MeetingVoiceName(3, "", true, true)}));
  guessYou(std::nullopt, guessed);
  EXPECT_TRUE(guessed.names().empty());

  MeetingRecord chosen = room({MeetingVoiceName(1, "", true, false)});
  guessYou(2, chosen);
  EXPECT_EQ(chosen.names(), (std::vector<MeetingVoiceName>{MeetingVoiceName(1, "", true, false)}));
  MeetingRecord named = room({MeetingVoiceName(2, "Nuria", false, false)});
  guessYou(2, named);
  EXPECT_EQ(named.names(), (std::vector<MeetingVoiceName>{MeetingVoiceName(2, "Nuria", false, false)}));
}
