// The hold gesture as a table of event scripts, the stray lock and the
// interruptions' verdicts.
#include <gtest/gtest.h>

#include "VantrelCore/Dictation/HoldGesture.hpp"

using namespace vantrel;

namespace {

using G = HoldGesture;
using Effect = std::optional<G::Effect>;

// One event and what apply must return for it. An expected none means there is nothing to carry
// out; the machine may still have changed state, as it does when a press is abandoned.
struct Step {
  G::Event event;
  Effect expected;
};

// The steps run in order on one machine, so each expected effect depends on the state the earlier
// steps left. The name labels a failure.
struct Script {
  const char* name;
  bool locksOnTap;
  std::vector<Step> steps;
  bool endsRecording;  // the machine still records after the last step
  bool endsLocked;
};

const Effect none = std::nullopt;
G::Effect finish(G::Finish f) { return f; }
G::Effect discard(G::Discard d) { return d; }

}  // namespace

TEST(HoldGesture, TransitionTable) {
  // Seconds a press must last to count as a hold. 0.375 has an exact binary form, so the row that
  // releases right at the floor tests the boundary without rounding.
  const double floor = 0.375;
  // In each row the first flag is locksOnTap and the last two are the expected recording and
  // locked states. A Tick carries the time and whether the key is still down: while holding, a key
  // that is no longer down ends the recording, but once locked it is expected to be up and the
  // tick at 599 does nothing.
  const std::vector<Script> scripts = {
      {"release at exactly the floor", false,
       {{G::KeyDown{0}, G::StartCapture{}}, {G::KeyUp{0.375}, finish(G::Finish::released)}}, false, false},
      {"second key-down while holding does not restart", false,
       {{G::KeyDown{0}, G::StartCapture{}}, {G::KeyDown{0.2}, none}, {G::KeyUp{0.4}, finish(G::Finish::released)}},
       false, false},
      {"tap locks, then a full press finishes", true,
       {{G::KeyDown{0}, G::StartCapture{}},
        {G::KeyUp{0.2}, G::Lock{}},
        {G::KeyDown{5}, none},
        {G::KeyUp{5.1}, finish(G::Finish::released)}},
       false, false},
      {"tap without locking is too short", false,
       {{G::KeyDown{0}, G::StartCapture{}}, {G::KeyUp{0.2}, discard(G::Discard::tooShort)}}, false, false},
      {"abandoned press never locks", true,
       {{G::KeyDown{0}, G::StartCapture{}}, {G::PressAbandoned{}, none}, {G::KeyUp{0.2}, discard(G::Discard::tooShort)}},
       false, false},
      {"nowhere to type while holding never locks", true,
       {{G::KeyDown{0}, G::StartCapture{}}, {G::NowhereToType{}, none}, {G::KeyUp{0.2}, discard(G::Discard::tooShort)}},
       false, false},
      {"lost key-up after 2 s", true,
       {{G::KeyDown{0}, G::StartCapture{}}, {G::Tick{2, false}, finish(G::Finish::releaseLost)}}, false, false},
      {"lost key-up after 0.2 s is too short even with locking", true,
       {{G::KeyDown{0}, G::StartCapture{}}, {G::Tick{0.2, false}, discard(G::Discard::tooShort)}}, false, false},
      {"key still down before the ceiling", false,
       {{G::KeyDown{0}, G::StartCapture{}}, {G::Tick{299.9, true}, none}, {G::Tick{300, true}, finish(G::Finish::reachedLimit)}},
       false, false},
      {"locked ceiling counts from the first key-down", true,
       {{G::KeyDown{0}, G::StartCapture{}},
        {G::KeyUp{0.2}, G::Lock{}},
        {G::Tick{599, false}, none},
        {G::Tick{600, true}, finish(G::Finish::reachedLimit)}},
       false, false},
      {"locked: abandoned press does not stop, the next one does", true,
       {{G::KeyDown{0}, G::StartCapture{}},
        {G::KeyUp{0.2}, G::Lock{}},
        {G::KeyDown{3}, none},
        {G::PressAbandoned{}, none},
        {G::KeyUp{3.5}, none},
        {G::KeyDown{4}, none},
        {G::KeyUp{4.1}, finish(G::Finish::released)}},
       false, false},
      {"locked: key-up without a new press does nothing", true,
       {{G::KeyDown{0}, G::StartCapture{}}, {G::KeyUp{0.2}, G::Lock{}}, {G::KeyUp{1}, none}}, true, true},
      {"locked: nowhere to type discards", true,
       {{G::KeyDown{0}, G::StartCapture{}}, {G::KeyUp{0.2}, G::Lock{}}, {G::NowhereToType{}, discard(G::Discard::tooShort)}},
       false, false},
      {"cancel while idle, holding and locked", true,
       {{G::Cancel{}, none},
        {G::KeyDown{0}, G::StartCapture{}},
        {G::Cancel{}, discard(G::Discard::cancelled)},
        {G::KeyDown{1}, G::StartCapture{}},
        {G::KeyUp{1.1}, G::Lock{}},
        {G::Cancel{}, discard(G::Discard::cancelled)}},
       false, false},
      {"key-up stamped before its key-down is shorter than the floor", false,
       {{G::KeyDown{10}, G::StartCapture{}}, {G::KeyUp{9}, discard(G::Discard::tooShort)}}, false, false},
      {"idle ignores ups and ticks", true,
       {{G::KeyUp{1}, none}, {G::Tick{2, false}, none}, {G::NowhereToType{}, none}, {G::PressAbandoned{}, none}},
       false, false},
      {"the machine takes the next hold after finishing", false,
       {{G::KeyDown{0}, G::StartCapture{}},
        {G::KeyUp{1}, finish(G::Finish::released)},
        {G::KeyDown{2}, G::StartCapture{}}},
       true, false},
  };
  for (const auto& script : scripts) {
    SCOPED_TRACE(script.name);
    // A new machine for each script keeps a lock or an abandoned press from leaking into the next
    // row.
    G gesture(std::nullopt, floor, script.locksOnTap);
    for (std::size_t i = 0; i < script.steps.size(); ++i) {
      // The step index joins the script name in the failure message. Read the first failing step
      // first, since a wrong transition there can upset the ones after it.
      SCOPED_TRACE(i);
      EXPECT_EQ(gesture.apply(script.steps[i].event), script.steps[i].expected);
    }
    // The end state is checked apart from the effects, because a last step that returns none does
    // not tell whether the machine is idle, holding or locked.
    EXPECT_EQ(gesture.isRecording(), script.endsRecording);
    EXPECT_EQ(gesture.isLocked(), script.endsLocked);
  }
}

// Follows one machine from idle through hold and lock back to idle, checking the values worked out
// from its state on the way.
TEST(HoldGesture, DerivedValuesAndAFreshMachineAfterEachHold) {
  G gesture(std::nullopt, 0.375, true);
  // With no hold under way there is no start to count from, so the time held is 0 whatever the
  // clock says.
  EXPECT_EQ(gesture.heldFor(100), 0);
  EXPECT_EQ(gesture.limit(), 300);
  EXPECT_EQ(gesture.limitMinutes(), 5);
  gesture.apply(G::KeyDown{10});
  EXPECT_EQ(gesture.heldFor(12.5), 2.5);
  // A clock reading before the key-down gives 0, not -1. The table's key-up at 9 after a key-down
  // at 10 is too short for the same reason.
  EXPECT_EQ(gesture.heldFor(9), 0);
  // Held for about 0.1 s, below the floor, so this key-up locks and the limit goes from 300 to 600
  // seconds.
  gesture.apply(G::KeyUp{10.1});
  EXPECT_EQ(gesture.limit(), 600);
  EXPECT_EQ(gesture.limitMinutes(), 10);
  // Locking keeps the first key-down as the start, so the 600 seconds run from 10 and not from
  // 10.1.
  EXPECT_EQ(gesture.startedAt(), 10);
  gesture.apply(G::Cancel{});
  // Every flag is reset: equal to a new machine.
  EXPECT_EQ(gesture, G(std::nullopt, 0.375, true));

  // A press that is abandoned while holding is remembered until the reset.
  G shared(std::nullopt, 0.375, true);
  shared.apply(G::KeyDown{0});
  shared.apply(G::PressAbandoned{});
  G plain(std::nullopt, 0.375, true);
  plain.apply(G::KeyDown{0});
  // Both machines are holding since 0 and differ just in the abandoned press. Equality must see
  // that flag, or the comparison with a new machine above could not show that it was reset.
  EXPECT_NE(shared, plain);
}

TEST(HoldGesture, StrayLockAndTalking) {
  // The lock looks stray from 15 seconds on, with the flag false and the level under 0.02. The
  // three lines below break one condition at a time.
  EXPECT_TRUE(G::lockLooksStray(15, false, 0.019f));
  EXPECT_FALSE(G::lockLooksStray(14.9, false, 0.019f));
  EXPECT_FALSE(G::lockLooksStray(15, true, 0.019f));
  EXPECT_FALSE(G::lockLooksStray(15, false, 0.02f));

  using namespace HoldInterruptionRules;
  // Without the flag, both 1.5 seconds and a level of 0.02 are needed, and both bounds are
  // inclusive. With the flag set, the numbers no longer matter, even at zero.
  EXPECT_TRUE(soundsLikeTalking(false, 1.5, 0.02f));
  EXPECT_FALSE(soundsLikeTalking(false, 1.49, 0.02f));
  EXPECT_FALSE(soundsLikeTalking(false, 1.5, 0.0199f));
  EXPECT_TRUE(soundsLikeTalking(true, 0, 0));
}

TEST(HoldInterruptions, VerdictsAndFlags) {
  using namespace HoldInterruptionRules;
  HoldInterruptions early;
  // A discard leaves no flag behind, so the object still equals a new one.
  EXPECT_EQ(early.note(HoldInterruption::keyOrClick, false), Verdict::discard);
  EXPECT_EQ(early, HoldInterruptions{});

  // Scrolling gets the same verdict whether or not there are words yet, and it leaves the flag for
  // copying alone.
  for (const bool words : {false, true}) {
    HoldInterruptions scrolled;
    EXPECT_EQ(scrolled.note(HoldInterruption::scroll, words), Verdict::carryOn);
    EXPECT_TRUE(scrolled.scrolled);
    EXPECT_TRUE(scrolled.endsQuietlyWhenSilent());
    EXPECT_FALSE(scrolled.copiesInstead);
  }

  HoldInterruptions late;
  EXPECT_EQ(late.note(HoldInterruption::modifier, true), Verdict::carryOnThenCopy);
  EXPECT_TRUE(late.copiesInstead);
  // The verdict follows the words argument of this call, not what was noted earlier: after a
  // carry-on with words, a key without them still discards.
  EXPECT_EQ(late.note(HoldInterruption::keyOrClick, false), Verdict::discard);
  EXPECT_TRUE(late.copiesInstead);  // never cleared

  EXPECT_EQ(HoldInterruptionRules::fromRawValue("keyOrClick"), HoldInterruption::keyOrClick);
  // Raw values are matched by case, so a capital letter is enough to find nothing.
  EXPECT_EQ(HoldInterruptionRules::fromRawValue("Scroll"), std::nullopt);
  // Each listed case must survive the trip to its raw value and back, which fails if two cases
  // share a value or one cannot be parsed.
  for (const auto c : HoldInterruptionRules::allCases) {
    EXPECT_EQ(HoldInterruptionRules::fromRawValue(HoldInterruptionRules::rawValue(c)), c);
  }
}
