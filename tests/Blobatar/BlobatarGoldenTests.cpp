// Frozen figures and palettes. The values were worked out once by a separate
// implementation of the same formulas and agree with this one bit for bit; a
// change here means every user's avatar changes, so it must be deliberate.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "VantrelCore/Blobatar/Blobatar.hpp"
#include "VantrelCore/Blobatar/BlobatarColours.hpp"
#include "VantrelCore/Platform/SmallCodes.hpp"

namespace vantrel::Blobatar {
namespace {

// Pins avatar output by turning each figure into one byte string, hashing it and comparing the
// result with a stored digest. The string starts with the shape's raw value, then takes the marks
// of the body and the eyes as letters followed by the raw bytes of their coordinates. The first
// test goes from a name to its seed, shape, digest and palette, and the second passes hue, tone
// and background numbers straight to the colour functions. The order in which bytes are appended
// is part of each stored digest, so reordering them here breaks the digests with no change in the
// drawing.
void putNumbers(std::string& out, std::initializer_list<double> values) {
  for (double v : values) {
    // Raw bytes keep differences that rounding or == would hide: 0.0 and -0.0 compare equal but
    // give different digests.
    char bytes[sizeof v];
    std::memcpy(bytes, &v, sizeof v);  // little-endian IEEE bits
    // The explicit length matters because doubles often contain zero bytes: 1.0 is stored as six
    // zeros, then F0 3F.
    out.append(bytes, sizeof v);
  }
}

void putMarks(std::string& out, const std::vector<Mark>& marks) {
  for (const Mark& mark : marks) {
    if (const auto* c = std::get_if<Mark::Circle>(&mark.value)) {
      out += 'C';
      putNumbers(out, {c->cx, c->cy, c->r});
      continue;
    }
    out += 'P';
    // Anything that isn't a circle must be a path here; std::get throws on another alternative.
    for (const Segment& segment : std::get<Mark::Path>(mark.value).segments) {
      std::visit(
          [&](const auto& s) {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, Segment::Move>) {
              out += 'M';
              putNumbers(out, {s.x, s.y});
            } else if constexpr (std::is_same_v<S, Segment::Line>) {
              out += 'L';
              putNumbers(out, {s.x, s.y});
            } else if constexpr (std::is_same_v<S, Segment::Horizontal>) {
              // Without its letter, a horizontal to 5 and a vertical to 5 would append the same
              // eight bytes.
              out += 'H';
              putNumbers(out, {s.x});
            } else if constexpr (std::is_same_v<S, Segment::Vertical>) {
              out += 'V';
              putNumbers(out, {s.y});
            } else if constexpr (std::is_same_v<S, Segment::Quad>) {
              out += 'Q';
              putNumbers(out, {s.cx, s.cy, s.x, s.y});
            } else if constexpr (std::is_same_v<S, Segment::Cubic>) {
              out += 'C';
              putNumbers(out, {s.c1x, s.c1y, s.c2x, s.c2y, s.x, s.y});
            } else {
              // This branch takes every alternative not named above and reads no fields, so a new
              // segment type with coordinates needs its own branch to get them into the digest.
              out += 'Z';
            }
          },
          segment.value);
    }
  }
}

// Every number of the figure, bit for bit, in one hash.
std::string digest(const Figure& figure) {
  std::string bytes(rawValue(figure.shape));
  putMarks(bytes, figure.body);
  // The divider makes the digest change when the last mark of the body becomes the first of the
  // eyes.
  bytes += '|';
  putMarks(bytes, figure.eyes);
  return Fnv1a::hex64(bytes);
}

TEST(BlobatarGoldenTest, FiguresAndPalettesOfNamesInManyScripts) {
  struct Case {
    std::string name;
    std::uint32_t seed;
    Shape shape;
    std::string figure;
    Palette palette;
  };
  // A hex escape takes in every hex digit that follows it. "\xC4\xB0stanbul" works because s is
  // not one; a name with a letter from a to f there needs its literal split.
  const std::vector<Case> cases = {
      {"Ada", 0x827920a2, Shape::nub, "48ebffd4a138946f", {"#ad96f4", "#100e17"}},
      {"Grace Hopper", 0xbe165d81, Shape::organic, "9975f42567c425ef", {"#81a4fd", "#0b0f18"}},
      {"Jos\xC3\xA9", 0xe88bf906, Shape::organic, "315b0cbf6640b608", {"#7dbb64", "#0b1109"}},
      {"Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m", 0xd294a665, Shape::organic, "26bccfcf8a10fa0e", {"#f0828a", "#170c0c"}},
      {"\xC5\x81ukasz", 0x6e294cf0, Shape::round, "9feb3686809da3c6", {"#a9dcff", "#071117"}},
      {"\xCE\x9F\xCE\x94\xCE\xA5\xCE\xA3\xCE\xA3\xCE\x95\xCE\xA5\xCE\xA3", 0xf7046d06, Shape::organic,
       "aa12fcec41bdbfff", {"#976ad9", "#110d17"}},
      {"\xD0\xAE\xD0\xBB\xD0\xB8\xD1\x8F", 0xf20e973b, Shape::boxy, "58388b827f1ff3a0", {"#473328", "#fcf3ee"}},
      {"\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x8D", 0xb8bb06af, Shape::capsule, "b6bef7da1cc41f5e",
       {"#d8d593", "#111006"}},
      {"\xE3\x81\x95\xE3\x81\x8F\xE3\x82\x89", 0x0e1bfd12, Shape::nub, "28169326095b3dce", {"#a7b141", "#0f1007"}},
      {"\xD9\x85\xD8\xAD\xD9\x85\xD8\xAF", 0x504b05ac, Shape::boxy, "6a9039e011a7403d", {"#dec4ff", "#110d16"}},
      {"\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87", 0x7ddb9bce, Shape::nub,
       "682d9798b2ee6d56", {"#c4deda", "#051211"}},
      {"\xF0\x9F\x99\x82 Smiley", 0x309666e7, Shape::organic, "602cb503b7140798", {"#4d81e8", "#0b0f18"}},
      {"\xC4\xB0stanbul", 0xb6413ca2, Shape::round, "cf3f40103cd69a66", {"#c9ccff", "#0e0e18"}},
      {"", 0x6a09e667, Shape::boxy, "db81585f18a82188", {"#e9d0d6", "#170c0f"}},
      {"Guest 6", 0x96b6e273, Shape::cloud, "01885c4b03818d4d", {"#697ae8", "#0d0f18"}},
      {"Guest 15", 0x54048b6f, Shape::droplet, "227bfc00a34d6244", {"#cbe25d", "#0e1107"}},
      {"Guest 32", 0xaec77049, Shape::sun, "c22b1ac1ca431970", {"#bed0ff", "#0c0f18"}},
      {"Guest 35", 0x747189dd, Shape::hexagon, "d6254237ac04cdc2", {"#e6c1f8", "#130d15"}},
      {"Guest 13", 0xc8b05847, Shape::triangle, "8435513d8d1dae80", {"#a565cf", "#120d16"}},
  };
  for (const Case& c : cases) {
    // The seed is compared first, so a failure shows whether the name's hashing changed or only
    // what is drawn from it.
    EXPECT_EQ(seedState(c.name), c.seed) << c.name;
    const Figure f = figure(c.name);
    EXPECT_EQ(f.shape, c.shape) << c.name;
    EXPECT_EQ(digest(f), c.figure) << c.name;
    EXPECT_EQ(palette(c.name), c.palette) << c.name;
  }
  // The face of a triangle is a hexagon drawn from the same seed.
  const Figure drawnAgain = face("Guest 13");
  EXPECT_EQ(drawnAgain.shape, Shape::hexagon);
  // This differs from the table's digest for the same name, 8435513d8d1dae80, so face and figure
  // are pinned separately.
  EXPECT_EQ(digest(drawnAgain), "01298726c3c73abb");
}

TEST(BlobatarGoldenTest, PalettesOfHuesAndTones) {
  struct Case {
    double hue;
    double tone;
    Palette palette;
  };
  // The last row has the dark colour first and the light one second, the reverse of the other
  // five.
  const std::vector<Case> cases = {
      {0, 0.1, {"#ffbbcf", "#170c0f"}},   {120, 0.3, {"#d5dbc6", "#0e1107"}}, {240, 0.5, {"#49b2f3", "#071117"}},
      {330, 0.7, {"#bb5cb5", "#140c14"}}, {60, 0.85, {"#ffc79b", "#160d07"}}, {200, 0.95, {"#213e3f", "#ecf8f8"}},
  };
  for (const Case& c : cases) EXPECT_EQ(palette(c.hue, c.tone), c.palette) << c.hue << " " << c.tone;
  // Black gets a near-white eye and white a near-black one.
  EXPECT_EQ(eyeColour(0x000000), "#fdf2f5");
  EXPECT_EQ(eyeColour(0xFFFFFF), "#130f06");
  EXPECT_EQ(eyeColour(0x336699), "#eff6fd");
}

}  // namespace
}  // namespace vantrel::Blobatar
