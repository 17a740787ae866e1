#pragma once
// The generated avatar: a soft blob with two eyes, always the same figure for
// the same name. A name is normalised and hashed into a 32-bit seed; every
// random quantity is a keyed hash of the seed and the quantity's own text key,
// so no draw depends on the order of the others. All arithmetic is 64-bit
// floating point, evaluated in the written order without fused multiply-add
// (the build sets -ffp-contract=off), so one name gives one figure on every
// build. A mapping of a draw u "from a to b" is always u × (b − a) + a.
//
// Figures live in a square of 100 by 100 units, y growing downwards, the body
// centred near (50, 50). The host fills the body marks with the palette's head
// colour and the eye marks with its eye colour (BlobatarColours.hpp).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "VantrelCore/Platform/Geometry.hpp"

namespace vantrel::Blobatar {

// The body family. Stored as the case name.
enum class Shape { round, organic, boxy, capsule, nub, cloud, droplet, hexagon, sun, triangle };

inline constexpr std::array<Shape, 10> allShapes = {Shape::round,   Shape::organic, Shape::boxy, Shape::capsule,
                                                    Shape::nub,     Shape::cloud,   Shape::droplet,
                                                    Shape::hexagon, Shape::sun,     Shape::triangle};

std::string_view rawValue(Shape shape);
std::optional<Shape> shapeFromRawValue(std::string_view raw);
// The family's factor on the base body size (round 1.0 … triangle 1.15).
double sizeFactor(Shape shape);

// One command of a mark's outline, in the manner of vector path commands.
struct Segment {
  struct Move {
    double x = 0, y = 0;
    bool operator==(const Move&) const = default;
  };
  struct Line {
    double x = 0, y = 0;
    bool operator==(const Line&) const = default;
  };
  // A horizontal line to x (y unchanged).
  struct Horizontal {
    double x = 0;
    bool operator==(const Horizontal&) const = default;
  };
  // A vertical line to y (x unchanged).
  struct Vertical {
    double y = 0;
    bool operator==(const Vertical&) const = default;
  };
  struct Quad {
    double cx = 0, cy = 0, x = 0, y = 0;
    bool operator==(const Quad&) const = default;
  };
  struct Cubic {
    double c1x = 0, c1y = 0, c2x = 0, c2y = 0, x = 0, y = 0;
    bool operator==(const Cubic&) const = default;
  };
  struct Close {
    bool operator==(const Close&) const = default;
  };
  using Value = std::variant<Move, Line, Horizontal, Vertical, Quad, Cubic, Close>;

  Value value;

  Segment(Move v) : value(v) {}
  Segment(Line v) : value(v) {}
  Segment(Horizontal v) : value(v) {}
  Segment(Vertical v) : value(v) {}
  Segment(Quad v) : value(v) {}
  Segment(Cubic v) : value(v) {}
  Segment(Close v) : value(v) {}

  bool operator==(const Segment&) const = default;
};

// One filled mark: an outline of segments or a circle.
struct Mark {
  struct Path {
    std::vector<Segment> segments;
    bool operator==(const Path&) const = default;
  };
  struct Circle {
    double cx = 0, cy = 0, r = 0;
    bool operator==(const Circle&) const = default;
  };
  using Value = std::variant<Path, Circle>;

  Value value;

  Mark(Path v) : value(std::move(v)) {}
  Mark(Circle v) : value(v) {}

  bool operator==(const Mark&) const = default;
};

struct Figure {
  Shape shape = Shape::round;
  std::vector<Mark> body;  // decorations first, then the outline
  std::vector<Mark> eyes;  // the first eye, then the second; each one path
  bool operator==(const Figure&) const = default;
};

// Trait values that replace single draws, by trait key ("shape", "body.n", …).
using Overrides = std::map<std::string, double, std::less<>>;

// Mixes bytes into a 32-bit state: h = rotl32((h XOR b) × 0xcc9e2d51, 13) per byte.
std::uint32_t feed(std::uint32_t state, std::string_view bytes);

// The seed of a name: ill-formed UTF-8 repaired to U+FFFD, NFC, trimmed of
// Unicode separators (Zs, Zl, Zp), U+0009–U+000D and U+FEFF (U+0085 is kept),
// lower-cased without locale; the UTF-16 length XOR 0x6a09e667, fed the bytes.
std::uint32_t seedState(std::string_view name);

// The source of every draw.
struct Traits {
  std::uint32_t seed = 0;
  Overrides overrides;

  // A draw in [0, 1). An override stands in for the hash: 0 when it is not
  // above 0 (NaN included), 0.999999 when it is 1 or more, else itself.
  double unit(std::string_view key) const;
  // lo + floor(unit(key) × (hi − lo + 1)): lo to hi inclusive.
  int integer(std::string_view key, int lo, int hi) const;
};

// The figure of a name; the table pins single draws.
Figure figure(std::string_view name, const Overrides& traits = {});
// The same, but a triangle is drawn again as a hexagon ("shape" set to 0.933).
Figure face(std::string_view name, const Overrides& traits = {});

// A mark as a platform path (a circle as an ellipse of four cubics), in the
// figure's own coordinates.
vantrel::Path toPath(const Mark& mark);

// The steps of a figure, for callers that build or check one part.

// The body being built.
struct Body {
  double cx = 0, cy = 0;         // centre
  double rx = 0, ry = 0;         // radii
  double n = 2;                  // superellipse exponent
  double rot = 0;                // rotation in degrees
  std::vector<double> radii;     // radius factors of the spline shapes
  int sides = 0;                 // polygon sides, 0 for none
  double round = 0;              // polygon corner rounding, 0 for none
  bool operator==(const Body&) const = default;
};

// One eye before it becomes an outline.
struct Eye {
  double cx = 0, cy = 0, rx = 0, ry = 0, n = 2, rot = 0;
  bool operator==(const Eye&) const = default;
};

// The face area in which the eyes must fit.
struct Ellipse {
  double cx = 0, cy = 0, rx = 0, ry = 0;
  bool operator==(const Ellipse&) const = default;
};

// The family of a "shape" draw: the first row whose bound exceeds it.
Shape shapeOf(double draw);
// The drawn and adjusted body of a family.
Body drawBody(const Traits& traits, Shape shape);
// Where the eyes must fit on that body.
Ellipse faceArea(Shape shape, const Body& body);
// The two eyes, drawn and scaled to fit the face area.
std::array<Eye, 2> fitEyes(const Traits& traits, const Body& body, const Ellipse& face);

// Outlines: one move, four cubics, close.
std::vector<Segment> superellipse(double cx, double cy, double rx, double ry, double n, double rot);
// A closed Catmull-Rom spline through one point per radius factor.
std::vector<Segment> spline(const Body& body);
// A polygon of `sides` vertices with quadratic corners.
std::vector<Segment> roundedPolygon(const Body& body);

}  // namespace vantrel::Blobatar
