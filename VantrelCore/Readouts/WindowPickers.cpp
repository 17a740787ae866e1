/*
 * Computes where two sets of layout tiles lie on the screen and which tile a pointer position
 * picks, and recognises when a window starts to follow a pressed pointer. Each picker fixes its
 * panel and tiles in its constructor; the hit tests then only read that geometry. Tiles are stored
 * relative to their panel, from the bottom-left corner in the strip and from the top-left corner
 * with y down in the button panel, so a lookup converts the screen point first. The drag keeps
 * state between samples and reports nothing until it has been told of a press.
 */
#include "VantrelCore/Readouts/WindowPickers.hpp"

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

// The index of the tile whose share of a row holds x: each tile but the last
// reaches to the middle of the gap after it, the last to `end`.
template <class Tiles>
std::optional<std::size_t> tileAt(const Tiles& tiles, double x, double end) {
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    // Tiles must run from left to right. With tiles at 10 to 56 and 62 to 108 the boundary is 59,
    // so x = 58 picks the first and x = 59 the second. There is no lower limit, so the left margin
    // belongs to the first tile.
    const double edge = i + 1 < tiles.size() ? (tiles[i].frame.maxX() + tiles[i + 1].frame.minX()) / 2 : end;
    if (x < edge) return i;
  }
  return std::nullopt;
}

}  // namespace

// --- The strip under the notch --------------------------------------------------

WindowLayoutPicker::WindowLayoutPicker(const Rect& screen, double notchHeight)
    : screen(screen), notchHeight(notchHeight) {
  double x = padding;
  for (std::size_t i = 0; i < WindowLayouts::pickerOrder.size(); ++i) {
    const WindowLayout layout = WindowLayouts::pickerOrder[i];
    tiles.push_back({layout, Rect::make(x, padding, tileSize.width, tileSize.height)});
    x += tileSize.width;
    // No gap follows the last tile, so x ends at its right edge and one more padding completes the
    // width: 14 tiles of 46, nine gaps of 6, four of 14 and two paddings of 10 make 774.
    if (i + 1 < WindowLayouts::pickerOrder.size()) {
      x += WindowLayouts::group(WindowLayouts::pickerOrder[i + 1]) == WindowLayouts::group(layout) ? tileGap : groupGap;
    }
  }
  const double stripWidth = x + padding;
  const double stripHeight = padding + tileSize.height + padding;
  panel = Rect::make(std::round(screen.midX() - stripWidth / 2), screen.maxY() - notchHeight - drop - stripHeight,
                     stripWidth, stripHeight);
}

bool WindowLayoutPicker::reaches(Point point) const {
  return point.y >= screen.maxY() - notchHeight - drop - 4 && std::fabs(point.x - screen.midX()) <= panel.width() / 2;
}

bool WindowLayoutPicker::holds(Point point) const {
  // Asked first because it has no ceiling, while the grown strip below ends just short of the
  // screen's top edge.
  if (reaches(point)) return true;
  return point.x >= panel.minX() - slack && point.x < panel.maxX() + slack && point.y >= panel.minY() - slack &&
         point.y < screen.maxY();
}

std::optional<WindowLayout> WindowLayoutPicker::layout(Point at) const {
  if (at.y < panel.minY() || at.x < panel.minX() || at.x >= panel.maxX()) return std::nullopt;
  const auto found = tileAt(tiles, at.x - panel.minX(), panel.width());
  if (!found) return std::nullopt;
  return tiles[*found].layout;
}

// --- The title-bar drag ---------------------------------------------------------

void WindowDrag::pressed() {
  isPressed_ = true;
  isMovingWindow_ = false;
  // Dropping the baselines keeps a press that follows no release from measuring against the
  // previous drag.
  baselinePointer_.reset();
  baselineWindow_.reset();
}

void WindowDrag::released() { *this = WindowDrag{}; }

bool WindowDrag::sample(Point pointer, const std::optional<Rect>& window) {
  // Once a drag is recognised the answer stays false until the next press. A missing frame leaves
  // the baselines as they are, so a later sample still measures from them.
  if (!isPressed_ || isMovingWindow_ || !window) return false;
  const Rect& now = *window;
  if (!baselinePointer_ || !baselineWindow_) {
    // Until a sample finds the pointer in the window's top 60 points there is no baseline, and
    // each further sample tries again.
    if (now.minX() <= pointer.x && pointer.x <= now.maxX() && pointer.y <= now.maxY() &&
        now.maxY() - pointer.y <= titleBand) {
      baselinePointer_ = pointer;
      baselineWindow_ = now;
    }
    return false;
  }
  const Point p0 = *baselinePointer_;
  const Rect w0 = *baselineWindow_;
  // A resize, not a move: start again from here.
  if (std::fabs(now.width() - w0.width()) >= 1 || std::fabs(now.height() - w0.height()) >= 1) {
    // Measuring from the resized frame keeps the edge shift of the resize itself out of dx and dy.
    baselinePointer_ = pointer;
    baselineWindow_ = now;
    return false;
  }
  const double dx = now.minX() - w0.minX();
  const double dy = now.minY() - w0.minY();
  const double px = pointer.x - p0.x;
  const double py = pointer.y - p0.y;
  if (!(std::hypot(dx, dy) >= threshold)) return false;
  // Distances run from the baseline, not from the previous sample. The allowance is 12 points up
  // to 40 points of pointer travel and grows from there, to 30 at 100 points.
  const double tolerance = std::max(0.3 * std::hypot(px, py), 12.0);
  // The window follows the pointer; one held at the screen's top may stay
  // put while the pointer goes on upward.
  const bool follows =
      std::fabs(dx - px) <= tolerance && (std::fabs(dy - py) <= tolerance || (py > 0 && std::fabs(dy) < 1));
  if (!follows) return false;
  isMovingWindow_ = true;
  return true;
}

// --- The panel under a window's button -------------------------------------------

Rect WindowButtonPicker::unitFrame(const Pick& pick) {
  if (const auto* layout = std::get_if<Layout>(&pick)) return WindowLayouts::unitFrame(layout->layout);
  return Rect::make(0.25, 0.25, 0.5, 0.5);
}

const std::vector<std::vector<WindowButtonPicker::Pick>>& WindowButtonPicker::rows() {
  using L = WindowLayout;
  // Built once and shared by reference. The row count is also fixed in the clamp to 0 to 3 in
  // `pick` and in the height of `size` (four rows of 30, three gaps of 6, two paddings of 10), so
  // these must change together.
  static const std::vector<std::vector<Pick>> all = {
      {Layout{L::leftHalf}, Layout{L::rightHalf}, Layout{L::topHalf}, Layout{L::bottomHalf}},
      {Layout{L::topLeftQuarter}, Layout{L::topRightQuarter}, Layout{L::bottomLeftQuarter},
       Layout{L::bottomRightQuarter}},
      {Layout{L::leftThird}, Layout{L::centerThird}, Layout{L::rightThird}},
      {Layout{L::leftTwoThirds}, Layout{L::rightTwoThirds}, Centre{}, Layout{L::fullScreen}},
  };
  return all;
}

WindowButtonPicker::WindowButtonPicker(const Rect& button, const Rect& visible, const std::vector<Rect>& avoiding)
    : panel(place(size, button, visible, avoiding)), button(button) {
  const double inner = width - 2 * padding;
  const auto& all = rows();
  for (std::size_t row = 0; row < all.size(); ++row) {
    const auto count = static_cast<double>(all[row].size());
    // Tiles share the inner 202 points equally: 46 each in a row of four, about 63.3 in a row of
    // three.
    const double tileWidth = (inner - (count - 1) * tileGap) / count;
    for (std::size_t column = 0; column < all[row].size(); ++column) {
      tiles.push_back({all[row][column],
                       Rect::make(padding + static_cast<double>(column) * (tileWidth + tileGap),
                                  padding + static_cast<double>(row) * (tileHeight + tileGap), tileWidth, tileHeight)});
    }
  }
}

Rect WindowButtonPicker::place(Size size, const Rect& under, const Rect& within, const std::vector<Rect>& avoiding) {
  double x = under.minX();
  double y = under.minY() - gap - size.height;
  if (y < within.minY()) y = under.maxY() + gap;
  double leftmostSteppedOver = under.minX();
  // Each step moves x beyond the right edge of the rectangle hit, so none is hit twice and one
  // step per rectangle is enough.
  for (std::size_t step = 0; step < avoiding.size(); ++step) {
    const Rect here = Rect::make(x, y, size.width, size.height);
    const auto hit = std::find_if(avoiding.begin(), avoiding.end(), [&](const Rect& r) { return r.intersects(here); });
    if (hit == avoiding.end()) break;
    leftmostSteppedOver = std::min(leftmostSteppedOver, hit->minX());
    x = hit->maxX() + gap;
  }
  // With the button at 600 and a rectangle from 590 to 830 stepped over, x becomes 836; a panel
  // 222 wide would pass a right limit of 1000, so it goes to 590 - 6 - 222 = 362.
  if (x + size.width > within.maxX()) x = leftmostSteppedOver - gap - size.width;
  // The lower limit is applied last, so a panel larger than the area lies at its left and bottom
  // edges.
  x = std::max(within.minX(), std::min(x, within.maxX() - size.width));
  y = std::max(within.minY(), std::min(y, within.maxY() - size.height));
  return Rect::make(x, y, size.width, size.height);
}

bool WindowButtonPicker::holds(Point point) const {
  return button.insetBy(-slack, -slack).contains(point) || panel.insetBy(-slack, -slack).contains(point);
}

std::optional<WindowButtonPicker::Pick> WindowButtonPicker::pick(Point at) const {
  if (!panel.contains(at)) return std::nullopt;
  const double fromTop = panel.maxY() - at.y;
  // Adding half a gap puts the boundary in the middle of it: rows at 10 to 40 and 46 to 76 from
  // the top split at 43. The clamp gives the top and bottom margins to the outer rows.
  const int row = static_cast<int>(
      std::clamp(std::floor((fromTop - padding + tileGap / 2) / (tileHeight + tileGap)), 0.0, 3.0));
  const double rowTop = padding + row * (tileHeight + tileGap);
  std::vector<Tile> inRow;
  for (const auto& tile : tiles) {
    // Exact comparison works because the constructor computes the same whole-number expression for
    // the row's top.
    if (tile.frame.minY() == rowTop) inRow.push_back(tile);
  }
  const auto found = tileAt(inRow, at.x - panel.minX(), panel.width());
  if (!found) return std::nullopt;
  return inRow[*found].pick;
}

}  // namespace vantrel
