// The drop pocket under the notch: nearness, its phases as short event
// scripts, its geometry and hit test on each edge, and the note after a drop.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "VantrelCore/Clipboard/DropPocket.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {
namespace {

using Phase = DropPocket::Phase;
using C = DropChoice;

// A 1512 × 982 screen, y up, and the notch's column 200 points wide in its middle.
const Rect screen = Rect::make(0, 0, 1512, 982);
// With the screen's top at 982, the column spans x 656 to 856. The limits tested below are
// measured from this: 60 points of slack on each side gives 596 and 916.
const Rect column = Rect::make(656, 900, 200, 82);

// A point `depth` below the screen's top, `x` from its left edge.
Point below(double depth, double x = 756) { return {x, screen.maxY() - depth}; }

// Tests on this fixture compare English lines word for word, so they start with the localized
// table cleared. Clearing it again afterwards keeps anything a test put there from reaching the
// next one.
class DropPocketTexts : public ::testing::Test {
 protected:
  void SetUp() override { Localized::clearTable(); }
  void TearDown() override { Localized::clearTable(); }
};

// Two sets of limits give hysteresis, so a pointer resting on a border doesn't make the pocket
// flicker. A pointer that wasn't near must be within the column and at most 200 deep; one that was
// near may stray 60 points sideways and down to 380. For example, depth 250 at x 616 counts as
// near only if it was near before.
TEST(DropPocketTest, NearnessOpensNarrowAndStaysOpenWide) {
  struct Case {
    Point pointer;
    bool wasNear;
    bool near;
  };
  // Each limit is tried on the line and half a point past it, so changing an inclusive comparison
  // to a strict one fails here. A coordinate that isn't a number has to give false, whichever
  // coordinate it is and whatever the earlier state.
  const std::vector<Case> cases = {
      {below(0), false, true},
      {below(150), false, true},
      {below(200), false, true},
      {below(200.5), false, false},
      {below(150, 656), false, true},  // the column's edges count
      {below(150, 856), false, true},
      {below(150, 655.5), false, false},
      {below(150, 856.5), false, false},
      {below(250, 616), true, true},  // 40 points left of the column
      {below(380, 596), true, true},  // the far corner of the slack
      {below(380, 916), true, true},
      {below(380.5, 756), true, false},
      {below(100, 595.5), true, false},
      {below(100, 916.5), true, false},
      {below(-1), true, false},  // above the screen's top
      {below(-1), false, false},
      {{std::nan(""), 900}, true, false},
      {{756, std::nan("")}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pointer.x << "," << c.pointer.y << " was near " << c.wasNear);
    EXPECT_EQ(DropPocket::isNear(c.pointer, screen, column, c.wasNear), c.near);
  }
}

// One event of a script, what it returns and the pocket after it.
struct Step {
  std::string event;
  std::function<bool(DropPocket&)> apply;
  // The expected return value. It follows the phase: a call that leaves the phase as it was
  // returns false, even when it clears trayHasIt.
  bool changed;
  // No value means the pocket is closed; there is no separate closed phase.
  std::optional<Phase> phase;
  bool trayHasIt;
};

// The lambda copies its arguments because the step runs later, from the script, when this
// function's parameters are gone. The pointer's depth and x go into the event's name so that a
// failure can be matched to its step.
Step follow(double depth, double x, bool mayOpen, bool changed, std::optional<Phase> phase, bool tray = false) {
  return {"follow " + std::to_string(depth) + " " + std::to_string(x),
          [=](DropPocket& p) { return p.follow(below(depth, x), screen, column, mayOpen); }, changed, phase, tray};
}
// Takes any pocket operation without arguments that returns bool, as a member pointer. The tray
// flag is expected to be false unless a step says otherwise, so every ordinary step also checks
// that the drag wasn't handed over.
Step call(std::string name, bool (DropPocket::*operation)(), bool changed, std::optional<Phase> phase,
          bool tray = false) {
  return {name, [=](DropPocket& p) { return (p.*operation)(); }, changed, phase, tray};
}
// The false comes from the lambda, not from trayLetGo, and is there to fit the step's signature.
// What this step really checks is the phase and the cleared flag.
Step letGo(std::optional<Phase> phase) {
  return {"trayLetGo", [](DropPocket& p) { p.trayLetGo(); return false; }, false, phase, false};
}

// One pocket lives through the whole script, so each step starts from the state the one before it
// left, and moving a step changes what later ones mean. The checks don't stop at a failure, so
// read the first failing step first; later ones may merely follow from it.
void run(const std::vector<Step>& script) {
  DropPocket pocket;
  for (std::size_t i = 0; i < script.size(); ++i) {
    const auto& step = script[i];
    SCOPED_TRACE(::testing::Message() << "step " << i << ": " << step.event);
    EXPECT_EQ(step.apply(pocket), step.changed);
    EXPECT_EQ(pocket.phase, step.phase);
    EXPECT_EQ(pocket.trayHasIt, step.trayHasIt);
  }
}

// The pocket's own phase decides which limits apply. Depth 250 is refused while it is closed, yet
// once it is open the same depth keeps it open, even 40 points beside the column.
TEST(DropPocketTest, OpensFollowsAndCloses) {
  run({
      follow(250, 756, true, false, std::nullopt),      // too deep to open
      follow(150, 756, false, false, std::nullopt),     // not allowed now
      follow(150, 620, true, false, std::nullopt),      // beside the column
      follow(150, 756, true, true, Phase::open),
      follow(150, 756, true, false, Phase::open),
      follow(250, 616, true, false, Phase::open),       // 40 left of the column: kept open
      follow(390, 756, true, true, std::nullopt),       // beyond 380: closed
      follow(100, 756, true, true, Phase::open),
      follow(-5, 756, true, true, std::nullopt),        // above the screen's top
  });
}

// A drop can land only after the drag has entered. Releasing while over must keep the phase,
// because the landing is reported afterwards and would find a closed pocket otherwise. Once
// landed, the pocket ignores pointer, entry and a late miss, and expire is what closes it.
TEST(DropPocketTest, ADropLandsAndExpires) {
  run({
      call("entered", &DropPocket::entered, false, std::nullopt),  // closed: nothing
      follow(120, 756, true, true, Phase::open),
      call("exited", &DropPocket::exited, false, Phase::open),
      call("entered", &DropPocket::entered, true, Phase::over),
      call("entered", &DropPocket::entered, false, Phase::over),
      call("exited", &DropPocket::exited, true, Phase::open),
      call("entered", &DropPocket::entered, true, Phase::over),
      call("released", &DropPocket::released, false, Phase::over),  // awaiting the drop
      call("landed", &DropPocket::landed, true, Phase::landed),
      follow(900, 10, true, false, Phase::landed),  // a landed pocket ignores the pointer
      call("entered", &DropPocket::entered, false, Phase::landed),
      call("landed", &DropPocket::landed, false, Phase::landed),
      call("dropMissed", &DropPocket::dropMissed, false, Phase::landed),
      call("expire", &DropPocket::expire, true, std::nullopt),
      call("expire", &DropPocket::expire, false, std::nullopt),
  });
}

// Releasing closes an open pocket at once, but one in the over phase waits for the outcome, so
// dropMissed has to close it when nothing lands. Repeating either call on a closed pocket changes
// nothing and returns false.
TEST(DropPocketTest, ReleaseAndMissedDrops) {
  run({
      follow(120, 756, true, true, Phase::open),
      call("released", &DropPocket::released, true, std::nullopt),  // released while open: closed
      call("released", &DropPocket::released, false, std::nullopt),
      follow(120, 756, true, true, Phase::open),
      call("entered", &DropPocket::entered, true, Phase::over),
      call("dropMissed", &DropPocket::dropMissed, true, std::nullopt),
      call("dropMissed", &DropPocket::dropMissed, false, std::nullopt),
      call("landed", &DropPocket::landed, false, std::nullopt),
  });
}

// Handing over closes the pocket and sets trayHasIt in one step, from open as well as from over.
// While the flag is set, follow can't reopen the pocket even at a depth that would normally do it;
// trayLetGo or released clears it.
TEST(DropPocketTest, TheShelfPanelTakesAndGivesBackTheDrag) {
  run({
      call("handToTray", &DropPocket::handToTray, false, std::nullopt),  // closed: not handed
      follow(120, 756, true, true, Phase::open),
      call("entered", &DropPocket::entered, true, Phase::over),
      call("handToTray", &DropPocket::handToTray, true, std::nullopt, true),
      follow(120, 756, true, false, std::nullopt, true),  // never opens while the panel has it
      letGo(std::nullopt),
      follow(120, 756, true, true, Phase::open),
      call("handToTray", &DropPocket::handToTray, true, std::nullopt, true),
      call("released", &DropPocket::released, false, std::nullopt, false),  // gives it back, closes nothing
      follow(120, 756, true, true, Phase::open),
  });
  // Letting go keeps the phase.
  DropPocket pocket{Phase::landed, true};
  // The pocket is built directly in this state, since handing over in the script above always
  // leaves it closed.
  pocket.trayLetGo();
  EXPECT_EQ(pocket, (DropPocket{Phase::landed, false}));
  // Releasing over the pocket also gives the drag back.
  DropPocket over{Phase::over, true};
  // False because the phase stays over, awaiting the drop, although the flag does change.
  EXPECT_FALSE(over.released());
  EXPECT_EQ(over, (DropPocket{Phase::over, false}));
}

// Rows stack at growing y. The tiles end at 118, the caption runs from 130 to 146, and the first
// row starts at 154. Format chips take 46 points, to 200; then come 10 points, the 1 point
// separator at 210, 10 more, and the action row from 221 to 283. Without formats the action row
// moves up to 154 and ends at 216.
TEST(DropPocketLayoutTest, RowsAppearOnlyWithChips) {
  struct Case {
    long long formats, actions;
    Size size;
    // No value means the row isn't there. The caption needs chips of either kind, the separator
    // needs both.
    std::optional<Rect> caption, formatRow, formatChips, separator, actionRow;
  };
  const auto R = [](double x, double y, double w, double h) { return std::optional<Rect>(Rect::make(x, y, w, h)); };
  const std::vector<Case> cases = {
      {3, 2, {540, 283}, R(0, 130, 540, 16), R(0, 154, 540, 46), R(4, 158, 532, 38), R(0, 210, 540, 1),
       R(0, 221, 540, 62)},
      {0, 2, {540, 216}, R(0, 130, 540, 16), std::nullopt, std::nullopt, std::nullopt, R(0, 154, 540, 62)},
      {3, 0, {540, 200}, R(0, 130, 540, 16), R(0, 154, 540, 46), R(4, 158, 532, 38), std::nullopt, std::nullopt},
      {0, 0, {540, 118}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {-4, -1, {540, 118}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {-4, 1, {540, 216}, R(0, 130, 540, 16), std::nullopt, std::nullopt, std::nullopt, R(0, 154, 540, 62)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.formats << " formats, " << c.actions << " actions");
    const DropPocketLayout layout(c.formats, c.actions);
    // Negative counts are raised to zero when the layout is made, so the other methods can rely on
    // it: -4 formats and 1 action measure the same as 0 and 1.
    EXPECT_GE(layout.formats, 0);
    EXPECT_GE(layout.actions, 0);
    EXPECT_EQ(layout.size(), c.size);
    // The tiles don't depend on the counts. Shelf 410, gap 10 and AirDrop 120 add up to the full
    // width of 540.
    EXPECT_EQ(layout.airDrop(), Rect::make(420, 8, 120, 110));
    EXPECT_EQ(layout.shelf(), Rect::make(0, 8, 410, 110));
    EXPECT_EQ(layout.caption(), c.caption);
    EXPECT_EQ(layout.formatRow(), c.formatRow);
    EXPECT_EQ(layout.formatChips(), c.formatChips);
    EXPECT_EQ(layout.separator(), c.separator);
    EXPECT_EQ(layout.actionRow(), c.actionRow);
  }
  EXPECT_EQ(DropPocketLayout(-1, -1), DropPocketLayout(0, 0));
  const long long most = std::numeric_limits<long long>::max();
  // The height depends on whether a row has chips, not on how many, so the largest counts give the
  // same size as 3 and 2.
  EXPECT_EQ(DropPocketLayout(most, most).size(), (Size{540, 283}));  // counts never overflow

  // The first list holds the format chips and the second the action chips, so this offer must lay
  // out as 2 and 1. The last number doesn't count as chips.
  const DropOffer offer{{C::Zip{}, C::OnePDF{}}, {C::NameInOrder{}}, 2};
  EXPECT_EQ(DropPocketLayout(offer), DropPocketLayout(2, 1));
}

// Turns a target into text so that the tables can compare strings and failures can be read. The
// label is always asked for with a count of 2, whatever the offer holds.
std::string describe(const DropPocketTarget& target) {
  if (std::holds_alternative<DropPocketTarget::Shelf>(target.value)) return "shelf";
  if (std::holds_alternative<DropPocketTarget::AirDrop>(target.value)) return "airDrop";
  return "choice " + std::get<DropPocketTarget::Choice>(target.value).choice.label(2);
}

// Whatever hits neither the AirDrop tile nor a chip falls back to the shelf, so gaps, the caption
// and points outside the pocket all give a valid target.
TEST(DropPocketLayoutTest, HitTestOnEachEdge) {
  // Four format chips of (532 − 12) / 4 = 130 points from x = 4; two action
  // chips of (540 − 8) / 2 = 266 points from x = 0.
  const DropOffer offer{{C::Picture{PictureFormat::png}, C::Picture{PictureFormat::heic}, C::Picture{PictureFormat::gif},
                         C::OnePDF{}},
                        {C::Smaller{}, C::NameInOrder{}},
                        2};
  const DropPocketLayout layout(offer);
  struct Case {
    Point point;
    std::string target;
  };
  // Format chips start 134 points apart, at 4, 138, 272 and 406, and the last ends at 536. The
  // action chips cover 0 to 266 and 274 to 540. Unlike the tile, chips include their right and
  // bottom edges, which is why x 540 hits an action chip but misses AirDrop.
  const std::vector<Case> cases = {
      // The AirDrop tile: left and top edges in, right and bottom edges out.
      {{500, 50}, "airDrop"},
      {{420, 8}, "airDrop"},
      {{419.9, 50}, "shelf"},
      {{540, 50}, "shelf"},
      {{500, 7.9}, "shelf"},
      {{500, 118}, "shelf"},
      {{500, 117.9}, "airDrop"},
      {{415, 50}, "shelf"},  // the gap between the tiles
      {{100, 140}, "shelf"},  // the caption
      // The format chips: rows inclusive at both ends.
      {{4, 158}, "choice PNG"},
      {{4, 196}, "choice PNG"},
      {{4, 157.9}, "shelf"},
      {{4, 196.1}, "shelf"},
      {{3.9, 170}, "shelf"},
      {{4 + 130, 170}, "choice PNG"},
      {{4 + 131, 170}, "shelf"},  // in the gap
      {{4 + 134, 170}, "choice HEIC"},
      {{536, 170}, "choice One PDF"},
      {{536.1, 170}, "shelf"},
      {{100, 205}, "shelf"},  // between the rows
      // The action chips.
      {{0, 221}, "choice Smaller"},
      {{266, 283}, "choice Smaller"},
      {{270, 250}, "shelf"},
      {{274, 250}, "choice Name in order"},
      {{540, 250}, "choice Name in order"},
      {{540, 283.1}, "shelf"},
      {{-1, 250}, "shelf"},
      {{std::nan(""), 170}, "shelf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.point.x << "," << c.point.y);
    EXPECT_EQ(describe(layout.target(c.point, offer)), c.target);
  }
}

// The layout and the offer may disagree, and a chip must exist in both to be hit. Both points lie
// on a first chip of the 3 and 2 layout, yet the empty offer has nothing to return there, so the
// shelf takes them.
TEST(DropPocketLayoutTest, AnOfferWithoutChipsHitsOnlyTheTiles) {
  const DropPocketLayout rows(3, 2);  // rows drawn, but the offer has no chips
  EXPECT_EQ(describe(rows.target({100, 170}, DropOffer::none())), "shelf");
  EXPECT_EQ(describe(rows.target({100, 250}, DropOffer::none())), "shelf");
  // The reverse case: the offer has a chip, but the layout has no row to show it in.
  EXPECT_EQ(describe(DropPocketLayout().target({100, 170}, DropOffer{{C::Zip{}}, {}, 1})), "shelf");
}

// A note carries its line, a flag that is false for failed and refused drops, and the state of the
// work. Choices that go on working, such as the zip, start as going, while AirDrop, the shelf and
// notes have none to wait for.
TEST_F(DropPocketTexts, NotesAfterADrop) {
  struct Case {
    DropPocketNote note;
    DropPocketNote expected;
  };
  using W = DropPocketNote::Work;
  // The finished line depends on the count: 3 gives "they're", 1 gives "it's", and so does 0 when
  // the third field is filled. Copied text has a line of its own. A refusal without a reason falls
  // back to a general line.
  const std::vector<Case> cases = {
      {DropPocketNote::done(DropPocketTarget::AirDrop{}, 3), {"Opening AirDrop", true, W::none}},
      {DropPocketNote::done(DropPocketTarget::Shelf{}, 1), {"Kept on the shelf", true, W::none}},
      {DropPocketNote::done(DropPocketTarget::Choice{C::Zip{}}, 3),
       {"Putting all 3 in one zip on the shelf", true, W::going}},
      {DropPocketNote::done(DropPocketTarget::Choice{C::NotesFromIt{}}, 1),
       {"Getting notes from it, in Calls", true, W::none}},
      {DropPocketNote::done(DropPocketTarget::Choice{C::CopyText{}}, 2),
       {"Reading the words, then they're yours to paste", true, W::going}},
      {DropPocketNote::finished({C::CopyText{}, 0, {}, "words"}), {"Copied, ready to paste", true, W::finished}},
      {DropPocketNote::finished({C::Smaller{}, 3, {}, std::nullopt}), {"Done, they're on the shelf", true, W::finished}},
      {DropPocketNote::finished({C::Smaller{}, 1, {}, std::nullopt}), {"Done, it's on the shelf", true, W::finished}},
      {DropPocketNote::finished({C::Smaller{}, 0, {{"a", "b"}}, std::nullopt}),
       {"Done, it's on the shelf", true, W::finished}},
      {DropPocketNote::failed("It broke."), {"It broke.", false, W::failed}},
      {DropPocketNote::refused(std::nullopt), {"That couldn't go on the shelf.", false, W::none}},
      {DropPocketNote::refused("That's text, not a file."), {"That's text, not a file.", false, W::none}},
  };
  // The expected line is added to the failure message, as it is what tells the cases apart.
  for (const auto& c : cases) EXPECT_EQ(c.note, c.expected) << c.expected.line;
}

}  // namespace
}  // namespace vantrel
