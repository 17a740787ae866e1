/*
 * Builds the immutable view tree: builder functions make leaf and container nodes, and modifiers
 * derive new views from existing ones. A modifier either wraps the view in a new node, as padding
 * does, or copies its node with one mark changed, as tag does. Wrapping makes call order matter:
 * v.padding(8).background(c) puts the layer around the padded view, while the reverse pads the
 * layered one. Nothing is measured or drawn here apart from shape outlines, which Shape::path
 * computes for a given rectangle.
 */
#include "VantrelWidgets/Kit/View.hpp"

#include <algorithm>
#include <limits>

#include "VantrelWidgets/Kit/Node.hpp"

namespace vantrel::Kit {

namespace {

std::shared_ptr<const Node> nodeOf(NodeContent content) {
  auto node = std::make_shared<Node>();
  node->content = std::move(content);
  return node;
}

View make(NodeContent content) { return View(nodeOf(std::move(content))); }

// A copy of the node with one of its marks changed.
template <class Change>
View marked(const View& view, Change change) {
  // The copy keeps the content, so a mark does not wrap: a tagged empty view is still empty and
  // stacks still drop it. Later wrappers leave the mark on this inner node.
  Node copy = *view.node();
  change(copy);
  return View(std::make_shared<const Node>(std::move(copy)));
}

// Tests only the child's own node. An empty view inside padding or a frame is no longer an
// EmptyNode, so it stays and takes its spacing.
std::vector<View> withoutEmpty(std::vector<View> children) {
  children.erase(std::remove_if(children.begin(), children.end(), [](const View& v) { return v.isEmpty(); }),
                 children.end());
  return children;
}

}  // namespace

Path Shape::path(const Rect& rect) const {
  const Rect r = rect.standardized();
  Path out;
  std::visit(
      [&](const auto& k) {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, Rectangle>) {
          out.addRect(r);
        } else if constexpr (std::is_same_v<K, RoundedRectangle>) {
          out.addRoundedRect(r, k.radius, k.style);
        } else if constexpr (std::is_same_v<K, Capsule>) {
          // Half the shorter side: a 100 by 40 rectangle gets a radius of 20.
          out.addRoundedRect(r, std::min(r.width(), r.height()) / 2, k.style);
        } else if constexpr (std::is_same_v<K, Circle>) {
          const double d = std::min(r.width(), r.height());
          // Centred on the middle: in a 100 by 40 rectangle at the origin, d is 40 and the circle
          // starts at x 30, y 0.
          out.addEllipse(Rect::make(r.midX() - d / 2, r.midY() - d / 2, d, d));
        } else if constexpr (std::is_same_v<K, Ellipse>) {
          out.addEllipse(r);
        } else {
          // Calling an unset std::function would throw, so a custom shape without one gives an
          // empty path.
          if (k.path) out = k.path(r);
        }
      },
      kind);
  return out;
}

View::View() : node_(nodeOf(EmptyNode{})) {}

// A null pointer is replaced by an empty node, since isEmpty and marked dereference the node
// unchecked.
View::View(std::shared_ptr<const Node> node) : node_(node ? std::move(node) : View().node_) {}

bool View::isEmpty() const { return std::holds_alternative<EmptyNode>(node_->content); }

View View::padding(double all) const { return padding(EdgeInsets::all(all)); }

View View::padding(EdgeInsets insets) const { return make(PaddingNode{insets, *this}); }

View View::frame(std::optional<double> width, std::optional<double> height, Alignment alignment) const {
  return make(FixedFrameNode{width, height, alignment, *this});
}

View View::frame(const FlexibleFrame& frame) const { return make(FlexFrameNode{frame, *this}); }

View View::filling(Alignment alignment) const {
  constexpr double infinity = std::numeric_limits<double>::infinity();
  FlexibleFrame frame;
  frame.maxWidth = infinity;
  frame.maxHeight = infinity;
  frame.alignment = alignment;
  // The explicit this is needed because the local variable hides the method of the same name.
  return this->frame(frame);
}

View View::aspectRatio(std::optional<double> ratio, ContentMode mode) const {
  return make(AspectRatioNode{ratio, mode, *this});
}

View View::fixedSize(bool horizontal, bool vertical) const { return make(FixedSizeNode{horizontal, vertical, *this}); }

View View::layoutPriority(double priority) const {
  return marked(*this, [&](Node& n) { n.layoutPriority = priority; });
}

// The last field tells the two layer modifiers apart: false here puts the layer behind the view,
// true in overlay puts it in front.
View View::background(const View& layer, Alignment alignment) const {
  return make(LayerNode{*this, layer, alignment, false});
}

View View::overlay(const View& layer, Alignment alignment) const {
  return make(LayerNode{*this, layer, alignment, true});
}

View View::foreground(const Paint& paint) const { return make(ForegroundNode{paint, *this}); }

View View::clipShape(const Shape& shape) const { return make(ClipNode{shape, *this}); }

View View::shadow(Color color, double radius, double x, double y) const {
  return make(ShadowNode{color, radius, x, y, *this});
}

View View::opacity(double opacity) const { return make(OpacityNode{opacity, *this}); }

View View::widgetAccentable(bool accentable) const {
  return marked(*this, [&](Node& n) { n.accentable = accentable; });
}

View View::accessibilityLabel(std::string label) const {
  return marked(*this, [&](Node& n) { n.accessibilityLabel = std::move(label); });
}

View View::accessibilityHidden(bool hidden) const {
  return marked(*this, [&](Node& n) { n.accessibilityHidden = hidden; });
}

View View::link(std::string url) const { return make(LinkNode{std::move(url), *this}); }

View View::tag(std::string name) const {
  return marked(*this, [&](Node& n) { n.tag = std::move(name); });
}

View text(std::string content, TextStyle style) { return make(TextNode{std::move(content), std::move(style)}); }

View symbol(std::string name, SymbolStyle style) { return make(SymbolNode{std::move(name), std::move(style)}); }

View image(Picture picture, ImageStyle style) { return make(ImageNode{std::move(picture), style}); }

View fill(const Shape& shape, const Paint& paint) { return make(ShapeNode{shape, paint, std::nullopt, false}); }

View fill(const Shape& shape) { return make(ShapeNode{shape, std::nullopt, std::nullopt, false}); }

View stroke(const Shape& shape, const Paint& paint, StrokeStyle style) {
  return make(ShapeNode{shape, paint, style, false});
}

View strokeBorder(const Shape& shape, const Paint& paint, StrokeStyle style) {
  return make(ShapeNode{shape, paint, style, true});
}

View color(const Paint& paint) { return fill(Shape::rectangle(), paint); }

// A negative minimum becomes 0, so spacer(-5) equals spacer(0).
View spacer(double minLength) { return make(SpacerNode{std::max(0.0, minLength)}); }

View hstack(StackStyle style, std::vector<View> children) {
  return make(StackNode{false, style, withoutEmpty(std::move(children))});
}

View vstack(StackStyle style, std::vector<View> children) {
  return make(StackNode{true, style, withoutEmpty(std::move(children))});
}

View zstack(Alignment alignment, std::vector<View> children) {
  return make(ZStackNode{alignment, withoutEmpty(std::move(children))});
}

// Empty cells are kept, unlike in stacks, because removing one would shift the cells after it into
// another column.
View grid(GridStyle style, std::vector<std::vector<View>> rows) { return make(GridNode{style, std::move(rows)}); }

View canvas(CanvasDraw draw) { return make(CanvasNode{std::move(draw)}); }

View glass() { return make(GlassNode{}); }

View button(std::any intent, View label, std::string accessibilityLabel) {
  // The accessibility label is set on the button's node, not on the label view inside it.
  return make(ButtonNode{std::move(intent), std::move(label)}).accessibilityLabel(std::move(accessibilityLabel));
}

}  // namespace vantrel::Kit
