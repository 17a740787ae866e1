#pragma once
// The kit's views: an immutable tree of plain descriptions that the layout
// (Layout.hpp) turns into frames and the renderer (Render.hpp) into pixels.
// A View is a cheap handle; modifiers return a new View and never change the
// one they are called on, so a view may be shared between trees.
//
// Coordinates are points with y growing downward from the top-leading corner.
// Sizes follow a proposal: a parent proposes a width and a height (each may
// be left open), the child answers with the size it takes, and the parent
// places it. Stacks share their room as the platform's stacks do: the least
// flexible children are served first, higher layout priority before lower.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "VantrelCore/Platform/Geometry.hpp"
#include "VantrelWidgets/Kit/Color.hpp"
#include "VantrelWidgets/Kit/Font.hpp"
#include "VantrelWidgets/Kit/Picture.hpp"

namespace vantrel::Kit {

struct Node;  // the description behind a View; private to the kit

enum class HorizontalAlignment { leading, center, trailing };
enum class VerticalAlignment { top, center, bottom, firstTextBaseline, lastTextBaseline };

struct Alignment {
  HorizontalAlignment horizontal = HorizontalAlignment::center;
  VerticalAlignment vertical = VerticalAlignment::center;
  bool operator==(const Alignment&) const = default;

  static constexpr Alignment topLeading() { return {HorizontalAlignment::leading, VerticalAlignment::top}; }
  static constexpr Alignment top() { return {HorizontalAlignment::center, VerticalAlignment::top}; }
  static constexpr Alignment topTrailing() { return {HorizontalAlignment::trailing, VerticalAlignment::top}; }
  static constexpr Alignment leading() { return {HorizontalAlignment::leading, VerticalAlignment::center}; }
  static constexpr Alignment center() { return {}; }
  static constexpr Alignment trailing() { return {HorizontalAlignment::trailing, VerticalAlignment::center}; }
  static constexpr Alignment bottomLeading() { return {HorizontalAlignment::leading, VerticalAlignment::bottom}; }
  static constexpr Alignment bottom() { return {HorizontalAlignment::center, VerticalAlignment::bottom}; }
  static constexpr Alignment bottomTrailing() { return {HorizontalAlignment::trailing, VerticalAlignment::bottom}; }
};

struct EdgeInsets {
  double top = 0;
  double leading = 0;
  double bottom = 0;
  double trailing = 0;
  bool operator==(const EdgeInsets&) const = default;

  static EdgeInsets all(double length) { return {length, length, length, length}; }
  static EdgeInsets horizontal(double length) { return {0, length, 0, length}; }
  static EdgeInsets vertical(double length) { return {length, 0, length, 0}; }
};

enum class ContentMode { fit, fill };
enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

struct StrokeStyle {
  double lineWidth = 1;
  LineCap cap = LineCap::butt;
  LineJoin join = LineJoin::miter;
  double miterLimit = 10;
  bool operator==(const StrokeStyle&) const = default;
};

// A shape fills the rectangle it is given; `path` draws it there.
struct Shape {
  struct Rectangle {};
  struct RoundedRectangle {
    double radius = 0;
    CornerStyle style = CornerStyle::circular;
  };
  // Fully rounded ends: the radius is half the shorter side.
  struct Capsule {
    CornerStyle style = CornerStyle::circular;
  };
  // The largest circle centred in the rectangle.
  struct Circle {};
  struct Ellipse {};
  // Any path, built for the rectangle (for example a check mark).
  struct Custom {
    std::function<Path(const Rect&)> path;
  };
  std::variant<Rectangle, RoundedRectangle, Capsule, Circle, Ellipse, Custom> kind = Rectangle{};

  static Shape rectangle() { return {Rectangle{}}; }
  static Shape roundedRectangle(double radius, CornerStyle style = CornerStyle::continuous) {
    return {RoundedRectangle{radius, style}};
  }
  static Shape capsule(CornerStyle style = CornerStyle::continuous) { return {Capsule{style}}; }
  static Shape circle() { return {Circle{}}; }
  static Shape ellipse() { return {Ellipse{}}; }
  static Shape custom(std::function<Path(const Rect&)> path) { return {Custom{std::move(path)}}; }

  Path path(const Rect& rect) const;
};

enum class TruncationMode { head, middle, tail };

struct TextStyle {
  Font font{};
  std::optional<Paint> color{};    // none: the inherited foreground
  double tracking = 0;             // points added after every character
  std::optional<int> lineLimit{};  // none: as many lines as the room allows
  double minimumScaleFactor = 1;   // below 1: shrink down to this before truncating
  bool uppercase = false;          // shown in capital letters
  TruncationMode truncation = TruncationMode::tail;
  // A byte offset into the text as shown: from there on the text takes the
  // monospaced design (a time after a title), in one line that breaks and
  // cuts as a whole; none: the font's design throughout.
  std::optional<std::size_t> monospacedFrom{};
};

struct SymbolStyle {
  Font font{};
  std::optional<Paint> color{};  // none: the inherited foreground
};

struct ImageStyle {
  bool resizable = true;           // false: the picture's own size in points
  ContentMode mode = ContentMode::fit;  // how it is drawn in its frame; fill is clipped to it
};

struct StackStyle {
  double spacing = 8;
  // Across the stack: a vertical stack reads `horizontal`, a horizontal one `vertical`.
  HorizontalAlignment horizontal = HorizontalAlignment::center;
  VerticalAlignment vertical = VerticalAlignment::center;
};

struct GridStyle {
  double horizontalSpacing = 8;
  double verticalSpacing = 8;
  Alignment alignment = Alignment::center();  // of each cell's content in its cell
};

// A flexible frame: open bounds take the child's size; a maximum of infinity
// fills what the parent proposes. The child is proposed the parent's
// proposal clamped to the bounds (an open proposal takes the ideal length).
struct FlexibleFrame {
  std::optional<double> minWidth{}, idealWidth{}, maxWidth{};
  std::optional<double> minHeight{}, idealHeight{}, maxHeight{};
  Alignment alignment = Alignment::center();
};

// One drawing of a canvas, in the canvas's own coordinates.
struct CanvasOp {
  Path path{};
  Paint paint{};
  std::optional<StrokeStyle> stroke{};  // none: filled with the non-zero rule
};
using CanvasDraw = std::function<std::vector<CanvasOp>(Size)>;

class View {
 public:
  // An empty view: no size, and stacks leave it out (with its spacing).
  View();
  explicit View(std::shared_ptr<const Node> node);

  bool isEmpty() const;
  const std::shared_ptr<const Node>& node() const { return node_; }

  // Layout.
  View padding(double all) const;
  View padding(EdgeInsets insets) const;
  // A fixed frame: a given length replaces the child's; the child is proposed
  // the given lengths (open ones pass the parent's proposal) and aligned inside.
  View frame(std::optional<double> width, std::optional<double> height, Alignment alignment = Alignment::center()) const;
  View frame(const FlexibleFrame& frame) const;
  // frame(maxWidth: ∞, maxHeight: ∞) with the alignment: fills what is proposed.
  View filling(Alignment alignment = Alignment::center()) const;
  // Proposes the child a size of this width-to-height ratio that fits in (or
  // fills) the proposal; no ratio takes the child's ideal one.
  View aspectRatio(std::optional<double> ratio, ContentMode mode) const;
  // Fixed axes propose nothing, so the child takes its ideal length there
  // (a text keeps every line it needs).
  View fixedSize(bool horizontal, bool vertical) const;
  // Within a stack, higher priorities are served first.
  View layoutPriority(double priority) const;

  // Layers and drawing.
  View background(const View& layer, Alignment alignment = Alignment::center()) const;
  View overlay(const View& layer, Alignment alignment = Alignment::center()) const;
  // The paint that texts, symbols and shapes without their own take.
  View foreground(const Paint& paint) const;
  View clipShape(const Shape& shape) const;
  View shadow(Color color, double radius, double x, double y) const;
  View opacity(double opacity) const;

  // Marks and behaviour (no effect on layout).
  View widgetAccentable(bool accentable = true) const;
  View accessibilityLabel(std::string label) const;
  View accessibilityHidden(bool hidden = true) const;
  // The whole view opens `url` when clicked.
  View link(std::string url) const;
  // A name by which tests and tools find the view in a laid-out tree.
  View tag(std::string name) const;

 private:
  std::shared_ptr<const Node> node_;
};

// Builders.
View text(std::string content, TextStyle style = {});
// A symbol by the platform's symbol name ("terminal.fill"); an unknown name,
// or a missing icon font, draws a plain placeholder mark.
View symbol(std::string name, SymbolStyle style = {});
View image(Picture picture, ImageStyle style = {});
View fill(const Shape& shape, const Paint& paint);
// A shape filled with the inherited foreground.
View fill(const Shape& shape);
// Stroked along the shape's outline (half the line outside).
View stroke(const Shape& shape, const Paint& paint, StrokeStyle style);
// Stroked wholly inside the shape's rectangle.
View strokeBorder(const Shape& shape, const Paint& paint, StrokeStyle style);
// A colour or gradient filling whatever it is proposed.
View color(const Paint& paint);
View spacer(double minLength = 8);
View hstack(StackStyle style, std::vector<View> children);
View vstack(StackStyle style, std::vector<View> children);
View zstack(Alignment alignment, std::vector<View> children);
// Rows of cells; columns and rows share the proposed room equally.
View grid(GridStyle style, std::vector<std::vector<View>> rows);
View canvas(CanvasDraw draw);
// A stand-in for the platform's glass: the backdrop under the view, blurred
// and lightly tinted. Fills what it is proposed.
View glass();
// A button: the label is drawn, the intent is carried for the runtime to run
// (any_cast to the intent's type), the label read to assistive technology.
View button(std::any intent, View label, std::string accessibilityLabel);

}  // namespace vantrel::Kit
