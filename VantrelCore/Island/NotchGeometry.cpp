/*
 * Computes the sizes and limits for drawing an island around a notch from measurements the caller
 * passes in. A screen without a usable notch gets a virtual cutout in the same metrics, so later
 * sums need not tell the two apart. Budgets are found by subtraction and held at 0, and the pill
 * and panel width are then fitted to such limits. Only the stack layout is built up in steps:
 * pieces are made, merged into one, and then asked how much room is left for yielding content.
 */
#include "VantrelCore/Island/NotchGeometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "VantrelCore/Platform/Numbers.hpp"

namespace vantrel {

namespace {

// Held to 0 from below; a NaN gives 0 too.
double atLeastZero(double value) { return value > 0 ? value : 0; }

}  // namespace

NotchMetrics::NotchMetrics(const Rect& screenFrame, const std::optional<Rect>& auxiliaryTopLeft,
                           const std::optional<Rect>& auxiliaryTopRight, double safeAreaTop)
    : screenFrame(screenFrame), safeAreaTop(safeAreaTop) {
  if (auxiliaryTopLeft && auxiliaryTopRight) {
    // fmax ignores a NaN on one side and takes the other height.
    notchHeight = atLeastZero(std::fmax(auxiliaryTopLeft->height(), auxiliaryTopRight->height()));
    // A screen 1512 wide with areas of 663 and 664 has a notch of 185.
    notchWidth = atLeastZero(screenFrame.width() - auxiliaryTopLeft->width() - auxiliaryTopRight->width());
  }
}

NotchMetrics NotchMetrics::island(const NotchMetrics& physical, double menuBarHeight) {
  if (physical.hasNotch()) return physical;
  NotchMetrics standIn = physical;
  const Size cutout = VirtualCutout::size(menuBarHeight);
  standIn.notchWidth = cutout.width;
  standIn.notchHeight = cutout.height;
  standIn.isStandIn = true;
  return standIn;
}

double NotchMetrics::contentBudget(double hostBottomInset, double margin) const {
  return atLeastZero(hostPanelHeight() - notchHeight - hostBottomInset - margin);
}

double NotchMetrics::fullBleedContentBudget(double hostBottomInset, double margin) const {
  return atLeastZero(hostPanelHeight() - hostBottomInset - margin);
}

std::string NotchMetrics::debugSummary() const {
  const auto one = [](double value) { return Numbers::fixed(value, 1); };
  return "screen=" + one(screenFrame.width()) + "\u00D7" + one(screenFrame.height()) + " notch=" + one(notchWidth) +
         "\u00D7" + one(notchHeight) + " safeAreaTop=" + one(safeAreaTop) + " foreignInset=" + one(foreignTopInset()) +
         " total=" + one(totalClearance()) + " hostPanelHeight=" + one(hostPanelHeight());
}

namespace VirtualCutout {

Size size(double menuBarHeight) { return {width, menuBarHeight > 0 ? menuBarHeight : fallbackHeight}; }

bool canRest(double menuBarHeight) { return menuBarHeight > 0; }

}  // namespace VirtualCutout

namespace TopEdgeReveal {

// The two distances keep the island from flickering at the boundary. On a screen whose top is at
// 982, a pointer at 981 reveals it, and it then stays down to 938.
bool isRevealed(bool was, Point pointer, const Rect& screen) {
  const bool inside = pointer.x >= screen.minX() && pointer.x <= screen.maxX() && pointer.y >= screen.minY() &&
                      pointer.y <= screen.maxY();
  return inside && screen.maxY() - pointer.y <= (was ? keep : reach);
}

bool hoverKeeps(bool hovering, Point pointer, const Rect& screen) {
  // Unlike isRevealed, this does not ask whether the pointer is inside the screen, so a position
  // above the top edge also keeps a hovered island.
  return hovering && screen.maxY() - pointer.y <= keep;
}

}  // namespace TopEdgeReveal

namespace IslandChrome {

namespace {
constexpr double chrome = 60;    // the island's width beyond its panel
constexpr double bodyTrim = 31;  // the body's width inside the island
}  // namespace

double islandWidth(double panelWidth) { return panelWidth + chrome; }
double bodyWidth(double panelWidth) { return panelWidth + chrome - bodyTrim; }
// The inverse of islandWidth, not held at 0: an island of 50 gives -10, so callers that need a
// width must hold it themselves.
double panelWidth(double islandWidth) { return islandWidth - chrome; }

}  // namespace IslandChrome

namespace MenuBarRoom {

std::optional<double> trailing(double cutoutMinX, double cutoutMaxX, const std::vector<double>& statusItemMinXs) {
  const double centre = (cutoutMinX + cutoutMaxX) / 2;
  std::optional<double> nearest;
  for (const double minX : statusItemMinXs) {
    // Measured from the centre so that an item overlapping the cutout's right half still counts.
    // For a cutout from 660 to 845, items at 300 and 900 leave 55, and one more at 800 leaves 0.
    // The list may be in any order.
    if (minX >= centre && (!nearest || minX < *nearest)) nearest = minX;
  }
  if (!nearest) return std::nullopt;
  return atLeastZero(*nearest - cutoutMaxX);
}

double contentBudget(double room) { return atLeastZero(room - trailingChrome); }

}  // namespace MenuBarRoom

namespace CallPillFit {

double width(const Parts& of, const Widths& widths) {
  double total = 0;
  int count = 0;
  const auto add = [&](double part) {
    total += part;
    ++count;
  };
  // A mark without a width adds neither width nor a gap.
  if (of.mark && widths.mark) add(*widths.mark);
  if (of.logo) add(widths.logo);
  if (of.timer) add(*of.timer == Timer::full ? widths.timer : widths.shortTimer.value_or(widths.timer));
  // Gaps lie only between parts: mark 10, logo 12 and timer 30 make 52 plus two gaps of 3, so 58.
  if (count > 1) total += spacing * (count - 1);
  return total;
}

Parts parts(const Widths& widths, std::optional<double> budget) {
  const bool mark = widths.mark.has_value();
  const Parts whole{mark, true, Timer::full};
  if (!budget) return whole;
  // The order is the order of preference, as the first candidate that fits is returned. With mark
  // 10, logo 12, timer 30 and short timer 20, a budget of 45 gives mark and timer (43), 35 gives
  // mark and short timer (33), and 5 gives nothing.
  std::vector<Parts> candidates = {whole, Parts{mark, false, Timer::full}};
  if (widths.shortTimer) candidates.push_back(Parts{mark, false, Timer::short_});
  candidates.push_back(mark ? Parts{true, false, std::nullopt} : Parts{false, true, std::nullopt});
  for (const Parts& candidate : candidates) {
    if (width(candidate, widths) <= *budget) return candidate;
  }
  return Parts::none();
}

}  // namespace CallPillFit

GutterBudget::GutterBudget(double panelWidth, double notchWidth, double tightening)
    : panelWidth(panelWidth), notchWidth(notchWidth), tightening(atLeastZero(tightening)) {}

double GutterBudget::reservedCentre() const { return atLeastZero(notchWidth - tightening); }
double GutterBudget::layoutGutter() const { return atLeastZero((panelWidth - reservedCentre()) / 2); }
double GutterBudget::clearGutter() const { return atLeastZero((panelWidth - notchWidth) / 2); }
// Tested against the clear gutter, not the layout gutter, which the tightening can widen to reach
// under the notch. With panel 400, notch 185 and tightening 15 they are 107.5 and 115.
bool GutterBudget::fits(double width) const { return width <= clearGutter(); }

double GutterBudget::widthNeeded(double width) const {
  if (fits(width)) return panelWidth;
  // The overflow is added twice because the notch stays centred: a width of 120 overflows 107.5 by
  // 12.5, and a panel of 425 has gutters of exactly 120.
  return panelWidth + 2 * (width - clearGutter());
}

namespace PanelStackContents {

PanelStackContent resolve(bool dictating, bool demandsAttention, bool onboarding, bool askingYou,
                          bool questionsLeaving) {
  // Onboarding is tested before dictating and so wins when both hold. In the same way, asking
  // comes before questions that are leaving.
  if (onboarding) return demandsAttention ? PanelStackContent::attentionOnly : PanelStackContent::none;
  if (dictating) return PanelStackContent::none;
  if (askingYou) return demandsAttention ? PanelStackContent::attentionOnly : PanelStackContent::tab;
  return questionsLeaving ? PanelStackContent::attentionOnly : PanelStackContent::tab;
}

}  // namespace PanelStackContents

PanelStackLayout PanelStackLayout::stackOf(double height, std::string tab) {
  PanelStackLayout layout;
  layout.tab = std::move(tab);
  layout.stack = height;
  return layout;
}

PanelStackLayout PanelStackLayout::column(Region region, double height) {
  PanelStackLayout layout;
  if (region == Region::leading) layout.leadingColumn = height;
  if (region == Region::trailing) layout.trailingColumn = height;
  return layout;
}

PanelStackLayout PanelStackLayout::yielding(double height) {
  PanelStackLayout layout;
  layout.yieldingFullWidth = height;
  return layout;
}

void PanelStackLayout::merge(const PanelStackLayout& other) {
  // The first tab merged in stays, so the order of merging decides which tab the layout answers
  // for.
  if (!tab) tab = other.tab;
  stack = std::max(stack, other.stack);
  leadingColumn = std::max(leadingColumn, other.leadingColumn);
  trailingColumn = std::max(trailingColumn, other.trailingColumn);
  yieldingFullWidth += other.yieldingFullWidth;
  yieldingLeading += other.yieldingLeading;
  yieldingTrailing += other.yieldingTrailing;
}

void PanelStackLayout::claimYielding(Region region) {
  if (region == Region::fullWidth) return;
  (region == Region::leading ? yieldingLeading : yieldingTrailing) += yieldingFullWidth;
  // Cleared because the height has moved to the column; left in place it would be counted in both
  // regions after a merge.
  yieldingFullWidth = 0;
}

double PanelStackLayout::yieldingRoom(Region in, double budget, std::string_view forTab) const {
  if (!tab || *tab != forTab || stack <= 0) return std::numeric_limits<double>::infinity();
  double room = 0;
  if (in == Region::fullWidth) {
    // The stack's height includes its yielding part, so only the rest is taken off: with budget
    // 600, stack 500 and yielding 200, the room is 300.
    room = budget - atLeastZero(stack - yieldingFullWidth);
  } else {
    const bool leading = in == Region::leading;
    const double own = leading ? leadingColumn : trailingColumn;
    const double other = leading ? trailingColumn : leadingColumn;
    const double yield = leading ? yieldingLeading : yieldingTrailing;
    const double top = stack - std::max(own, other);
    // What lies above the columns is the stack less the taller one; if the columns measure taller
    // than the stack, nothing is taken off.
    const double left = top >= 0 ? budget - top : budget;
    // A taller neighbour already sets the height, so the column may fill up to it even beyond the
    // budget. With budget 600, stack 500, columns 300 and 200 and 100 yielding in the first, the
    // first gets 400 - 200 = 200.
    room = std::max(other, left) - atLeastZero(own - yield);
  }
  return std::round(atLeastZero(room) * 64) / 64;
}

double PanelWidthLimit::hostWindowWidth() const { return atLeastZero(screenWidth * hostWindowFraction); }

// The panel of an island as wide as the host window less its edge margin.
double PanelWidthLimit::drawableWidth() const {
  // A screen of 1512 gives a host window of 756, less 8 and 60 is 688.
  return atLeastZero(IslandChrome::panelWidth(hostWindowWidth() - edgeMargin));
}

double PanelWidthLimit::maximum() const {
  // The lower bound is applied last and wins: for a request of 400 to 900, a screen of 800 could
  // draw 332 but the maximum is 400.
  return std::max(requested.lower, std::min(drawableWidth(), requested.upper));
}

// The maximum is never below the lower bound, so the result respects both. A NaN width gives the
// lower bound.
double PanelWidthLimit::clamped(double width) const { return std::min(maximum(), std::max(requested.lower, width)); }

}  // namespace vantrel
