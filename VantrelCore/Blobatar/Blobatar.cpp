/*
 * Draws a blob-like figure with two eyes that depends only on a name and optional overrides. The
 * name is normalised and hashed to a seed; Traits then derives a number from 0 to below 1 for each
 * text key, and those numbers pick the shape, the body's measures and the eyes. build() runs the
 * steps in a fixed order, because the face area needs the finished body and the eyes need the face
 * area. The results are marks made of circles and segments, which toPath() converts for drawing.
 * No random state is carried between draws, so adding a new key leaves the existing ones
 * unchanged.
 */
#include "VantrelCore/Blobatar/Blobatar.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::Blobatar {

namespace {

constexpr double pi = std::numbers::pi;

// `r` must lie in 1...31: a shift by 32 is undefined for a 32-bit value.
std::uint32_t rotl32(std::uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

// A draw u mapped from a to b; b − a is its own 64-bit difference.
double between(double u, double a, double b) { return u * (b - a) + a; }

std::string indexed(std::string_view key, int i) { return std::string(key) + std::to_string(i); }

// The name's trimming set: the platform's white space and newlines without
// U+0085, with the byte-order mark added (names pasted from files carry it).
bool trimmed(char32_t c) { return (Text::isWhitespaceOrNewline(c) && c != 0x85) || c == 0xFEFF; }

// The table is read in two ways: by enumerator as index, so rows follow the enumeration, and from
// the top by `bound`, so bounds must rise. A shape's share of the names is its bound less the one
// before: 0.22 for round, 0.26 for organic.
struct ShapeRow {
  Shape shape;
  std::string_view name;
  double size;
  double bound;  // upper bound of the "shape" draw
};

constexpr std::array<ShapeRow, 10> shapeRows = {{
    {Shape::round, "round", 1.0, 0.22},
    {Shape::organic, "organic", 0.98, 0.48},
    {Shape::boxy, "boxy", 0.86, 0.6},
    {Shape::capsule, "capsule", 1.02, 0.7},
    {Shape::nub, "nub", 0.88, 0.79},
    {Shape::cloud, "cloud", 0.78, 0.86},
    {Shape::droplet, "droplet", 0.78, 0.915},
    {Shape::hexagon, "hexagon", 1.05, 0.95},
    {Shape::sun, "sun", 0.7, 0.98},
    {Shape::triangle, "triangle", 1.15, 1.0},
}};

const ShapeRow& rowOf(Shape shape) { return shapeRows[static_cast<std::size_t>(shape)]; }

// The tip is a pair of tangents to the body's ellipse, meeting `l` vertical radii from the centre.
// On a unit circle they touch at height 1/l and half width sqrt(1 − 1/l²), here scaled by ry and
// rx; l = 1.5 gives 0.667 ry and 0.745 rx. The floor of 1.05 keeps the root real.
std::vector<Segment> dropletTip(const Traits& traits, const Body& b) {
  const double l = std::max(between(traits.unit("droplet.tip"), 1.4, 1.65), 1.05);
  const double h = b.rx * std::sqrt(1 - 1 / (l * l));
  const double m = b.cy - b.ry / l;
  const double tipY = b.cy - l * b.ry;
  // The straight sides stop 86% of the way to the tip, where the half width is down to the
  // remaining 14%. Both numbers must add up to 1, or the points leave the tangents and the rounded
  // tip gets a kink.
  const double t = h * 0.14;
  const double v = m + (tipY - m) * 0.86;
  return {Segment::Move{b.cx - h, m}, Segment::Line{b.cx - t, v}, Segment::Quad{b.cx, tipY, b.cx + t, v},
          Segment::Line{b.cx + h, m}, Segment::Close{}};
}

std::vector<Mark> decorations(const Traits& traits, Shape shape, const Body& b) {
  std::vector<Mark> marks;
  switch (shape) {
    case Shape::capsule:
      // These circles are the round ends; outline() gives only the rectangle between their
      // centres, so neither works without the other.
      marks.push_back(Mark::Circle{b.cx - (b.rx - b.ry), b.cy, b.ry});
      marks.push_back(Mark::Circle{b.cx + (b.rx - b.ry), b.cy, b.ry});
      break;
    case Shape::nub: {
      const int count = traits.integer("nub.n", 1, 2);
      for (int i = 0; i < count; ++i) {
        const double a = traits.unit(indexed("nub.a", i)) * 2 * pi;
        marks.push_back(Mark::Circle{b.cx + std::cos(a) * b.rx * 0.88, b.cy + std::sin(a) * b.rx * 0.88,
                                     b.rx * between(traits.unit(indexed("nub.r", i)), 0.24, 0.4)});
      }
      break;
    }
    case Shape::cloud: {
      const int count = traits.integer("cloud.n", 4, 6);
      for (int i = 0; i < count; ++i) {
        // The angles are the middles of equal slices from pi to 2 pi, where the sine is negative,
        // so the puffs sit on the side of smaller y. Four puffs fall at 202.5, 247.5, 292.5 and
        // 337.5 degrees.
        const double theta = (i + 0.5) * pi / count + pi;
        marks.push_back(Mark::Circle{b.cx + std::cos(theta) * b.rx * 0.8, b.cy + std::sin(theta) * b.rx * 0.5,
                                     b.rx * between(traits.unit(indexed("cloud.r", i)), 0.44, 0.62)});
      }
      break;
    }
    case Shape::sun: {
      const int count = traits.integer("sun.n", 6, 9);
      const double w = b.rx * between(traits.unit("sun.dist"), 1.0, 1.08);
      const double turn = traits.unit("sun.rot") * 2 * pi;
      const double r = b.rx * between(traits.unit("sun.r"), 0.2, 0.26);
      for (int i = 0; i < count; ++i) {
        const double phi = turn + i * 2 * pi / count;
        marks.push_back(Mark::Circle{b.cx + w * std::cos(phi), b.cy + w * std::sin(phi), r});
      }
      break;
    }
    case Shape::droplet:
      marks.push_back(Mark::Path{dropletTip(traits, b)});
      break;
    default:
      break;
  }
  return marks;
}

std::vector<Segment> outline(Shape shape, const Body& b) {
  switch (shape) {
    case Shape::organic:
    case Shape::cloud:
      return spline(b);
    case Shape::capsule:
      return {Segment::Move{b.cx - (b.rx - b.ry), b.cy - b.ry}, Segment::Horizontal{b.cx + (b.rx - b.ry)},
              Segment::Vertical{b.cy + b.ry}, Segment::Horizontal{b.cx - (b.rx - b.ry)}, Segment::Close{}};
    case Shape::hexagon:
    case Shape::triangle:
      return roundedPolygon(b);
    default:
      return superellipse(b.cx, b.cy, b.rx, b.ry, b.n, b.rot);
  }
}

Figure build(std::uint32_t seed, const Overrides& table) {
  const Traits traits{seed, table};
  Figure figure;
  figure.shape = shapeOf(traits.unit("shape"));
  const Body b = drawBody(traits, figure.shape);
  const Ellipse area = faceArea(figure.shape, b);
  figure.body = decorations(traits, figure.shape, b);
  figure.body.push_back(Mark::Path{outline(figure.shape, b)});
  for (const Eye& eye : fitEyes(traits, b, area)) {
    figure.eyes.push_back(Mark::Path{superellipse(eye.cx, eye.cy, eye.rx, eye.ry, eye.n, eye.rot)});
  }
  return figure;
}

}  // namespace

std::string_view rawValue(Shape shape) { return rowOf(shape).name; }

std::optional<Shape> shapeFromRawValue(std::string_view raw) {
  for (const ShapeRow& row : shapeRows) {
    if (row.name == raw) return row.shape;
  }
  return std::nullopt;
}

double sizeFactor(Shape shape) { return rowOf(shape).size; }

// The state is all that is carried from byte to byte, so feeding two strings in turn equals
// feeding them joined. The multiplication wraps at 32 bits by design of the unsigned type.
std::uint32_t feed(std::uint32_t state, std::string_view bytes) {
  for (const char byte : bytes) {
    state = rotl32((state ^ static_cast<unsigned char>(byte)) * 0xcc9e2d51u, 13);
  }
  return state;
}

std::uint32_t seedState(std::string_view name) {
  // Repaired first, so every later step sees well-formed text and a byte
  // string hashes like the text the person sees.
  std::string text = Text::repaired(name);
  // Composition comes before trimming and lowercasing, and the length below is taken from the
  // result, so " Ana " and "ana" share a seed. Changing any step or its order changes the figures
  // of existing names.
  text = Text::lowercased(Text::trimIf(Text::nfc(text), trimmed));
  const auto length = static_cast<std::uint32_t>(Text::utf16Length(text));
  return feed(length ^ 0x6a09e667u, text);
}

// A draw is a pure function of seed and key: asking twice gives the same number, and the order of
// calls does not matter. An override replaces the hash and is held to 0...0.999999.
double Traits::unit(std::string_view key) const {
  if (const auto found = overrides.find(key); found != overrides.end()) {
    const double v = found->second;
    // Written as a negation so that NaN also ends here as 0.
    if (!(v > 0)) return 0;
    if (v >= 1) return 0.999999;
    return v;
  }
  // This is one feed() step with the byte 0xFF, which well-formed UTF-8 does not contain, so it
  // marks where the name ends and the key begins.
  std::uint32_t x = rotl32((seed ^ 0xFFu) * 0xcc9e2d51u, 13);
  x = feed(x, key);
  x ^= x >> 16;
  x *= 0x85ebca6bu;
  x ^= x >> 13;
  x *= 0xc2b2ae35u;
  x ^= x >> 16;
  // Dividing by 2^32 keeps the largest hash just below 1, which integer() relies on to stay within
  // `hi`.
  return x / 4294967296.0;
}

int Traits::integer(std::string_view key, int lo, int hi) const {
  // Each value gets an equal share: for 6 to 8, a draw of 0.5 gives 6 + floor(1.5) = 7, and
  // 0.999999 gives 8.
  return lo + static_cast<int>(std::floor(unit(key) * (hi - lo + 1)));
}

Shape shapeOf(double draw) {
  for (const ShapeRow& row : shapeRows) {
    // The comparison is strict, so a draw equal to a bound belongs to the next row: 0.22 is
    // organic, 0.5 is boxy.
    if (row.bound > draw) return row.shape;
  }
  return Shape::triangle;
}

Body drawBody(const Traits& traits, Shape shape) {
  Body b;
  // The base radius runs from 31 to 38 before the shape's factor, around a centre at most 1.5 from
  // (50, 50) on each axis.
  b.rx = (traits.unit("body.r") * 7 + 31) * sizeFactor(shape);
  b.cx = (2 * traits.unit("body.x") - 1) * 1.5 + 50;
  b.cy = (2 * traits.unit("body.y") - 1) * 1.5 + 50;
  b.ry = b.rx * between(traits.unit("body.ratio"), 0.92, 1.08);
  b.n = between(traits.unit("body.n"), 1.9, 2.5);
  const int points = traits.integer("body.pts", 6, 8);
  for (int i = 0; i < points; ++i) {
    // Each factor lies within 0.84...1.16. They are drawn for every shape, but only spline() and
    // the face area of organic and cloud use them.
    b.radii.push_back((2 * traits.unit(indexed("body.r", i)) - 1) * 0.16 + 1);
  }
  switch (shape) {
    case Shape::boxy:
      // The same key gives the same draw, now spread over a squarer range: 0.5 meant 2.2 above and
      // means 4.7 here.
      b.n = between(traits.unit("body.n"), 3.4, 6.0);
      b.rot = between(traits.unit("body.rot"), -20, 20);
      break;
    case Shape::capsule:
      b.ry = b.ry * between(traits.unit("capsule.squat"), 0.55, 0.68);
      break;
    case Shape::droplet:
      // The body moves away from the tip to balance it. The exponent 2 makes the outline an
      // ellipse, which the tangents of dropletTip() assume.
      b.cy += b.ry * 0.22;
      b.n = 2;
      break;
    case Shape::hexagon:
      b.sides = 6;
      b.rot = between(traits.unit("body.rot"), -12, 12);
      b.round = between(traits.unit("poly.round"), 0.24, 0.5);
      break;
    case Shape::triangle:
      b.sides = 3;
      b.rot = between(traits.unit("body.rot"), -5, 5);
      b.round = between(traits.unit("poly.round"), 0.24, 0.5);
      break;
    default:
      break;
  }
  return b;
}

Ellipse faceArea(Shape shape, const Body& b) {
  switch (shape) {
    case Shape::organic:
    case Shape::cloud: {
      // The deepest dent limits the face in all directions, so the ellipse stays inside the wavy
      // outline's points.
      const double smallest = b.radii.empty() ? 1.0 : *std::min_element(b.radii.begin(), b.radii.end());
      return {b.cx, b.cy, b.rx * 0.95 * smallest, b.ry * 0.95 * smallest};
    }
    case Shape::capsule:
      return {b.cx, b.cy, b.rx * 0.94, b.ry * 0.94};
    case Shape::droplet:
      return {b.cx, b.cy + b.ry * 0.05, b.rx * 0.88, b.ry * 0.88};
    case Shape::hexagon:
      return {b.cx, b.cy, b.rx * 0.84, b.ry * 0.84};
    case Shape::triangle:
      return {b.cx, b.cy + b.ry * 0.1, b.rx * 0.54, b.ry * 0.36};
    default:
      return {b.cx, b.cy, b.rx, b.ry};
  }
}

// Sizes the eyes from the body, then shrinks sizes and offsets by one factor `f` if the pair would
// reach too far out in the face ellipse. The first eye is the reference; the second is scaled by
// `s` and `L`, shifted by `O` and leans slightly differently.
std::array<Eye, 2> fitEyes(const Traits& traits, const Body& b, const Ellipse& face) {
  const double t = b.rx * between(traits.unit("eye.rx"), 0.075, 0.105);
  const double D = between(traits.unit("eye.ratio"), 1.9, 3.2);
  const double s = between(traits.unit("eye.scale"), 0.78, 1.24);
  const double L = between(traits.unit("eye.stretch"), 0.85, 1.18);
  const double gap = b.rx * between(traits.unit("eye.gap"), 0.1, 0.24);

  // The maximum with 1 takes the larger of the two eyes on each axis, and the diagonal `R` then
  // covers either eye at any rotation.
  const double w = t * std::max(s, 1.0);
  const double hh = t * D * std::max(s * L, 1.0);
  const double R = std::hypot(w, hh);
  const double B = b.rx * 0.03 + w + gap;

  const double M = face.rx * ((2 * traits.unit("gaze.x") - 1) * 0.09);
  const double N = face.ry * between(traits.unit("gaze.y"), -0.2, 0.08);
  const double O = face.ry * ((2 * traits.unit("eye.dy") - 1) * 0.04);

  // The farthest reach is measured in face radii, where 1 is the ellipse itself. A reach of 1.2
  // gives f = 0.75 and brings it back to 0.9.
  const double F = std::hypot(((B + std::fabs(M)) + R) / face.rx, (R + (std::fabs(N) + std::fabs(O))) / face.ry);
  const double f = F > 0.9 ? 0.9 / F : 1;

  // The lean is limited so that an eye's end swings sideways by no more than `gap`, and never
  // beyond 12 degrees. Both lengths would shrink by `f` alike, so their ratio needs no correction.
  const double lean = std::min(std::asin(std::clamp(gap / hh, 0.0, 1.0)) * 180 / pi, 12.0) *
                      (2 * traits.unit("eye.lean") - 1);
  const double n = between(traits.unit("eye.n"), 3.5, 6.0);
  const double tf = t * f;

  Eye first{(face.cx + M * f) - B * f, face.cy + N * f, tf, D * tf, n, lean};
  Eye second{(face.cx + M * f) + B * f,
             (face.cy + N * f) + O * f,
             s * tf,
             L * (s * (D * tf)),
             n,
             std::clamp(lean + (2 * traits.unit("eye.lean2") - 1) * 3.5, -12.0, 12.0)};
  return {first, second};
}

std::vector<Segment> superellipse(double cx, double cy, double rx, double ry, double n, double rot) {
  // A cubic quarter with handles `k` has its middle at (4 + 3k) / 8 on both axes; setting that to
  // the superellipse's diagonal point 2^(−1/n) gives this formula. For n = 2 it is about 0.552, a
  // near circle. The cap at 1 takes hold from n of about 5.2, so larger exponents draw the same
  // curve.
  const double k = std::min((8 * std::exp2(-1 / n) - 4) / 3, 1.0);
  const std::array<std::array<double, 2>, 13> points = {{
      {rx, 0},
      {rx, ry * k},
      {rx * k, ry},
      {0, ry},
      {-rx * k, ry},
      {-rx, ry * k},
      {-rx, 0},
      {-rx, -ry * k},
      {-rx * k, -ry},
      {0, -ry},
      {rx * k, -ry},
      {rx, -ry * k},
      {rx, 0},
  }};
  const double theta = rot * pi / 180;
  const double cosine = std::cos(theta);
  const double sine = std::sin(theta);
  std::array<std::array<double, 2>, 13> p{};
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double x = points[i][0];
    const double y = points[i][1];
    p[i] = {cx + x * cosine - y * sine, cy + x * sine + y * cosine};
  }
  std::vector<Segment> segments{Segment::Move{p[0][0], p[0][1]}};
  // Point 0 is the start and each quarter takes the next three: two handles and an end. The last
  // end repeats the start, so closing adds no edge.
  for (std::size_t i = 1; i < p.size(); i += 3) {
    segments.push_back(Segment::Cubic{p[i][0], p[i][1], p[i + 1][0], p[i + 1][1], p[i + 2][0], p[i + 2][1]});
  }
  segments.push_back(Segment::Close{});
  return segments;
}

std::vector<Segment> spline(const Body& b) {
  const int m = static_cast<int>(b.radii.size());
  if (m == 0) return {};
  std::vector<std::array<double, 2>> p;
  for (int i = 0; i < m; ++i) {
    const double alpha = b.rot * pi / 180 + i * 2 * pi / m;
    p.push_back({b.cx + std::cos(alpha) * (b.rx * b.radii[i]), b.cy + std::sin(alpha) * (b.ry * b.radii[i])});
  }
  // The remainder of a negative number is negative in C++, hence the added `m`: for m = 6, index
  // −1 becomes 5.
  const auto at = [&](int i) { return p[static_cast<std::size_t>(((i % m) + m) % m)]; };
  std::vector<Segment> segments{Segment::Move{p[0][0], p[0][1]}};
  for (int k = 0; k < m; ++k) {
    const auto A = at(k - 1), B = at(k), C = at(k + 1), D = at(k + 2);
    // A closed Catmull-Rom curve as cubics: the handle at each point follows the line between its
    // two neighbours, divided by 6, so the curve passes through all points without corners.
    segments.push_back(Segment::Cubic{B[0] + (C[0] - A[0]) / 6, B[1] + (C[1] - A[1]) / 6, C[0] - (D[0] - B[0]) / 6,
                                      C[1] - (D[1] - B[1]) / 6, C[0], C[1]});
  }
  segments.push_back(Segment::Close{});
  return segments;
}

std::vector<Segment> roundedPolygon(const Body& b) {
  const int s = b.sides;
  if (s <= 0) return {};
  std::vector<std::array<double, 2>> v;
  for (int i = 0; i < s; ++i) {
    const double beta = b.rot * pi / 180 - pi / 2 + i * 2 * pi / s;
    v.push_back({b.cx + b.rx * std::cos(beta), b.cy + b.ry * std::sin(beta)});
  }
  double t = 0;
  // `t` is the share of an edge cut off at each end: a round of 0.5 gives 0.25 and leaves half the
  // edge straight. At 0.5 the cuts meet mid-edge, so the loop below omits the line.
  if (b.round > 0 && b.round < 1) {
    t = b.round * 0.5;
  } else if (b.round >= 1) {
    t = 0.5;
  }
  const auto& last = v.back();
  // Starts on the last edge, just before the first corner, which is exactly where the final pass
  // of the loop ends.
  std::vector<Segment> segments{Segment::Move{v[0][0] + (last[0] - v[0][0]) * t, v[0][1] + (last[1] - v[0][1]) * t}};
  for (int k = 0; k < s; ++k) {
    const auto& V = v[static_cast<std::size_t>(k)];
    const auto& N = v[static_cast<std::size_t>((k + 1) % s)];
    segments.push_back(Segment::Quad{V[0], V[1], V[0] + (N[0] - V[0]) * t, V[1] + (N[1] - V[1]) * t});
    if (t < 0.5) segments.push_back(Segment::Line{N[0] + (V[0] - N[0]) * t, N[1] + (V[1] - N[1]) * t});
  }
  segments.push_back(Segment::Close{});
  return segments;
}

Figure figure(std::string_view name, const Overrides& traits) { return build(seedState(name), traits); }

Figure face(std::string_view name, const Overrides& traits) {
  const std::uint32_t seed = seedState(name);
  Figure drawn = build(seed, traits);
  if (drawn.shape != Shape::triangle) return drawn;
  Overrides pinned = traits;
  // 0.933 lies between the droplet's bound 0.915 and the hexagon's 0.95, so a triangle becomes a
  // hexagon. This also replaces a "shape" override from the caller; the seed and other overrides
  // stay, so other draws keep their values.
  pinned.insert_or_assign("shape", 0.933);
  return build(seed, pinned);
}

vantrel::Path toPath(const Mark& mark) {
  vantrel::Path out;
  if (const auto* circle = std::get_if<Mark::Circle>(&mark.value)) {
    out.addEllipse(Rect::make(circle->cx - circle->r, circle->cy - circle->r, 2 * circle->r, 2 * circle->r));
    return out;
  }
  Point current{0, 0};
  for (const Segment& segment : std::get<Mark::Path>(mark.value).segments) {
    std::visit(
        [&](const auto& s) {
          using S = std::decay_t<decltype(s)>;
          if constexpr (std::is_same_v<S, Segment::Move>) {
            out.move({s.x, s.y});
          } else if constexpr (std::is_same_v<S, Segment::Line>) {
            out.line({s.x, s.y});
          } else if constexpr (std::is_same_v<S, Segment::Horizontal>) {
            out.line({s.x, current.y});
          } else if constexpr (std::is_same_v<S, Segment::Vertical>) {
            out.line({current.x, s.y});
          } else if constexpr (std::is_same_v<S, Segment::Quad>) {
            out.quad({s.cx, s.cy}, {s.x, s.y});
          } else if constexpr (std::is_same_v<S, Segment::Cubic>) {
            out.cubic({s.c1x, s.c1y}, {s.c2x, s.c2y}, {s.x, s.y});
          } else {
            out.close();
          }
          // Horizontal and vertical segments name one coordinate and take the other from here, so
          // the point must be refreshed after every segment.
          current = out.currentPoint().value_or(Point{0, 0});
        },
        segment.value);
  }
  return out;
}

}  // namespace vantrel::Blobatar
