/*
 * Turns a name's hue and tone draws into a head and an eye colour, or a given head value into an
 * eye colour, and writes them as hex texts. Colours are adjusted as OKLCH. Contrast checks and
 * texts both go through resolve, so a ratio is measured on the gamut-mapped colour, before its
 * channels are rounded to bytes. The head must be settled before the eye, whose contrast is
 * measured against it. No state is kept between calls.
 */
#include "VantrelCore/Blobatar/BlobatarColours.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

#include "VantrelCore/Blobatar/Blobatar.hpp"

namespace vantrel::Blobatar {

namespace {


// NaN fails both comparisons and so counts as outside the gamut.
bool inGamut(double x) { return x >= -0.0001 && x <= 1.0001; }
bool inGamut(const LinearRgb& c) { return inGamut(c.red) && inGamut(c.green) && inGamut(c.blue); }

// std::clamp would hand NaN through, and byteOf would then cast it to int, which is undefined.
double clampUnit(double x) {
  if (std::isnan(x)) return 0;
  return std::clamp(x, 0.0, 1.0);
}

double decode(std::uint32_t channel) {
  const double x = channel / 255.0;
  if (x <= 0.04045) return x / 12.92;
  return std::pow((x + 0.055) / 1.055, 2.4);
}

double encode(double x) {
  if (x <= 0.0031308) return x * 12.92;
  return 1.055 * std::pow(x, 1 / 2.4) - 0.055;
}

// The clamp comes before the cast, so the int is always 0 to 255; 0.5 gives 127.5 and becomes 128.
int byteOf(double x) {
  const double v = x * 255;
  const double whole = std::floor(v);
  const double rounded = v - whole >= 0.5 ? whole + 1 : whole;
  return static_cast<int>(std::clamp(rounded, 0.0, 255.0));
}

double luminance(const LinearRgb& c) { return 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue; }

struct ToneRow {
  double below;
  double lightness;
  double chroma;
};

// Bounds must ascend, since the first row whose bound exceeds the tone wins: 0.2 itself already
// falls in the second row.
constexpr std::array<ToneRow, 6> toneRows = {{
    {0.2, 0.86, 0.085},
    {0.36, 0.9, 0.028},
    {0.62, 0.73, 0.135},
    {0.8, 0.62, 0.165},
    {0.93, 0.87, 0.16},
    {1.0, 0.34, 0.035},
}};

// A dark eye on a light head, a light eye on a dark one.
Oklch eyeBase(double headLightness, double hue) {
  return headLightness >= 0.5 ? Oklch{0.17, 0.02, hue} : Oklch{0.97, 0.012, hue};
}

// Steps the lightness by 0.02 in `direction` from the colour's own, at most
// 60 times and no further than 0 or 1, until the contrast reaches `ratio`.
std::optional<Oklch> stepTowards(const Oklch& colour, const Oklch& background, double ratio, double direction) {
  Oklch stepped = colour;
  for (int step = 0; step < 60; ++step) {
    stepped.lightness = std::clamp(stepped.lightness + direction * 0.02, 0.0, 1.0);
    if (contrast(stepped, background) >= ratio) return stepped;
    // At either end, further steps would only repeat the same colour. From 0.17 downwards, the
    // ninth step is clamped to 0 and is the last one tried.
    if (stepped.lightness <= 0 || stepped.lightness >= 1) break;
  }
  return std::nullopt;
}

}  // namespace

LinearRgb toLinear(const Oklch& colour) {
  const double L = colour.lightness;
  const double angle = colour.hue * std::numbers::pi / 180;
  const double a = colour.chroma * std::cos(angle);
  const double b = colour.chroma * std::sin(angle);
  const double l1 = L + 0.3963377774 * a + 0.2158037573 * b;
  const double m1 = L - 0.1055613458 * a - 0.0638541728 * b;
  const double s1 = L - 0.0894841775 * a - 1.291485548 * b;
  // Cubing keeps the sign, so a colour outside sRGB shows up as components below 0 or above 1,
  // which resolve relies on.
  const double l = l1 * l1 * l1;
  const double m = m1 * m1 * m1;
  const double s = s1 * s1 * s1;
  return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
          -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
          -0.0041960863 * l - 0.7034186147 * m + 1.707614701 * s};
}

LinearRgb resolve(const Oklch& colour) {
  LinearRgb linear = toLinear(colour);
  if (!inGamut(linear)) {
    // lo is the highest chroma found to fit, or the untested 0; hi is taken as outside. Twelve
    // halvings leave a gap of 1/4096 of the original chroma. With a lightness above 1 nothing
    // fits, lo stays 0 and the final clamp gives white.
    double lo = 0;
    double hi = colour.chroma;
    for (int round = 0; round < 12; ++round) {
      const double mid = (lo + hi) / 2;
      if (inGamut(toLinear({colour.lightness, mid, colour.hue}))) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    linear = toLinear({colour.lightness, lo, colour.hue});
  }
  return {clampUnit(linear.red), clampUnit(linear.green), clampUnit(linear.blue)};
}

Oklch fromHex(std::uint32_t rgb) {
  const double r = decode((rgb >> 16) & 0xFF);
  const double g = decode((rgb >> 8) & 0xFF);
  const double b = decode(rgb & 0xFF);
  const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  const double L = 0.2104542553 * l + 0.793617785 * m - 0.0040720468 * s;
  const double A = 1.9779984951 * l - 2.428592205 * m + 0.4505937099 * s;
  const double B = 0.0259040371 * l + 0.7827717662 * m - 0.808675766 * s;
  return {L, std::hypot(A, B), std::atan2(B, A) * 180 / std::numbers::pi};
}

std::string toHex(const Oklch& colour) {
  const LinearRgb c = resolve(colour);
  // Room for "#", six digits and the terminator; byteOf's range keeps each channel to two digits.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", byteOf(encode(c.red)), byteOf(encode(c.green)),
                byteOf(encode(c.blue)));
  return text;
}

double contrast(const Oklch& a, const Oklch& b) {
  const double first = luminance(resolve(a));
  const double second = luminance(resolve(b));
  // The larger luminance goes on top, so argument order does not matter; black against white gives
  // 1.05 / 0.05 = 21.
  return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

Oklch ensureContrast(const Oklch& colour, const Oklch& background, double ratio) {
  if (contrast(colour, background) >= ratio) return colour;
  // On equal lightness the search goes lighter first.
  const double direction = background.lightness <= colour.lightness ? 1 : -1;
  if (const auto reached = stepTowards(colour, background, ratio, direction)) return *reached;
  if (const auto reached = stepTowards(colour, background, ratio, -direction)) return *reached;
  const Oklch black{0, 0, colour.hue};
  const Oklch white{1, 0, colour.hue};
  return contrast(black, background) >= contrast(white, background) ? black : white;
}

Palette palette(double hue, double tone) {
  // Same values as the first row, kept when no bound exceeds the tone (1 or more, or NaN).
  double lightness = 0.86;
  double chroma = 0.085;
  for (const ToneRow& row : toneRows) {
    if (tone < row.below) {
      lightness = row.lightness;
      chroma = row.chroma;
      break;
    }
  }
  const Oklch head1 = ensureContrast({lightness, chroma, hue}, {0.145, 0, 0}, 1.5);
  // Dark or light is chosen from the head before its second adjustment; the 4.5 ratio is then
  // measured against the final head.
  const Oklch base = eyeBase(head1.lightness, hue);
  const Oklch head = ensureContrast(head1, {0.965, 0.01, hue}, 1.25);
  const Oklch eye = ensureContrast(base, head, 4.5);
  return {toHex(head), toHex(eye)};
}

Palette palette(std::string_view name) {
  // No overrides are passed, so pinned figure traits do not reach the colours.
  const Traits traits{seedState(name), {}};
  return palette(traits.unit("hue") * 360, traits.unit("tone"));
}

std::string eyeColour(std::uint32_t head) {
  const Oklch base = fromHex(head);
  return toHex(ensureContrast(eyeBase(base.lightness, base.hue), base, 4.5));
}

}  // namespace vantrel::Blobatar
