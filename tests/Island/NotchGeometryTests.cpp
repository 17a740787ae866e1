#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "VantrelCore/Island/NotchGeometry.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel::notch_geometry_tests {
namespace {

using Timer = CallPillFit::Timer;
using Parts = CallPillFit::Parts;
using Widths = CallPillFit::Widths;
using Region = PanelStackLayout::Region;

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A 1512 × 982 laptop screen with its notch between two menu-bar areas.
const Rect laptop = Rect::make(0, 0, 1512, 982);

// The width is what the two areas leave of the screen: 1512 - 663 - 664 = 185. The gap between
// their edges would be 849 - 663 = 186, so the figures tell the two ways apart.
TEST(NotchMetrics, NotchedScreen) {
  const NotchMetrics metrics(laptop, Rect::make(0, 950, 663, 32), Rect::make(849, 949, 664, 33), 33);
  EXPECT_EQ(metrics.notchWidth, 185);
  EXPECT_EQ(metrics.notchHeight, 33);
  EXPECT_TRUE(metrics.hasNotch());
  EXPECT_FALSE(metrics.isStandIn);
  EXPECT_EQ(metrics.hostPanelHeight(), 982);
  // A screen with a real notch passes through unchanged, and the menu bar height of 37 is not
  // used.
  EXPECT_EQ(NotchMetrics::island(metrics, 37), metrics);
  // The normal budget takes the notch height off as well, 982 - 33 - 10 - 12 = 927, while the
  // full-bleed one runs beneath it and keeps 960. More chrome than screen, or an undefined figure,
  // gives 0 and not a negative height.
  EXPECT_EQ(metrics.contentBudget(10, 12), 982 - 33 - 10 - 12);
  EXPECT_EQ(metrics.fullBleedContentBudget(10, 12), 982 - 10 - 12);
  EXPECT_EQ(metrics.contentBudget(1000, 0), 0);
  EXPECT_EQ(metrics.contentBudget(nan, 0), 0);
  EXPECT_EQ(metrics.debugSummary(),
            "screen=1512.0\u00D7982.0 notch=185.0\u00D733.0 safeAreaTop=33.0 foreignInset=33.0 total=33.0 "
            "hostPanelHeight=982.0");
}

TEST(NotchMetrics, DebugSummaryIgnoresTheLocale) {
  // Spanish writes decimals with a comma, so a summary that followed the language would read
  // 1920,5. The odd inputs show the rounding to one decimal: 1920.46 becomes 1920.5 and 0.04
  // becomes 0.0.
  Localized::setTable("es", {});
  const NotchMetrics metrics(Rect::make(0, 0, 1920.46, 1080), std::nullopt, std::nullopt, 0.04);
  EXPECT_EQ(metrics.debugSummary(),
            "screen=1920.5\u00D71080.0 notch=0.0\u00D70.0 safeAreaTop=0.0 foreignInset=0.0 total=0.0 "
            "hostPanelHeight=1080.0");
  // The table is shared by the whole process and would otherwise still be set for tests that run
  // later.
  Localized::clearTable();
}

TEST(NotchMetrics, ScreenWithoutANotch) {
  // A notch needs an area on both sides. With one missing, width and height are both 0, even
  // though the safe area is 24.
  const NotchMetrics oneArea(laptop, Rect::make(0, 950, 663, 32), std::nullopt, 24);
  EXPECT_EQ(oneArea.notchWidth, 0);
  EXPECT_EQ(oneArea.notchHeight, 0);
  EXPECT_FALSE(oneArea.hasNotch());

  const NotchMetrics cutout = NotchMetrics::island(oneArea, 0);
  EXPECT_EQ(cutout.notchWidth, 185);
  EXPECT_EQ(cutout.notchHeight, 24);
  EXPECT_TRUE(cutout.isStandIn);
  EXPECT_FALSE(cutout.hasNotch());
  EXPECT_EQ(cutout.screenFrame, laptop);
  EXPECT_EQ(cutout.safeAreaTop, 24);
  EXPECT_EQ(NotchMetrics::island(oneArea, 30).notchHeight, 30);
  EXPECT_EQ(NotchMetrics::island(oneArea, nan).notchHeight, 24);
  // The stand-in is never taken for a notch again.
  EXPECT_EQ(NotchMetrics::island(cutout, 37).notchHeight, 37);

  // Areas wider than the screen, or of undefined size, give no width.
  const NotchMetrics overlapping(laptop, Rect::make(0, 950, 900, 32), Rect::make(700, 950, 900, 32), 0);
  EXPECT_EQ(overlapping.notchWidth, 0);
  EXPECT_FALSE(overlapping.hasNotch());
  const NotchMetrics undefined(laptop, Rect::make(0, 950, nan, 32), Rect::make(700, 950, 100, 32), 0);
  EXPECT_EQ(undefined.notchWidth, 0);
}

TEST(NotchMetrics, ExternalScreen) {
  // A second screen above and right of the laptop, with a menu bar of 25.
  const Rect external = Rect::make(1512, 600, 2560, 1440);
  const NotchMetrics physical(external, std::nullopt, std::nullopt, 0);
  const NotchMetrics cutout = NotchMetrics::island(physical, 25);
  EXPECT_EQ(cutout.notchWidth, 185);
  EXPECT_EQ(cutout.notchHeight, 25);
  // The budget uses the screen's height alone; its origin at y = 600 must not enter into it.
  EXPECT_EQ(cutout.contentBudget(0, 0), 1440 - 25);
  EXPECT_EQ(VirtualCutout::size(25), (Size{185, 25}));
  EXPECT_TRUE(VirtualCutout::canRest(25));
  EXPECT_FALSE(VirtualCutout::canRest(0));

  const double top = external.maxY();  // 2040
  // Showing the island takes a pointer within 2 points of the top edge, but once shown it stays
  // down to 44. With a single limit, a pointer moving down onto the island would hide it at once.
  // Y grows upwards, so the top is 600 + 1440 = 2040.
  EXPECT_TRUE(TopEdgeReveal::isRevealed(false, {2000, top - 2}, external));
  EXPECT_FALSE(TopEdgeReveal::isRevealed(false, {2000, top - 3}, external));
  EXPECT_TRUE(TopEdgeReveal::isRevealed(true, {2000, top - 44}, external));
  EXPECT_FALSE(TopEdgeReveal::isRevealed(true, {2000, top - 45}, external));
  EXPECT_TRUE(TopEdgeReveal::isRevealed(false, {external.maxX(), top}, external));  // edges included
  // The x range has to match too: 1000 lies left of this screen's 1512, although the height would
  // do.
  EXPECT_FALSE(TopEdgeReveal::isRevealed(true, {1000, top - 1}, external));         // on another screen
  EXPECT_FALSE(TopEdgeReveal::isRevealed(true, {nan, top}, external));
  EXPECT_TRUE(TopEdgeReveal::hoverKeeps(true, {2000, top - 44}, external));
  // With the flag false there is no hover to keep, so even a pointer right on the edge gives
  // false.
  EXPECT_FALSE(TopEdgeReveal::hoverKeeps(false, {2000, top}, external));
  EXPECT_FALSE(TopEdgeReveal::hoverKeeps(true, {2000, top - 44.5}, external));
}

TEST(IslandChrome, Widths) {
  // One function adds 60 and the other takes the same 60 away, so they undo each other and have to
  // change together. The body is 29 wider than the panel.
  EXPECT_EQ(IslandChrome::islandWidth(400), 460);
  EXPECT_EQ(IslandChrome::panelWidth(460), 400);
  EXPECT_EQ(IslandChrome::bodyWidth(400), 429);
}

// Room is measured from the cutout's right edge to the nearest item that starts at or beyond its
// centre, here (765 + 950) / 2 = 857.5. An empty result means that no such item is known, which is
// not the same as a room of 0.
TEST(MenuBarRoom, RoomRightOfTheCutout) {
  EXPECT_EQ(MenuBarRoom::trailing(765, 950, {}), std::nullopt);
  EXPECT_EQ(MenuBarRoom::trailing(765, 950, {100, 857}), std::nullopt);
  EXPECT_EQ(MenuBarRoom::trailing(765, 950, {900, 1000}), 0);  // 900 starts inside the cutout
  EXPECT_EQ(MenuBarRoom::trailing(765, 950, {857.5}), 0);      // exactly at the centre counts
  // The centre is now 915, so 900 belongs to the left side and 1000 - 950 = 50 remains. The items
  // may come in any order.
  EXPECT_EQ(MenuBarRoom::trailing(880, 950, {1000, 900}), 50);
  EXPECT_EQ(MenuBarRoom::trailing(880, 950, {nan, 1200, 1010}), 60);
  // 16 points are held back from the room, and less than that leaves 0.
  EXPECT_EQ(MenuBarRoom::contentBudget(50), 34);
  EXPECT_EQ(MenuBarRoom::contentBudget(10), 0);
}

TEST(CallPillFit, PartsWithinABudget) {
  const Widths marked{.mark = 10, .logo = 20, .timer = 40, .shortTimer = 25};
  const Widths plain{.logo = 20, .timer = 40};
  struct Case {
    std::string name;
    Widths widths;
    std::optional<double> budget;
    Parts parts;
  };
  // Parts are separated by gaps of 3, so everything needs 10 + 20 + 40 + 6 = 76. As the budget
  // shrinks the logo goes first, then the timer turns short, then it goes, and the mark stays
  // longest. Mark and full timer need 53, which is why 52 already calls for the short one, and 38
  // for that pair is why 37 leaves the mark alone.
  const Case cases[] = {
      {"no budget", marked, std::nullopt, {true, true, Timer::full}},
      {"no budget, no mark", plain, std::nullopt, {false, true, Timer::full}},
      {"all fits exactly", marked, 76, {true, true, Timer::full}},
      {"mark and timer", marked, 75, {true, false, Timer::full}},
      {"mark and short timer", marked, 52, {true, false, Timer::short_}},
      {"mark alone", marked, 37, {true, false, std::nullopt}},
      {"nothing fits", marked, 9, Parts::none()},
      {"no mark: the timer alone", plain, 62, {false, false, Timer::full}},
      {"no mark, no short timer: the logo alone", plain, 39, {false, true, std::nullopt}},
      {"no mark: nothing fits", plain, 19, Parts::none()},
      {"a NaN budget", marked, nan, Parts::none()},
      {"a negative budget", marked, -5, Parts::none()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CallPillFit::parts(c.widths, c.budget), c.parts) << c.name;
  }
  EXPECT_EQ(CallPillFit::width({true, true, Timer::full}, marked), 76);
  EXPECT_EQ(CallPillFit::width({true, true, Timer::full}, plain), 63);  // no mark width: no mark
  // Without a short timer width the full one's 40 is used, so asking for the short form does not
  // give 0.
  EXPECT_EQ(CallPillFit::width({false, false, Timer::short_}, plain), 40);
  EXPECT_EQ(CallPillFit::width(Parts::none(), marked), 0);
}

TEST(GutterBudget, Gutters) {
  const GutterBudget budget(600, 200, 20);
  // Tightening narrows the centre that the layout reserves, 200 - 20 = 180, so each gutter is (600
  // - 180) / 2 = 210. The clear gutter ignores it and stays at (600 - 200) / 2 = 200, and that is
  // the one fits compares with.
  EXPECT_EQ(budget.reservedCentre(), 180);
  EXPECT_EQ(budget.layoutGutter(), 210);
  EXPECT_EQ(budget.clearGutter(), 200);
  EXPECT_TRUE(budget.fits(200));
  EXPECT_FALSE(budget.fits(201));
  // The answer is the present width plus twice the amount by which the wanted gutter exceeds the
  // clear one: 150 needs nothing more, and 230 needs 600 + 2 × 30 = 660.
  EXPECT_EQ(budget.widthNeeded(150), 600);
  EXPECT_EQ(budget.widthNeeded(230), 660);

  // Negative and undefined tightening count as 0, and a tightening larger than the centre stops at
  // a centre of 0.
  EXPECT_EQ(GutterBudget(600, 200, -30), GutterBudget(600, 200, 0));
  EXPECT_EQ(GutterBudget(600, 200, nan).tightening, 0);
  const GutterBudget narrow(150, 200, 0);
  EXPECT_EQ(narrow.layoutGutter(), 0);
  EXPECT_EQ(narrow.clearGutter(), 0);
  EXPECT_EQ(narrow.widthNeeded(10), 170);
  EXPECT_EQ(GutterBudget(600, 200, 500).reservedCentre(), 0);
}

TEST(PanelStackContent, Resolve) {
  struct Case {
    bool dictating, demandsAttention, onboarding, askingYou, questionsLeaving;
    PanelStackContent content;
  };
  // While dictating, the tab is not shown, and attention comes through only if it is demanded
  // during onboarding. Otherwise a question shows attention alone if it demands it, and the tab if
  // not. Questions on their way out keep the attention view unless a new one is being asked. A
  // demand without a question leaves the tab.
  const Case cases[] = {
      {true, true, true, true, true, PanelStackContent::attentionOnly},
      {true, false, true, true, true, PanelStackContent::none},
      {true, true, false, true, true, PanelStackContent::none},
      {false, true, false, true, false, PanelStackContent::attentionOnly},
      {false, false, false, true, true, PanelStackContent::tab},
      {false, false, false, false, true, PanelStackContent::attentionOnly},
      {false, true, false, false, false, PanelStackContent::tab},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        PanelStackContents::resolve(c.dictating, c.demandsAttention, c.onboarding, c.askingYou, c.questionsLeaving),
        c.content)
        << c.dictating << c.demandsAttention << c.onboarding << c.askingYou << c.questionsLeaving;
  }
}

TEST(PanelStackLayout, MergeAndClaim) {
  // Merging treats the fields differently. A leading column of 120 is not reduced by a later 90,
  // and the first tab keeps its name and height, but yielding heights add up: 40 + 25 = 65.
  PanelStackLayout layout = PanelStackLayout::column(Region::leading, 120);
  layout.merge(PanelStackLayout::stackOf(300, "agents"));
  layout.merge(PanelStackLayout::stackOf(200, "clips"));
  layout.merge(PanelStackLayout::column(Region::trailing, 80));
  layout.merge(PanelStackLayout::column(Region::leading, 90));
  layout.merge(PanelStackLayout::yielding(40));
  layout.merge(PanelStackLayout::yielding(25));
  EXPECT_EQ(layout.tab, "agents");
  EXPECT_EQ(layout.stack, 300);
  EXPECT_EQ(layout.leadingColumn, 120);
  EXPECT_EQ(layout.trailingColumn, 80);
  EXPECT_EQ(layout.yieldingFullWidth, 65);
  EXPECT_EQ(PanelStackLayout::column(Region::fullWidth, 50), PanelStackLayout{});

  layout.claimYielding(Region::fullWidth);
  EXPECT_EQ(layout.yieldingFullWidth, 65);
  // Claiming moves the yielding height to one column and empties the full-width figure, so the
  // later claim for the leading column finds nothing. Both columns can therefore not count the
  // same height.
  layout.claimYielding(Region::trailing);
  EXPECT_EQ(layout.yieldingTrailing, 65);
  EXPECT_EQ(layout.yieldingFullWidth, 0);
  layout.claimYielding(Region::leading);
  EXPECT_EQ(layout.yieldingLeading, 0);
}

TEST(PanelStackLayout, YieldingRoom) {
  PanelStackLayout layout = PanelStackLayout::stackOf(300, "agents");
  layout.leadingColumn = 200;
  layout.trailingColumn = 100;
  layout.yieldingFullWidth = 50;
  layout.yieldingTrailing = 30;

  // An infinite result means no limit. It is given when the layout was measured for another tab or
  // has no stack height yet, since a limit taken from such figures would squeeze the content
  // wrongly.
  EXPECT_EQ(layout.yieldingRoom(Region::fullWidth, 400, "clips"), infinity);
  EXPECT_EQ(PanelStackLayout{}.yieldingRoom(Region::fullWidth, 400, "agents"), infinity);
  EXPECT_EQ(PanelStackLayout::stackOf(0, "agents").yieldingRoom(Region::leading, 400, "agents"), infinity);

  // The yielding part's own 50 is taken out of the stack before the rest is subtracted. Otherwise
  // its present size would reduce the room it is offered.
  EXPECT_EQ(layout.yieldingRoom(Region::fullWidth, 400, "agents"), 150);  // 400 - (300 - 50)
  EXPECT_EQ(layout.yieldingRoom(Region::fullWidth, 200, "agents"), 0);    // never negative
  // Trailing: top = 300 - 200 = 100, left = 300, room = max(200, 300) - (100 - 30).
  EXPECT_EQ(layout.yieldingRoom(Region::trailing, 400, "agents"), 230);
  // Leading: room = max(100, 300) - 200.
  EXPECT_EQ(layout.yieldingRoom(Region::leading, 400, "agents"), 100);
  // Columns taller than the stack leave the whole budget.
  layout.leadingColumn = 350;
  EXPECT_EQ(layout.yieldingRoom(Region::trailing, 400, "agents"), 330);
  // Rounded to 1/64 point.
  EXPECT_EQ(layout.yieldingRoom(Region::fullWidth, 400.01, "agents"), 150 + 1.0 / 64);
  EXPECT_EQ(layout.yieldingRoom(Region::fullWidth, 250.0 + 1.0 / 128, "agents"), 1.0 / 64);
  EXPECT_EQ(layout.yieldingRoom(Region::fullWidth, nan, "agents"), 0);
}

TEST(PanelWidthLimit, Limits) {
  const PanelWidthLimit wide{1000, {400, 800}};
  // The host window gets half the screen, and 68 of that is not drawable: 1000 / 2 - 68 = 432.
  // This lies between 400 and 800, so the screen sets the maximum.
  EXPECT_EQ(wide.hostWindowWidth(), 500);
  EXPECT_EQ(wide.drawableWidth(), 432);
  EXPECT_EQ(wide.maximum(), 432);
  EXPECT_TRUE(wide.isScreenLimited());
  EXPECT_EQ(wide.range(), (PanelWidthLimit::Range{400, 432}));
  EXPECT_EQ(wide.clamped(900), 432);
  EXPECT_EQ(wide.clamped(100), 400);
  EXPECT_EQ(wide.clamped(420), 420);

  const PanelWidthLimit small{500, {400, 800}};
  EXPECT_EQ(small.drawableWidth(), 182);
  // The minimum wins over the screen: only 182 can be drawn, but the maximum stays at 400, so the
  // range cannot turn upside down.
  EXPECT_EQ(small.maximum(), 400);

  const PanelWidthLimit huge{4000, {400, 800}};
  EXPECT_EQ(huge.maximum(), 800);
  EXPECT_FALSE(huge.isScreenLimited());

  const PanelWidthLimit none{-100, {400, 800}};
  EXPECT_EQ(none.hostWindowWidth(), 0);
  EXPECT_EQ(none.drawableWidth(), 0);
  EXPECT_EQ(none.maximum(), 400);
}

}  // namespace
}  // namespace vantrel::notch_geometry_tests
