/*
 * Follows a figure from a name to drawable paths. The name is normalised and hashed to a 32-bit
 * seed; Traits then draws a number for a key from that seed, unless an override pins it. The shape
 * draw picks a family, and the other draws size the body and place the eyes, which come out as
 * marks made of circles and path segments. Pinning the shape lets the tests visit a family for
 * many names, and some call the body, eye and outline functions directly. Comparing the segment
 * letters checks the structure of an outline without its coordinates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "VantrelCore/Blobatar/Blobatar.hpp"

namespace vantrel::Blobatar {
namespace {

// A mark as letters: "o" for a circle, else one letter per segment
// (M move, L line, H horizontal, V vertical, Q quad, C cubic, Z close).
std::string tags(const Mark& mark) {
  if (std::holds_alternative<Mark::Circle>(mark.value)) return "o";
  std::string out;
  for (const Segment& segment : std::get<Mark::Path>(mark.value).segments) {
    // The letter is looked up by the variant's index, so the string must follow the order of the
    // segment alternatives. Reordering them would still compile and give wrong letters.
    out += "MLHVQCZ"[segment.value.index()];
  }
  return out;
}

std::string tags(const std::vector<Mark>& marks) {
  std::string out;
  for (const Mark& mark : marks) out.append(out.empty() ? "" : ",").append(tags(mark));
  return out;
}

// The names are fixed, "person 0", "person 7919" and so on, so a failure can be repeated.
std::vector<std::string> sampleNames(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back("person " + std::to_string(i * 7919));
  return names;
}

TEST(BlobatarSeedTest, NamesThatLookTheSameShareASeed) {
  struct Case {
    std::string name;
    bool sameAsAda;
  };
  // Some literals are split because a hex escape takes in following hex digits: written in one
  // piece, "\xBF" and "ada" would merge into one escape. The expected flag compares with the seed
  // of "Ada", so surrounding white space and case must vanish while inner spaces and look-alike
  // letters count.
  const std::vector<Case> cases = {
      {"ada", true},
      {" Ada", true},
      {"ADA", true},
      {"\xEF\xBB\xBF" "ada", true},                // a byte-order mark in front
      {"ada\t\n\r\v\f", true},                     // controls U+0009 to U+000D
      {"\xE2\x80\x83" "ada\xE3\x80\x80", true},    // em space and ideographic space (Zs)
      {"ada\xE2\x80\xA8\xE2\x80\xA9", true},       // line and paragraph separators
      {"ada\xC2\x85", false},                      // U+0085 is kept
      {"ada\xE2\x80\x8B", false},                  // a zero-width space is not white space
      {"a da", false},
      {"ad\xD0\xB0", false},                      // the last letter is Cyrillic
  };
  const std::uint32_t ada = seedState("Ada");
  for (const Case& c : cases) {
    EXPECT_EQ(seedState(c.name) == ada, c.sameAsAda) << c.name;
  }
}

TEST(BlobatarSeedTest, TextIsRepairedComposedAndLowerCasedWithoutLocale) {
  struct Case {
    std::string a;
    std::string b;
  };
  // In the second pair 0xFF can never occur in UTF-8. In the third, 0xC3 needs a continuation byte
  // but "(" is not one, so only the first byte is replaced and the bracket stays. The sigma at the
  // end of a word lower-cases to its final form, U+03C2 and not U+03C3.
  const std::vector<Case> same = {
      {"Jos\xC3\xA9", "Jose\xCC\x81"},                    // composed and decomposed é
      {"ada\xFF", "ada\xEF\xBF\xBD"},                     // a stray byte reads as U+FFFD
      {"\xC3\x28", "\xEF\xBF\xBD("},                      // a cut sequence, then a plain byte
      {"\xC4\xB0stanbul", "i\xCC\x87stanbul"},            // İ lower-cases to i and a dot above
      {"\xCE\x9F\xCE\x94\xCE\xA5\xCE\xA3", "\xCE\xBF\xCE\xB4\xCF\x85\xCF\x82"},  // a closing sigma
      {"", " \t\n"},
  };
  for (const Case& c : same) EXPECT_EQ(seedState(c.a), seedState(c.b)) << c.a;
  EXPECT_NE(seedState("\xC4\xB0stanbul"), seedState("istanbul"));  // no Turkish dotless rule
}

TEST(BlobatarSeedTest, SeedsAndFeedsMatchWorkedValues) {
  // Worked out apart from this code: the empty text's seed is the bare
  // length constant; the others feed their bytes.
  EXPECT_EQ(seedState(""), 0x6a09e667u);
  // These values fix the hash itself. A change that gives another seed would also change the
  // draws, and so the figure that a name gets.
  EXPECT_EQ(seedState("a"), 0x6066fadcu);
  EXPECT_EQ(seedState("Ada"), 0x827920a2u);
  EXPECT_EQ(feed(0, ""), 0u);
  // A string built from a count and a character holds one zero byte; the plain literal would stop
  // at its terminator and feed nothing. Zero stays zero under a zero byte, and 0xFF fed the byte
  // 0xFF cancels to zero, as exclusive-or does.
  EXPECT_EQ(feed(0, std::string(1, '\0')), 0u);
  EXPECT_EQ(feed(0xFF, "\xFF"), 0u);
  EXPECT_EQ(feed(1, std::string(1, '\0')), 0xc5aa3993u);
}

TEST(BlobatarTraitsTest, OverridesAreClampedBeforeUse) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double given;
    double drawn;
  };
  // Values below 0 and NaN become 0, and values from 1 up become 0.999999. In between nothing
  // changes, so 0.9999995 passes through although it is larger than that cap.
  const std::vector<Case> cases = {
      {-1, 0}, {0, 0}, {nan, 0}, {-inf, 0}, {1e-300, 1e-300}, {0.5, 0.5}, {0.9999995, 0.9999995},
      {1, 0.999999}, {7, 0.999999}, {inf, 0.999999},
  };
  for (const Case& c : cases) {
    const Traits traits{1234, {{"shape", c.given}}};
    EXPECT_EQ(traits.unit("shape"), c.drawn) << c.given;
    // An override acts on its own key; "body.n" still comes from the seed 1234.
    EXPECT_NE(traits.unit("body.n"), c.drawn) << "other keys keep their own draw";
  }
}

TEST(BlobatarTraitsTest, DrawsAreKeyedAndInRange) {
  const Traits traits{0x827920a2u, {}};
  EXPECT_EQ(traits.unit("body.r"), (Traits{0x827920a2u, {}}.unit("body.r")));  // the same seed and key draw alike
  EXPECT_NE(traits.unit("body.r"), traits.unit("body.r0"));
  // The two seeds differ in a single bit, yet the same key has to draw differently.
  EXPECT_NE(traits.unit("hue"), (Traits{0x827920a3u, {}}.unit("hue")));

  std::set<int> points, nubs;
  for (std::uint32_t seed = 0; seed < 3000; ++seed) {
    // The product wraps at 32 bits. As the multiplier is odd, different counters still give
    // different seeds, now spread over the whole range.
    const Traits t{seed * 2654435761u, {}};
    const double u = t.unit("shape");
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    // Both bounds are included. An override of 5 becomes 0.999999, and 0.999999 × 3 has the whole
    // part 2, so the draw gives 6 + 2 = 8; a draw of exactly 1 would overshoot to 9.
    points.insert(t.integer("body.pts", 6, 8));
    nubs.insert(t.integer("nub.n", 1, 2));
  }
  EXPECT_EQ(points, (std::set<int>{6, 7, 8}));
  EXPECT_EQ(nubs, (std::set<int>{1, 2}));
  // The highest clamped override still lands on the last integer.
  EXPECT_EQ((Traits{0, {{"body.pts", 5}}}.integer("body.pts", 6, 8)), 8);
  EXPECT_EQ((Traits{0, {{"body.pts", -5}}}.integer("body.pts", 6, 8)), 6);
}

TEST(BlobatarFigureTest, ShapeDrawPicksTheFirstRowAboveIt) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double draw;
    Shape shape;
  };
  // A row's upper bound is exclusive: 0.2199 is still round while 0.22 is organic. Overrides are
  // clamped first, so -3 and NaN act as 0 and 1.7 as 0.999999, which falls in the last row.
  const std::vector<Case> cases = {
      {-3, Shape::round},     {nan, Shape::round},       {0, Shape::round},      {0.2199, Shape::round},
      {0.22, Shape::organic}, {0.48, Shape::boxy},       {0.5, Shape::boxy},     {0.6, Shape::capsule},
      {0.7, Shape::nub},      {0.79, Shape::cloud},      {0.86, Shape::droplet}, {0.915, Shape::hexagon},
      {0.933, Shape::hexagon}, {0.95, Shape::sun},       {0.98, Shape::triangle}, {1.7, Shape::triangle},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(figure("Ada", {{"shape", c.draw}}).shape, c.shape) << c.draw;
  }
  // face ends on the hexagon where figure ends on the triangle for the same draw; for 0.5 the two
  // agree completely.
  EXPECT_EQ(face("Ada", {{"shape", 1.7}}).shape, Shape::hexagon);
  EXPECT_EQ(face("Ada", {{"shape", 0.5}}), figure("Ada", {{"shape", 0.5}}));
}

TEST(BlobatarFigureTest, EachFamilyIsMadeOfItsMarks) {
  struct Case {
    double shapeDraw;
    std::string body;  // pattern of the body marks' letters
  };
  const std::vector<Case> cases = {
      {0.1, "MCCCCZ"},                        // round
      {0.3, "MC{6,8}Z"},                      // organic: one cubic per spline point
      {0.5, "MCCCCZ"},                        // boxy
      {0.65, "o,o,MHVHZ"},                    // capsule: end circles, then the straight outline
      {0.75, "(o,){1,2}MCCCCZ"},              // nub
      {0.8, "(o,){4,6}MC{6,8}Z"},             // cloud
      {0.9, "MLQLZ,MCCCCZ"},                  // droplet: tip, then outline
      {0.93, "M(QL){6}Z"},                    // hexagon
      {0.96, "(o,){6,9}MCCCCZ"},              // sun
      {0.99, "MQLQLQLZ"},                     // triangle
  };
  for (const Case& c : cases) {
    const std::regex pattern(c.body);
    for (const std::string& name : sampleNames(60)) {
      // With the shape pinned, the remaining draws still vary with the name, so the ranges in the
      // patterns meet different counts.
      const Figure f = figure(name, {{"shape", c.shapeDraw}});
      // regex_match has to cover the whole text, so a surplus or missing mark fails as well as a
      // wrong one.
      EXPECT_TRUE(std::regex_match(tags(f.body), pattern)) << rawValue(f.shape) << " " << name << ": " << tags(f.body);
      EXPECT_EQ(tags(f.eyes), "MCCCCZ,MCCCCZ") << name;
    }
  }
}

TEST(BlobatarFigureTest, CountedPartsFollowTheirDraws) {
  for (const std::string& name : sampleNames(80)) {
    // Draws are keyed, so pinning the shape does not shift the others. A Traits with the same seed
    // and no overrides therefore repeats the counts that the figure used, and they serve as
    // expected values.
    const Traits traits{seedState(name), {}};
    // The outline is the last mark of the body, so subtracting it leaves the circles of a nub,
    // cloud or sun.
    const auto circles = [](const Figure& f) { return static_cast<int>(f.body.size()) - 1; };
    // The move at the start and the close at the end are taken off: "MCCCCCCZ" has 8 letters and
    // so 6 cubics.
    const auto cubics = [](const Figure& f) { return static_cast<int>(tags(f.body.back()).size()) - 2; };
    const int points = traits.integer("body.pts", 6, 8);
    EXPECT_EQ(cubics(figure(name, {{"shape", 0.3}})), points) << name;
    const Figure cloud = figure(name, {{"shape", 0.8}});
    EXPECT_EQ(cubics(cloud), points) << name;
    EXPECT_EQ(circles(cloud), traits.integer("cloud.n", 4, 6)) << name;
    EXPECT_EQ(circles(figure(name, {{"shape", 0.75}})), traits.integer("nub.n", 1, 2)) << name;
    EXPECT_EQ(circles(figure(name, {{"shape", 0.96}})), traits.integer("sun.n", 6, 9)) << name;
  }
  // Pinned counts.
  EXPECT_EQ(tags(figure("Ada", {{"shape", 0.3}, {"body.pts", 0}}).body), "MCCCCCCZ");
  EXPECT_EQ(tags(figure("Ada", {{"shape", 0.3}, {"body.pts", 1}}).body), "MCCCCCCCCZ");
}

TEST(BlobatarFigureTest, SameNameSameFigureAndUnusedOverridesChangeNothing) {
  for (const std::string& name : sampleNames(40)) {
    const Figure drawn = figure(name);
    EXPECT_EQ(figure(name), drawn);
    // An override for a key that is never drawn is ignored, not reported as an error.
    EXPECT_EQ(figure(name, {{"no.such.key", 0.3}}), drawn);
    EXPECT_EQ(figure(" " + name + "\n"), drawn);
  }
  // A round body has no clouds, rays or tip to change.
  const Overrides round{{"shape", 0}};
  EXPECT_EQ(figure("Ada", {{"shape", 0}, {"cloud.n", 0.9}, {"sun.r", 0.1}, {"droplet.tip", 0.4}}),
            figure("Ada", round));
  // The counterpart to the check above: a round body does use body.x, so changing it has to show.
  EXPECT_NE(figure("Ada", {{"shape", 0}, {"body.x", 0.1}}), figure("Ada", round));
}

TEST(BlobatarFigureTest, EveryFigureStaysInTheSquareWithEyesOnTheBody) {
  for (const std::string& name : sampleNames(150)) {
    // One draw for each of the ten families, so no shape escapes the bounds check.
    for (double draw : {0.1, 0.3, 0.5, 0.65, 0.75, 0.8, 0.9, 0.93, 0.96, 0.99}) {
      const Figure f = figure(name, {{"shape", draw}});
      std::optional<Rect> body;
      for (const Mark& mark : f.body) {
        // The box is dereferenced unchecked, so each mark is taken to have one.
        const Rect box = *toPath(mark).boundingBox();
        body = body ? body->unionWith(box) : box;
      }
      EXPECT_TRUE(Rect::make(0, 0, 100, 100).contains(*body)) << name << " " << rawValue(f.shape);
      // A capsule's outline is only its middle; its end circles round it off.
      const Rect onto = f.shape == Shape::capsule ? *body : *toPath(f.body.back()).boundingBox();
      // The eyes are held against the outline, the last mark, and not against the clouds or rays
      // drawn before it. Boxes are compared, so an eye could still cross a slanted or curved edge.
      for (const Mark& eye : f.eyes) {
        EXPECT_TRUE(onto.contains(*toPath(eye).boundingBox())) << name << " " << rawValue(f.shape);
      }
    }
  }
}

TEST(BlobatarFigureTest, EyesShrinkByTheFitFactorOnlyWhenTheyWouldNotFit) {
  // Pinned draws: t = 40 × 0.075 = 3, height ratio D = 1.9, second eye scale
  // 0.78 and stretch 0.85, gap 40 × 0.1 = 4, no sideways gaze, upward gaze
  // −0.2 of the face's height, no drop, no lean, exponent 3.5.
  const Traits traits{0,
                      {{"eye.rx", 0},
                       {"eye.ratio", 0},
                       {"eye.scale", 0},
                       {"eye.stretch", 0},
                       {"eye.gap", 0},
                       {"gaze.x", 0.5},
                       {"gaze.y", 0},
                       {"eye.dy", 0.5},
                       {"eye.lean", 0.5},
                       {"eye.lean2", 0.5},
                       {"eye.n", 0}}};
  Body body;
  body.cx = body.cy = 50;
  body.rx = body.ry = 40;
  // The height is 3 × 1.9. spacing is the distance of either eye's centre from the middle of the
  // face, before shrinking.
  const double t = 3, height = 5.7, spacing = 1.2 + 3 + 4;
  // From an eye's centre to the corner of its box, about 6.44; an eye cannot stretch further than
  // that at any tilt.
  const double reach = std::hypot(t, height);

  struct Case {
    double faceRadius;
    double factor;
  };
  // The measure is the length of the furthest sideways and upward extents, both divided by the
  // face radius. For radius 10 they are (8.2 + 6.44) / 10 = 1.46 and (6.44 + 2) / 10 = 0.84, the 2
  // being the gaze of 0.2 × 10. Their length is 1.69, so the factor is 0.9 / 1.69, about 0.53.
  const std::vector<Case> cases = {
      {100, 1},  // fit measure about 0.30: the eyes stand as drawn
      {30, 1},   // about 0.64
      {10, 0.9 / std::hypot((spacing + reach) / 10, (reach + 2) / 10)},
      {4, 0.9 / std::hypot((spacing + reach) / 4, (reach + 0.8) / 4)},
  };
  for (const Case& c : cases) {
    const auto eyes = fitEyes(traits, body, {50, 50, c.faceRadius, c.faceRadius});
    const double f = c.factor;
    const double tol = 1e-9;
    EXPECT_NEAR(eyes[0].rx, t * f, tol) << c.faceRadius;
    EXPECT_NEAR(eyes[0].ry, height * f, tol);
    EXPECT_NEAR(eyes[1].rx, 0.78 * t * f, tol);
    EXPECT_NEAR(eyes[1].ry, 0.85 * 0.78 * height * f, tol);
    // Offsets from the face centre shrink by the same factor as the eye radii, so the pair keeps
    // its proportions. The exponent and the rotation are not scaled.
    EXPECT_NEAR(eyes[0].cx, 50 - spacing * f, tol);
    EXPECT_NEAR(eyes[1].cx, 50 + spacing * f, tol);
    EXPECT_NEAR(eyes[0].cy, 50 - 0.2 * c.faceRadius * f, tol);
    EXPECT_NEAR(eyes[1].cy, eyes[0].cy, tol);
    EXPECT_EQ(eyes[0].rot, 0);
    EXPECT_EQ(eyes[1].rot, 0);
    EXPECT_EQ(eyes[0].n, 3.5);
  }
}

TEST(BlobatarFigureTest, EyeLeanIsBoundedAndTheSecondEyeStaysWithinTwelveDegrees) {
  // Both leans are tried at the two ends of the draw range, where the limits would be broken
  // first; the name varies the other draws.
  for (double lean : {0.0, 0.999999}) {
    for (double lean2 : {0.0, 0.999999}) {
      for (const std::string& name : sampleNames(30)) {
        const Traits traits{seedState(name), {{"eye.lean", lean}, {"eye.lean2", lean2}}};
        const Body b = drawBody(traits, Shape::round);
        // The body has to be drawn first, because the face area and the eye sizes are both
        // measured from it.
        const auto eyes = fitEyes(traits, b, faceArea(Shape::round, b));
        EXPECT_LE(std::fabs(eyes[0].rot), 12.0);
        EXPECT_LE(std::fabs(eyes[1].rot), 12.0);
        // The second eye leans at most 3.5 degrees away from the first, so the pair still looks
        // parallel, and it obeys the 12-degree limit as well.
        EXPECT_LE(std::fabs(eyes[1].rot - eyes[0].rot), 3.5 + 1e-9);
      }
    }
  }
}

TEST(BlobatarOutlineTest, SuperellipseHandlesFollowTheExponent) {
  struct Case {
    double n;
    double k;
  };
  // k is the handle length as a share of the radius. It makes the middle of the cubic, (4 + 3k) /
  // 8, meet the superellipse's diagonal point, 2 to the power -1/n. For n = 4 that point is
  // 0.8409, so k = (8 × 0.8409 - 4) / 3 = 0.909. For n = 100 the formula gives about 1.31, which
  // is cut to 1.
  const std::vector<Case> cases = {
      {2, 0.55228},     // the circle's handle
      {4, 0.90906},
      {1, 0},           // a diamond: handles on the corners
      {100, 1},         // capped at the box corner
  };
  for (const Case& c : cases) {
    const auto segments = superellipse(10, 20, 30, 40, c.n, 0);
    // One move, four cubics and a close. ASSERT is needed because the lines below index into the
    // result.
    ASSERT_EQ(segments.size(), 6u);
    EXPECT_EQ(std::get<Segment::Move>(segments[0].value), (Segment::Move{40, 20}));
    const auto& first = std::get<Segment::Cubic>(segments[1].value);
    // The first quarter runs from the right end (40, 20) to (10, 60). Its first handle leaves
    // along y and its second arrives along x, so each is divided by the radius of its own axis.
    EXPECT_NEAR((first.c1y - 20) / 40, c.k, 1e-5) << c.n;
    EXPECT_NEAR((first.c2x - 10) / 30, c.k, 1e-5) << c.n;
    EXPECT_EQ(first.x, 10);
    EXPECT_EQ(first.y, 60);
    EXPECT_TRUE(std::holds_alternative<Segment::Close>(segments[5].value));
  }
}

TEST(BlobatarOutlineTest, RotationTurnsThePointsAboutTheCentre) {
  const auto turned = superellipse(50, 50, 30, 20, 2, 90);
  const auto& start = std::get<Segment::Move>(turned[0].value);
  // Unturned, the outline starts at (80, 50). A quarter turn moves that point to (50, 80).
  EXPECT_NEAR(start.x, 50, 1e-12);
  EXPECT_NEAR(start.y, 80, 1e-12);  // y down: +90 degrees turns +x towards +y
  const auto& end = std::get<Segment::Cubic>(turned[4].value);
  // Exact equality, so the last curve ends on the very point it started from and closing adds no
  // sliver of a line.
  EXPECT_EQ(end.x, start.x);
  EXPECT_EQ(end.y, start.y);
}

TEST(BlobatarOutlineTest, PolygonCornersBlendByTheirRounding) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    int sides;
    double round;
    std::string tags;
  };
  // Below a rounding of 1 a straight piece remains between two corners, even at 0.999999. At 1 the
  // neighbouring curves meet and the lines disappear, and larger values act as 1. Negative and NaN
  // values keep the lines, and zero sides give no outline.
  const std::vector<Case> cases = {
      {3, 0.24, "MQLQLQLZ"}, {3, 0.5, "MQLQLQLZ"}, {3, 0.999999, "MQLQLQLZ"}, {3, 1, "MQQQZ"},
      {3, 4, "MQQQZ"},       {3, 0, "MQLQLQLZ"},  {3, -1, "MQLQLQLZ"},      {3, nan, "MQLQLQLZ"},
      {6, 0.3, "MQLQLQLQLQLQLZ"}, {0, 0.3, ""},
  };
  for (const Case& c : cases) {
    Body b;
    b.cx = b.cy = 50;
    b.rx = b.ry = 40;
    b.sides = c.sides;
    b.round = c.round;
    EXPECT_EQ(tags(Mark::Path{roundedPolygon(b)}), c.tags) << c.sides << " " << c.round;
  }
  // Vertex 0 at the top; with no rounding the outline starts on it.
  Body sharp;
  sharp.cx = sharp.cy = 50;
  sharp.rx = sharp.ry = 40;
  sharp.sides = 3;
  const auto outline = roundedPolygon(sharp);
  const auto& start = std::get<Segment::Move>(outline[0].value);
  // The first vertex lies straight above the centre, at y = 50 - 40 = 10 because y grows
  // downwards.
  EXPECT_NEAR(start.x, 50, 1e-12);
  EXPECT_NEAR(start.y, 10, 1e-12);
}

TEST(BlobatarOutlineTest, SplinePassesThroughEveryPoint) {
  Body b;
  b.cx = 50;
  b.cy = 40;
  b.rx = 30;
  b.ry = 20;
  // The radii are multipliers on rx and ry, one for each point, spaced evenly round the centre.
  b.radii = {1, 1.1, 0.9, 1, 1.05, 0.95, 1};
  const auto segments = spline(b);
  ASSERT_EQ(segments.size(), b.radii.size() + 2);
  const auto& start = std::get<Segment::Move>(segments[0].value);
  // Point 0 lies at angle 0 with multiplier 1, so x = 50 + 30 = 80 and y stays at the centre's 40.
  EXPECT_EQ(start.x, 80);
  EXPECT_EQ(start.y, 40);
  for (std::size_t k = 0; k < b.radii.size(); ++k) {
    const auto& c = std::get<Segment::Cubic>(segments[k + 1].value);
    // Cubic k ends on point k + 1, and the last one wraps round to point 0.
    const std::size_t i = (k + 1) % b.radii.size();
    const double alpha = i * 2 * std::numbers::pi / b.radii.size();
    EXPECT_NEAR(c.x, 50 + std::cos(alpha) * 30 * b.radii[i], 1e-12);
    EXPECT_NEAR(c.y, 40 + std::sin(alpha) * 20 * b.radii[i], 1e-12);
    // Smooth joins: the handles on either side of a point are opposite.
    const auto& next = std::get<Segment::Cubic>(segments[(k + 1) % b.radii.size() + 1].value);
    // Equal differences mean that the handles are opposite and equally long. The wrap also checks
    // the join between the last cubic and the first; the added 1 steps over the move.
    EXPECT_NEAR(c.x - c.c2x, next.c1x - c.x, 1e-12);
    EXPECT_NEAR(c.y - c.c2y, next.c1y - c.y, 1e-12);
  }
  // Without radii there are no points, and the result is empty instead of a lone move and close.
  EXPECT_TRUE(spline(Body{}).empty());
}

TEST(BlobatarOutlineTest, MarksBecomePlatformPaths) {
  const Path circle = toPath(Mark::Circle{10, 20, 5});
  // The box starts at centre minus radius, (10 - 5, 20 - 5), and is one diameter wide and high.
  EXPECT_EQ(*circle.boundingBox(), Rect::make(5, 15, 10, 10));
  const Path capsule = toPath(Mark::Path{{Segment::Move{10, 10}, Segment::Horizontal{30}, Segment::Vertical{20},
                                          Segment::Horizontal{10}, Segment::Close{}}});
  // Horizontal and vertical segments carry one coordinate, so the conversion takes the other from
  // the current point: from (10, 10), a horizontal to 30 becomes a line to (30, 10).
  const std::vector<Path::Element> expected = {Path::Move{{10, 10}}, Path::Line{{30, 10}}, Path::Line{{30, 20}},
                                               Path::Line{{10, 20}}, Path::Close{}};
  EXPECT_EQ(capsule.elements(), expected);
}

TEST(BlobatarFigureTest, ShapeNamesAreTheCaseNames) {
  // A shape missing its text, or sharing one with another shape, would fail this round trip.
  // Reading is case-sensitive, so "Round" is refused.
  for (Shape shape : allShapes) EXPECT_EQ(shapeFromRawValue(rawValue(shape)), shape);
  EXPECT_EQ(rawValue(Shape::triangle), "triangle");
  EXPECT_FALSE(shapeFromRawValue("Round").has_value());
  EXPECT_EQ(sizeFactor(Shape::sun), 0.7);
  EXPECT_EQ(sizeFactor(Shape::triangle), 1.15);
}

}  // namespace
}  // namespace vantrel::Blobatar
