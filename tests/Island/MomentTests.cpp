/*
 * Pins down the feedback given for moments in the interface: which sound and trackpad tick belong
 * to each, and whether a sound may play now, later or not at all. The catalogue and level lookups
 * are pure functions, while SoundOverlap and MomentDedupe keep a record that their admit calls
 * read and update. Times are handed in as numbers, so a test can place two events a fraction of a
 * second apart, or in reverse order, without waiting. The overlap cases build on the sound ranks
 * that are fixed earlier on.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "VantrelCore/Island/Moment.hpp"

namespace vantrel::moment_tests {
namespace {

using Sound = VantrelSound;
using Decision = SoundOverlap::Decision;

TEST(Moment, CatalogueRowsSoundsAndTicks) {
  ASSERT_EQ(Moments::all.size(), 23u);
  std::set<std::string_view> rows;
  // The round trip also proves that raw values are unique: if two moments shared one, looking it
  // up could return only one of them, and the other would fail.
  for (const Moment moment : Moments::all) {
    EXPECT_EQ(Moments::fromRawValue(Moments::rawValue(moment)), moment) << Moments::rawValue(moment);
    rows.insert(Moments::row(moment));
  }
  // Three pairs share a row; no M6 to M9, no M24.
  EXPECT_EQ(rows.size(), 20u);
  EXPECT_EQ(Moments::row(Moment::pointerArrived), Moments::row(Moment::islandOpened));
  EXPECT_EQ(Moments::row(Moment::permissionNeeded), "M20");
  EXPECT_EQ(Moments::row(Moment::keepAwakeStopped), "M21");
  EXPECT_EQ(Moments::row(Moment::scrolledToEnd), "M25");
  EXPECT_EQ(rows.count("M24"), 0u);

  EXPECT_EQ(Moments::sound(Moment::gateArrived), Sound::needsYou);
  EXPECT_EQ(Moments::sound(Moment::approved), Sound::approved);
  EXPECT_EQ(Moments::tick(Moment::approved), TrackpadTick::firm);
  EXPECT_EQ(Moments::sound(Moment::denied), std::nullopt);
  EXPECT_EQ(Moments::tick(Moment::denied), TrackpadTick::firm);
  EXPECT_EQ(Moments::sound(Moment::agentFinished), Sound::done);
  EXPECT_EQ(Moments::sound(Moment::agentFailed), Sound::wentWrong);
  EXPECT_EQ(Moments::tick(Moment::fileDropped), TrackpadTick::settle);
  EXPECT_EQ(Moments::tick(Moment::islandOpened), std::nullopt);
  // The totals guard the moments not named above. The four with a sound are just the four checked
  // by name, so giving a sound to any other moment fails here. Of the six ticks only three are
  // named, so the other three are held by the count alone.
  int withSound = 0;
  int withTick = 0;
  for (const Moment moment : Moments::all) {
    withSound += Moments::sound(moment) ? 1 : 0;
    withTick += Moments::tick(moment) ? 1 : 0;
  }
  EXPECT_EQ(withSound, 4);
  EXPECT_EQ(withTick, 6);

  // The lookup is case-sensitive and takes raw values only; something shaped like a row label is
  // not accepted in their place.
  EXPECT_EQ(Moments::fromRawValue("GateArrived"), std::nullopt);
  EXPECT_EQ(Moments::fromRawValue("M1"), std::nullopt);
  EXPECT_EQ(Moments::fromRawValue(""), std::nullopt);
}

TEST(VantrelSound, ResourcesImportanceAndRank) {
  EXPECT_EQ(VantrelSounds::resourceName(Sound::needsYou), "VantrelNeedsYou");
  EXPECT_EQ(VantrelSounds::resourceName(Sound::done), "VantrelDone");
  EXPECT_EQ(VantrelSounds::resourceName(Sound::approved), "VantrelApproved");
  EXPECT_EQ(VantrelSounds::resourceName(Sound::wentWrong), "VantrelWentWrong");
  // No two ranks are equal, so two different sounds always have a clear winner, and a tie can only
  // mean the same sound again.
  EXPECT_EQ(VantrelSounds::rank(Sound::needsYou), 3);
  EXPECT_EQ(VantrelSounds::rank(Sound::wentWrong), 2);
  EXPECT_EQ(VantrelSounds::rank(Sound::done), 1);
  EXPECT_EQ(VantrelSounds::rank(Sound::approved), 0);
  for (const Sound sound : VantrelSounds::all) {
    EXPECT_EQ(VantrelSounds::fromRawValue(VantrelSounds::rawValue(sound)), sound);
  }
}

TEST(SoundLevel, PlaysAndResolve) {
  struct Case {
    SoundLevel level;
    Sound sound;
    bool plays;
  };
  // Important is a chosen set and not a cut-off by rank: done plays at this level although
  // wentWrong, which ranks above it, stays silent.
  const Case cases[] = {
      {SoundLevel::off, Sound::needsYou, false},       {SoundLevel::important, Sound::needsYou, true},
      {SoundLevel::important, Sound::done, true},      {SoundLevel::important, Sound::wentWrong, false},
      {SoundLevel::important, Sound::approved, false}, {SoundLevel::all, Sound::approved, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SoundLevels::plays(c.level, c.sound), c.plays)
        << SoundLevels::rawValue(c.level) << " " << VantrelSounds::rawValue(c.sound);
  }

  // A stored level that can be read wins over the legacy switch, even when the two disagree.
  // Otherwise the switch decides, true giving important and false giving off, and with neither the
  // default applies.
  EXPECT_EQ(SoundLevels::resolve("all", false), SoundLevel::all);
  EXPECT_EQ(SoundLevels::resolve("off", true), SoundLevel::off);
  EXPECT_EQ(SoundLevels::resolve("loud", std::nullopt), SoundLevel::important);
  EXPECT_EQ(SoundLevels::resolve("All", false), SoundLevel::off);  // not a raw value: the legacy switch decides
  EXPECT_EQ(SoundLevels::resolve(std::nullopt, true), SoundLevel::important);
  EXPECT_EQ(SoundLevels::resolve(std::nullopt, std::nullopt), SoundLevels::defaultLevel);
}

// A record with `playing` admitted at `start` for `length` seconds.
SoundOverlap playing(Sound sound, Date start, double length) {
  SoundOverlap overlap;
  // On a fresh record there is nothing to wait for, so any other decision means the set-up itself
  // is broken and the caller's later failures follow from it.
  EXPECT_EQ(overlap.admit(sound, length, start), Decision{SoundOverlap::Now{}});
  return overlap;
}

TEST(SoundOverlap, PlayingAgainstIncoming) {
  struct Case {
    std::string name;
    Sound playing;
    double remaining;  // of the playing sound, at the incoming one's time
    Sound incoming;
    Decision decision;
  };
  const Date at = 100;
  // While a sound still runs, a higher-ranked one waits for its end, and an equal or lower one is
  // dropped. An end reached exactly at the incoming time counts as over. An end 10 s or more ahead
  // is disregarded, so a record with an implausible end cannot silence what follows.
  const Case cases[] = {
      {"needs you outranks done: after it", Sound::done, 2, Sound::needsYou, SoundOverlap::At{at + 2}},
      {"done under needs you: skipped", Sound::needsYou, 2, Sound::done, SoundOverlap::Skip{}},
      {"approved never waits", Sound::done, 2, Sound::approved, SoundOverlap::Skip{}},
      {"approved never waits, even behind itself", Sound::approved, 2, Sound::approved, SoundOverlap::Skip{}},
      {"the same sound again: skipped", Sound::wentWrong, 1, Sound::wentWrong, SoundOverlap::Skip{}},
      {"went wrong outranks done", Sound::done, 0.5, Sound::wentWrong, SoundOverlap::At{at + 0.5}},
      {"the last one has just ended", Sound::needsYou, 0, Sound::approved, SoundOverlap::Now{}},
      {"the last one ended earlier", Sound::needsYou, -3, Sound::approved, SoundOverlap::Now{}},
      {"an end 10 s ahead does not count", Sound::needsYou, 10, Sound::done, SoundOverlap::Now{}},
      {"an end just under 10 s ahead counts", Sound::needsYou, 9.9, Sound::done, SoundOverlap::Skip{}},
  };
  for (const auto& c : cases) {
    // The earlier sound starts at 99 and gets 1 s more than the remaining time: with 2 remaining
    // it lasts 3 s and ends at 102. With -3 the length is -2, which counts as 0, so it ends at 99
    // and is over all the same.
    SoundOverlap overlap = playing(c.playing, at - 1, 1 + c.remaining);
    const SoundOverlap before = overlap;
    EXPECT_EQ(overlap.admit(c.incoming, 1.5, at), c.decision) << c.name;
    // The whole record is compared, not just the last sound, because a skipped sound that moved
    // the stored end would delay or drop later ones.
    if (std::holds_alternative<SoundOverlap::Skip>(c.decision)) {
      EXPECT_EQ(overlap, before) << c.name << ": a skipped sound leaves the record";
    } else {
      EXPECT_EQ(overlap.last, c.incoming) << c.name;
    }
  }
}

TEST(SoundOverlap, QueuedPlaceAndLengths) {
  SoundOverlap overlap = playing(Sound::approved, 0, 3);
  EXPECT_EQ(overlap.admit(Sound::done, 2, 1), Decision{SoundOverlap::At{3}});
  // The record now describes the queued sound, from 3 to 3 + 2 = 5, although approved is still
  // playing. Later calls are judged against done and its start.
  EXPECT_EQ(overlap.lastStart, 3);
  EXPECT_EQ(overlap.lastEnd, 5);
  // needsYou outranks the queued done and takes its start; done is no longer last.
  EXPECT_EQ(overlap.admit(Sound::needsYou, 4, 1.5), Decision{SoundOverlap::At{3}});
  // One waiting place exists, so done is replaced and not pushed back. The end becomes 3 + 4 = 7,
  // worked out from the start taken over and not from the call at 1.5.
  EXPECT_EQ(overlap.last, Sound::needsYou);
  EXPECT_EQ(overlap.lastStart, 3);
  EXPECT_EQ(overlap.lastEnd, 7);
  // The comparison is with the queued needsYou, rank 3 against 2, so wentWrong is dropped although
  // it outranks both sounds admitted before it.
  EXPECT_EQ(overlap.admit(Sound::wentWrong, 1, 2), Decision{SoundOverlap::Skip{}});

  // A negative or undefined length counts as 0.
  SoundOverlap negative;
  EXPECT_EQ(negative.admit(Sound::done, -4, 50), Decision{SoundOverlap::Now{}});
  EXPECT_EQ(negative.lastEnd, 50);
  // The previous end is 50 and the call is at 50, so the same sound is not a repeat over a running
  // one. A NaN stored as the end would spoil later comparisons, hence the check that 50 remains.
  EXPECT_EQ(negative.admit(Sound::done, std::numeric_limits<double>::quiet_NaN(), 50), Decision{SoundOverlap::Now{}});
  EXPECT_EQ(negative.lastEnd, 50);

  const SoundOverlap fresh;
  EXPECT_EQ(fresh.last, std::nullopt);
  EXPECT_EQ(fresh.lastStart, SoundOverlap::distantPast);
}

TEST(MomentDedupe, RepeatsWithinAQuarterSecond) {
  MomentDedupe dedupe;
  EXPECT_TRUE(dedupe.admit(Moment::copied, 10));
  EXPECT_FALSE(dedupe.admit(Moment::copied, 10));
  EXPECT_FALSE(dedupe.admit(Moment::copied, 10.2));
  EXPECT_TRUE(dedupe.admit(Moment::fileOver, 10.2));  // each moment has its own window
  EXPECT_TRUE(dedupe.admit(Moment::copied, 10.25));   // the suppressed repeat did not extend it
  EXPECT_TRUE(dedupe.admit(Moment::copied, 10.1));    // stamped before the stored time
  // The stored time follows the latest admitted call even when it lies earlier, going from 10.25
  // back to 10.1. After a clock is set back, the window therefore works from the new time at once.
  EXPECT_EQ(dedupe.last.at(Moment::copied), 10.1);
  EXPECT_EQ(dedupe.last.size(), 2u);
}

TEST(ScrollEnd, EdgesAndReaching) {
  struct Case {
    double offset, content, visible;
    std::optional<ScrollEnd> end;
  };
  // The slack is half a point. The furthest offset is 1000 - 300 = 700, so 699.6 is at the end and
  // 699.4 is not, and going past it to 800 still counts. A range of exactly 0.5, as in the first
  // row, has no ends at all.
  const Case cases[] = {
      {0, 100, 99.5, std::nullopt},       // nothing to scroll
      {0, 100.6, 100, ScrollEnd::start},  // just more than the slack
      {0.4, 1000, 300, ScrollEnd::start},
      {0.5, 1000, 300, ScrollEnd::start},
      {0.6, 1000, 300, std::nullopt},
      {699.6, 1000, 300, ScrollEnd::end},
      {699.4, 1000, 300, std::nullopt},
      {800, 1000, 300, ScrollEnd::end},
      {std::numeric_limits<double>::quiet_NaN(), 1000, 300, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScrollEnds::at(c.offset, c.content, c.visible), c.end) << c.offset << " " << c.content;
  }
  // Only arriving at an end counts. Staying there is no news and leaving is not an arrival, but a
  // jump straight from one end to the other is.
  EXPECT_FALSE(ScrollEnds::reached(ScrollEnd::start, ScrollEnd::start));
  EXPECT_TRUE(ScrollEnds::reached(std::nullopt, ScrollEnd::end));
  EXPECT_TRUE(ScrollEnds::reached(ScrollEnd::start, ScrollEnd::end));
  EXPECT_FALSE(ScrollEnds::reached(ScrollEnd::end, std::nullopt));
  EXPECT_FALSE(ScrollEnds::reached(std::nullopt, std::nullopt));
}

}  // namespace
}  // namespace vantrel::moment_tests
