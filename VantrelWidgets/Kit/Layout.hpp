#pragma once
// Layout: every node of a view tree gets its frame. The result is a tree of
// placed nodes that mirrors the views (one placed node per view, children in
// drawing order), which the renderer draws and tests inspect.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Geometry.hpp"
#include "VantrelWidgets/Kit/Font.hpp"
#include "VantrelWidgets/Kit/TextEngine.hpp"
#include "VantrelWidgets/Kit/View.hpp"

namespace vantrel::Kit {

// A parent's offer; an open length asks for the child's ideal length.
struct ProposedSize {
  std::optional<double> width;
  std::optional<double> height;
  bool operator==(const ProposedSize&) const = default;
};

enum class NodeKind {
  empty, text, symbol, image, shape, canvas, glass, spacer, hstack, vstack, zstack, grid, padding, frame,
  aspectRatio, fixedSize, background, overlay, foreground, clip, shadow, opacity, link, button
};

class Placed {
 public:
  std::shared_ptr<const Node> node;
  Rect frame;                    // in the root's coordinates, points
  std::vector<Placed> children;  // in drawing order; a layer node holds its child first,
                                 // then its layer (drawn before it for a background)
  std::optional<TextFit> text;   // for a text: how it settled in its frame

  NodeKind kind() const;
  const std::string& tag() const;
  double layoutPriority() const;
  bool isAccentable() const;
  std::optional<std::string> accessibilityLabel() const;
  bool isAccessibilityHidden() const;
  // The URL of a link, the intent of a button, the name of a symbol.
  std::optional<std::string> url() const;
  const std::any* intent() const;
  std::optional<std::string> symbolName() const;
  // The text as shown (upper-cased when asked) of a text node.
  std::optional<std::string> shownText() const;
  // The style of a text node, the style of a symbol node (null for others).
  const TextStyle* textStyle() const;
  const SymbolStyle* symbolStyle() const;

  // The first node with the tag, depth first (this one included), or null.
  const Placed* find(std::string_view tag) const;
  // Every node of a kind, depth first.
  std::vector<const Placed*> all(NodeKind kind) const;
  // Every node, depth first, this one first.
  std::vector<const Placed*> descendants() const;
  // The nearest node above `target` in this tree whose kind is `kind`, or null.
  const Placed* ancestor(const Placed& target, NodeKind kind) const;
};

// Lays out the view at the proposal. A root with no proposed size takes its
// ideal size; its frame starts at (0, 0).
Placed layout(const View& root, ProposedSize proposal = {}, const FontBook& fonts = {});

}  // namespace vantrel::Kit
