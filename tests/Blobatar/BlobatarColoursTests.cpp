/*
 * Checks the colour arithmetic behind the figures: hex to OKLCH and back, contrast ratios, mapping
 * into sRGB, and the search for a readable colour. Palettes drawn from names and eye colours drawn
 * from heads build on these steps. Their results are hex texts, which valueOf and fromHex turn
 * back into colours to be measured. That path includes rounding to eight bits per channel, so such
 * checks have looser limits than those on unrounded values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "VantrelCore/Blobatar/BlobatarColours.hpp"

namespace vantrel::Blobatar {
namespace {

// Skips the leading "#" and reads the rest as base 16; text without hex digits there makes stoul
// throw.
std::uint32_t valueOf(const std::string& hex) {
  return static_cast<std::uint32_t>(std::stoul(hex.substr(1), nullptr, 16));
}

// Measures the shorter way round the circle: 350 and 10 differ by 340 one way and 20 the other, so
// the result is 20. The remainder lets -170 and 190 count as the same hue.
double hueDistance(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360 - d);
}

// Stricter than ==, since 0.0 and -0.0 have different bits; it shows that a colour was passed
// through untouched.
bool sameBits(const Oklch& a, const Oklch& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(BlobatarColoursTest, HexTextsOfWhiteBlackAndRoundTrips) {
  EXPECT_EQ(toHex({1, 0, 0}), "#ffffff");
  EXPECT_EQ(toHex({0, 0, 0}), "#000000");
  EXPECT_EQ(toHex({1, 0, 250}), "#ffffff");

  const Oklch white = fromHex(0xFFFFFF);
  // White comes out of sums of rounded matrix entries, hence the tolerance. Black is zero
  // throughout and can be compared exactly.
  EXPECT_NEAR(white.lightness, 1, 1e-6);
  EXPECT_NEAR(white.chroma, 0, 1e-6);
  EXPECT_EQ(fromHex(0x000000).lightness, 0);
  EXPECT_EQ(fromHex(0xFF000000), fromHex(0));  // bits above the 24 are ignored

  // Every 24-bit colour comes back as itself: decoding, the OKLab matrices,
  // encoding and rounding agree. A stride through the cube plus its corners.
  std::vector<std::uint32_t> values = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00,
                                       0x00FFFF, 0xFF00FF, 0x010101, 0x0A0B0C, 0x808080, 0xFEFEFE};
  // The stride gives 2119 values, and because 7919 is odd the low bits vary as well.
  for (std::uint32_t v = 0; v <= 0xFFFFFF; v += 7919) values.push_back(v);
  for (std::uint32_t v : values) {
    char expected[8];
    std::snprintf(expected, sizeof expected, "#%06x", v);
    EXPECT_EQ(toHex(fromHex(v)), expected);
  }
}

TEST(BlobatarColoursTest, ContrastRunsFromOneToTwentyOne) {
  const Oklch black{0, 0, 0}, white{1, 0, 0};
  // Luminance 1 against 0 gives (1 + 0.05) / (0 + 0.05) = 21. The lighter colour is on top of the
  // fraction, so the order of arguments does not matter.
  EXPECT_NEAR(contrast(black, white), 21, 1e-9);
  EXPECT_NEAR(contrast(white, black), 21, 1e-9);
  const std::vector<Oklch> colours = {black, white, {0.6, 0.1, 30}, {0.3, 0.05, 250}, {0.9, 0.3, 140}};
  for (const Oklch& c : colours) {
    EXPECT_EQ(contrast(c, c), 1);
    EXPECT_GE(contrast(c, white), 1);
    EXPECT_LE(contrast(c, black), 21 + 1e-9);
  }
  // Mid grey on white, as the WCAG tables give it.
  const Oklch grey = fromHex(0x777777);
  EXPECT_NEAR(contrast(grey, white), 4.48, 0.01);
}

TEST(BlobatarColoursTest, OutOfGamutColoursKeepLightnessAndHue) {
  const std::vector<Oklch> cases = {
      {0.7, 0.4, 140},  // a green far beyond sRGB
      {0.5, 0.35, 300},
      {0.9, 0.3, 100},
      {0.3, 0.25, 20},
      {0.6, 0.4, -170},  // a negative hue
  };
  for (const Oklch& c : cases) {
    const LinearRgb raw = toLinear(c);
    const bool outside = raw.red < -0.0001 || raw.red > 1.0001 || raw.green < -0.0001 || raw.green > 1.0001 ||
                         raw.blue < -0.0001 || raw.blue > 1.0001;
    // A case already inside sRGB would need no mapping, and the checks on reduced chroma below
    // would mean nothing for it.
    ASSERT_TRUE(outside) << c.hue;
    const LinearRgb mapped = resolve(c);
    for (double x : {mapped.red, mapped.green, mapped.blue}) {
      EXPECT_GE(x, 0);
      EXPECT_LE(x, 1);
    }
    // The colour is read back from its hex text, so the limits on lightness and hue also have to
    // absorb eight-bit rounding.
    const Oklch back = fromHex(valueOf(toHex(c)));
    EXPECT_NEAR(back.lightness, c.lightness, 0.01) << c.hue;
    EXPECT_LT(back.chroma, c.chroma) << c.hue;
    EXPECT_LT(hueDistance(back.hue, c.hue), 3) << c.hue;
  }
  // Inside the gamut nothing moves.
  const Oklch inside{0.6, 0.05, 200};
  EXPECT_EQ(resolve(inside), toLinear(inside));
}

TEST(BlobatarColoursTest, UnreadableColoursResolveInsideTheUnitCube) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Oklch> cases = {{nan, 0, 0}, {0.5, nan, 0}, {0.5, 0.1, nan}, {inf, 0, 0}, {2, 0, 0}, {-1, 0.2, 0}};
  for (const Oklch& c : cases) {
    // NaN fails both comparisons below, so these checks also show that no unreadable value
    // survives into a channel.
    const LinearRgb r = resolve(c);
    for (double x : {r.red, r.green, r.blue}) {
      EXPECT_GE(x, 0);
      EXPECT_LE(x, 1);
    }
    EXPECT_EQ(toHex(c).size(), 7u);
  }
  EXPECT_EQ(toHex({2, 0, 0}), "#ffffff");
  EXPECT_EQ(toHex({-1, 0, 0}), "#000000");
}

TEST(BlobatarColoursTest, EnsureContrastStepsLightnessOrFallsBackToBlackOrWhite) {
  struct Case {
    Oklch colour;
    Oklch background;
    double ratio;
    std::string expected;  // "same", "lighter", "darker", "black" or "white"
  };
  // For greys the luminance is the cube of the lightness. Against 0.75 that is about 0.42, so
  // white reaches only 1.05 / 0.47 = 2.2 and the search must go darker. Against 0.5 it is 0.125:
  // white gives 1.05 / 0.175 = 6 and black 0.175 / 0.05 = 3.5, so white is the better fallback.
  const std::vector<Case> cases = {
      {{0.2, 0.05, 30}, {0.95, 0, 0}, 4.5, "same"},      // already enough
      {{0.6, 0.1, 30}, {0.2, 0, 0}, 7, "lighter"},       // away from a darker background
      {{0.6, 0.1, 30}, {0.95, 0, 0}, 4.5, "darker"},     // away from a lighter background
      {{0.8, 0.05, 30}, {0.75, 0, 0}, 4.5, "darker"},    // lighter cannot reach 4.5, darker can
      {{0.5, 0.1, 30}, {1, 0, 0}, 22, "black"},          // nothing reaches 22
      {{0.5, 0.1, 30}, {0, 0, 0}, 22, "white"},
      {{0.5, 0.1, 30}, {0.5, 0, 0}, 22, "white"},        // white contrasts more with mid grey
  };
  for (const Case& c : cases) {
    const Oklch result = ensureContrast(c.colour, c.background, c.ratio);
    if (c.expected == "same") {
      EXPECT_TRUE(sameBits(result, c.colour));
      continue;
    }
    if (c.expected == "black" || c.expected == "white") {
      // The fallback drops the chroma but keeps the hue of the colour it replaces.
      EXPECT_EQ(result, (Oklch{c.expected == "black" ? 0.0 : 1.0, 0, c.colour.hue})) << c.expected;
      continue;
    }
    EXPECT_GE(contrast(result, c.background), c.ratio) << c.expected;
    EXPECT_EQ(result.chroma, c.colour.chroma);
    EXPECT_EQ(result.hue, c.colour.hue);
    const double moved = result.lightness - c.colour.lightness;
    EXPECT_EQ(moved > 0, c.expected == "lighter") << moved;
    const double steps = std::fabs(moved) / 0.02;
    // Repeated steps of 0.02 gather floating-point error, so the count is compared with the
    // nearest whole number.
    EXPECT_NEAR(steps, std::round(steps), 1e-6) << "whole steps of 0.02";
    // One step fewer would not have done.
    Oklch before = result;
    before.lightness -= std::copysign(0.02, moved);
    EXPECT_LT(contrast(before, c.background), c.ratio);
  }
}

TEST(BlobatarColoursTest, ToneRowsPickBaseColours) {
  struct Case {
    double a;
    double b;
    bool same;
  };
  // A boundary belongs to the row after it: 0.1999 and 0.2 differ. Values of 1 or more, and NaN,
  // land in the same row as 0.
  const std::vector<Case> cases = {
      {0.0, 0.1999, true},   {0.1999, 0.2, false}, {0.2, 0.3, true},   {0.36, 0.5, true},
      {0.62, 0.7, true},     {0.8, 0.9, true},     {0.93, 0.99, true}, {0.99, 1.0, false},
      {1.0, 0.0, true},      {5.0, 0.1, true},     {std::nan(""), 0.0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(palette(210, c.a) == palette(210, c.b), c.same) << c.a << " " << c.b;
  }
}

TEST(BlobatarColoursTest, PalettesReadWellAndStayTheSameForTheSameName) {
  const Oklch nearBlack{0.145, 0, 0};
  for (int i = 0; i < 400; ++i) {
    const std::string name = "member " + std::to_string(i * 104729);
    const Palette p = palette(name);
    ASSERT_EQ(p.head.size(), 7u);
    ASSERT_EQ(p.eye.size(), 7u);
    EXPECT_EQ(p.head.find_first_not_of("#0123456789abcdef"), std::string::npos);
    EXPECT_EQ(palette(name), p);
    EXPECT_EQ(palette("  " + name + "\t"), p);
    const Oklch head = fromHex(valueOf(p.head));
    const Oklch eye = fromHex(valueOf(p.eye));
    // Eight-bit rounding may cost a hair of the searched contrast.
    EXPECT_GE(contrast(head, eye), 4.45) << name << " " << p.head << " " << p.eye;
    // Near black has luminance 0.145³, about 0.003, so 1.48 asks the head for a luminance of about
    // 0.029 or more.
    EXPECT_GE(contrast(head, nearBlack), 1.48) << name << " " << p.head;
  }
  EXPECT_EQ(palette("Ada"), palette("ADA"));
  EXPECT_NE(palette("Ada"), palette("Ada\xC2\x85"));
}

TEST(BlobatarColoursTest, EyeColoursContrastWithTheirHead) {
  struct Case {
    std::uint32_t head;
    bool lightEye;
  };
  // Mid grey 0x7F7F7F has luminance of about 0.21. White on it reaches only 1.05 / 0.26, about
  // 4.0, while black reaches about 5.2, so its eye must be dark. Pure red has nearly the same
  // luminance and gets the same answer.
  const std::vector<Case> cases = {
      {0x000000, true}, {0xFFFFFF, false}, {0x1E3A8A, true}, {0xFDE68A, false},
      {0xFF0000, false}, {0x7F7F7F, false}, {0x0000FF, true}, {0xABCDEF, false},
  };
  for (const Case& c : cases) {
    const std::string eye = eyeColour(c.head);
    const Oklch e = fromHex(valueOf(eye));
    const Oklch h = fromHex(c.head);
    EXPECT_EQ(e.lightness > h.lightness, c.lightEye) << std::hex << c.head;
    EXPECT_GE(contrast(e, h), 4.45) << std::hex << c.head << " " << eye;
  }
}

}  // namespace
}  // namespace vantrel::Blobatar
