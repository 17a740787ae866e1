#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "VantrelCore/Platform/Geometry.hpp"

namespace vantrel {
namespace {

void expectNear(Point actual, Point expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

void expectNear(const std::optional<Rect>& actual, const Rect& expected, double tolerance = 1e-9) {
  ASSERT_TRUE(actual.has_value());
  EXPECT_NEAR(actual->minX(), expected.minX(), tolerance);
  EXPECT_NEAR(actual->minY(), expected.minY(), tolerance);
  EXPECT_NEAR(actual->maxX(), expected.maxX(), tolerance);
  EXPECT_NEAR(actual->maxY(), expected.maxY(), tolerance);
}

TEST(GeometryTest, ContainmentIsHalfOpenOnEveryEdge) {
  struct Case {
    Rect rect;
    Point point;
    bool inside;
  };
  const Rect r = Rect::make(10, 20, 30, 40);          // x 10..40, y 20..60
  const Rect flipped = Rect::make(40, 60, -30, -40);  // the same area, given from the far corner
  const double nan = std::nan("");
  const std::vector<Case> cases = {
      {r, {10, 20}, true},  // min corner
      {r, {39.999, 59.999}, true},
      {r, {40, 30}, false},  // max x edge
      {r, {20, 60}, false},  // max y edge
      {r, {40, 60}, false},  // max corner
      {r, {9.999, 30}, false},
      {r, {20, 19.999}, false},
      {flipped, {10, 20}, true},
      {flipped, {40, 60}, false},
      {Rect::make(5, 5, 0, 10), {5, 7}, false},  // empty: holds nothing, not even its origin
      {r, {nan, 30}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.rect.contains(c.point), c.inside) << c.point.x << "," << c.point.y;
  }
}

TEST(GeometryTest, ASharedEdgeBelongsToExactlyOneNeighbour) {
  const Rect left = Rect::make(0, 0, 50, 20);
  const Rect right = Rect::make(50, 0, 50, 20);
  for (double y : {0.0, 10.0, 19.5}) {
    const Point onEdge{50, y};
    EXPECT_NE(left.contains(onEdge), right.contains(onEdge)) << y;
  }
  EXPECT_FALSE(left.intersects(right));
  EXPECT_FALSE(left.intersection(right).has_value());
  EXPECT_EQ(left.unionWith(right), Rect::make(0, 0, 100, 20));
  EXPECT_EQ(Rect::make(0, 0, 60, 20).intersection(right), Rect::make(50, 0, 10, 20));
}

TEST(GeometryTest, InsetsAndRectContainment) {
  const Rect r = Rect::make(0, 0, 100, 40);
  EXPECT_EQ(r.insetBy(10, 5), Rect::make(10, 5, 80, 30));
  EXPECT_EQ(r.insetBy(-2, -2), Rect::make(-2, -2, 104, 44));
  // Insetting past the middle leaves an empty rectangle at the centre, never a negative size.
  const Rect collapsed = r.insetBy(60, 0);
  EXPECT_TRUE(collapsed.isEmpty());
  EXPECT_EQ(collapsed.origin.x, 50);
  EXPECT_TRUE(r.contains(Rect::make(0, 0, 100, 40)));
  EXPECT_FALSE(r.contains(Rect::make(1, 1, 100, 10)));
}

TEST(GeometryTest, TransformsComposeInTheNamedOrder) {
  struct Case {
    const char* name;
    AffineTransform transform;
    Point in;
    Point out;
  };
  const double quarter = std::numbers::pi / 2;
  const std::vector<Case> cases = {
      {"move then scale", AffineTransform::translation(10, 0).then(AffineTransform::scale(2, 2)), {1, 1}, {22, 2}},
      {"scale then move", AffineTransform::scale(2, 2).then(AffineTransform::translation(10, 0)), {1, 1}, {12, 2}},
      {"turn then move", AffineTransform::rotation(quarter).then(AffineTransform::translation(5, 0)), {1, 0}, {5, 1}},
      {"move then turn", AffineTransform::translation(5, 0).then(AffineTransform::rotation(quarter)), {1, 0}, {0, 6}},
      // Pose first (a half-size mirror image), then fit a 10 by 10 art box into 100 by 50 at (200, 300).
      {"pose then fit",
       AffineTransform::scale(-0.5, 0.5)
           .then(AffineTransform::translation(10, 0))
           .then(AffineTransform::mapping(Rect::make(0, 0, 10, 10), Rect::make(200, 300, 100, 50))),
       {4, 6},
       {280, 315}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectNear(c.transform.apply(c.in), c.out);
  }
}

TEST(GeometryTest, InverseUndoesATransformAndSingularHasNone) {
  const AffineTransform t =
      AffineTransform::rotation(0.3).then(AffineTransform::scale(2, -3)).then(AffineTransform::translation(7, 11));
  const auto inverse = t.inverted();
  ASSERT_TRUE(inverse.has_value());
  expectNear(inverse->apply(t.apply({3, -4})), {3, -4}, 1e-12);
  EXPECT_FALSE(AffineTransform::scale(0, 1).inverted().has_value());
}

TEST(GeometryTest, TightBoundsFollowTheCurvesNotTheirControlPoints) {
  struct Case {
    const char* name;
    Path path;
    Rect tight;
    Rect controls;
  };
  const double far = 1000 * std::sqrt(3.0) / 6;  // extreme of 3000·t(1−t)(2t−1)
  const std::vector<Case> cases = {
      {"arch", Path().move({0, 0}).cubic({0, 100}, {100, 100}, {100, 0}), Rect::make(0, 0, 100, 75),
       Rect::make(0, 0, 100, 100)},
      {"far-out controls", Path().move({0, 0}).cubic({-1000, 50}, {1000, 50}, {0, 100}),
       Rect::make(-far, 0, 2 * far, 100), Rect::make(-1000, 0, 2000, 100)},
      {"quad", Path().move({0, 0}).quad({50, 100}, {100, 0}), Rect::make(0, 0, 100, 50), Rect::make(0, 0, 100, 100)},
      {"straight cubic", Path().move({0, 0}).cubic({10, 10}, {20, 20}, {30, 30}), Rect::make(0, 0, 30, 30),
       Rect::make(0, 0, 30, 30)},
      {"segment without a move starts at the origin", Path().line({10, -5}), Rect::make(0, -5, 10, 5),
       Rect::make(0, -5, 10, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectNear(c.path.boundingBox(), c.tight);
    expectNear(c.path.controlPointBox(), c.controls);
  }
}

TEST(GeometryTest, EmptyPathHasNoBoundsAndALoneMoveIsAPoint) {
  EXPECT_FALSE(Path().boundingBox().has_value());
  expectNear(Path().move({3, 4}).boundingBox(), Rect::make(3, 4, 0, 0));
  // After a close the next segment starts from the subpath's first point.
  Path p;
  p.move({0, 0}).line({10, 0}).line({10, 10}).close().quad({-20, 5}, {0, 10});
  expectNear(p.boundingBox(), Rect::make(-10, 0, 20, 10));
  EXPECT_EQ(p.currentPoint(), (Point{0, 10}));
}

TEST(GeometryTest, RoundedRectanglesStayInsideTheirRectangle) {
  struct Case {
    const char* name;
    Rect rect;
    double radius;
    CornerStyle style;
  };
  const std::vector<Case> cases = {
      {"circular", Rect::make(10, 10, 200, 100), 22, CornerStyle::circular},
      {"continuous", Rect::make(10, 10, 200, 100), 22, CornerStyle::continuous},
      {"continuous, short sides", Rect::make(0, 0, 30, 30), 12, CornerStyle::continuous},
      {"radius beyond half", Rect::make(0, 0, 80, 20), 50, CornerStyle::continuous},
      {"no radius", Rect::make(0, 0, 80, 20), 0, CornerStyle::continuous},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectNear(Path().addRoundedRect(c.rect, c.radius, c.style).boundingBox(), c.rect);
  }
  EXPECT_EQ(Path().addRoundedRect(Rect::make(0, 0, 80, 20), 0).elements().size(), 5u);  // move, three lines, close
}

TEST(GeometryTest, ContinuousCornersTurnLaterThanCircularOnesUnlessTheSideIsTooShort) {
  // Along the top edge (y = 0) the circular turn leaves the edge one radius
  // from the corner; the continuous one further out.
  auto edgeLength = [](const Path& path) {
    const auto& elements = path.elements();
    const Point start = std::get<Path::Move>(elements[0]).to;
    const Point end = std::get<Path::Line>(elements[1]).to;
    return end.x - start.x;
  };
  const Rect wide = Rect::make(0, 0, 200, 100);
  EXPECT_NEAR(edgeLength(Path().addRoundedRect(wide, 20, CornerStyle::circular)), 160, 1e-9);
  EXPECT_LT(edgeLength(Path().addRoundedRect(wide, 20, CornerStyle::continuous)), 150);
  // A capsule's radius is half its height: no room to ease in, so both styles draw the same.
  const Rect pill = Rect::make(0, 0, 120, 28);
  EXPECT_EQ(Path().addRoundedRect(pill, 14, CornerStyle::continuous), Path().addRoundedRect(pill, 14));
}

TEST(GeometryTest, TransformedPathBoundsAreRecomputed) {
  Path square;
  square.addRect(Rect::make(-1, -1, 2, 2));
  const Path turned = square.transformed(AffineTransform::rotation(std::numbers::pi / 4));
  const double half = std::sqrt(2.0);
  expectNear(turned.boundingBox(), Rect::make(-half, -half, 2 * half, 2 * half), 1e-12);
  Path circle;
  circle.addEllipse(Rect::make(0, 0, 10, 10));
  expectNear(circle.transformed(AffineTransform::translation(5, 5).then(AffineTransform::scale(2, 1))).boundingBox(),
             Rect::make(10, 5, 20, 10), 1e-9);
}

}  // namespace
}  // namespace vantrel
