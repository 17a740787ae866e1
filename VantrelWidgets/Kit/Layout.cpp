/*
 * Turns a tree of views into a tree of Placed nodes with absolute frames. A parent offers each
 * child a proposal, in which a length may be absent, finite or infinite, and the child answers
 * with a size of its own that the parent has to accept. measure() finds these answers and place()
 * walks the tree with the same proposals to fix positions, so the two have to treat each kind of
 * node alike. Both share caches held by an Engine that lives for one layout() call. The Placed
 * methods then read and search the finished tree without changing it.
 */
#include "VantrelWidgets/Kit/Layout.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>

#include "VantrelCore/Platform/Overloaded.hpp"
#include "VantrelWidgets/Kit/Node.hpp"

namespace vantrel::Kit {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// What a shape, canvas or glass takes when it is offered nothing.
constexpr double kDefaultShapeLength = 10;
// A symbol's box is this many times its font size, in both directions.
constexpr double kSymbolBox = 1.2;

// A proposal with NaN and negative lengths read as 0.
ProposedSize cleaned(ProposedSize p) {
  // An absent length stays absent, since it asks for the child's ideal length, which is not the
  // same as offering 0. Infinity passes through. NaN has to go because it never equals itself, so
  // a key holding one would never be found in the caches again.
  auto clean = [](std::optional<double> v) -> std::optional<double> {
    if (!v) return v;
    if (std::isnan(*v) || *v < 0) return 0.0;
    return v;
  };
  return {clean(p.width), clean(p.height)};
}

// What a cached answer depends on: the node and the proposal, but not the position. The pointer
// does not keep the node alive, so the view tree has to outlive the caches. The flags tell an
// absent length from an offered 0, as keyOf() stores 0 for both.
struct Key {
  const Node* node;
  double width, height;
  bool hasWidth, hasHeight;
  bool operator==(const Key&) const = default;
};

struct KeyHash {
  std::size_t operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.node);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<double>()(k.width));
    mix(std::hash<double>()(k.height));
    mix((k.hasWidth ? 1u : 0u) | (k.hasHeight ? 2u : 0u));
    return h;
  }
};

Key keyOf(const Node* node, const ProposedSize& p) {
  return {node, p.width.value_or(0), p.height.value_or(0), p.width.has_value(), p.height.has_value()};
}

// The offset is negative when the content is longer than its container: 30 centred in 10 gives
// -10, so it sticks out by 10 on both sides.
double alignedOffset(HorizontalAlignment alignment, double container, double content) {
  switch (alignment) {
    case HorizontalAlignment::leading: return 0;
    case HorizontalAlignment::center: return (container - content) / 2;
    case HorizontalAlignment::trailing: return container - content;
  }
  return 0;
}

double alignedOffset(VerticalAlignment alignment, double container, double content) {
  switch (alignment) {
    case VerticalAlignment::top:
    // Baselines count as the top and bottom edges here. Horizontal stacks that align by baselines
    // do not use this for their children; placeStack() shifts those itself.
    case VerticalAlignment::firstTextBaseline: return 0;
    case VerticalAlignment::center: return (container - content) / 2;
    case VerticalAlignment::bottom:
    case VerticalAlignment::lastTextBaseline: return container - content;
  }
  return 0;
}

Point aligned(Point origin, Size container, Size content, Alignment alignment) {
  return {origin.x + alignedOffset(alignment.horizontal, container.width, content.width),
          origin.y + alignedOffset(alignment.vertical, container.height, content.height)};
}

// Only a bare spacer counts. One wrapped in padding or a frame is an ordinary child to a stack and
// is measured like one.
bool isSpacer(const View& v) { return std::holds_alternative<SpacerNode>(v.node()->content); }

double along(const Size& s, bool vertical) { return vertical ? s.height : s.width; }
double across(const Size& s, bool vertical) { return vertical ? s.width : s.height; }
std::optional<double> along(const ProposedSize& p, bool vertical) { return vertical ? p.height : p.width; }
std::optional<double> across(const ProposedSize& p, bool vertical) { return vertical ? p.width : p.height; }
ProposedSize proposal(std::optional<double> alongLength, std::optional<double> acrossLength, bool vertical) {
  return vertical ? ProposedSize{acrossLength, alongLength} : ProposedSize{alongLength, acrossLength};
}
Size sized(double alongLength, double acrossLength, bool vertical) {
  return vertical ? Size{acrossLength, alongLength} : Size{alongLength, acrossLength};
}

// The text baseline of a placed tree (absolute y), first or last, if it has one.
std::optional<double> baselineIn(const Placed& p, bool last) {
  if (p.text) return p.frame.minY() + (last ? p.text->lastBaseline : p.text->firstBaseline);
  switch (p.kind()) {
    case NodeKind::vstack:
      // A column's last baseline is that of its lowest child with text, hence the walk from the
      // end. Its first baseline comes from the loop below, shared with the other containers.
      if (last) {
        for (auto it = p.children.rbegin(); it != p.children.rend(); ++it) {
          if (auto b = baselineIn(*it, last)) return b;
        }
        return std::nullopt;
      }
      [[fallthrough]];
    case NodeKind::hstack:
    case NodeKind::zstack:
    case NodeKind::grid:
      for (const Placed& child : p.children) {
        if (auto b = baselineIn(child, last)) return b;
      }
      return std::nullopt;
    case NodeKind::padding:
    case NodeKind::frame:
    case NodeKind::aspectRatio:
    case NodeKind::fixedSize:
    case NodeKind::background:
    case NodeKind::overlay:
    case NodeKind::foreground:
    case NodeKind::clip:
    case NodeKind::shadow:
    case NodeKind::opacity:
    case NodeKind::link:
    case NodeKind::button:
      // A wrapper has its child's baseline. For a background or overlay this relies on place()
      // adding the child before the layer.
      return p.children.empty() ? std::nullopt : baselineIn(p.children.front(), last);
    default:
      return std::nullopt;
  }
}

// Frames are absolute, so moving a node means moving its whole subtree. Text baselines are counted
// from the frame's top and follow by themselves.
void offsetTree(Placed& p, double dx, double dy) {
  p.frame = p.frame.offsetBy(dx, dy);
  for (Placed& child : p.children) offsetTree(child, dx, dy);
}

// Holds the font book and the caches of one run. The cached answers are right for that font book
// alone, and the book is kept by reference, so it has to outlive the engine.
class Engine {
 public:
  explicit Engine(const FontBook& fonts) : fonts_(fonts) {}

  Size measure(const View& view, ProposedSize p) {
    p = cleaned(p);
    const Key key = keyOf(view.node().get(), p);
    // A stack measures each child several times and place() asks again, so without the cache the
    // work would multiply at each level of nesting. The answer is stored after measureFresh()
    // returns, as that call adds entries for the children.
    if (auto found = sizes_.find(key); found != sizes_.end()) return found->second;
    const Size size = measureFresh(*view.node(), p);
    sizes_.emplace(key, size);
    return size;
  }

  // The frame takes the size measure() gave for this proposal, and the children are placed with
  // the proposals that led to it. If a branch here offered a child something other than its
  // counterpart in measureFresh() does, the child's frame would no longer fit its parent's.
  Placed place(const View& view, Point origin, ProposedSize p) {
    p = cleaned(p);
    const Node& node = *view.node();
    Placed out;
    out.node = view.node();
    out.frame = {origin, measure(view, p)};
    const Size size = out.frame.size;
    std::visit(
        Overloaded{
            [&](const TextNode& t) { out.text = textFit(node, t, p); },
            [&](const StackNode& s) { placeStack(s, origin, size, p, out); },
            [&](const ZStackNode& z) {
              for (const View& child : z.children) {
                out.children.push_back(place(child, aligned(origin, size, measure(child, p), z.alignment), p));
              }
            },
            [&](const GridNode& g) { placeGrid(g, origin, p, out); },
            [&](const PaddingNode& n) {
              out.children.push_back(
                  place(n.child, {origin.x + n.insets.leading, origin.y + n.insets.top}, inset(p, n.insets)));
            },
            [&](const FixedFrameNode& n) {
              const ProposedSize inner{n.width ? n.width : p.width, n.height ? n.height : p.height};
              out.children.push_back(place(n.child, aligned(origin, size, measure(n.child, inner), n.alignment), inner));
            },
            [&](const FlexFrameNode& n) {
              const ProposedSize inner = flexProposal(n.frame, p);
              out.children.push_back(
                  place(n.child, aligned(origin, size, measure(n.child, inner), n.frame.alignment), inner));
            },
            [&](const AspectRatioNode& n) {
              const ProposedSize inner = aspectProposal(n, p);
              out.children.push_back(place(n.child, aligned(origin, size, measure(n.child, inner), {}), inner));
            },
            [&](const FixedSizeNode& n) {
              out.children.push_back(place(n.child, origin, fixedProposal(n, p)));
            },
            [&](const LayerNode& n) {
              // The layer is offered exactly the child's size and is left out of measuring, so a
              // background or overlay never changes the room the child takes. The child goes into
              // the list first in both cases; kind() tells whether the layer lies above or below.
              Placed child = place(n.child, origin, p);
              const Size childSize = child.frame.size;
              const ProposedSize exact{childSize.width, childSize.height};
              Placed layer = place(n.layer, aligned(origin, childSize, measure(n.layer, exact), n.alignment), exact);
              out.children.push_back(std::move(child));
              out.children.push_back(std::move(layer));
            },
            [&](const ForegroundNode& n) { out.children.push_back(place(n.child, origin, p)); },
            [&](const ClipNode& n) { out.children.push_back(place(n.child, origin, p)); },
            [&](const ShadowNode& n) { out.children.push_back(place(n.child, origin, p)); },
            [&](const OpacityNode& n) { out.children.push_back(place(n.child, origin, p)); },
            [&](const LinkNode& n) { out.children.push_back(place(n.child, origin, p)); },
            [&](const ButtonNode& n) { out.children.push_back(place(n.label, origin, p)); },
            [&](const auto&) {},
        },
        node.content);
    return out;
  }

 private:
  struct Distribution {
    std::vector<double> lengths;               // along the stack
    std::vector<ProposedSize> proposals;       // what each child was offered
  };

  // Measuring and placing share one fit per proposal, so the shown text belongs to the size that
  // was reported. An infinite height sets no limit and is passed on as none, while an infinite
  // width is passed as it is.
  TextFit textFit(const Node& node, const TextNode& t, ProposedSize p) {
    const Key key = keyOf(&node, p);
    if (auto found = texts_.find(key); found != texts_.end()) return found->second;
    std::optional<double> height = p.height;
    if (height && !std::isfinite(*height)) height.reset();
    TextFit fit = TextEngine::current().fit(t, p.width, height, fonts_);
    texts_.emplace(key, fit);
    return fit;
  }

  static ProposedSize inset(ProposedSize p, const EdgeInsets& e) {
    auto less = [](std::optional<double> v, double by) -> std::optional<double> {
      if (!v) return v;
      // Stops at 0, so padding wider than the offer leaves the child nothing but is still counted
      // in full: 20 offered to insets of 16 and 16 gives the child 0 and a node at least 32 wide.
      return std::max(0.0, *v - by);
    };
    return {less(p.width, e.leading + e.trailing), less(p.height, e.top + e.bottom)};
  }

  // What the child of a flexible frame is offered. The ideal stands in for an absent proposal;
  // with neither, the child gets none even if there are limits. The maximum is applied last and
  // wins over a larger minimum. For example, 200 proposed with limits 50 and 120 gives 120.
  static std::optional<double> clampedProposal(std::optional<double> proposed, std::optional<double> ideal,
                                               std::optional<double> minimum, std::optional<double> maximum) {
    std::optional<double> v = proposed ? proposed : ideal;
    if (!v) return v;
    double x = *v;
    if (minimum) x = std::max(x, *minimum);
    if (maximum) x = std::min(x, *maximum);
    return x;
  }

  static ProposedSize flexProposal(const FlexibleFrame& f, ProposedSize p) {
    return {clampedProposal(p.width, f.idealWidth, f.minWidth, f.maxWidth),
            clampedProposal(p.height, f.idealHeight, f.minHeight, f.maxHeight)};
  }

  // The frame's own length, from the child's answer. A minimum lets the frame shrink to the offer
  // and a maximum lets it grow to it: offered 200 with an infinite maximum, a child of 60 gives
  // 200; offered 80 with only a minimum of 50, a child of 120 gives 80. With neither offer nor
  // ideal, the child's length is just clamped.
  static double flexLength(double child, std::optional<double> proposed, std::optional<double> ideal,
                           std::optional<double> minimum, std::optional<double> maximum) {
    const std::optional<double> offer = proposed ? proposed : ideal;
    double length = child;
    if (minimum) length = std::max(*minimum, offer ? std::min(length, *offer) : length);
    if (maximum) length = std::min(*maximum, offer ? std::max(length, *offer) : length);
    return length;
  }

  // A fixed direction drops the proposal, so the child answers with its ideal length there and may
  // exceed the room its parent had.
  static ProposedSize fixedProposal(const FixedSizeNode& n, ProposedSize p) {
    return {n.horizontal ? std::nullopt : p.width, n.vertical ? std::nullopt : p.height};
  }

  ProposedSize aspectProposal(const AspectRatioNode& n, ProposedSize p) {
    double ratio = 1;
    if (n.ratio) {
      ratio = *n.ratio;
    } else {
      const Size ideal = measure(n.child, {});
      if (ideal.height > 0 && ideal.width > 0) ratio = ideal.width / ideal.height;
    }
    // Keeps 0, negative numbers, NaN and infinity out of the divisions below; a square is used
    // instead.
    if (!(ratio > 0) || !std::isfinite(ratio)) ratio = 1;
    // Finds the size of the given ratio that fits in or fills a box. For 200 by 50 and a ratio of
    // 2 the full width needs a height of 100: fit finds that too tall and gives 100 by 50, fill
    // accepts it and gives 200 by 100.
    auto boxed = [&](double w, double h) -> ProposedSize {
      const bool widthLeads = n.mode == ContentMode::fit ? w / ratio <= h : w / ratio >= h;
      if (widthLeads) return {w, w / ratio};
      return {h * ratio, h};
    };
    if (p.width && p.height) return boxed(*p.width, *p.height);
    if (p.width) return {*p.width, *p.width / ratio};
    if (p.height) return {*p.height * ratio, *p.height};
    const Size ideal = measure(n.child, {});
    return boxed(ideal.width, ideal.height);
  }

  // Works out a size that is not in the cache yet. There is no catch-all branch, so a new kind of
  // node does not compile until it gets a size here, whereas place() would accept it silently and
  // place no children.
  Size measureFresh(const Node& node, ProposedSize p) {
    return std::visit(
        Overloaded{
            [&](const EmptyNode&) { return Size{}; },
            [&](const TextNode& t) { return textFit(node, t, p).size; },
            [&](const SymbolNode& s) {
              // The proposal plays no part, so a symbol is never squeezed: size 11 gives a box of
              // 13.2 by 13.2.
              const double box = std::max(0.0, s.style.font.size) * kSymbolBox;
              return Size{box, box};
            },
            [&](const ImageNode& i) {
              const Size natural = i.picture.size();
              if (!i.style.resizable) return natural;
              // Each length is taken on its own, so the image may be stretched unless an aspect
              // ratio node around it proposes matching lengths.
              return Size{p.width.value_or(natural.width), p.height.value_or(natural.height)};
            },
            [&](const ShapeNode&) { return greedy(p); },
            [&](const CanvasNode&) { return greedy(p); },
            [&](const GlassNode&) { return greedy(p); },
            [&](const SpacerNode& s) {
              // Outside a stack a spacer grows in both directions. Stacks work out their own
              // spacers in distribute() and do not come here for them.
              return Size{std::max(s.minLength, p.width.value_or(s.minLength)),
                          std::max(s.minLength, p.height.value_or(s.minLength))};
            },
            [&](const StackNode& s) { return measureStack(s, p); },
            [&](const ZStackNode& z) {
              Size out;
              for (const View& child : z.children) {
                const Size c = measure(child, p);
                out.width = std::max(out.width, c.width);
                out.height = std::max(out.height, c.height);
              }
              return out;
            },
            [&](const GridNode& g) { return gridTracks(g, p).total; },
            [&](const PaddingNode& n) {
              const Size c = measure(n.child, inset(p, n.insets));
              return Size{c.width + n.insets.leading + n.insets.trailing, c.height + n.insets.top + n.insets.bottom};
            },
            [&](const FixedFrameNode& n) {
              const Size c = measure(n.child, {n.width ? n.width : p.width, n.height ? n.height : p.height});
              return Size{n.width.value_or(c.width), n.height.value_or(c.height)};
            },
            [&](const FlexFrameNode& n) {
              const FlexibleFrame& f = n.frame;
              const Size c = measure(n.child, flexProposal(f, p));
              return Size{flexLength(c.width, p.width, f.idealWidth, f.minWidth, f.maxWidth),
                          flexLength(c.height, p.height, f.idealHeight, f.minHeight, f.maxHeight)};
            },
            [&](const AspectRatioNode& n) { return measure(n.child, aspectProposal(n, p)); },
            [&](const FixedSizeNode& n) { return measure(n.child, fixedProposal(n, p)); },
            [&](const LayerNode& n) { return measure(n.child, p); },
            [&](const ForegroundNode& n) { return measure(n.child, p); },
            [&](const ClipNode& n) { return measure(n.child, p); },
            [&](const ShadowNode& n) { return measure(n.child, p); },
            [&](const OpacityNode& n) { return measure(n.child, p); },
            [&](const LinkNode& n) { return measure(n.child, p); },
            [&](const ButtonNode& n) { return measure(n.label, p); },
        },
        node.content);
  }

  static Size greedy(ProposedSize p) {
    return {p.width.value_or(kDefaultShapeLength), p.height.value_or(kDefaultShapeLength)};
  }

  // How a stack shares its length. Children other than spacers are served
  // first, higher layout priority before lower, and within a priority the
  // least flexible (the smallest gap between its shortest and longest
  // answer) first, each offered an equal share of what is left after the
  // shortest lengths of the children still to come. Spacers take what
  // remains, at least their minimum.
  Distribution distribute(const StackNode& s, ProposedSize p) {
    const bool vertical = s.vertical;
    const std::size_t n = s.children.size();
    Distribution d;
    d.lengths.assign(n, 0);
    d.proposals.assign(n, {});
    const std::optional<double> offered = along(p, vertical);
    const std::optional<double> cross = across(p, vertical);
    // With no length or an infinite one there is nothing to share out, so each child gets the same
    // offer. A spacer makes the stack infinitely long when a parent stack asks for its longest
    // length, and so among the last of its priority to be served there.
    if (!offered || !std::isfinite(*offered)) {
      for (std::size_t i = 0; i < n; ++i) {
        const View& child = s.children[i];
        d.proposals[i] = proposal(offered, cross, vertical);
        if (isSpacer(child)) {
          const double minimum = std::get<SpacerNode>(child.node()->content).minLength;
          d.lengths[i] = offered ? kInfinity : minimum;
        } else {
          d.lengths[i] = along(measure(child, d.proposals[i]), vertical);
        }
      }
      return d;
    }
    const double spacing = n > 1 ? s.style.spacing * static_cast<double>(n - 1) : 0;
    double remaining = *offered - spacing;
    std::vector<double> minimum(n, 0), flexibility(n, 0);
    double spacerMinimum = 0;
    std::vector<std::size_t> spacers, others;
    for (std::size_t i = 0; i < n; ++i) {
      const View& child = s.children[i];
      if (isSpacer(child)) {
        minimum[i] = std::get<SpacerNode>(child.node()->content).minLength;
        spacerMinimum += minimum[i];
        spacers.push_back(i);
        continue;
      }
      // Offers of 0 and infinity draw out the child's shortest and longest answers; the difference
      // is its flexibility.
      minimum[i] = along(measure(child, proposal(0.0, cross, vertical)), vertical);
      const double longest = along(measure(child, proposal(kInfinity, cross, vertical)), vertical);
      flexibility[i] = longest - minimum[i];
      // Infinity minus infinity is NaN, which would break the ordering the sort needs. Such a
      // child counts as rigid.
      if (std::isnan(flexibility[i])) flexibility[i] = 0;
      others.push_back(i);
    }
    std::stable_sort(others.begin(), others.end(), [&](std::size_t a, std::size_t b) {
      const double pa = s.children[a].node()->layoutPriority, pb = s.children[b].node()->layoutPriority;
      if (pa != pb) return pa > pb;
      return flexibility[a] < flexibility[b];
    });
    // Held back so that the other children leave the spacers their minimum; it is added again
    // before the spacers share the rest.
    remaining -= spacerMinimum;
    // One round per priority. With 200 offered and a spacing of 10, three children of one priority
    // share 180: a rigid one of 30 is offered 60 and takes 30, then two shapes are offered 150 / 2
    // = 75 each. Serving the rigid one first is what lets the shapes have the 30 it did not use.
    for (std::size_t k = 0; k < others.size();) {
      const double priority = s.children[others[k]].node()->layoutPriority;
      std::size_t end = k;
      while (end < others.size() && s.children[others[end]].node()->layoutPriority == priority) ++end;
      double later = 0;  // shortest lengths of the lower priorities
      for (std::size_t j = end; j < others.size(); ++j) later += minimum[others[j]];
      // With 100 remaining and 30 needed by lower priorities, 70 are shared out in this round.
      double budget = remaining - later;
      for (std::size_t j = k; j < end; ++j) {
        const std::size_t i = others[j];
        const double share = std::max(0.0, budget / static_cast<double>(end - j));
        d.proposals[i] = proposal(share, cross, vertical);
        d.lengths[i] = along(measure(s.children[i], d.proposals[i]), vertical);
        // The answer is deducted, not the share, so a child that takes less leaves more to the
        // next, and one that takes more leaves less.
        budget -= d.lengths[i];
        remaining -= d.lengths[i];
      }
      k = end;
    }
    remaining += spacerMinimum;
    // Spacers split the rest evenly unless a minimum is larger: with 50 left, a spacer with a
    // minimum of 40 followed by one of 0 get 40 and 10.
    for (std::size_t j = 0; j < spacers.size(); ++j) {
      const std::size_t i = spacers[j];
      const double share = std::max(0.0, remaining / static_cast<double>(spacers.size() - j));
      d.lengths[i] = std::max(minimum[i], share);
      d.proposals[i] = proposal(d.lengths[i], cross, vertical);
      remaining -= d.lengths[i];
    }
    return d;
  }

  bool alignsBaselines(const StackNode& s) const {
    return !s.vertical && (s.style.vertical == VerticalAlignment::firstTextBaseline ||
                           s.style.vertical == VerticalAlignment::lastTextBaseline);
  }

  // A child's baseline below its own top at a proposal; its height when it has no text.
  double childBaseline(const View& child, ProposedSize p, bool last) {
    // Placed at 0, so that the absolute baseline is also the distance from the child's top. The
    // trial itself is thrown away.
    Placed trial = place(child, {0, 0}, p);
    return baselineIn(trial, last).value_or(trial.frame.size.height);
  }

  Size measureStack(const StackNode& s, ProposedSize p) {
    const bool vertical = s.vertical;
    const Distribution d = distribute(s, p);
    const std::size_t n = s.children.size();
    double total = n > 1 ? s.style.spacing * static_cast<double>(n - 1) : 0;
    double crossLength = 0;
    double aboveBaseline = 0, belowBaseline = 0;
    const bool baselines = alignsBaselines(s);
    const bool last = s.style.vertical == VerticalAlignment::lastTextBaseline;
    for (std::size_t i = 0; i < n; ++i) {
      total += d.lengths[i];
      // A spacer adds to the length but never to the size across the stack.
      if (isSpacer(s.children[i])) continue;
      const Size c = measure(s.children[i], d.proposals[i]);
      crossLength = std::max(crossLength, across(c, vertical));
      if (baselines) {
        const double b = childBaseline(s.children[i], d.proposals[i], last);
        aboveBaseline = std::max(aboveBaseline, b);
        belowBaseline = std::max(belowBaseline, c.height - b);
      }
    }
    // A text 20 high with its baseline at 15, beside a symbol 18 high that stands on the baseline,
    // needs 18 above and 5 below: 23, more than either child.
    if (baselines) crossLength = aboveBaseline + belowBaseline;
    return sized(total, crossLength, vertical);
  }

  // Calls distribute() with the proposal measureStack() had, which gives the same lengths again.
  // `size` is used only across the stack, for the alignment.
  void placeStack(const StackNode& s, Point origin, Size size, ProposedSize p, Placed& out) {
    const bool vertical = s.vertical;
    const Distribution d = distribute(s, p);
    const bool baselines = alignsBaselines(s);
    const bool last = s.style.vertical == VerticalAlignment::lastTextBaseline;
    double stackBaseline = 0;
    if (baselines) {
      // Finds the lowest baseline, counted from the stack's top. The other children are moved down
      // to it, never up, so none rises above the stack.
      for (std::size_t i = 0; i < s.children.size(); ++i) {
        if (!isSpacer(s.children[i])) {
          stackBaseline = std::max(stackBaseline, childBaseline(s.children[i], d.proposals[i], last));
        }
      }
    }
    double position = vertical ? origin.y : origin.x;
    for (std::size_t i = 0; i < s.children.size(); ++i) {
      const View& child = s.children[i];
      if (isSpacer(child)) {
        // Spacers are kept as nodes without thickness, so the placed children match the stack's
        // children one to one and in order.
        Placed gap;
        gap.node = child.node();
        gap.frame = vertical ? Rect::make(origin.x, position, 0, d.lengths[i]) : Rect::make(position, origin.y, d.lengths[i], 0);
        out.children.push_back(std::move(gap));
      } else {
        const Size c = measure(child, d.proposals[i]);
        Point at;
        if (vertical) {
          at = {origin.x + alignedOffset(s.style.horizontal, size.width, c.width), position};
          out.children.push_back(place(child, at, d.proposals[i]));
        } else if (baselines) {
          // The child is placed at the top first and then shifted, since its baseline is read from
          // the placed tree. The text with its baseline at 15 beside an 18 high symbol moves down
          // by 3.
          Placed placed = place(child, {position, origin.y}, d.proposals[i]);
          const double b = baselineIn(placed, last).value_or(placed.frame.maxY()) - origin.y;
          offsetTree(placed, 0, stackBaseline - b);
          out.children.push_back(std::move(placed));
        } else {
          at = {position, origin.y + alignedOffset(s.style.vertical, size.height, c.height)};
          out.children.push_back(place(child, at, d.proposals[i]));
        }
      }
      position += d.lengths[i] + s.style.spacing;
    }
  }

  struct GridTracks {
    ProposedSize cell;
    std::vector<double> columns, rows;
    Size total;
  };

  // Columns and rows share the proposed room equally; each track is as long
  // as its longest cell answer.
  GridTracks gridTracks(const GridNode& g, ProposedSize p) {
    std::size_t columnCount = 0;
    for (const auto& row : g.rows) columnCount = std::max(columnCount, row.size());
    const std::size_t rowCount = g.rows.size();
    GridTracks t;
    if (columnCount == 0) return t;
    auto share = [](std::optional<double> offered, std::size_t count, double spacing) -> std::optional<double> {
      // An absent or infinite offer reaches the cells as it is. Otherwise the spacing comes off
      // first: 100 for 3 columns with a spacing of 5 gives (100 - 10) / 3 = 30.
      if (!offered || !std::isfinite(*offered)) return offered;
      return std::max(0.0, (*offered - spacing * static_cast<double>(count - 1)) / static_cast<double>(count));
    };
    t.cell = {share(p.width, columnCount, g.style.horizontalSpacing), share(p.height, rowCount, g.style.verticalSpacing)};
    t.columns.assign(columnCount, 0);
    t.rows.assign(rowCount, 0);
    for (std::size_t r = 0; r < rowCount; ++r) {
      for (std::size_t c = 0; c < g.rows[r].size(); ++c) {
        // An empty cell keeps its place in the row but does not lengthen its tracks.
        if (g.rows[r][c].isEmpty()) continue;
        const Size s = measure(g.rows[r][c], t.cell);
        t.columns[c] = std::max(t.columns[c], s.width);
        t.rows[r] = std::max(t.rows[r], s.height);
      }
    }
    for (double w : t.columns) t.total.width += w;
    for (double h : t.rows) t.total.height += h;
    t.total.width += g.style.horizontalSpacing * static_cast<double>(columnCount - 1);
    t.total.height += g.style.verticalSpacing * static_cast<double>(rowCount - 1);
    return t;
  }

  void placeGrid(const GridNode& g, Point origin, ProposedSize p, Placed& out) {
    const GridTracks t = gridTracks(g, p);
    double y = origin.y;
    for (std::size_t r = 0; r < g.rows.size(); ++r) {
      double x = origin.x;
      for (std::size_t c = 0; c < g.rows[r].size(); ++c) {
        const View& cell = g.rows[r][c];
        const Size s = measure(cell, t.cell);
        // A cell is offered the share it was measured with, not the track, and is then aligned
        // within the track, which may be longer or shorter than that share.
        out.children.push_back(place(cell, aligned({x, y}, {t.columns[c], t.rows[r]}, s, g.style.alignment), t.cell));
        // Steps by the track rather than the cell, which keeps the columns lined up from row to
        // row.
        x += t.columns[c] + g.style.horizontalSpacing;
      }
      y += t.rows[r] + g.style.verticalSpacing;
    }
  }

  const FontBook& fonts_;
  std::unordered_map<Key, Size, KeyHash> sizes_;
  std::unordered_map<Key, TextFit, KeyHash> texts_;
};

}  // namespace

// Both frame nodes report one kind, while a stack splits in two by direction and a layer by its
// position. baselineIn() and the searches below go by these kinds. A new node type has to be added
// here before the code compiles.
NodeKind Placed::kind() const {
  return std::visit(Overloaded{
                        [](const EmptyNode&) { return NodeKind::empty; },
                        [](const TextNode&) { return NodeKind::text; },
                        [](const SymbolNode&) { return NodeKind::symbol; },
                        [](const ImageNode&) { return NodeKind::image; },
                        [](const ShapeNode&) { return NodeKind::shape; },
                        [](const CanvasNode&) { return NodeKind::canvas; },
                        [](const GlassNode&) { return NodeKind::glass; },
                        [](const SpacerNode&) { return NodeKind::spacer; },
                        [](const StackNode& s) { return s.vertical ? NodeKind::vstack : NodeKind::hstack; },
                        [](const ZStackNode&) { return NodeKind::zstack; },
                        [](const GridNode&) { return NodeKind::grid; },
                        [](const PaddingNode&) { return NodeKind::padding; },
                        [](const FixedFrameNode&) { return NodeKind::frame; },
                        [](const FlexFrameNode&) { return NodeKind::frame; },
                        [](const AspectRatioNode&) { return NodeKind::aspectRatio; },
                        [](const FixedSizeNode&) { return NodeKind::fixedSize; },
                        [](const LayerNode& l) { return l.above ? NodeKind::overlay : NodeKind::background; },
                        [](const ForegroundNode&) { return NodeKind::foreground; },
                        [](const ClipNode&) { return NodeKind::clip; },
                        [](const ShadowNode&) { return NodeKind::shadow; },
                        [](const OpacityNode&) { return NodeKind::opacity; },
                        [](const LinkNode&) { return NodeKind::link; },
                        [](const ButtonNode&) { return NodeKind::button; },
                    },
                    node->content);
}

const std::string& Placed::tag() const { return node->tag; }
double Placed::layoutPriority() const { return node->layoutPriority; }
bool Placed::isAccentable() const { return node->accentable; }
std::optional<std::string> Placed::accessibilityLabel() const { return node->accessibilityLabel; }
bool Placed::isAccessibilityHidden() const { return node->accessibilityHidden; }

// Only the link node itself answers; for a view inside a link, ancestor() finds the link around
// it.
std::optional<std::string> Placed::url() const {
  if (const auto* link = std::get_if<LinkNode>(&node->content)) return link->url;
  return std::nullopt;
}

// Points into the button's node and must not be used after that node is gone. Null for other
// kinds.
const std::any* Placed::intent() const {
  if (const auto* button = std::get_if<ButtonNode>(&node->content)) return &button->intent;
  return nullptr;
}

std::optional<std::string> Placed::symbolName() const {
  if (const auto* s = std::get_if<SymbolNode>(&node->content)) return s->name;
  return std::nullopt;
}

// The text as the fit left it, not as it was given. place() sets it for text nodes alone.
std::optional<std::string> Placed::shownText() const {
  if (text) return text->shown;
  return std::nullopt;
}

const TextStyle* Placed::textStyle() const {
  const auto* t = std::get_if<TextNode>(&node->content);
  return t ? &t->style : nullptr;
}

const SymbolStyle* Placed::symbolStyle() const {
  const auto* s = std::get_if<SymbolNode>(&node->content);
  return s ? &s->style : nullptr;
}

// Searches depth first, a node before its children, so a tag that occurs more than once gives the
// first match in that order.
const Placed* Placed::find(std::string_view name) const {
  if (node->tag == name) return this;
  for (const Placed& child : children) {
    if (const Placed* found = child.find(name)) return found;
  }
  return nullptr;
}

// Starts with this node, then adds each child's subtree in order. The pointers lead into this
// tree, so they are good only while it stays alive and its child lists are unchanged.
std::vector<const Placed*> Placed::descendants() const {
  std::vector<const Placed*> out{this};
  for (const Placed& child : children) {
    const auto below = child.descendants();
    out.insert(out.end(), below.begin(), below.end());
  }
  return out;
}

std::vector<const Placed*> Placed::all(NodeKind wanted) const {
  std::vector<const Placed*> out;
  for (const Placed* p : descendants()) {
    if (p->kind() == wanted) out.push_back(p);
  }
  return out;
}

const Placed* Placed::ancestor(const Placed& target, NodeKind wanted) const {
  // The path from this node down to the target, then the nearest match on it.
  std::vector<const Placed*> path;
  std::function<bool(const Placed&)> walk = [&](const Placed& p) {
    path.push_back(&p);
    // Compared by address: the target has to be a node of this very tree, and a copy of it is not
    // found.
    if (&p == &target) return true;
    for (const Placed& child : p.children) {
      if (walk(child)) return true;
    }
    // A dead end is taken off again. On success the path stays as it is, from this node down to
    // the target.
    path.pop_back();
    return false;
  };
  if (!walk(*this)) return nullptr;
  // Walks up from the target's parent. The + 1 skips the target itself, which is the last entry
  // whenever the walk succeeded.
  for (auto it = path.rbegin() + 1; it != path.rend(); ++it) {
    if ((*it)->kind() == wanted) return *it;
  }
  return nullptr;
}

// The caches end with this call, so nothing carries over to the next. The root's frame has the
// size it answers with, which need not be the proposal.
Placed layout(const View& root, ProposedSize proposal, const FontBook& fonts) {
  Engine engine(fonts);
  return engine.place(root, {0, 0}, proposal);
}

}  // namespace vantrel::Kit
