#pragma once
// The two layout pickers and the drag that opens the first: a strip of tiles
// that drops out under the notch while a window is dragged by its title bar,
// and a panel of tiles under a window's button. Geometry in points in global
// screen coordinates with y growing upward, except where a member says
// otherwise; containment is half-open (minimum edges in, maximum edges out).
#include <optional>
#include <variant>
#include <vector>

#include "VantrelCore/Platform/Geometry.hpp"
#include "VantrelCore/Readouts/WindowLayout.hpp"

namespace vantrel {

// The strip under the notch: one tile per layout in picker order, grouped by
// family.
struct WindowLayoutPicker {
  static constexpr Size tileSize{46, 30};
  static constexpr double tileGap = 6;    // between tiles of one family
  static constexpr double groupGap = 14;  // between families
  static constexpr double padding = 10;
  static constexpr double drop = 6;    // between the notch and the strip
  static constexpr double slack = 28;  // how far the pointer may stray before the strip closes

  struct Tile {
    WindowLayout layout{};
    Rect frame{};  // from the strip's bottom-left corner
    bool operator==(const Tile&) const = default;
  };

  Rect panel{};          // the strip on the screen: centred under the notch, 6 points below it
  Rect screen{};         // the screen's full frame
  double notchHeight{};  // the notch at the top of that screen
  std::vector<Tile> tiles{};

  WindowLayoutPicker(const Rect& screen, double notchHeight);

  // The pointer is within 4 points of the strip's top edge, or higher, inside
  // its horizontal extent.
  bool reaches(Point point) const;
  // `reaches`, or inside the strip grown by `slack` to the sides and below
  // and stretched up to the screen's top.
  bool holds(Point point) const;
  // The tile under the pointer; the strip is split at the middle of each gap
  // and has no upper limit (a pointer in the notch or menu bar still picks).
  std::optional<WindowLayout> layout(Point at) const;

  bool operator==(const WindowLayoutPicker& other) const {
    return panel == other.panel && screen == other.screen && notchHeight == other.notchHeight;
  }
};

// Recognises that a window is being dragged by its title bar: the pointer
// went down within the band at the window's top edge and the window then
// follows the pointer.
class WindowDrag {
 public:
  static constexpr double threshold = 3;   // points the window must travel
  static constexpr double titleBand = 60;  // depth of the band at the window's top edge

  bool isMovingWindow() const { return isMovingWindow_; }
  bool isPressed() const { return isPressed_; }
  const std::optional<Point>& baselinePointer() const { return baselinePointer_; }
  const std::optional<Rect>& baselineWindow() const { return baselineWindow_; }

  // The pointer button went down: a new drag may start.
  void pressed();
  // The pointer button went up: everything forgotten.
  void released();
  // Each pointer move while the button is down, with the frame of the window
  // under the pointer. True exactly once per drag, when it is recognised.
  bool sample(Point pointer, const std::optional<Rect>& window);

  bool operator==(const WindowDrag&) const = default;

 private:
  bool isMovingWindow_ = false;
  bool isPressed_ = false;
  std::optional<Point> baselinePointer_{};
  std::optional<Rect> baselineWindow_{};
};

// The panel of tiles under a window's button.
struct WindowButtonPicker {
  static constexpr double tileHeight = 30;
  static constexpr double tileGap = 6;
  static constexpr double padding = 10;
  static constexpr double width = 222;
  static constexpr double gap = 6;     // between the button and the panel
  static constexpr double slack = 16;  // how far the pointer may stray
  static constexpr Size size{222, 158};

  // What a tile stands for: a layout, or the window centred at its own size.
  struct Layout {
    WindowLayout layout;
    bool operator==(const Layout&) const = default;
  };
  struct Centre {
    bool operator==(const Centre&) const = default;
  };
  using Pick = std::variant<Layout, Centre>;
  // The part of the screen a pick stands for in the unit square, y up; the
  // centre is 0.25, 0.25, 0.5, 0.5.
  static Rect unitFrame(const Pick& pick);
  // The four rows of picks: halves; quarters; thirds; two thirds, centre and
  // full screen.
  static const std::vector<std::vector<Pick>>& rows();

  struct Tile {
    Pick pick{};
    Rect frame{};  // from the panel's top-left corner, y growing downward
    bool operator==(const Tile&) const = default;
  };

  Rect panel{}; // placed by `place`
  Rect button{};  // the window button it belongs to
  std::vector<Tile> tiles{};  // in row order

  WindowButtonPicker(const Rect& button, const Rect& visible, const std::vector<Rect>& avoiding);

  // Where a panel of `size` goes: below the button (above it when there is no
  // room below), stepped right past the rectangles it would cover, to the left
  // of the button and of what it stepped over when that runs off the visible
  // area, and kept inside it.
  static Rect place(Size size, const Rect& under, const Rect& within, const std::vector<Rect>& avoiding);
  // The pointer is within `slack` of the button or of the panel.
  bool holds(Point point) const;
  // The tile under the pointer; rows split in the middle of their gaps, the
  // margins belong to the outer rows and tiles.
  std::optional<Pick> pick(Point at) const;

  bool operator==(const WindowButtonPicker& other) const {
    return panel == other.panel && button == other.button;
  }
};

}  // namespace vantrel
