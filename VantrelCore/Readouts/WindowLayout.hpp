#pragma once
// Window layouts: the fourteen fixed places a window can be snapped to
// (halves, quarters, thirds, two thirds, full screen) and their frames in a
// screen's usable area, centred placement, the tiling grid of several
// windows, the neighbouring screen in a direction and the test whether a
// window already fills its screen. Rectangles are in points in global screen
// coordinates with y growing upward (the top edge is maxY), unless a function
// says otherwise; `round` is to the nearest whole number, halves away from
// zero.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Geometry.hpp"

namespace vantrel {

enum class ScreenDirection { left, right, up, down };
inline constexpr std::array<ScreenDirection, 4> allScreenDirections = {ScreenDirection::left, ScreenDirection::right,
                                                                       ScreenDirection::up, ScreenDirection::down};

// The raw value is the case name; the layout is stored and compared by it.
enum class WindowLayout {
  leftHalf,
  rightHalf,
  topHalf,
  bottomHalf,
  topLeftQuarter,
  topRightQuarter,
  bottomLeftQuarter,
  bottomRightQuarter,
  leftThird,
  centerThird,
  rightThird,
  leftTwoThirds,
  rightTwoThirds,
  fullScreen,
};

namespace WindowLayouts {

// All fourteen in declared order, which is also the strip's order.
inline constexpr std::array<WindowLayout, 14> allCases = {
    WindowLayout::leftHalf,          WindowLayout::rightHalf,          WindowLayout::topHalf,
    WindowLayout::bottomHalf,        WindowLayout::topLeftQuarter,     WindowLayout::topRightQuarter,
    WindowLayout::bottomLeftQuarter, WindowLayout::bottomRightQuarter, WindowLayout::leftThird,
    WindowLayout::centerThird,       WindowLayout::rightThird,         WindowLayout::leftTwoThirds,
    WindowLayout::rightTwoThirds,    WindowLayout::fullScreen};
inline constexpr const std::array<WindowLayout, 14>& pickerOrder = allCases;

std::string_view rawValue(WindowLayout layout);  // "leftHalf" ... "fullScreen"
// Exactly one of the raw values; nothing otherwise.
std::optional<WindowLayout> fromRawValue(std::string_view raw);

// A layout as a cell range of a grid: `parts` columns (or rows), counted from
// the left (or the top) from 0.
struct Span {
  int parts = 1;
  int first = 0;
  int count = 1;
  bool operator==(const Span&) const = default;
};
Span span(WindowLayout layout);
Span rowSpan(WindowLayout layout);
// The family: 0 halves, 1 quarters, 2 thirds, 3 two thirds, 4 full screen.
int group(WindowLayout layout);
// The direction of the four halves; nothing for the rest.
std::optional<ScreenDirection> direction(WindowLayout layout);
// The layout in the unit square, y up (the top half is 0, 0.5, 1, 0.5).
Rect unitFrame(WindowLayout layout);

// The layout's rectangle in a usable area: edges on the area's border are
// taken exactly, inner edges rounded, so neighbouring layouts share their
// inner edge and cover the area without gaps. Full screen is the area itself.
Rect frame(WindowLayout layout, const Rect& in);
// A rectangle of `size` centred on `toward`, kept inside `within`; one wider
// than the area lies at its left edge, one taller at its top edge.
Rect placement(Size of, const Rect& toward, const Rect& within);
// `placement` centred in the area itself.
Rect centred(Size size, const Rect& in);

}  // namespace WindowLayouts

namespace WindowTiling {

// Windows per column for `count` windows: ceil(sqrt(count)) columns, the
// fuller ones on the right (5 gives 1, 2, 2); none below 1.
std::vector<int> columns(int count);
// The windows' rectangles, column by column from the left, top to bottom in
// a column; outer edges exact, inner edges rounded.
std::vector<Rect> frames(int count, const Rect& in);

}  // namespace WindowTiling

namespace ScreenNeighbour {

// The index in `among` of the screen next to `of` toward the direction: the
// current screen itself (within 1 point on every figure) and screens behind
// it (overlapping by more than 1 point) are skipped; then overlapping across
// the direction first, the smaller gap, the larger overlap, the nearer
// centre, the earlier in the list.
std::optional<std::size_t> index(ScreenDirection toward, const Rect& of, const std::vector<Rect>& among);

}  // namespace ScreenNeighbour

namespace FullScreenWindow {

// Both rectangles in top-left-origin coordinates (y down, minY the top edge),
// as the accessibility interface gives window frames. The window's left,
// right and bottom edges lie within 1 point of the screen's, and its top
// within 1 point of the screen's top or of the camera band's bottom.
bool fills(const Rect& window, const Rect& screen, double cameraBand);

}  // namespace FullScreenWindow

}  // namespace vantrel
