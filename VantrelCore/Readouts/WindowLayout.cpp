/*
 * Computes window rectangles from fractions of an area, tiles several windows in columns, finds
 * the neighbouring screen in a direction and tests whether a window fills its screen. The named
 * layouts all read one table, from which both the unit frame and the rounded frame are derived.
 * Tiling first settles how many windows each column holds and then cuts the area. Everything here
 * is a pure calculation on its arguments. In the layout, tiling and neighbour code y grows
 * upwards, so the top edge is maxY.
 */
#include "VantrelCore/Readouts/WindowLayout.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace vantrel {

namespace WindowLayouts {

namespace {

// A span holds the number of equal parts, the first part taken and how many are taken: {3, 1, 2}
// is the right two thirds. Rows count from the top.
struct LayoutRow {
  std::string_view raw;
  Span columns;
  Span rows;
  int group;
  std::optional<ScreenDirection> direction;
};

// In the order of the enumeration.
constexpr std::array<LayoutRow, 14> layoutRows = {{
    {"leftHalf", {2, 0, 1}, {1, 0, 1}, 0, ScreenDirection::left},
    {"rightHalf", {2, 1, 1}, {1, 0, 1}, 0, ScreenDirection::right},
    {"topHalf", {1, 0, 1}, {2, 0, 1}, 0, ScreenDirection::up},
    {"bottomHalf", {1, 0, 1}, {2, 1, 1}, 0, ScreenDirection::down},
    {"topLeftQuarter", {2, 0, 1}, {2, 0, 1}, 1, std::nullopt},
    {"topRightQuarter", {2, 1, 1}, {2, 0, 1}, 1, std::nullopt},
    {"bottomLeftQuarter", {2, 0, 1}, {2, 1, 1}, 1, std::nullopt},
    {"bottomRightQuarter", {2, 1, 1}, {2, 1, 1}, 1, std::nullopt},
    {"leftThird", {3, 0, 1}, {1, 0, 1}, 2, std::nullopt},
    {"centerThird", {3, 1, 1}, {1, 0, 1}, 2, std::nullopt},
    {"rightThird", {3, 2, 1}, {1, 0, 1}, 2, std::nullopt},
    {"leftTwoThirds", {3, 0, 2}, {1, 0, 1}, 3, std::nullopt},
    {"rightTwoThirds", {3, 1, 2}, {1, 0, 1}, 3, std::nullopt},
    {"fullScreen", {1, 0, 1}, {1, 0, 1}, 4, std::nullopt},
}};

// The enumeration value is the index, unchecked, so a new layout needs its row at the matching
// place and a larger array.
const LayoutRow& rowOf(WindowLayout layout) { return layoutRows[static_cast<std::size_t>(layout)]; }

}  // namespace

std::string_view rawValue(WindowLayout layout) { return rowOf(layout).raw; }

std::optional<WindowLayout> fromRawValue(std::string_view raw) {
  for (const WindowLayout layout : allCases) {
    if (rawValue(layout) == raw) return layout;
  }
  return std::nullopt;
}

Span span(WindowLayout layout) { return rowOf(layout).columns; }
Span rowSpan(WindowLayout layout) { return rowOf(layout).rows; }
int group(WindowLayout layout) { return rowOf(layout).group; }
std::optional<ScreenDirection> direction(WindowLayout layout) { return rowOf(layout).direction; }

// Rows count downwards while y grows upwards, hence the subtraction from 1: the top half has first
// 0 and count 1 of 2, so its y is 1 - 1/2 = 0.5.
Rect unitFrame(WindowLayout layout) {
  const Span columns = span(layout);
  const Span rows = rowSpan(layout);
  return Rect::make(static_cast<double>(columns.first) / columns.parts,
                    1 - static_cast<double>(rows.first + rows.count) / rows.parts,
                    static_cast<double>(columns.count) / columns.parts, static_cast<double>(rows.count) / rows.parts);
}

// Rounds edges, not sizes, so layouts that share an edge compute the same number and meet without
// a gap. In an area 1000 wide from 0, the thirds have edges 0, 333, 667 and 1000, and the middle
// one is 334 wide. Edges on the area's own border are taken unrounded, so a fractional border is
// kept.
Rect frame(WindowLayout layout, const Rect& in) {
  if (layout == WindowLayout::fullScreen) return in;
  const Span columns = span(layout);
  const Span rows = rowSpan(layout);
  const double width = in.width();
  const double height = in.height();
  const int lastColumn = columns.first + columns.count;
  const int lastRow = rows.first + rows.count;
  const double left = columns.first == 0 ? in.minX() : std::round(in.minX() + width * columns.first / columns.parts);
  const double right = lastColumn == columns.parts ? in.maxX() : std::round(in.minX() + width * lastColumn / columns.parts);
  const double bottom = lastRow == rows.parts ? in.minY() : std::round(in.maxY() - height * lastRow / rows.parts);
  const double top = rows.first == 0 ? in.maxY() : std::round(in.maxY() - height * rows.first / rows.parts);
  return Rect::make(left, bottom, right - left, top - bottom);
}

// Centres the size on one rectangle, then pushes it inside another. The order of the limits
// decides what happens when it does not fit: minX is applied last across and the maxY limit last
// upwards, so an oversized window keeps its left and top edges inside and runs over at the right
// and bottom.
Rect placement(Size of, const Rect& toward, const Rect& within) {
  double x = std::round(toward.midX() - of.width / 2);
  x = std::max(std::min(x, within.maxX() - of.width), within.minX());
  double y = std::round(toward.midY() - of.height / 2);
  y = std::min(std::max(y, within.minY()), within.maxY() - of.height);
  return Rect::make(x, y, of.width, of.height);
}

Rect centred(Size size, const Rect& in) { return placement(size, in, in); }

}  // namespace WindowLayouts

namespace WindowTiling {

// Uses the smallest number of columns whose square reaches the count, and gives the windows left
// over to the last columns: 5 windows need 3 columns, base 1 with 2 over, so 1, 2, 2.
std::vector<int> columns(int count) {
  if (count < 1) return {};
  int columnCount = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  // The square root of a large count may land a hair off: settle it exactly.
  while (static_cast<long long>(columnCount) * columnCount < count) ++columnCount;
  while (columnCount > 1 && static_cast<long long>(columnCount - 1) * (columnCount - 1) >= count) --columnCount;
  const int base = count / columnCount;
  const int fuller = count % columnCount;
  std::vector<int> out(static_cast<std::size_t>(columnCount), base);
  for (int i = columnCount - fuller; i < columnCount; ++i) out[static_cast<std::size_t>(i)] = base + 1;
  return out;
}

// Windows come out column by column from the left, and from top to bottom within each. Neighbours
// round the same shared edge, so they leave no gap. A count below 1 has no columns and gives an
// empty list.
std::vector<Rect> frames(int count, const Rect& in) {
  const std::vector<int> perColumn = columns(count);
  const double width = in.width();
  const double height = in.height();
  const auto columnCount = static_cast<double>(perColumn.size());
  std::vector<Rect> out;
  out.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (std::size_t i = 0; i < perColumn.size(); ++i) {
    const double left = i == 0 ? in.minX() : std::round(in.minX() + width * static_cast<double>(i) / columnCount);
    const double right = i + 1 == perColumn.size()
                             ? in.minX() + width
                             : std::round(in.minX() + width * static_cast<double>(i + 1) / columnCount);
    const int windows = perColumn[i];
    for (int j = 0; j < windows; ++j) {
      const double top = j == 0 ? in.maxY() : std::round(in.maxY() - j * height / windows);
      // The last window ends on the area's bottom edge itself, so rounding higher up leaves no
      // strip below it.
      const double bottom = j == windows - 1 ? in.maxY() - height : std::round(in.maxY() - (j + 1) * height / windows);
      out.push_back(Rect::make(left, bottom, right - left, top - bottom));
    }
  }
  return out;
}

}  // namespace WindowTiling

namespace ScreenNeighbour {

namespace {

// A tolerance of 1 on position and size lets slightly differing readings of one screen still
// match.
bool isSameScreen(const Rect& a, const Rect& b) {
  return std::fabs(a.minX() - b.minX()) <= 1 && std::fabs(a.minY() - b.minY()) <= 1 &&
         std::fabs(a.width() - b.width()) <= 1 && std::fabs(a.height() - b.height()) <= 1;
}

// Distance between the facing edges: 0 when they touch, negative when the target reaches back past
// the edge.
double gapToward(ScreenDirection direction, const Rect& from, const Rect& to) {
  switch (direction) {
    case ScreenDirection::left:
      return from.minX() - to.maxX();
    case ScreenDirection::right:
      return to.minX() - from.maxX();
    case ScreenDirection::up:
      return to.minY() - from.maxY();
    case ScreenDirection::down:
      break;
  }
  return from.minY() - to.maxY();
}

bool isVertical(ScreenDirection direction) {
  return direction == ScreenDirection::up || direction == ScreenDirection::down;
}

}  // namespace

std::optional<std::size_t> index(ScreenDirection toward, const Rect& of, const std::vector<Rect>& among) {
  struct Candidate {
    std::size_t index;
    bool overlaps;
    double gap;
    double overlap;
    double centreDistance;
  };
  std::optional<Candidate> best;
  for (std::size_t i = 0; i < among.size(); ++i) {
    const Rect& screen = among[i];
    if (isSameScreen(screen, of)) continue;
    const double gap = gapToward(toward, of, screen);
    // Lets screens intrude by up to 1, and written this way it also drops an undefined gap.
    if (!(gap >= -1)) continue;
    const bool vertical = isVertical(toward);
    const double overlap =
        vertical ? std::max(0.0, std::min(of.maxX(), screen.maxX()) - std::max(of.minX(), screen.minX()))
                 : std::max(0.0, std::min(of.maxY(), screen.maxY()) - std::max(of.minY(), screen.minY()));
    const double centreDistance =
        vertical ? std::fabs(of.midX() - screen.midX()) : std::fabs(of.midY() - screen.midY());
    const Candidate candidate{i, overlap > 0, std::max(gap, 0.0), overlap, centreDistance};
    // Compared field by field, smaller first. Negating the overlap flag puts screens that share
    // some extent with the start ahead of diagonal ones, however near those are; then come the
    // smaller gap, the longer overlap and the closer centre.
    const auto rank = [](const Candidate& c) {
      return std::make_tuple(!c.overlaps, c.gap, -c.overlap, c.centreDistance);
    };
    // Strictly smaller, so on a full tie the screen listed first stays.
    if (!best || rank(candidate) < rank(*best)) best = candidate;
  }
  if (!best) return std::nullopt;
  return best->index;
}

}  // namespace ScreenNeighbour

namespace FullScreenWindow {

// Each edge may be off by 1. The minY edge may instead lie the camera band further in, while maxY
// must match either way: with a screen from 0 to 900 and a band of 32, a window from 32 to 900
// fills it.
bool fills(const Rect& window, const Rect& screen, double cameraBand) {
  const auto near = [](double a, double b) { return std::fabs(a - b) <= 1; };
  return near(window.minX(), screen.minX()) && near(window.maxX(), screen.maxX()) &&
         near(window.maxY(), screen.maxY()) &&
         (near(window.minY(), screen.minY()) || near(window.minY(), screen.minY() + cameraBand));
}

}  // namespace FullScreenWindow

}  // namespace vantrel
