/*
 * Pins down the geometry behind window layouts: named layouts turned into frames inside an area, a
 * window's placement near a point of interest, the tiling of several windows, the choice of a
 * neighbouring screen, and the test for a window that fills its screen. Each test feeds literal
 * rectangles to static functions and compares the results, so no state passes from one test to the
 * next. Coordinates have y growing upward except in the last test, which says otherwise. Most
 * expected frames are exact, so a change in how edges are rounded shows up here at once.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "VantrelCore/Readouts/WindowLayout.hpp"

namespace vantrel::window_layout_tests {
namespace {

using L = WindowLayout;
using D = ScreenDirection;
Rect r(double x, double y, double w, double h) { return Rect::make(x, y, w, h); }

TEST(WindowLayouts, RawValuesAndTable) {
  std::set<std::string_view> names;
  for (std::size_t i = 0; i < WindowLayouts::allCases.size(); ++i) {
    const WindowLayout layout = WindowLayouts::allCases[i];
    // The position in allCases must equal the enum's numeric value, so reordering one without the
    // other fails here.
    EXPECT_EQ(static_cast<std::size_t>(layout), i);
    EXPECT_EQ(WindowLayouts::fromRawValue(WindowLayouts::rawValue(layout)), layout);
    names.insert(WindowLayouts::rawValue(layout));
    // The unit frame, scaled to an area that every grid divides, is the frame.
    const Rect unit = WindowLayouts::unitFrame(layout);
    const Rect framed = WindowLayouts::frame(layout, r(0, 0, 1200, 1200));
    // A tolerance is needed because a third has no exact double, so scaling it by 1200 may miss
    // the whole number slightly.
    EXPECT_NEAR(unit.minX() * 1200, framed.minX(), 1e-9) << WindowLayouts::rawValue(layout);
    EXPECT_NEAR(unit.minY() * 1200, framed.minY(), 1e-9) << WindowLayouts::rawValue(layout);
    EXPECT_NEAR(unit.width() * 1200, framed.width(), 1e-9) << WindowLayouts::rawValue(layout);
    EXPECT_NEAR(unit.height() * 1200, framed.height(), 1e-9) << WindowLayouts::rawValue(layout);
  }
  // The set drops duplicates, so two layouts sharing a raw value would leave fewer than 14 names.
  EXPECT_EQ(names.size(), 14u);
  EXPECT_EQ(WindowLayouts::rawValue(L::bottomRightQuarter), "bottomRightQuarter");
  EXPECT_EQ(WindowLayouts::fromRawValue("LeftHalf"), std::nullopt);
  // With y growing upward, the top half starts at 0.5 and not at 0.
  EXPECT_EQ(WindowLayouts::unitFrame(L::topHalf), r(0, 0.5, 1, 0.5));
  EXPECT_EQ(WindowLayouts::unitFrame(L::rightTwoThirds), r(1.0 / 3, 0, 2.0 / 3, 1));
  EXPECT_EQ(WindowLayouts::direction(L::bottomHalf), D::down);
  EXPECT_EQ(WindowLayouts::direction(L::leftThird), std::nullopt);
}

TEST(WindowLayouts, FramesAtOddSizes) {
  struct Case {
    WindowLayout layout;
    Rect area;
    Rect frame;
  };
  // Edges are rounded, not widths, and neighbours share the rounded edge. In a width of 1441 the
  // middle, 720.5, becomes 721, which leaves 721 points on the left and 720 on the right. Thirds
  // of 1000 cut at 333 and 667, so the centre third is 334 wide. The full-screen layout hands the
  // area back unrounded, fractions included.
  const Case cases[] = {
      {L::leftHalf, r(0, 0, 1441, 900), r(0, 0, 721, 900)},
      {L::rightHalf, r(0, 0, 1441, 900), r(721, 0, 720, 900)},
      {L::topHalf, r(0, 25, 1440, 875), r(0, 463, 1440, 437)},
      {L::bottomHalf, r(0, 25, 1440, 875), r(0, 25, 1440, 438)},
      {L::leftThird, r(0, 0, 1000, 700), r(0, 0, 333, 700)},
      {L::centerThird, r(0, 0, 1000, 700), r(333, 0, 334, 700)},
      {L::rightThird, r(0, 0, 1000, 700), r(667, 0, 333, 700)},
      {L::rightTwoThirds, r(0, 0, 1000, 700), r(333, 0, 667, 700)},
      {L::topRightQuarter, r(-1441, 100, 1441, 901), r(-721, 551, 721, 450)},  // -720.5 rounds away from zero
      {L::bottomLeftQuarter, r(-1441, 100, 1441, 901), r(-1441, 100, 720, 451)},
      {L::fullScreen, r(10.5, 20.25, 800.5, 600.75), r(10.5, 20.25, 800.5, 600.75)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowLayouts::frame(c.layout, c.area), c.frame) << WindowLayouts::rawValue(c.layout);
  }
}

TEST(WindowLayouts, NeighboursCoverTheAreaWithoutGaps) {
  // Odd sizes and a negative origin force rounding: the vertical middle line falls at -37 + 758.5
  // = 721.5 and becomes 722, giving widths of 759 and 758.
  const Rect area = r(-37, 25, 1517, 873);
  const std::vector<std::vector<WindowLayout>> coverings = {
      {L::leftHalf, L::rightHalf},
      {L::topHalf, L::bottomHalf},
      {L::leftThird, L::centerThird, L::rightThird},
      {L::leftTwoThirds, L::rightThird},
      {L::leftThird, L::rightTwoThirds},
  };
  for (const auto& covering : coverings) {
    // Sum of the areas of the frames in one covering. As long as frames stay inside the area and
    // don't overlap, a sum equal to the whole leaves no room for a gap.
    double area2 = 0;
    for (std::size_t i = 0; i < covering.size(); ++i) {
      const Rect a = WindowLayouts::frame(covering[i], area);
      area2 += a.width() * a.height();
      for (std::size_t j = i + 1; j < covering.size(); ++j) {
        // Frames that merely share an edge must not count as intersecting, since neighbours here
        // touch.
        EXPECT_FALSE(a.intersects(WindowLayouts::frame(covering[j], area)));
      }
    }
    EXPECT_EQ(area2, area.width() * area.height()) << WindowLayouts::rawValue(covering.front());
  }
  const Rect quarters[] = {WindowLayouts::frame(L::topLeftQuarter, area), WindowLayouts::frame(L::topRightQuarter, area),
                           WindowLayouts::frame(L::bottomLeftQuarter, area),
                           WindowLayouts::frame(L::bottomRightQuarter, area)};
  // Quarters are compared by their shared edges: left meets right, top meets bottom, and both
  // bottom quarters start at the same height.
  EXPECT_EQ(quarters[0].maxX(), quarters[1].minX());
  EXPECT_EQ(quarters[0].minY(), quarters[2].maxY());
  EXPECT_EQ(quarters[3].minY(), quarters[2].minY());
}

TEST(WindowLayouts, PlacementStaysInside) {
  const Rect area = r(0, 25, 1440, 875);
  struct Case {
    std::string name;
    Size size;
    Rect toward;
    Rect placed;
  };
  // The size is centred on the middle of the target, rounded, then held inside the area. For 400
  // by 300 centred on the area, y is 462.5 - 150 = 312.5, so 313. Pushed back from the right, x
  // would be 1405 - 200 = 1205 but stops at 1440 - 400 = 1040. A window too large to fit keeps its
  // left or top edge visible: 900 - 1000 gives y = -100.
  const Case cases[] = {
      {"centred", {400, 300}, area, r(520, 313, 400, 300)},
      {"held at the bottom-left corner", {401, 301}, r(0, 0, 100, 100), r(0, 25, 401, 301)},
      {"wider than the area: its left edge", {2000, 300}, area, r(0, 313, 2000, 300)},
      {"taller than the area: its top edge", {400, 1000}, area, r(520, -100, 400, 1000)},
      {"pushed back from the right", {400, 300}, r(1400, 400, 10, 10), r(1040, 255, 400, 300)},
  };
  for (const auto& c : cases) EXPECT_EQ(WindowLayouts::placement(c.size, c.toward, area), c.placed) << c.name;
  EXPECT_EQ(WindowLayouts::centred({400, 300}, area), r(520, 313, 400, 300));
}

TEST(WindowTiling, ColumnsAndFrames) {
  // Each list holds the number of windows per column, from left to right. Column sizes differ by
  // at most one and the fuller columns come last, so 5 becomes 1, 2, 2. A count of zero or below
  // gives no columns.
  const std::pair<int, std::vector<int>> columns[] = {
      {-3, {}}, {0, {}}, {1, {1}}, {2, {1, 1}}, {3, {1, 2}}, {4, {2, 2}}, {5, {1, 2, 2}}, {7, {2, 2, 3}},
      {9, {3, 3, 3}}, {10, {2, 2, 3, 3}},
  };
  for (const auto& [count, want] : columns) EXPECT_EQ(WindowTiling::columns(count), want) << count;

  // Frames come column by column from the left, and from top to bottom within a column; the order
  // matters because the vectors are compared element by element.
  EXPECT_EQ(WindowTiling::frames(4, r(0, 0, 1441, 901)),
            (std::vector<Rect>{r(0, 451, 721, 450), r(0, 0, 721, 451), r(721, 451, 720, 450), r(721, 0, 720, 451)}));
  // Three windows split as 1 and 2: the first takes the full height on the left, the other two get
  // 45 points each on the right, upper one first.
  EXPECT_EQ(WindowTiling::frames(3, r(10, 20, 100, 90)),
            (std::vector<Rect>{r(10, 20, 50, 90), r(60, 65, 50, 45), r(60, 20, 50, 45)}));
  EXPECT_TRUE(WindowTiling::frames(0, r(0, 0, 100, 100)).empty());
}

TEST(ScreenNeighbour, EachDirection) {
  const Rect main = r(0, 0, 1440, 900);
  const std::vector<Rect> screens = {
      main,
      r(1440, 100, 1920, 1080),   // 1: right
      r(-1280, -200, 1280, 1024), // 2: left
      r(200, 900, 1000, 600),     // 3: up
      r(-300, -768, 1024, 768),   // 4: down
  };
  // The result is a position in the list passed in, which here also holds the current screen at 0.
  EXPECT_EQ(ScreenNeighbour::index(D::right, main, screens), 1u);
  EXPECT_EQ(ScreenNeighbour::index(D::left, main, screens), 2u);
  EXPECT_EQ(ScreenNeighbour::index(D::up, main, screens), 3u);
  EXPECT_EQ(ScreenNeighbour::index(D::down, main, screens), 4u);
  EXPECT_EQ(ScreenNeighbour::index(D::up, main, {main}), std::nullopt);
  EXPECT_EQ(ScreenNeighbour::index(D::up, main, {}), std::nullopt);
  // The current screen within a point, and screens behind the direction, never count.
  EXPECT_EQ(ScreenNeighbour::index(D::right, main, {r(0.5, -0.5, 1440.5, 900), r(-2000, 0, 1000, 900)}), std::nullopt);
}

TEST(ScreenNeighbour, Ranking) {
  const Rect main = r(0, 0, 1440, 900);
  struct Case {
    std::string name;
    ScreenDirection toward;
    std::vector<Rect> screens;
    std::optional<std::size_t> index;
  };
  // The rows follow the order of the tie-breaks: overlap across the direction of travel beats
  // none, then the smaller gap, the larger overlap, the nearer centre and finally the earlier
  // position. In the larger-overlap row the screens share 100 and 600 points of height with the
  // current one. In the nearer-centre row both overlap fully, but their centres lie 220 and 30
  // points from 720.
  const Case cases[] = {
      {"the only screen above, without horizontal overlap", D::up, {main, r(2000, 900, 800, 600)}, 1},
      {"overlapping wins over a smaller gap", D::up, {r(2000, 900, 800, 600), r(100, 1000, 800, 600)}, 1},
      {"overlapping by a point still counts as adjacent", D::up, {r(100, 899, 800, 600)}, 0},
      {"overlapping by more is behind", D::up, {r(100, 898.5, 800, 600)}, std::nullopt},
      {"the smaller gap", D::right, {r(1500, 0, 800, 900), r(1440, 0, 800, 900)}, 1},
      {"the larger overlap", D::right, {r(1440, 800, 800, 900), r(1440, -300, 800, 900)}, 1},
      {"the nearer centre", D::down, {r(-500, -600, 2000, 600), r(-100, -600, 1700, 600)}, 1},
      {"a full tie: the first", D::left, {r(-800, 0, 800, 900), r(-800, 0, 800, 900)}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ScreenNeighbour::index(c.toward, main, c.screens), c.index) << c.name;
}

TEST(FullScreenWindow, Fills) {
  const Rect screen = r(0, 0, 1512, 982);  // y down here
  EXPECT_TRUE(FullScreenWindow::fills(r(0, 0, 1512, 982), screen, 32));
  EXPECT_TRUE(FullScreenWindow::fills(r(0.5, 32.8, 1512, 949), screen, 32));  // below the camera band
  // Edges may be off by up to one point either way: here the left edge is at -1 and the top at 1,
  // while right and bottom match exactly.
  EXPECT_TRUE(FullScreenWindow::fills(r(-1, 1, 1513, 981), screen, 32));
  EXPECT_FALSE(FullScreenWindow::fills(r(0, 0, 1510, 982), screen, 32));  // right edge 2 short
  // The top edge may sit at the screen's top or just under the 32-point band; 16 is neither, even
  // though the bottom edge matches.
  EXPECT_FALSE(FullScreenWindow::fills(r(0, 16, 1512, 966), screen, 32));
  EXPECT_FALSE(FullScreenWindow::fills(r(0, 0, 1512, 980), screen, 32));
}

}  // namespace
}  // namespace vantrel::window_layout_tests
