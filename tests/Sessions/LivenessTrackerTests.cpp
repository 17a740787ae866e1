/*
 * Checks the counting that turns repeated failed liveness checks into a list of dead sessions.
 * Each update takes one round of observations, raises or clears the miss count of a session, and
 * returns those that reached the limit. The counts live in the tracker between calls, so the order
 * of updates within a test matters.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Sessions/LivenessTracker.hpp"

namespace vantrel {
namespace {

using Ids = std::vector<std::string>;

TEST(LivenessTracker, DeadOnlyAfterConsecutiveFailures) {
  LivenessTracker tracker(3);
  EXPECT_EQ(tracker.update({{"a", false}, {"b", false}}), Ids{});
  EXPECT_EQ(tracker.update({{"a", false}, {"b", false}}), Ids{});
  // Third miss in a row for "b" with a limit of 3; the success of "a" wipes its two earlier
  // misses.
  EXPECT_EQ(tracker.update({{"a", true}, {"b", false}}), Ids{"b"});
  EXPECT_EQ(tracker.misses, (std::map<std::string, int>{}));  // "a" reset, "b" forgotten once dead
  EXPECT_EQ(tracker.update({{"a", false}, {"b", false}}), Ids{});
  EXPECT_EQ(tracker.update({{"a", false}, {"b", false}}), Ids{});
  EXPECT_EQ(tracker.misses, (std::map<std::string, int>{{"a", 2}, {"b", 2}}));
  // A session that keeps failing dies again after another full run of strikes.
  EXPECT_EQ(tracker.update({{"a", false}, {"b", false}}), (Ids{"a", "b"}));
}

TEST(LivenessTracker, UnobservedSessionLosesItsCount) {
  LivenessTracker tracker(3);
  tracker.update({{"s", false}});
  tracker.update({{"s", false}});
  tracker.update({{"other", true}});
  EXPECT_EQ(tracker.update({{"s", false}}), Ids{});
  // The round that left "s" out dropped its two misses, so this failure counts as 1 and not as the
  // fatal third.
  EXPECT_EQ(tracker.misses.at("s"), 1);
}

TEST(LivenessTracker, SeveralDeadInPlainTextOrder) {
  LivenessTracker tracker(1);
  // Plain text order compares bytes: "Z" comes before "a".
  EXPECT_EQ(tracker.update({{"b", false}, {"a", false}, {"Z", false}, {"c", true}}), (Ids{"Z", "a", "b"}));
  EXPECT_TRUE(tracker.misses.empty());
}

TEST(LivenessTracker, EmptyObservationsClearMisses) {
  LivenessTracker tracker(5);
  tracker.update({{"a", false}});
  // A round with no observations returns no dead sessions, yet it still clears the count held for
  // "a".
  EXPECT_EQ(tracker.update({}), Ids{});
  EXPECT_TRUE(tracker.misses.empty());
}

TEST(LivenessTracker, StrikesOfZeroOrOneKillOnFirstFailure) {
  // Limits below one behave like one, because the first miss already reaches them.
  for (int strikes : {-1, 0, 1}) {
    LivenessTracker tracker(strikes);
    EXPECT_EQ(tracker.update({{"a", false}, {"b", true}}), Ids{"a"}) << strikes;
  }
}

}  // namespace
}  // namespace vantrel
