/*
 * Runs the island's decision rules as plain function calls, with times, points and tick counts
 * passed in as arguments instead of read from a clock or a pointer. One group turns holds, flags
 * and the last shown time into hidden, compact or expanded. Another feeds hover reports from two
 * sources into an arbiter that remembers an anchor and the previous pointer sample, so the order
 * of calls within a test matters. The last group steps a dwell whose inputs can come from that
 * arbiter, which is how a resting pointer turns into a peek.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "VantrelCore/Island/IslandPresentation.hpp"

namespace vantrel::island_presentation_tests {
namespace {

using Presentation = IslandPresentation;
using Holds = IslandPresentations::Holds;
using Source = HoverArbiter::Source;
using Change = HoverArbiter::Change;
using Step = PeekDwell::Step;

constexpr Date now = 5'000;

// The first rows fix the precedence: no screen beats a hold, and a hold beats everything that
// would only give compact. After that, resting, awaiting the owner, the pointer at the top or a
// recent showing is each enough for compact.
TEST(IslandPresentation, Resolve) {
  struct Case {
    std::string name;
    bool screen;
    bool canRest;
    Holds holds;
    bool awaitingOwner;
    bool pointerAtTop;
    std::optional<Date> lastShown;
    Presentation presentation;
  };
  // Lingering covers an age from 0 up to but not including 4 s: 3.9 gives compact and 4 gives
  // hidden. An age of -60 falls outside that range, so a clock set back cannot keep the island up
  // for a minute. NaN is hidden too. Holds(16) expands because the set is not empty, whether or
  // not its bit has a name.
  const Case cases[] = {
      {"held by notes without a screen", false, true, Holds::notes, true, true, now, Presentation::hidden},
      {"held by notes", true, false, Holds::notes, false, false, std::nullopt, Presentation::expanded},
      {"held by a peek", true, false, Holds::peeked, false, false, std::nullopt, Presentation::expanded},
      {"held by a bit that names no member", true, false, Holds(16), false, false, std::nullopt,
       Presentation::expanded},
      {"resting", true, true, {}, false, false, std::nullopt, Presentation::compact},
      {"awaiting its owner", true, false, {}, true, false, std::nullopt, Presentation::compact},
      {"pointer at the top", true, false, {}, false, true, std::nullopt, Presentation::compact},
      {"never shown", true, false, {}, false, false, std::nullopt, Presentation::hidden},
      {"lingering, shown 3.9 s ago", true, false, {}, false, false, now - 3.9, Presentation::compact},
      {"shown exactly 4 s ago", true, false, {}, false, false, now - 4, Presentation::hidden},
      {"lingering, shown just now", true, false, {}, false, false, now, Presentation::compact},
      {"shown after now (a clock set back)", true, false, {}, false, false, now + 60, Presentation::hidden},
      {"shown at NaN", true, false, {}, false, false, std::numeric_limits<double>::quiet_NaN(), Presentation::hidden},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        IslandPresentations::resolve(c.screen, c.canRest, c.holds, c.awaitingOwner, c.pointerAtTop, c.lastShown, now),
        c.presentation)
        << c.name;
  }
  // The enumerators are ordered by how much they show, so code may compare them with less-than;
  // reordering them would break that.
  EXPECT_LT(Presentation::hidden, Presentation::compact);
  EXPECT_LT(Presentation::compact, Presentation::expanded);
}

// The first flag is a veto. Past it, a false second flag settles the answer as true. Only when the
// second and third are both true does the fourth decide, as the third and fourth calls show.
TEST(IslandPresentation, MayRestAndLingerDeadline) {
  EXPECT_FALSE(IslandPresentations::mayRest(false, false, false, true));  // menu bar hidden
  EXPECT_TRUE(IslandPresentations::mayRest(true, false, true, false));    // a real notch always rests
  EXPECT_FALSE(IslandPresentations::mayRest(true, true, true, false));
  EXPECT_TRUE(IslandPresentations::mayRest(true, true, true, true));
  EXPECT_TRUE(IslandPresentations::mayRest(true, true, false, false));

  // A deadline exists only when lingering is the one thing keeping the island up: 5000 + 4 = 5004.
  // If either flag or a hold is set, there is nothing to time out and the result is empty, as it
  // is when the island was never shown.
  EXPECT_EQ(IslandPresentations::lingerDeadline(false, {}, false, now), now + 4);
  EXPECT_EQ(IslandPresentations::lingerDeadline(false, {}, false, std::nullopt), std::nullopt);
  EXPECT_EQ(IslandPresentations::lingerDeadline(true, {}, false, now), std::nullopt);
  EXPECT_EQ(IslandPresentations::lingerDeadline(false, {}, true, now), std::nullopt);
  EXPECT_EQ(IslandPresentations::lingerDeadline(false, Holds::peeked, false, now), std::nullopt);
}

TEST(IslandPresentation, HoldsAsSets) {
  const Holds both{Holds::pinned, Holds::notes};
  // The raw value is the union of the members' bits: 257 = 256 + 1. These numbers are pinned one
  // by one, so renumbering a member fails here.
  EXPECT_EQ(both.rawValue, 257);
  EXPECT_TRUE(both.contains(Holds::notes));
  EXPECT_FALSE(both.contains(Holds::peeked));
  EXPECT_TRUE(Holds{}.isEmpty());
  EXPECT_EQ(Holds::dropping.rawValue, 512);
  EXPECT_EQ(Holds::scrubbing.rawValue, 32);
}

TEST(IslandPresentation, LastShownRecords) {
  // The record keeps a date and whether the previous call had a reason. The second part is what
  // allows one extra update after a reason ends, so lingering is measured from the end of the
  // reason and not from its last report.
  IslandPresentations::LastShown shown;
  shown.record(Holds::peeked, false, 10);  // a peek alone is no reason
  EXPECT_EQ(shown.date, std::nullopt);
  EXPECT_FALSE(shown.hadReason);

  // A peek does not cancel a reason that comes with it: pinned still counts, so the date moves to
  // 20.
  shown.record(Holds{Holds::pinned, Holds::peeked}, false, 20);
  EXPECT_EQ(shown.date, 20);
  shown.record({}, false, 21);  // once more after the reason ended
  EXPECT_EQ(shown.date, 21);
  // The call at 21 already used up the one extra update, so 22 changes nothing. Without that limit
  // the date would follow the present and the island would linger for good.
  shown.record({}, false, 22);
  EXPECT_EQ(shown.date, 21);
  shown.record(Holds::peeked, false, 23);
  EXPECT_EQ(shown.date, 21);
  shown.record({}, true, 30);  // awaiting the owner is a reason
  EXPECT_EQ(shown.date, 30);
  EXPECT_TRUE(shown.hadReason);
}

// The two sources overlap, so a hover ends only when neither reports the pointer any more. The
// points on leaving are 50 and 100 away from the anchor at {100, 900}, far enough that the
// distance rule plays no part here.
TEST(HoverArbiter, PanelThenCatcher) {
  HoverArbiter arbiter;
  EXPECT_EQ(arbiter.update(Source::panel, true, {100, 900}), Change::entered);
  EXPECT_EQ(arbiter.update(Source::catcher, true, {101, 900}), Change::unchanged);
  EXPECT_EQ(arbiter.update(Source::panel, false, {150, 800}), Change::unchanged);  // the catcher still reports
  EXPECT_TRUE(arbiter.isHovering());
  EXPECT_EQ(arbiter.update(Source::catcher, false, {150, 800}), Change::left);
  EXPECT_FALSE(arbiter.isHovering());
  EXPECT_FALSE(arbiter.isReported());
  EXPECT_EQ(arbiter.anchor, std::nullopt);
}

TEST(HoverArbiter, LeavesNearTheAnchorAreIgnored) {
  struct Case {
    std::string name;
    Point leaveAt;
    Change change;
  };
  const Point anchor{500, 950};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The tolerance of 2 points applies to each axis by itself. {502, 948} is about 2.83 points away
  // in a straight line and is still ignored, while 2.5 on one axis is enough to leave. A NaN
  // coordinate cannot count as near, so the leave goes through and the hover does not get stuck.
  const Case cases[] = {
      {"still", {500, 950}, Change::unchanged},
      {"1.5 points off", {501.5, 948.5}, Change::unchanged},
      {"exactly 2 points off", {502, 948}, Change::unchanged},
      {"2.5 points off in y", {500, 947.5}, Change::left},
      {"2.5 points off in x", {497.5, 950}, Change::left},
      {"a NaN pointer", {nan, 950}, Change::left},
  };
  for (const auto& c : cases) {
    HoverArbiter arbiter;
    ASSERT_EQ(arbiter.update(Source::catcher, true, anchor), Change::entered);
    EXPECT_EQ(arbiter.update(Source::catcher, false, c.leaveAt), c.change) << c.name;
    EXPECT_EQ(arbiter.isHovering(), c.change == Change::unchanged) << c.name;
  }
}

// After an ignored leave the arbiter still says it is hovering although no source reports the
// pointer. The steps below show how the next report is judged from that state, and each depends on
// the ones before it.
TEST(HoverArbiter, ReturnAfterASuppressedLeave) {
  HoverArbiter arbiter;
  arbiter.update(Source::panel, true, {10, 10});
  EXPECT_EQ(arbiter.update(Source::panel, false, {11, 10}), Change::unchanged);
  // Back near the anchor: nothing new; back far from it: entered again.
  EXPECT_EQ(arbiter.update(Source::catcher, true, {11, 11}), Change::unchanged);
  EXPECT_EQ(arbiter.update(Source::catcher, false, {10, 10}), Change::unchanged);
  // The new point is 30 from the anchor at {10, 10}, so it counts as a new hover although no leave
  // was announced, and the anchor moves along with it.
  EXPECT_EQ(arbiter.update(Source::panel, true, {40, 10}), Change::entered);
  EXPECT_EQ(arbiter.anchor, (Point{40, 10}));

  // Without an anchor a return says nothing and the next leave is announced.
  arbiter.forgetAnchor();
  // The same leave at {40, 10} would have been ignored as 0 points from the anchor. Forgetting the
  // anchor removes the comparison, so it is announced.
  EXPECT_EQ(arbiter.update(Source::panel, false, {40, 10}), Change::left);

  arbiter.update(Source::panel, true, {0, 0});
  arbiter.update(Source::panel, false, {0, 0});
  arbiter.forgetAnchor();
  EXPECT_EQ(arbiter.update(Source::panel, true, {300, 300}), Change::unchanged);
  arbiter.reset();
  EXPECT_EQ(arbiter, HoverArbiter{});
}

// Each call compares its point with the one given before and then stores it, so even a query
// changes the state. Stopped means at most 2 points on each axis: {5, 5} to {7, 3} passes, and {7,
// 3} to {10, 3} does not.
TEST(HoverArbiter, StopDetection) {
  HoverArbiter arbiter;
  EXPECT_FALSE(arbiter.hasStopped({5, 5}));  // the first sample
  EXPECT_TRUE(arbiter.hasStopped({5, 5}));
  EXPECT_TRUE(arbiter.hasStopped({7, 3}));
  EXPECT_FALSE(arbiter.hasStopped({10, 3}));  // 3 points
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(arbiter.hasStopped({nan, 4}));     // x left out
  EXPECT_FALSE(arbiter.hasStopped({nan, nan}));  // nothing to measure
  arbiter.hasStopped({1, 1});
  // A change starts the samples afresh.
  EXPECT_EQ(arbiter.update(Source::catcher, true, {1, 1}), Change::entered);
  // The point equals the last sample, yet the answer is false: the entry above dropped the
  // samples, which makes this a first one again.
  EXPECT_FALSE(arbiter.hasStopped({1, 1}));
}

TEST(HoverArbiter, WithdrawsAfterReshape) {
  const Rect region = Rect::make(0, 0, 100, 40);
  EXPECT_FALSE(HoverArbiter::withdrawsAfterReshape(true, region, {50, 20}));
  // The region includes its minimum edges and excludes its maximum ones, so y = 40 is outside a
  // height of 40 while {0, 0} is inside. With the first argument false there is no hover to
  // withdraw, however far away the point is.
  EXPECT_TRUE(HoverArbiter::withdrawsAfterReshape(true, region, {50, 40}));  // on the max edge: outside
  EXPECT_FALSE(HoverArbiter::withdrawsAfterReshape(true, region, {0, 0}));
  EXPECT_FALSE(HoverArbiter::withdrawsAfterReshape(false, region, {500, 500}));
}

TEST(PeekDwell, Steps) {
  struct Case {
    std::string name;
    long long tick;
    bool suppressed;
    std::optional<Presentation> presentation;
    bool reported;
    bool stopped;
    Step step;
  };
  // All the abandon rows have a stopped pointer, which proves that the reasons to give up are
  // examined before the reason to peek. Tick 39 is the last that can still peek.
  const Case cases[] = {
      {"first tick, moving", 0, false, Presentation::compact, true, false, Step::sample},
      {"tick 39, stopped", 39, false, Presentation::compact, true, true, Step::peek},
      {"tick 40", 40, false, Presentation::compact, true, true, Step::abandon},
      {"suppressed", 3, true, Presentation::compact, true, true, Step::abandon},
      {"expanded", 3, false, Presentation::expanded, true, true, Step::abandon},
      {"hidden", 3, false, Presentation::hidden, true, true, Step::abandon},
      {"no presentation", 3, false, std::nullopt, true, true, Step::abandon},
      {"pointer gone", 3, false, Presentation::compact, false, true, Step::abandon},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PeekDwell::step(c.tick, c.suppressed, c.presentation, c.reported, c.stopped), c.step) << c.name;
  }
  // 40 ticks of 150,000,000 ns make 6 s. The product does not fit in 32 bits, so the constants
  // need a wider type.
  EXPECT_EQ(PeekDwell::tickNanoseconds * PeekDwell::maxTicks, 6'000'000'000u);
}

// A dwell driven by the arbiter, one tick per 0.15 s, with no clock at all:
// the pointer settles on the third sample and the island peeks.
TEST(PeekDwell, DrivenByTheArbiter) {
  HoverArbiter arbiter;
  // The entry has to come before the sampling, because a change clears the samples, and it also
  // makes isReported true, without which each step would be abandon.
  ASSERT_EQ(arbiter.update(Source::catcher, true, {700, 980}), Change::entered);
  // The first sample has nothing before it, the second is 10 points off in x, and the third is 1
  // point off on both axes, which counts as stopped.
  const std::vector<Point> samples = {{700, 980}, {690, 978}, {689, 977}};
  std::vector<Step> steps;
  for (long long tick = 0; tick < static_cast<long long>(samples.size()); ++tick) {
    const bool stopped = arbiter.hasStopped(samples[static_cast<std::size_t>(tick)]);
    steps.push_back(PeekDwell::step(tick, false, Presentation::compact, arbiter.isReported(), stopped));
  }
  EXPECT_EQ(steps, (std::vector<Step>{Step::sample, Step::sample, Step::peek}));
}

}  // namespace
}  // namespace vantrel::island_presentation_tests
