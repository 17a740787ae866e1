#pragma once
// Plane geometry in points as 64-bit floats: points, sizes, rectangles,
// affine transforms and paths. No axis convention is built in: screens whose
// y grows upward and art whose y grows downward are the caller's choice; "min"
// and "max" are by value. Everything here is a plain value and pure.
#include <optional>
#include <variant>
#include <vector>

namespace vantrel {

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

// An origin and a size. A negative width or height is kept as given; the
// min/max accessors and `standardized` read it the way the platform does.
struct Rect {
  Point origin{};
  Size size{};
  bool operator==(const Rect&) const = default;

  static Rect make(double x, double y, double width, double height) { return {{x, y}, {width, height}}; }
  // The smallest rectangle holding both points.
  static Rect spanning(Point a, Point b);

  double minX() const;
  double minY() const;
  double maxX() const;
  double maxY() const;
  double midX() const;
  double midY() const;
  double width() const;   // never negative
  double height() const;  // never negative
  Point center() const { return {midX(), midY()}; }
  // Width or height zero (or a NaN side).
  bool isEmpty() const;
  // The same area with a non-negative size.
  Rect standardized() const;

  // Half-open: minX <= p.x < maxX and minY <= p.y < maxY. A point on the max
  // edges belongs to the neighbour, so adjacent rectangles never both claim it.
  bool contains(Point p) const;
  // Both have area and every point of `other` lies in this one (edges included).
  bool contains(const Rect& other) const;
  // The two share interior area.
  bool intersects(const Rect& other) const;
  // The common area, or nothing when they share none.
  std::optional<Rect> intersection(const Rect& other) const;
  // The smallest rectangle holding both.
  Rect unionWith(const Rect& other) const;
  // Moved in by dx on the left and right, dy on the top and bottom (negative
  // values grow it). The result is standardized; it may become empty.
  Rect insetBy(double dx, double dy) const;
  Rect offsetBy(double dx, double dy) const;
};

// x' = a·x + c·y + tx, y' = b·x + d·y + ty. Composition always names its
// order: `first.then(second)` maps a point through `first`, then `second`
// (a mascot's "pose first, then fit" is pose.then(fit)).
struct AffineTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  bool operator==(const AffineTransform&) const = default;

  static AffineTransform identity() { return {}; }
  static AffineTransform translation(double dx, double dy);
  static AffineTransform scale(double sx, double sy);
  // Counter-clockwise by `radians` when y grows upward.
  static AffineTransform rotation(double radians);
  // The transform that maps `from` onto `to` (each axis scaled on its own).
  static AffineTransform mapping(const Rect& from, const Rect& to);

  AffineTransform then(const AffineTransform& next) const;
  // Nothing when the transform is singular.
  std::optional<AffineTransform> inverted() const;

  Point apply(Point p) const;
  // The vector part only (no translation).
  Point applyToVector(Point v) const;
};

// How the corners of a rounded rectangle turn: `circular` is a quarter
// circle of the radius; `continuous` starts its turn earlier and eases its
// curvature in and out, so the edge and the corner meet without a kink in
// curvature. Where a side is too short for the longer continuous turn, the
// corner blends toward the circular one.
enum class CornerStyle { circular, continuous };

// A path of subpaths: move, line, quadratic and cubic curves, close. Every
// element takes absolute points. A segment added to an empty path first
// records a move to (0, 0), so every segment has an explicit start; after a
// close, the next segment starts from the closed subpath's first point.
class Path {
 public:
  struct Move {
    Point to;
    bool operator==(const Move&) const = default;
  };
  struct Line {
    Point to;
    bool operator==(const Line&) const = default;
  };
  struct Quad {
    Point control{};
    Point to{};
    bool operator==(const Quad&) const = default;
  };
  struct Cubic {
    Point control1{};
    Point control2{};
    Point to{};
    bool operator==(const Cubic&) const = default;
  };
  struct Close {
    bool operator==(const Close&) const = default;
  };
  using Element = std::variant<Move, Line, Quad, Cubic, Close>;

  Path& move(Point to);
  Path& line(Point to);
  Path& quad(Point control, Point to);
  Path& cubic(Point control1, Point control2, Point to);
  Path& close();

  // A closed rectangle, clockwise in y-down terms from its min corner.
  Path& addRect(const Rect& rect);
  // A closed rounded rectangle; the radius is clamped to half the shorter
  // side (a radius of 0 or less gives a plain rectangle).
  Path& addRoundedRect(const Rect& rect, double radius, CornerStyle style = CornerStyle::circular);
  // A closed ellipse inscribed in the rectangle, as four cubics.
  Path& addEllipse(const Rect& rect);
  // Appends every element of `other`.
  Path& addPath(const Path& other);

  Path transformed(const AffineTransform& transform) const;

  const std::vector<Element>& elements() const { return elements_; }
  bool isEmpty() const { return elements_.empty(); }
  // The end point of the last element (the subpath's start after a close).
  std::optional<Point> currentPoint() const;

  // The tight box of everything drawn: the on-curve points and the extremes
  // of every curve, never the control points that pull a curve outward.
  // Nothing for an empty path.
  std::optional<Rect> boundingBox() const;
  // The box of every point named, control points included.
  std::optional<Rect> controlPointBox() const;

  bool operator==(const Path&) const = default;

 private:
  std::vector<Element> elements_;
  std::optional<Point> subpathStart_;
};

}  // namespace vantrel
