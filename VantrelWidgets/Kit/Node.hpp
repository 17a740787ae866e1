#pragma once
// The description behind a View. Private to the kit: widgets build views
// through View.hpp and read laid-out trees through Layout.hpp.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "VantrelWidgets/Kit/View.hpp"

namespace vantrel::Kit {

struct EmptyNode {};
struct TextNode {
  std::string content;  // as given; upper-cased when drawn if the style says so
  TextStyle style;
};
struct SymbolNode {
  std::string name;
  SymbolStyle style;
};
struct ImageNode {
  Picture picture;
  ImageStyle style;
};
struct ShapeNode {
  Shape shape;
  std::optional<Paint> paint;  // none: the inherited foreground
  std::optional<StrokeStyle> stroke;
  bool strokeInside = false;
};
struct CanvasNode {
  CanvasDraw draw;
};
struct GlassNode {};
struct SpacerNode {
  double minLength = 0;
};
struct StackNode {
  bool vertical = false;
  StackStyle style;
  std::vector<View> children;  // empty views already left out
};
struct ZStackNode {
  Alignment alignment;
  std::vector<View> children;
};
struct GridNode {
  GridStyle style;
  std::vector<std::vector<View>> rows;
};
struct PaddingNode {
  EdgeInsets insets;
  View child;
};
struct FixedFrameNode {
  std::optional<double> width, height;
  Alignment alignment;
  View child;
};
struct FlexFrameNode {
  FlexibleFrame frame;
  View child;
};
struct AspectRatioNode {
  std::optional<double> ratio;
  ContentMode mode = ContentMode::fit;
  View child;
};
struct FixedSizeNode {
  bool horizontal = false, vertical = false;
  View child;
};
struct LayerNode {
  View child;
  View layer;
  Alignment alignment;
  bool above = false;  // overlay rather than background
};
struct ForegroundNode {
  Paint paint;
  View child;
};
struct ClipNode {
  Shape shape;
  View child;
};
struct ShadowNode {
  Color color;
  double radius = 0, x = 0, y = 0;
  View child;
};
struct OpacityNode {
  double opacity = 1;
  View child;
};
struct LinkNode {
  std::string url;
  View child;
};
struct ButtonNode {
  std::any intent;
  View label;
};

using NodeContent = std::variant<EmptyNode, TextNode, SymbolNode, ImageNode, ShapeNode, CanvasNode, GlassNode, SpacerNode,
                                 StackNode, ZStackNode, GridNode, PaddingNode, FixedFrameNode, FlexFrameNode,
                                 AspectRatioNode, FixedSizeNode, LayerNode, ForegroundNode, ClipNode, ShadowNode,
                                 OpacityNode, LinkNode, ButtonNode>;

struct Node {
  NodeContent content;
  // Marks that ride on any view without wrapping it.
  double layoutPriority = 0;
  std::string tag;
  bool accentable = false;
  std::optional<std::string> accessibilityLabel;
  bool accessibilityHidden = false;
};

}  // namespace vantrel::Kit
