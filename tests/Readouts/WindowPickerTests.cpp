/*
 * Checks the pieces through which a person picks a window layout, plus two small policies beside
 * them. The strip and the button's panel both compute a panel and its tiles on construction, then
 * answer pointer queries against that fixed geometry. The drag recogniser and the repeat counter,
 * by contrast, carry state from call to call, so the order of calls in their tests is part of what
 * is checked. The Dock tests cover pure decisions taken from window states. Screen coordinates
 * have y growing upward, while tile frames inside the button's panel count down from its top.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "VantrelCore/Readouts/DockPresence.hpp"
#include "VantrelCore/Readouts/RepeatPress.hpp"
#include "VantrelCore/Readouts/WindowPickers.hpp"

namespace vantrel::window_picker_tests {
namespace {

using L = WindowLayout;
using Pick = WindowButtonPicker::Pick;
Rect rect(double x, double y, double w, double h) { return Rect::make(x, y, w, h); }

TEST(WindowLayoutPicker, StripUnderTheNotch) {
  const WindowLayoutPicker strip(rect(0, 0, 1512, 982), 32);
  // The panel is centred, (1512 - 774) / 2 = 369, and hangs 6 points below the 32-point band: 982
  // - 32 - 6 - 50 = 894.
  EXPECT_EQ(strip.panel, rect(369, 894, 774, 50));
  ASSERT_EQ(strip.tiles.size(), 14u);
  EXPECT_EQ(strip.tiles.front().frame, rect(10, 10, 46, 30));
  // Four tiles of 46 with 6 points between them end at 212; the wider gap of 14 then starts the
  // next family at 226.
  EXPECT_EQ(strip.tiles[4].frame.minX(), 226);  // a family gap before the quarters
  EXPECT_EQ(strip.tiles.back().frame.maxX(), 764);
  EXPECT_EQ(strip, WindowLayoutPicker(rect(0, 0, 1512, 982), 32));
  // Equality takes in the geometry, so a band one point taller makes a different strip.
  EXPECT_NE(strip, WindowLayoutPicker(rect(0, 0, 1512, 982), 33));
  // An odd-width screen: the strip's left edge is rounded.
  EXPECT_EQ(WindowLayoutPicker(rect(0, 0, 1513, 900), 0).panel, rect(370, 844, 774, 50));
}

TEST(WindowLayoutPicker, PointerZones) {
  const WindowLayoutPicker strip(rect(0, 0, 1512, 982), 32);
  struct Case {
    Point point;
    bool reaches;
    bool holds;
  };
  // Reaching needs the pointer within the panel's width and at 940 or higher, 4 points below the
  // panel's top edge of 944. Holding is more generous: 28 points beyond the panel at the sides and
  // below, so from 341 up to but not including 1171, and from 866 upward. The screen's top edge,
  // 982, is already outside both.
  const Case cases[] = {
      {{756, 940}, true, true},     {{756, 939.9}, false, true},  {{369, 950}, true, true},
      {{368.9, 950}, false, true},  {{341, 866}, false, true},    {{340.9, 900}, false, false},
      {{1171, 900}, false, false},  {{1170.9, 900}, false, true}, {{500, 865.9}, false, false},
      {{300, 950}, false, false},   {{1143, 981.9}, true, true},  {{1170, 982}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
    EXPECT_EQ(strip.reaches(c.point), c.reaches);
    EXPECT_EQ(strip.holds(c.point), c.holds);
  }
}

TEST(WindowLayoutPicker, LayoutUnderThePointer) {
  const WindowLayoutPicker strip(rect(0, 0, 1512, 982), 32);
  const double left = strip.panel.minX();
  struct Case {
    Point point;
    std::optional<WindowLayout> layout;
  };
  // Tiles leave no dead space: the border between two lies midway through their gap. The first
  // tile ends at 56 and the second starts at 62, so the pick changes at 59; the wider gap from 212
  // to 226 changes it at 219. The left and bottom edges belong to the strip, the right one does
  // not.
  const Case cases[] = {
      {{left + 58.9, 900}, L::leftHalf},   {{left + 59, 900}, L::rightHalf},
      {{left + 59, 2000}, L::rightHalf},   // above the strip still picks
      {{left, 894}, L::leftHalf},          {{left - 0.1, 900}, std::nullopt},
      {{left + 218.9, 900}, L::bottomHalf}, {{left + 219, 900}, L::topLeftQuarter},
      {{left + 773.9, 900}, L::fullScreen}, {{left + 774, 900}, std::nullopt},
      {{left + 100, 893.9}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(strip.layout(c.point), c.layout) << c.point.x - left << ", " << c.point.y;
}

TEST(WindowDrag, RecognisesATitleBarDrag) {
  const Rect window = rect(100, 500, 800, 400);  // top edge 900
  WindowDrag drag;
  // Without a press, a sample is ignored and leaves the state as it was.
  EXPECT_FALSE(drag.sample({150, 880}, window));
  EXPECT_EQ(drag, WindowDrag{});

  drag.pressed();
  EXPECT_FALSE(drag.sample({150, 839}, window));  // 61 points below the top edge
  EXPECT_FALSE(drag.baselinePointer().has_value());
  // A sample without a window sets no baseline and doesn't end the press, so the next one can
  // still supply it.
  EXPECT_FALSE(drag.sample({150, 880}, std::nullopt));
  // Exactly 60 points below the top edge still counts as the title bar. This sample only sets the
  // baseline, so it can't report a drag yet.
  EXPECT_FALSE(drag.sample({150, 840}, window));
  EXPECT_EQ(drag.baselinePointer(), (Point{150, 840}));
  EXPECT_EQ(drag.baselineWindow(), window);

  EXPECT_FALSE(drag.sample({152.9, 840}, window.offsetBy(2.9, 0)));  // not yet 3 points
  EXPECT_FALSE(drag.sample({150, 840}, rect(100, 500, 801, 400)));   // grew: a resize
  // A resize replaces the baseline frame, so later movement is measured from the new size.
  EXPECT_EQ(drag.baselineWindow(), rect(100, 500, 801, 400));
  EXPECT_FALSE(drag.sample({400, 840}, rect(103, 500, 801, 400)));   // the pointer ran far ahead
  // Pointer and window have both moved 100 points from their baselines, which is what makes this a
  // drag of the window.
  EXPECT_TRUE(drag.sample({250, 840}, rect(200, 500, 801, 400)));
  EXPECT_TRUE(drag.isMovingWindow());
  EXPECT_FALSE(drag.sample({350, 840}, rect(300, 500, 801, 400)));  // once per drag

  // A new press clears what the previous drag left behind, so recognition can happen again.
  drag.pressed();
  EXPECT_FALSE(drag.isMovingWindow());
  EXPECT_FALSE(drag.baselineWindow().has_value());
  drag.released();
  EXPECT_EQ(drag, WindowDrag{});
}

TEST(WindowDrag, AWindowHeldAtTheTop) {
  const Rect window = rect(100, 500, 800, 400);
  struct Case {
    std::string name;
    Point pointer;
    Rect moved;
    bool recognised;
  };
  // The window follows sideways by 50 in each row; only the vertical part differs. A pointer 80
  // points higher than the window may be pushing against the top of the screen, so the mismatch is
  // accepted. A pointer 80 points lower has no such excuse and is rejected.
  const Case cases[] = {
      {"the pointer goes on upward", {200, 960}, window.offsetBy(50, 0), true},
      {"the pointer goes down without the window", {200, 800}, window.offsetBy(50, 0), false},
      {"the window follows in both directions", {200, 820}, window.offsetBy(50, -60), true},
  };
  for (const auto& c : cases) {
    WindowDrag drag;
    drag.pressed();
    // Sets the baseline; its result is always false, so it isn't checked.
    drag.sample({150, 880}, window);
    EXPECT_EQ(drag.sample(c.pointer, c.moved), c.recognised) << c.name;
  }
}

TEST(WindowButtonPicker, TilesAndPlacement) {
  const WindowButtonPicker picker(rect(500, 500, 20, 20), rect(0, 0, 1440, 900), {});
  // The panel lines up with the button's left edge and sits 6 points below it: 500 - 6 - 158 =
  // 336.
  EXPECT_EQ(picker.panel, rect(500, 336, 222, 158));
  ASSERT_EQ(picker.tiles.size(), 15u);
  EXPECT_EQ(picker.tiles[1].frame, rect(62, 10, 46, 30));
  // Three tiles share the row: 222 less two margins of 10 and two gaps of 6 leaves 190.
  EXPECT_DOUBLE_EQ(picker.tiles[8].frame.width(), 190.0 / 3);
  EXPECT_EQ(picker.tiles[13].pick, Pick{WindowButtonPicker::Centre{}});
  EXPECT_EQ(picker.tiles[14].frame, rect(166, 118, 46, 30));

  const Rect screen = rect(0, 0, 1440, 900);
  const Size size = WindowButtonPicker::size;
  struct Case {
    std::string name;
    Rect button;
    std::vector<Rect> avoiding;
    Rect placed;
  };
  // Below is tried first. For the button at 100 that would give 100 - 6 - 158 = -64, so the panel
  // goes above, at 120 + 6. An obstacle in the way moves it 6 points past the right side, 650 + 6
  // = 656. If that runs off the screen, 1256 + 222 = 1478, it goes to the left instead: 1150 - 6 -
  // 222 = 922.
  const Case cases[] = {
      {"below the button", rect(500, 500, 20, 20), {}, rect(500, 336, 222, 158)},
      {"above a button near the bottom", rect(500, 100, 20, 20), {}, rect(500, 126, 222, 158)},
      {"stepped past an obstacle", rect(500, 500, 20, 20), {rect(600, 300, 50, 100)}, rect(656, 336, 222, 158)},
      {"no room right of an obstacle: left of both", rect(1200, 500, 20, 20), {rect(1150, 300, 100, 300)},
       rect(922, 336, 222, 158)},
      {"kept inside the visible area", rect(-50, 500, 20, 20), {}, rect(0, 336, 222, 158)},
  };
  for (const auto& c : cases) EXPECT_EQ(WindowButtonPicker::place(size, c.button, screen, c.avoiding), c.placed) << c.name;
}

TEST(WindowButtonPicker, HoldsAndPicks) {
  const WindowButtonPicker picker(rect(500, 500, 20, 20), rect(0, 0, 1440, 900), {});
  // Panel (500, 336, 222, 158): its top edge is 494.
  EXPECT_TRUE(picker.holds({530, 530}));
  // The panel holds the pointer 16 points beyond its edges: 336 - 16 = 320 is still in, 722 + 16 =
  // 738 is out.
  EXPECT_TRUE(picker.holds({737.9, 320}));
  EXPECT_FALSE(picker.holds({738, 400}));
  // Too high for the panel's margin, which ends at 510, and too far from the button; the point at
  // 530, 530 is held by the button's surroundings.
  EXPECT_FALSE(picker.holds({700, 530}));

  const Pick centre = WindowButtonPicker::Centre{};
  const auto layout = [](WindowLayout l) { return Pick{WindowButtonPicker::Layout{l}}; };
  struct Case {
    double x;         // from the panel's left edge
    double fromTop;   // below the panel's top edge
    std::optional<Pick> pick;
  };
  // Borders again lie midway through the gaps: rows change at 43, between 40 and 46, and the
  // thirds at 76.33. Outer tiles extend to the panel's edges, but the top edge itself, 0 from the
  // top, and the right edge pick nothing.
  const Case cases[] = {
      {10, 7, layout(L::leftHalf)},        {10, 0.1, layout(L::leftHalf)},
      {10, 42.9, layout(L::leftHalf)},     {10, 43, layout(L::topLeftQuarter)},
      {76.3, 87, layout(L::leftThird)},    {76.34, 87, layout(L::centerThird)},
      {221.9, 87, layout(L::rightThird)},  {150, 123, centre},
      {163, 157.9, layout(L::fullScreen)}, {0, 0, std::nullopt},
      {222, 50, std::nullopt},             {-0.1, 50, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(picker.pick({500 + c.x, 494 - c.fromTop}), c.pick) << c.x << ", " << c.fromTop;
  }
  EXPECT_EQ(WindowButtonPicker::unitFrame(centre), rect(0.25, 0.25, 0.5, 0.5));
  EXPECT_EQ(WindowButtonPicker::unitFrame(layout(L::topHalf)), rect(0, 0.5, 1, 0.5));
}

TEST(RepeatPress, CountsRunsOfOneKey) {
  RepeatPress<std::string> presses;
  EXPECT_EQ(presses.press("a", 0), 1);
  EXPECT_EQ(presses.press("a", 0.45), 2);  // exactly the interval still repeats
  // 0.46 after the previous press is past the default interval of 0.45, so the count starts over.
  EXPECT_EQ(presses.press("a", 0.91), 1);
  EXPECT_EQ(presses.press("a", 1.0), 2);
  EXPECT_EQ(presses.press("b", 1.1), 1);
  // Only the latest key is remembered, so a press of another key breaks the run.
  EXPECT_EQ(presses.press("a", 1.2), 1);
  EXPECT_EQ(presses.press("a", 1.1), 1);  // earlier than the last press
  presses.reset();
  EXPECT_EQ(presses.press("a", 1.2), 1);

  RepeatPress<int> slow(2);
  EXPECT_EQ(slow.press(1, 0), 1);
  EXPECT_EQ(slow.press(1, 2), 2);
  // The interval runs from the previous press, not the first: 4 is two after 2, so the run goes
  // on.
  EXPECT_EQ(slow.press(1, 4), 3);
}

TEST(DockPresence, PolicyAndReopening) {
  using DockPresence::Policy;
  using DockPresence::WindowState;
  using T = DockPresence::Tracked<int>;
  EXPECT_EQ(DockPresence::policy(std::vector<WindowState>{}), Policy::accessory);
  EXPECT_EQ(DockPresence::policy(std::vector{WindowState::closed, WindowState::closed}), Policy::accessory);
  // One window that isn't closed, even a minimised one, is enough for the regular policy.
  EXPECT_EQ(DockPresence::policy(std::vector{WindowState::minimised}), Policy::regular);
  EXPECT_EQ(DockPresence::policy(std::vector{WindowState::closed, WindowState::onScreen}), Policy::regular);

  struct Case {
    std::string name;
    std::vector<T> windows;
    std::optional<int> target;
  };
  // Each window has an id, a state and a number that ranks it among windows in the same state,
  // higher first. State comes before rank: the minimised window with 9 loses to the one on screen
  // with 5. The target is the id, not the position.
  const Case cases[] = {
      {"on screen before minimised", {{1, WindowState::onScreen, 3}, {2, WindowState::onScreen, 5},
                                      {3, WindowState::minimised, 9}}, 2},
      {"minimised when none is on screen", {{1, WindowState::minimised, 3}, {2, WindowState::closed, 9},
                                           {3, WindowState::minimised, 4}}, 3},
      {"closed never", {{1, WindowState::closed, 3}}, std::nullopt},
      {"a tie: the first", {{1, WindowState::onScreen, 5}, {2, WindowState::onScreen, 5}}, 1},
      {"none", {}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(DockPresence::reopenTarget(c.windows), c.target) << c.name;

  // Focus is handed back only on the way from regular to accessory, and the menu bar redrawn only
  // on the way back; both also need the last argument to be true.
  EXPECT_TRUE(DockPresence::handsFocusBack(Policy::regular, Policy::accessory, true));
  EXPECT_FALSE(DockPresence::handsFocusBack(Policy::regular, Policy::accessory, false));
  EXPECT_FALSE(DockPresence::handsFocusBack(Policy::regular, Policy::regular, true));
  EXPECT_TRUE(DockPresence::redrawsMenuBar(Policy::accessory, Policy::regular, true));
  EXPECT_FALSE(DockPresence::redrawsMenuBar(Policy::regular, Policy::accessory, true));
  EXPECT_FALSE(DockPresence::redrawsMenuBar(Policy::accessory, Policy::regular, false));
}

}  // namespace
}  // namespace vantrel::window_picker_tests
