// The failure ladder as a table of failures and budgets, and the coverage of
// given-up stretches.
#include <gtest/gtest.h>

#include "VantrelCore/Notes/CallNotesLadder.hpp"

namespace vantrel {
namespace {

using Failure = CallNotesLadder::Failure;
using Step = CallNotesLadder::Step;

// Every row starts a fresh ladder, so no budget carries over to the next. The last column against
// the first shows the price of a step: again and plainText take one extra, halve and giveUp take
// none.
TEST(CallNotesLadder, StepsByFailureAndBudget) {
  struct Case {
    int extras;
    Failure failure;
    int splits;
    bool retried;
    bool canHalve;
    Step step;
    int extrasAfter;
  };
  // A part that is too long halves at 2 splits and gives up at 3, even with extras left. A garbled
  // answer is asked again first, then halved, then asked for as plain text; a refusal halves
  // without being asked again, and a language failure gives up at once.
  const std::vector<Case> cases{
      {2, Failure::tooLong, 2, false, true, Step::halve, 2},
      {2, Failure::tooLong, 3, false, true, Step::giveUp, 2},
      {2, Failure::tooLong, 0, false, false, Step::giveUp, 2},
      {2, Failure::garbled, 0, false, true, Step::again, 1},
      {2, Failure::garbled, 0, true, true, Step::halve, 2},
      {2, Failure::garbled, 2, true, true, Step::plainText, 1},
      {0, Failure::garbled, 2, false, true, Step::giveUp, 0},
      {2, Failure::refused, 1, false, true, Step::halve, 2},
      {2, Failure::refused, 1, false, false, Step::plainText, 1},
      {0, Failure::refused, 2, false, true, Step::giveUp, 0},
      {2, Failure::language, 0, false, true, Step::giveUp, 2},
  };
  for (const auto& c : cases) {
    CallNotesLadder ladder(c.extras);
    EXPECT_EQ(ladder.next(c.failure, c.splits, c.retried, c.canHalve), c.step) << static_cast<int>(c.failure);
    // next() has to run before this check, because it is the call that spends the extra.
    EXPECT_EQ(ladder.extrasLeft(), c.extrasAfter);
  }
}

TEST(CallNotesLadder, OneBudgetServesTheWholeRun) {
  CallNotesLadder ladder(CallNotesLadder::extraCalls);
  EXPECT_EQ(ladder.next(Failure::garbled, 0, false, true), Step::again);
  EXPECT_EQ(ladder.extrasLeft(), 1);
  EXPECT_EQ(ladder.next(Failure::garbled, 0, true, true), Step::halve);
  EXPECT_EQ(ladder.extrasLeft(), 1);
  EXPECT_EQ(ladder.next(Failure::refused, 2, false, true), Step::plainText);
  EXPECT_EQ(ladder.extrasLeft(), 0);
  // The arguments are those that just gave plainText; the spent budget alone turns the answer into
  // giveUp.
  EXPECT_EQ(ladder.next(Failure::refused, 2, false, true), Step::giveUp);
  EXPECT_EQ(ladder.next(Failure::garbled, 0, false, false), Step::giveUp);
  EXPECT_EQ(ladder.extrasLeft(), 0);
}

TEST(CallNotesCoverage, PartsGivenUpInARowMakeOneStretch) {
  CallNotesCoverage coverage;
  EXPECT_TRUE(coverage.unwritten().empty());
  // The end lies before the start here, and the stretch still comes out in order, from 0 to 60.
  coverage.failed(60, 0);
  EXPECT_EQ(coverage.unwritten(), (std::vector<MeetingNotes::Stretch>{{0, 60}}));
  // Nothing was reported for 60 to 120, yet it joins the stretch because no written() came between
  // the two failures.
  coverage.failed(120, 180);
  EXPECT_EQ(coverage.unwritten(), (std::vector<MeetingNotes::Stretch>{{0, 180}}));
  coverage.written();
  coverage.failed(300, 360);
  EXPECT_EQ(coverage.unwritten(), (std::vector<MeetingNotes::Stretch>{{0, 180}, {300, 360}}));
  CallNotesCoverage other;
  EXPECT_NE(coverage, other);
}

}  // namespace
}  // namespace vantrel
