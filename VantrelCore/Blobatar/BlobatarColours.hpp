#pragma once
// The avatar's two colours, a head colour and an eye colour, always the same
// pair for the same name, and the colour arithmetic behind them: OKLCH (the
// polar form of OKLab), linear sRGB with gamut mapping by chroma, 24-bit
// values and "#rrggbb" texts, the WCAG contrast ratio and a lightness search
// for a wanted contrast. 64-bit floating point in the written order, no fused
// multiply-add, so a name gives the same colour texts everywhere. Pure.
#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel::Blobatar {

// A colour in OKLCH.
struct Oklch {
  double lightness = 0;  // 0 black … 1 white
  double chroma = 0;     // 0 for greys
  double hue = 0;        // degrees
  bool operator==(const Oklch&) const = default;
};

// Linear-light sRGB components; 0 to 1 once resolved.
struct LinearRgb {
  double red = 0, green = 0, blue = 0;
  bool operator==(const LinearRgb&) const = default;
};

struct Palette {
  std::string head;  // "#" and six lower-case hex digits
  std::string eye;   // same form
  bool operator==(const Palette&) const = default;
};

// The palette of a name: hue from the trait "hue" (× 360), tone from "tone".
Palette palette(std::string_view name);
// The palette of a hue (degrees) and a tone (0 to 1; 1 or more, or NaN, takes
// the first row's colour).
Palette palette(double hue, double tone);
// An eye colour that reads on the given head colour (0xRRGGBB; higher bits
// ignored): dark on light heads, light on dark ones, contrast 4.5 where any
// colour of that hue reaches it.
std::string eyeColour(std::uint32_t head);

// A 24-bit value (0xRRGGBB; higher bits ignored) in OKLCH, hue from −180 to 180.
Oklch fromHex(std::uint32_t rgb);
// "#rrggbb" of the resolved colour, each channel rounded half up.
std::string toHex(const Oklch& colour);
// The WCAG ratio of the resolved colours' luminances: 1 to 21.
double contrast(const Oklch& a, const Oklch& b);
// The colour with its lightness stepped by 0.02, first away from the
// background, then towards it, until the contrast reaches `ratio`; the colour
// itself when it already does; else pure black or white, whichever contrasts
// more (black on a tie).
Oklch ensureContrast(const Oklch& colour, const Oklch& background, double ratio);

// The published OKLab transform; components unclamped.
LinearRgb toLinear(const Oklch& colour);
// Into the sRGB gamut: a colour outside it (within 0.0001) keeps its lightness
// and hue and loses chroma by 12 rounds of bisection; then each component is
// clamped to [0, 1], NaN to 0.
LinearRgb resolve(const Oklch& colour);

}  // namespace vantrel::Blobatar
