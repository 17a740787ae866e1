/*
 * Does the arithmetic for rectangles, affine maps and Bézier paths. Rectangle tests and
 * combinations work from the min and max edges, so a negative size needs no special case in them.
 * A path is an append-only list of elements: the shape builders reduce rectangles, rounded corners
 * and ellipses to the basic move, line, cubic and close calls, which also keep the remembered
 * subpath start in step. Queries and transforms then walk the list in order, since a segment
 * stores only where it goes and starts where the element before it ended.
 */
#include "VantrelCore/Platform/Geometry.hpp"

#include <algorithm>
#include <cmath>

namespace vantrel {

// Rect

Rect Rect::spanning(Point a, Point b) {
  const double x = std::min(a.x, b.x);
  const double y = std::min(a.y, b.y);
  return make(x, y, std::max(a.x, b.x) - x, std::max(a.y, b.y) - y);
}

// Either end of a side may be the smaller one: origin 10 with width -4 spans 6 to 10, so minX is 6
// and maxX is 10. The midpoint needs no such choice, as 10 + -4 / 2 = 8 is right for both signs.
double Rect::minX() const { return std::min(origin.x, origin.x + size.width); }
double Rect::minY() const { return std::min(origin.y, origin.y + size.height); }
double Rect::maxX() const { return std::max(origin.x, origin.x + size.width); }
double Rect::maxY() const { return std::max(origin.y, origin.y + size.height); }
double Rect::midX() const { return origin.x + size.width / 2; }
double Rect::midY() const { return origin.y + size.height / 2; }
double Rect::width() const { return std::fabs(size.width); }
double Rect::height() const { return std::fabs(size.height); }

// Written as a negated "greater than" so that a NaN side, which fails every comparison, counts as
// empty.
bool Rect::isEmpty() const { return !(width() > 0) || !(height() > 0); }

Rect Rect::standardized() const { return make(minX(), minY(), width(), height()); }

bool Rect::contains(Point p) const {
  return minX() <= p.x && p.x < maxX() && minY() <= p.y && p.y < maxY();
}

bool Rect::contains(const Rect& other) const {
  // An empty rectangle is refused on either side, although its edges could pass the comparisons
  // below.
  if (isEmpty() || other.isEmpty()) return false;
  return minX() <= other.minX() && other.maxX() <= maxX() && minY() <= other.minY() && other.maxY() <= maxY();
}

bool Rect::intersects(const Rect& other) const { return intersection(other).has_value(); }

std::optional<Rect> Rect::intersection(const Rect& other) const {
  const double x0 = std::max(minX(), other.minX());
  const double y0 = std::max(minY(), other.minY());
  const double x1 = std::min(maxX(), other.maxX());
  const double y1 = std::min(maxY(), other.maxY());
  // Strict comparisons: rectangles that only touch along an edge have x0 == x1 or y0 == y1 and
  // give nothing. A returned rectangle therefore has positive sides.
  if (!(x0 < x1) || !(y0 < y1)) return std::nullopt;
  return make(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::unionWith(const Rect& other) const {
  // An empty rectangle still counts by its position. `extend` depends on this when it grows a box
  // by zero-size rectangles.
  const double x0 = std::min(minX(), other.minX());
  const double y0 = std::min(minY(), other.minY());
  return make(x0, y0, std::max(maxX(), other.maxX()) - x0, std::max(maxY(), other.maxY()) - y0);
}

Rect Rect::insetBy(double dx, double dy) const {
  const Rect r = standardized();
  double x = r.origin.x + dx, w = r.size.width - 2 * dx;
  double y = r.origin.y + dy, h = r.size.height - 2 * dy;
  // An inset larger than half the side would turn it inside out, so the side collapses to zero at
  // its middle instead. A width of 10 inset by 6 gives 10 - 12 = -2, which becomes width 0 at
  // midX.
  if (w < 0) {
    x = r.midX();
    w = 0;
  }
  if (h < 0) {
    y = r.midY();
    h = 0;
  }
  return make(x, y, w, h);
}

Rect Rect::offsetBy(double dx, double dy) const { return {{origin.x + dx, origin.y + dy}, size}; }

// AffineTransform

AffineTransform AffineTransform::translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }

AffineTransform AffineTransform::scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

AffineTransform AffineTransform::rotation(double radians) {
  const double cosine = std::cos(radians);
  const double sine = std::sin(radians);
  return {cosine, sine, -sine, cosine, 0, 0};
}

AffineTransform AffineTransform::mapping(const Rect& from, const Rect& to) {
  const Rect f = from.standardized();
  const Rect t = to.standardized();
  // A source side of zero has no ratio, so its scale is 0 and that axis collapses onto the min
  // edge of the target instead of dividing by zero.
  const double sx = f.size.width > 0 ? t.size.width / f.size.width : 0;
  const double sy = f.size.height > 0 ? t.size.height / f.size.height : 0;
  // The order matters: the source corner moves to the origin, is scaled there, then moves to the
  // target corner. From x 10..30 to x 0..40 the scale is 2, and x = 15 goes to 5, then 10, then
  // 10.
  return translation(-f.origin.x, -f.origin.y).then(scale(sx, sy)).then(translation(t.origin.x, t.origin.y));
}

// The translation of this transform passes through the linear part of `n`, so order changes the
// result: translation(10, 0).then(scale(2, 2)) has tx = 20, while the reverse order has tx = 10.
AffineTransform AffineTransform::then(const AffineTransform& n) const {
  // n ∘ this: apply this, then n.
  return {a * n.a + b * n.c,
          a * n.b + b * n.d,
          c * n.a + d * n.c,
          c * n.b + d * n.d,
          tx * n.a + ty * n.c + n.tx,
          tx * n.b + ty * n.d + n.ty};
}

std::optional<AffineTransform> AffineTransform::inverted() const {
  const double det = a * d - b * c;
  // Only an exactly zero or non-finite determinant is refused; a tiny one still yields an inverse,
  // with correspondingly large entries.
  if (det == 0 || !std::isfinite(det)) return std::nullopt;
  const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  // The inverse must undo the translation first, so its own translation is the old one sent
  // through the inverted linear part and negated.
  return AffineTransform{ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}

Point AffineTransform::apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

Point AffineTransform::applyToVector(Point v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

// Path

namespace {

// One corner's turn in its own frame: the corner point at the origin, the
// first axis along the edge the turn comes from, the second along the edge it
// goes to, in units of the radius. Two cubics meet on the diagonal. The
// circular turn is a quarter circle split at 45 degrees; the continuous one
// starts 1.528665 radii from the corner with its first controls on the edge
// (no curvature where it leaves the edge) and is tighter at the diagonal.
struct CornerShape {
  double start;               // where the turn leaves each edge
  Point control1, control2;   // first cubic (the second mirrors it)
  Point middle;               // on the diagonal
};

constexpr CornerShape kCircular{1.0, {0.734784, 0.0}, {0.480427, 0.105359}, {0.292893, 0.292893}};
constexpr CornerShape kContinuous{1.528665, {1.06, 0.0}, {0.6, 0.0}, {0.3, 0.3}};

double mix(double from, double to, double f) { return from + (to - from) * f; }
Point mix(Point from, Point to, double f) { return {mix(from.x, to.x, f), mix(from.y, to.y, f)}; }

CornerShape blended(double f) {
  return {mix(kCircular.start, kContinuous.start, f), mix(kCircular.control1, kContinuous.control1, f),
          mix(kCircular.control2, kContinuous.control2, f), mix(kCircular.middle, kContinuous.middle, f)};
}

// The empty optional stands for "no point yet". The first point becomes a zero-size box of its
// own, so the origin is not pulled into the result.
void extend(std::optional<Rect>& box, Point p) {
  const Rect dot = Rect::make(p.x, p.y, 0, 0);
  box = box ? box->unionWith(dot) : dot;
}

// Up to two parameters in (0, 1).
struct Roots {
  double t[2] = {0, 0};
  int count = 0;
  // There is no bounds check: the array holds two values, so a caller may offer at most two per
  // object. The ends 0 and 1 are dropped because the curve's end points are added to the box
  // separately.
  void keep(double v) {
    if (v > 0 && v < 1) t[count++] = v;
  }
  const double* begin() const { return t; }
  const double* end() const { return t + count; }
};

// The parameters in (0, 1) where a·t² + b·t + c is zero.
Roots unitRoots(double a, double b, double c) {
  Roots roots;
  // The largest coefficient sets the measure for "almost zero", so the test below behaves the same
  // for tiny and huge coordinates.
  const double scale = std::max({std::fabs(a), std::fabs(b), std::fabs(c)});
  if (scale == 0) return roots;
  // With a negligible leading term the equation is treated as linear, which avoids dividing by a
  // near-zero `a`. Quadratic curves come this way on purpose by passing a = 0.
  if (std::fabs(a) <= scale * 1e-12) {
    if (b != 0) roots.keep(-c / b);
    return roots;
  }
  const double disc = b * b - 4 * a * c;
  if (disc < 0) return roots;
  // The numerically stable pair: no cancellation between -b and the root.
  const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
  // For t² - t + 0.1875, disc is 0.25 and q is -0.5 · (-1 - 0.5) = 0.75, so the roots are q / a =
  // 0.75 and c / q = 0.25. When q is 0 the only root is 0, which `keep` drops anyway.
  roots.keep(q / a);
  if (q != 0) roots.keep(c / q);
  return roots;
}

Point quadAt(Point p0, Point p1, Point p2, double t) {
  const double u = 1 - t;
  return {u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y};
}

Point cubicAt(Point p0, Point p1, Point p2, Point p3, double t) {
  const double u = 1 - t;
  const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
  return {w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y};
}

}  // namespace

Path& Path::move(Point to) {
  elements_.push_back(Move{to});
  // Kept beside the elements so that `currentPoint` can answer after a close without searching
  // back for the last move.
  subpathStart_ = to;
  return *this;
}

Path& Path::line(Point to) {
  // Going through `move` also sets the subpath start, so a later close returns to (0, 0).
  if (elements_.empty()) move({0, 0});
  elements_.push_back(Line{to});
  return *this;
}

Path& Path::quad(Point control, Point to) {
  if (elements_.empty()) move({0, 0});
  elements_.push_back(Quad{control, to});
  return *this;
}

Path& Path::cubic(Point control1, Point control2, Point to) {
  if (elements_.empty()) move({0, 0});
  elements_.push_back(Cubic{control1, control2, to});
  return *this;
}

Path& Path::close() {
  // Closing an empty path or closing twice does nothing, so the list never begins with a close or
  // holds two in a row.
  if (!elements_.empty() && !std::holds_alternative<Close>(elements_.back())) elements_.push_back(Close{});
  return *this;
}

Path& Path::addRect(const Rect& rect) {
  const Rect r = rect.standardized();
  move({r.minX(), r.minY()});
  line({r.maxX(), r.minY()});
  line({r.maxX(), r.maxY()});
  line({r.minX(), r.maxY()});
  return close();
}

Path& Path::addRoundedRect(const Rect& rect, double radius, CornerStyle style) {
  const Rect r = rect.standardized();
  const double half = std::min(r.width(), r.height()) / 2;
  // Turns longer than half the shorter side would overlap. The negated test below sends a NaN
  // radius, like zero and negative ones, to the plain rectangle.
  radius = std::min(radius, half);
  if (!(radius > 0)) return addRect(r);
  double f = 0;
  if (style == CornerStyle::continuous) {
    // Blends just enough for the turn to fit. With half = 12 and radius = 10, f is 0.2 / 0.528665
    // ≈ 0.378, and the blended start is 1.2 radii, exactly the 12 available. With half equal to
    // radius, f is 0 and the corner is circular.
    f = std::clamp((half / radius - 1) / (kContinuous.start - 1), 0.0, 1.0);
  }
  const CornerShape shape = blended(f);
  // Corners in drawing order, each with the directions of the edge it comes
  // from (pointing back, away from the corner) and the edge it goes to.
  struct Corner {
    Point at, from, to;
  };
  const Corner corners[4] = {
      {{r.maxX(), r.minY()}, {-1, 0}, {0, 1}},
      {{r.maxX(), r.maxY()}, {0, -1}, {-1, 0}},
      {{r.minX(), r.maxY()}, {1, 0}, {0, -1}},
      {{r.minX(), r.minY()}, {0, 1}, {1, 0}},
  };
  // Takes a point from the corner's own frame to the path's: p.x runs along the incoming edge, p.y
  // along the outgoing one, both in radii.
  auto local = [&](const Corner& k, Point p) {
    return Point{k.at.x + (k.from.x * p.x + k.to.x * p.y) * radius, k.at.y + (k.from.y * p.x + k.to.y * p.y) * radius};
  };
  // Starts where the last corner's turn ends, so the loop's final cubic arrives back at this
  // point.
  move(local(corners[3], {0, shape.start}));
  for (const Corner& k : corners) {
    line(local(k, {shape.start, 0}));
    cubic(local(k, shape.control1), local(k, shape.control2), local(k, shape.middle));
    // Swapping x and y mirrors the first cubic in the diagonal. The controls are also taken in
    // reverse order, because this half runs from the middle out to the edge.
    cubic(local(k, {shape.control2.y, shape.control2.x}), local(k, {shape.control1.y, shape.control1.x}),
          local(k, {0, shape.start}));
  }
  return close();
}

Path& Path::addEllipse(const Rect& rect) {
  const Rect r = rect.standardized();
  // Quarter arcs with the usual handle length 4/3·tan(π/8).
  constexpr double k = 0.5522847498307936;
  const double cx = r.midX(), cy = r.midY(), rx = r.width() / 2, ry = r.height() / 2;
  move({cx + rx, cy});
  cubic({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
  cubic({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
  cubic({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
  cubic({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
  return close();
}

Path& Path::addPath(const Path& other) {
  for (const Element& element : other.elements_) {
    std::visit(
        [this](const auto& e) {
          using E = std::decay_t<decltype(e)>;
          // Replays each element through the building methods instead of copying the list, so that
          // the subpath start follows the appended moves.
          if constexpr (std::is_same_v<E, Move>) move(e.to);
          else if constexpr (std::is_same_v<E, Line>) line(e.to);
          else if constexpr (std::is_same_v<E, Quad>) quad(e.control, e.to);
          else if constexpr (std::is_same_v<E, Cubic>) cubic(e.control1, e.control2, e.to);
          else close();
        },
        element);
  }
  return *this;
}

// Mapping the control points is enough, since an affine map of a Bézier curve is the Bézier curve
// of the mapped points.
Path Path::transformed(const AffineTransform& t) const {
  Path out;
  for (const Element& element : elements_) {
    std::visit(
        [&](const auto& e) {
          using E = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<E, Move>) out.move(t.apply(e.to));
          else if constexpr (std::is_same_v<E, Line>) out.line(t.apply(e.to));
          else if constexpr (std::is_same_v<E, Quad>) out.quad(t.apply(e.control), t.apply(e.to));
          else if constexpr (std::is_same_v<E, Cubic>) out.cubic(t.apply(e.control1), t.apply(e.control2), t.apply(e.to));
          else out.close();
        },
        element);
  }
  return out;
}

std::optional<Point> Path::currentPoint() const {
  if (elements_.empty()) return std::nullopt;
  return std::visit(
      [this](const auto& e) -> std::optional<Point> {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, Close>) return subpathStart_;
        else return e.to;
      },
      elements_.back());
}

std::optional<Rect> Path::boundingBox() const {
  std::optional<Rect> box;
  // Curves do not store their start, so the walk tracks it in `current`, while `start` is where a
  // close returns to.
  Point current{0, 0}, start{0, 0};
  for (const Element& element : elements_) {
    std::visit(
        [&](const auto& e) {
          using E = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<E, Move>) {
            extend(box, e.to);
            current = start = e.to;
          } else if constexpr (std::is_same_v<E, Line>) {
            extend(box, e.to);
            current = e.to;
          } else if constexpr (std::is_same_v<E, Quad>) {
            const Point p0 = current, p1 = e.control, p2 = e.to;
            // The end points always count; the start is already in the box from the element
            // before. Interior extremes are added next: y values 0, 10, 0 turn at t = 0.5, where
            // the curve reaches 5, not the control's 10.
            extend(box, p2);
            // B'(t) = 0 per axis: (p0 − 2p1 + p2)·t + (p1 − p0) = 0.
            for (double t : unitRoots(0, p0.x - 2 * p1.x + p2.x, p1.x - p0.x)) extend(box, quadAt(p0, p1, p2, t));
            for (double t : unitRoots(0, p0.y - 2 * p1.y + p2.y, p1.y - p0.y)) extend(box, quadAt(p0, p1, p2, t));
            current = p2;
          } else if constexpr (std::is_same_v<E, Cubic>) {
            const Point p0 = current, p1 = e.control1, p2 = e.control2, p3 = e.to;
            extend(box, p3);
            // B'(t)/3 = a·t² + b·t + c per axis.
            auto roots = [](double q0, double q1, double q2, double q3) {
              return unitRoots(-q0 + 3 * q1 - 3 * q2 + q3, 2 * (q0 - 2 * q1 + q2), q1 - q0);
            };
            for (double t : roots(p0.x, p1.x, p2.x, p3.x)) extend(box, cubicAt(p0, p1, p2, p3, t));
            for (double t : roots(p0.y, p1.y, p2.y, p3.y)) extend(box, cubicAt(p0, p1, p2, p3, t));
            current = p3;
          } else {
            // Adds no point, as the closing line ends at a point already in the box, but a segment
            // that follows must start from there.
            current = start;
          }
        },
        element);
  }
  return box;
}

// Cheaper than `boundingBox` as no equations are solved. A Bézier curve stays inside the hull of
// its points, so this box encloses the curves but may be larger.
std::optional<Rect> Path::controlPointBox() const {
  std::optional<Rect> box;
  for (const Element& element : elements_) {
    std::visit(
        [&](const auto& e) {
          using E = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<E, Move> || std::is_same_v<E, Line>) {
            extend(box, e.to);
          } else if constexpr (std::is_same_v<E, Quad>) {
            extend(box, e.control);
            extend(box, e.to);
          } else if constexpr (std::is_same_v<E, Cubic>) {
            extend(box, e.control1);
            extend(box, e.control2);
            extend(box, e.to);
          }
        },
        element);
  }
  return box;
}

}  // namespace vantrel
