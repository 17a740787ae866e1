#pragma once
// The geometry the host app draws the island with: a screen's notch, or the
// virtual cutout on a screen without one; when the pointer at the top edge
// reveals the island; the island's chrome; the room in the menu bar right of
// the notch and the call pill cut down to fit it; the gutters beside the
// notch in the open panel; what the panel stack shows and how its regions
// yield room; the limit on the open panel's width. Points as 64-bit floats in
// screen coordinates whose y grows upward (a screen's top edge is its max y).
// Pure; a size that comes out negative or undefined where it is held to 0
// gives 0.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Geometry.hpp"

namespace vantrel {

struct NotchMetrics {
  Rect screenFrame{};
  double notchHeight = 0;  // 0 without a notch
  double notchWidth = 0;   // 0 without a notch
  double safeAreaTop = 0;  // the screen's top safe-area inset, as reported
  bool isStandIn = false;  // the notch values describe the virtual cutout

  NotchMetrics() = default;
  // A screen's own notch from the areas left and right of it: as high as the
  // higher area, as wide as the screen less both areas (0 if less); no notch
  // (0 × 0) unless both areas are present.
  NotchMetrics(const Rect& screenFrame, const std::optional<Rect>& auxiliaryTopLeft,
               const std::optional<Rect>& auxiliaryTopRight, double safeAreaTop);
  bool operator==(const NotchMetrics&) const = default;

  // A real notch with a height and a width.
  bool hasNotch() const { return !isStandIn && notchHeight > 0 && notchWidth > 0; }
  double hostPanelHeight() const { return screenFrame.height(); }
  double foreignTopInset() const { return notchHeight; }
  double totalClearance() const { return notchHeight; }

  // The metrics the island uses on a screen: its notch, else the virtual
  // cutout (185 wide, as high as the menu bar or 24 without one).
  static NotchMetrics island(const NotchMetrics& physical, double menuBarHeight);

  // Heights left for panel content below the notch, and from the very top;
  // never negative.
  double contentBudget(double hostBottomInset, double margin) const;
  double fullBleedContentBudget(double hostBottomInset, double margin) const;

  // "screen=1512.0×982.0 notch=185.0×33.0 safeAreaTop=33.0 foreignInset=33.0
  // total=33.0 hostPanelHeight=982.0", one decimal, a full stop in every locale.
  std::string debugSummary() const;
};

// The cutout drawn on a screen without a notch.
namespace VirtualCutout {

inline constexpr double width = 185;
inline constexpr double fallbackHeight = 24;

// 185 wide, as high as the menu bar when it has a height, else 24.
Size size(double menuBarHeight);
// The menu bar has a height: a hidden menu bar gives the cutout no place to rest.
bool canRest(double menuBarHeight);

}  // namespace VirtualCutout

namespace TopEdgeReveal {

inline constexpr double reach = 2;  // how close to the top edge reveals the island
inline constexpr double keep = 44;  // how far below it a revealed or hovered island stays

// The pointer lies in the screen (edges included) and within 2 points of its
// top edge, or within 44 when the island `was` revealed.
bool isRevealed(bool was, Point pointer, const Rect& screen);
// Hovering and within 44 points of the top edge.
bool hoverKeeps(bool hovering, Point pointer, const Rect& screen);

}  // namespace TopEdgeReveal

// The island is 60 points wider than the panel inside it.
namespace IslandChrome {

inline constexpr double sideInset = 15;
inline constexpr double topCornerRadius = 15;
inline constexpr double maskInset = 0.5;

double islandWidth(double panelWidth);  // + 60
double bodyWidth(double panelWidth);    // + 29
double panelWidth(double islandWidth);  // - 60

}  // namespace IslandChrome

namespace MenuBarRoom {

inline constexpr double kitTrailingInset = 8;
inline constexpr double slotPadding = 4;
inline constexpr double trailingChrome = 16;

// The room between the cutout's right edge and the nearest status item whose
// left edge is at or right of the cutout's centre (0 when that item starts
// inside the cutout); nothing when there is no such item.
std::optional<double> trailing(double cutoutMinX, double cutoutMaxX, const std::vector<double>& statusItemMinXs);
// The room less the trailing chrome, never negative.
double contentBudget(double room);

}  // namespace MenuBarRoom

// The call pill (a mark, a logo and a timer) fitted into the room beside the
// notch, its parts 3 points apart.
namespace CallPillFit {

inline constexpr double spacing = 3;

enum class Timer { full, short_ };

struct Parts {
  bool mark = false;
  bool logo = false;
  std::optional<Timer> timer{};  // nothing: no timer
  bool operator==(const Parts&) const = default;

  static Parts none() { return {}; }
};

struct Widths {
  std::optional<double> mark{};  // nothing: no mark to show
  double logo = 0;
  double timer = 0;                    // the full timer
  std::optional<double> shortTimer{};  // nothing: no short timer
  bool operator==(const Widths&) const = default;
};

// Without a budget the whole pill. Within one, the first that fits: mark,
// logo and timer; mark and timer; mark and short timer (when there is one);
// the mark alone (the logo alone without a mark); nothing.
Parts parts(const Widths& widths, std::optional<double> budget);
// The widths of the parts present (the mark only when it has a width; a
// short timer without its own width as wide as the full one), 3 between
// each two; 0 for none.
double width(const Parts& of, const Widths& widths);

}  // namespace CallPillFit

// The gutters on either side of the notch in the open panel.
struct GutterBudget {
  double panelWidth = 0;
  double notchWidth = 0;
  double tightening = 0;  // never negative

  GutterBudget(double panelWidth, double notchWidth, double tightening);
  bool operator==(const GutterBudget&) const = default;

  // The notch less the tightening, never negative.
  double reservedCentre() const;
  // Half the panel beside the reserved centre, never negative.
  double layoutGutter() const;
  // Half the panel beside the whole notch, never negative.
  double clearGutter() const;
  bool fits(double width) const;
  // The panel's width, grown on both sides by what `width` overflows the gutter.
  double widthNeeded(double width) const;
};

// What the panel stack shows.
enum class PanelStackContent { tab, attentionOnly, none };

namespace PanelStackContents {

inline constexpr std::array<PanelStackContent, 3> all = {PanelStackContent::tab, PanelStackContent::attentionOnly,
                                                         PanelStackContent::none};

// Onboarding shows only what demands attention, or nothing; dictating shows
// nothing; asking the person shows what demands attention, or the tab;
// otherwise only what demands attention while questions are leaving, else the tab.
PanelStackContent resolve(bool dictating, bool demandsAttention, bool onboarding, bool askingYou,
                          bool questionsLeaving);

}  // namespace PanelStackContents

// How tall the pieces of the open panel's stack are, for one tab, and how
// much room content that can give up its place leaves.
struct PanelStackLayout {
  enum class Region { fullWidth, leading, trailing };

  std::optional<std::string> tab{};
  double stack = 0;
  double leadingColumn = 0;
  double trailingColumn = 0;
  double yieldingFullWidth = 0;  // content that can give up its room
  double yieldingLeading = 0;
  double yieldingTrailing = 0;

  bool operator==(const PanelStackLayout&) const = default;

  // A stack of `height` for `tab`. (The field `stack` takes the plain name.)
  static PanelStackLayout stackOf(double height, std::string tab);
  // A column of `height` in a region; the full width gives all heights 0.
  static PanelStackLayout column(Region region, double height);
  // Yielding content of `height` across the full width.
  static PanelStackLayout yielding(double height);

  // Keeps this tab (takes the other's when this has none), the larger stack
  // and column heights, and the sum of the yielding heights.
  void merge(const PanelStackLayout& other);
  // A column takes over the yielding height of the full width.
  void claimYielding(Region region);
  // The room for yielding content in a region within `budget`, rounded to
  // 1/64 point and never negative; unlimited (infinity) for a layout without
  // a tab, of another tab or without a stack.
  double yieldingRoom(Region in, double budget, std::string_view tab) const;
};

// The limit on the open panel's width on a screen.
struct PanelWidthLimit {
  struct Range {
    double lower = 0;
    double upper = 0;
    bool operator==(const Range&) const = default;
  };

  static constexpr double hostWindowFraction = 0.5;
  static constexpr double edgeMargin = 8;

  double screenWidth = 0;
  Range requested{};  // the panel's own minimum and maximum

  bool operator==(const PanelWidthLimit&) const = default;

  double hostWindowWidth() const;  // half the screen, never negative
  // The host window less the edge margin and the island's 60 points of
  // chrome, never negative.
  double drawableWidth() const;
  // The drawable width within the requested range, never below its minimum.
  double maximum() const;
  Range range() const { return {requested.lower, maximum()}; }
  bool isScreenLimited() const { return maximum() < requested.upper; }
  double clamped(double width) const;
};

}  // namespace vantrel
