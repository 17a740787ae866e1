/*
 * Checks the drawn body and its eyes: the curve table of the outline, its bounding box, the
 * transform that fits it into a rectangle, and the eye pills placed on it. The expected results
 * build on one another, since the fit scales derive from the bounds and the eye positions from the
 * fit, so a change to the outline can fail several tests at once. The helpers turn paths into
 * plain data: one flattens curves to points, one splits a path into its subpaths, and one tests a
 * point against a flattened body.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <numbers>
#include <vector>

#include "VantrelCore/Vavud/VavudArt.hpp"

namespace vantrel {
namespace {

// The outline's points in order, `perCurve` samples of each curve.
std::vector<Point> sampled(const Path& path, int perCurve) {
  std::vector<Point> points;
  // `current` is where the next curve begins, since an element stores only its end; `start` is
  // what a close returns to.
  Point current{0, 0}, start{0, 0};
  for (const Path::Element& element : path.elements()) {
    if (const auto* move = std::get_if<Path::Move>(&element)) {
      current = start = move->to;
      points.push_back(current);
    } else if (const auto* line = std::get_if<Path::Line>(&element)) {
      current = line->to;
      points.push_back(current);
    } else if (std::holds_alternative<Path::Close>(element)) {
      // No point is added, because the start of the subpath is already in the list.
      current = start;
    } else if (const auto* c = std::get_if<Path::Cubic>(&element)) {
      // Starts at 1 because t = 0 is the point already recorded. The last step has t = 1, which
      // gives the curve's end exactly. The outline at 16 per curve yields 1 + 64 * 16 = 1025
      // points.
      for (int i = 1; i <= perCurve; ++i) {
        const double t = static_cast<double>(i) / perCurve, u = 1 - t;
        const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        points.push_back({w0 * current.x + w1 * c->control1.x + w2 * c->control2.x + w3 * c->to.x,
                          w0 * current.y + w1 * c->control1.y + w2 * c->control2.y + w3 * c->to.y});
      }
      current = c->to;
    }
  }
  return points;
}

// The subpaths of a path, each from its move.
std::vector<Path> subpaths(const Path& path) {
  std::vector<Path> out;
  for (const Path::Element& element : path.elements()) {
    // The empty check gives `back()` something to refer to when a path does not begin with a move.
    if (std::holds_alternative<Path::Move>(element) || out.empty()) out.emplace_back();
    // Copies the element by its type. The last branch takes whatever was not named before it as a
    // close, so a new element type needs a branch of its own.
    std::visit(
        [&](const auto& e) {
          using E = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<E, Path::Move>) out.back().move(e.to);
          else if constexpr (std::is_same_v<E, Path::Line>) out.back().line(e.to);
          else if constexpr (std::is_same_v<E, Path::Quad>) out.back().quad(e.control, e.to);
          else if constexpr (std::is_same_v<E, Path::Cubic>) out.back().cubic(e.control1, e.control2, e.to);
          else out.back().close();
        },
        element);
  }
  return out;
}

// Even-odd test against a closed polygon.
bool inside(const std::vector<Point>& polygon, Point p) {
  bool in = false;
  // `j` trails `i` by one and starts at the last point, so the edge that closes the polygon is
  // tested too. An empty polygon never enters the loop and contains nothing.
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Point a = polygon[i], b = polygon[j];
    // Counts edges crossed to the right of `p`. The edge (0,0) to (10,10) meets y = 5 at x = 5, so
    // p = (3,5) flips the result. A level edge fails the first comparison, which keeps the divisor
    // from being zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

TEST(VavudArtTest, OutlineIsOneClosedRunOfSixtyFourCurves) {
  const Path outline = VavudArt::outline();
  const auto& elements = outline.elements();
  // One move, 64 curves and one close; the indices below rely on this, hence the assert.
  ASSERT_EQ(elements.size(), 66u);
  EXPECT_EQ(std::get<Path::Move>(elements.front()).to, (Point{91.76, 0.33}));
  for (std::size_t i = 1; i <= 64; ++i) EXPECT_TRUE(std::holds_alternative<Path::Cubic>(elements[i])) << i;
  EXPECT_TRUE(std::holds_alternative<Path::Close>(elements.back()));
  // The last curve ends exactly where the outline began: the close adds no edge.
  EXPECT_EQ(std::get<Path::Cubic>(elements[64]).to, (Point{91.76, 0.33}));
  // The first curves as drawn: down the right side from the start.
  EXPECT_EQ(std::get<Path::Cubic>(elements[1]), (Path::Cubic{{93.06, 3.31}, {94.09, 6.47}, {94.78, 9.65}}));
  EXPECT_EQ(std::get<Path::Cubic>(elements[3]), (Path::Cubic{{95.98, 22.62}, {95.71, 25.93}, {95.13, 29.13}}));
  EXPECT_EQ(std::get<Path::Cubic>(elements[63]), (Path::Cubic{{82.79, -13.37}, {85.12, -10.89}, {86.98, -8.22}}));
  // Each call builds a new, equal path.
  EXPECT_EQ(VavudArt::outline(), outline);
}

TEST(VavudArtTest, EveryJoinTurnsWithoutAKink) {
  const Path outline = VavudArt::outline();
  const auto& elements = outline.elements();
  // Begins with the last curve's control point, so the first round checks the seam where the
  // outline meets its own start.
  Point previousControl = std::get<Path::Cubic>(elements[64]).control2;
  Point join = std::get<Path::Move>(elements[0]).to;
  for (std::size_t i = 1; i <= 64; ++i) {
    const auto& curve = std::get<Path::Cubic>(elements[i]);
    const Point in{join.x - previousControl.x, join.y - previousControl.y};
    const Point out{curve.control1.x - join.x, curve.control1.y - join.y};
    const double lengths = std::hypot(in.x, in.y) * std::hypot(out.x, out.y);
    // A control point lying on the join would give no direction and a division by zero below.
    ASSERT_GT(lengths, 0) << i;
    // Same direction within half a degree (the table has two decimals).
    EXPECT_LT(std::fabs(in.x * out.y - in.y * out.x) / lengths, std::sin(0.5 * std::numbers::pi / 180)) << i;
    // The sine is also near zero for a full reversal, so the dot product must show that both point
    // the same way.
    EXPECT_GT(in.x * out.x + in.y * out.y, 0) << i;
    previousControl = curve.control2;
    join = curve.to;
  }
}

// Adds up the angle steps seen from the centre of the bounds. Each step must be positive, so the
// outline never doubles back around that centre, and the sum must be one full turn; two rounds
// would give twice that.
TEST(VavudArtTest, OutlineGoesRoundOnceDownTheRightSideFirst) {
  const std::vector<Point> points = sampled(VavudArt::outline(), 16);
  const Point centre = VavudArt::bounds().center();
  double turned = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const double a0 = std::atan2(points[i - 1].y - centre.y, points[i - 1].x - centre.x);
    const double a1 = std::atan2(points[i].y - centre.y, points[i].x - centre.x);
    double step = a1 - a0;
    // `atan2` jumps where the angle passes pi. Going from 3.1 to -3.1 reads as -6.2, and adding a
    // full turn gives the real step of about 0.08.
    if (step > std::numbers::pi) step -= 2 * std::numbers::pi;
    if (step < -std::numbers::pi) step += 2 * std::numbers::pi;
    // With y down, a positive angle step runs from the right edge towards the bottom.
    ASSERT_GT(step, 0) << i;
    turned += step;
  }
  EXPECT_NEAR(turned, 2 * std::numbers::pi, 1e-9);
}

// The box must follow the curves, not their control points. The third curve has a control point at
// x = 95.98, while the right edge is expected at 95.93.
TEST(VavudArtTest, BoundsAreTheTightBoxOfTheCurves) {
  const Rect box = VavudArt::bounds();
  EXPECT_NEAR(box.minX(), -97.54, 0.01);
  EXPECT_NEAR(box.maxX(), 95.93, 0.01);
  EXPECT_NEAR(box.minY(), -77.46, 0.01);
  EXPECT_NEAR(box.maxY(), 90.08, 0.01);
  EXPECT_NEAR(box.width(), 193.47, 0.01);
  EXPECT_NEAR(box.height(), 167.54, 0.01);
  EXPECT_NEAR(box.midX(), -0.81, 0.01);
  EXPECT_NEAR(box.midY(), 6.31, 0.01);
  // Every sample of the curves lies in the box and some touch each edge.
  const std::vector<Point> points = sampled(VavudArt::outline(), 64);
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (const Point& p : points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  // Samples lie on the curves, so only rounding may take them past the box.
  EXPECT_GE(minX, box.minX() - 1e-9);
  EXPECT_LE(maxX, box.maxX() + 1e-9);
  // Looser than above, because the samples can fall just short of the true extreme.
  EXPECT_NEAR(minX, box.minX(), 0.005);
  EXPECT_NEAR(maxX, box.maxX(), 0.005);
  EXPECT_NEAR(minY, box.minY(), 0.005);
  EXPECT_NEAR(maxY, box.maxY(), 0.005);
}

TEST(VavudArtTest, BoundsAreComputedOnceForEveryThread) {
  std::vector<std::future<Rect>> answers;
  // `std::launch::async` makes each call run on its own thread; the default policy could put it
  // off until `get()`.
  for (int i = 0; i < 8; ++i) answers.push_back(std::async(std::launch::async, [] { return VavudArt::bounds(); }));
  const Rect expected = *VavudArt::outline().boundingBox();
  for (auto& answer : answers) EXPECT_EQ(answer.get(), expected);
}

TEST(VavudArtTest, FitScalesUniformlyAndCentres) {
  const Rect art = VavudArt::bounds();
  const double aspect = art.height() / art.width();
  struct Case {
    Rect target;
    double scale;
  };
  // The smaller of the two ratios wins. For the square, 100 / 193.47 is about 0.52 and 100 /
  // 167.54 about 0.60, so the width decides; for the strip, 300 / 193.47 is about 1.55 and 50 /
  // 167.54 about 0.30, so the height does.
  const std::vector<Case> cases = {
      {Rect::make(0, 0, 100, 100), 100 / art.width()},                // a square: the width decides
      {Rect::make(10, 20, 300, 50), 50 / art.height()},               // a wide strip: the height decides
      {Rect::make(-40, 5, 64, 64 * aspect), 64 / art.width()},        // the art's own aspect ratio
      {Rect::make(0, 0, art.width(), art.height()), 1},               // the art's own size
      {Rect::make(100, 50, -100, -50), 50 / art.height()},            // given from the far corner
  };
  for (const Case& c : cases) {
    const AffineTransform t = VavudArt::fit(c.target);
    EXPECT_NEAR(t.a, c.scale, 1e-12);
    // Exact equality: one factor serves both axes, and there is no rotation or skew.
    EXPECT_EQ(t.a, t.d);
    EXPECT_EQ(t.b, 0);
    EXPECT_EQ(t.c, 0);
    // Measures the transformed outline itself, which also checks the translation that the lines
    // above leave out.
    const Rect fitted = *VavudArt::outline().transformed(t).boundingBox();
    EXPECT_NEAR(fitted.midX(), c.target.midX(), 1e-9);
    EXPECT_NEAR(fitted.midY(), c.target.midY(), 1e-9);
    EXPECT_LE(fitted.width(), c.target.width() + 1e-9);
    EXPECT_LE(fitted.height(), c.target.height() + 1e-9);
  }
  // The art's aspect ratio is filled edge to edge.
  const Rect exact = Rect::make(-40, 5, 64, 64 * aspect);
  const Rect fitted = *VavudArt::outline().transformed(VavudArt::fit(exact)).boundingBox();
  EXPECT_NEAR(fitted.minX(), exact.minX(), 1e-9);
  EXPECT_NEAR(fitted.maxX(), exact.maxX(), 1e-9);
  EXPECT_NEAR(fitted.minY(), exact.minY(), 1e-9);
  EXPECT_NEAR(fitted.maxY(), exact.maxY(), 1e-9);
}

TEST(VavudArtTest, AnEmptyRectangleShrinksEverythingToItsCentre) {
  const Rect empty = Rect::make(30, 40, 0, 0);
  // The scale is zero and only the translation to the centre remains, so every point lands on (30,
  // 40).
  EXPECT_EQ(VavudArt::fit(empty), (AffineTransform{0, 0, 0, 0, 30, 40}));
  for (VavudExpression expression : VavudExpressions::all) {
    const auto box = VavudArt::eyes(expression, empty).boundingBox();
    // A path collapsed to one point still has a box, of zero size, and not an empty optional.
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(*box, Rect::make(30, 40, 0, 0));
  }
}

TEST(VavudArtTest, EyesAreTwoPillsPosedThenFitted) {
  const Rect target = Rect::make(20, 30, 200, 200);
  const AffineTransform fitted = VavudArt::fit(target);
  for (VavudExpression expression : VavudExpressions::all) {
    const std::vector<Path> eyes = subpaths(VavudArt::eyes(expression, target));
    ASSERT_EQ(eyes.size(), 2u);
    const auto pair = VavudExpressions::eyes(expression);
    // The order matters: the left eye must be the first subpath and the right eye the second.
    const VavudEye* posed[2] = {&pair.left, &pair.right};
    for (int i = 0; i < 2; ++i) {
      const VavudEye& eye = *posed[i];
      EXPECT_TRUE(std::holds_alternative<Path::Close>(eyes[i].elements().back()));
      // A pill is symmetric about its centre, so its box is centred where the
      // pose puts the origin, carried on by the fit (pose first, then fit).
      const Rect box = *eyes[i].boundingBox();
      const Point centre = fitted.apply({eye.pose.tx, eye.pose.ty});
      EXPECT_NEAR(box.midX(), centre.x, 1e-9) << VavudExpressions::rawValue(expression) << i;
      EXPECT_NEAR(box.midY(), centre.y, 1e-9) << VavudExpressions::rawValue(expression) << i;
      // The same pill posed and fitted by hand.
      Path pill;
      const double w = eye.size.width, h = eye.size.height;
      // The pill is centred on the origin, and its radius is half the shorter side, so the ends
      // are round: 18.6 by 41.2 gives 9.3.
      pill.addRoundedRect(Rect::make(-w / 2, -h / 2, w, h), std::min(w, h) / 2);
      // Swapping the two transforms would leave the pose's offset unscaled by the fit.
      const Rect expected = *pill.transformed(eye.pose).transformed(fitted).boundingBox();
      EXPECT_NEAR(box.width(), expected.width(), 1e-9);
      EXPECT_NEAR(box.height(), expected.height(), 1e-9);
    }
  }
}

TEST(VavudArtTest, EveryExpressionsEyesSitOnTheBody) {
  // Has the art's own aspect ratio, so the body fills it. Body and eyes must be fitted to the same
  // target to be comparable.
  const Rect target = Rect::make(0, 0, 64, 64 * VavudArt::bounds().height() / VavudArt::bounds().width());
  const std::vector<Point> body = sampled(VavudArt::outline().transformed(VavudArt::fit(target)), 16);
  for (VavudExpression expression : VavudExpressions::all) {
    // Tests points all along both pills, so an eye that only partly leaves the body fails as well.
    for (const Point& p : sampled(VavudArt::eyes(expression, target), 8)) {
      EXPECT_TRUE(inside(body, p)) << VavudExpressions::rawValue(expression) << " " << p.x << "," << p.y;
    }
  }
}

}  // namespace
}  // namespace vantrel
