#pragma once
// Fonts of the drawing kit: the system font at a point size, a weight and a
// design. The families behind the designs come from a FontBook; a family
// that is not installed falls back to what fontconfig substitutes.
#include <string>

namespace vantrel::Kit {

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

// `standard` is the platform's default design.
enum class FontDesign { standard, monospaced };

struct Font {
  double size = 17;  // points
  FontWeight weight = FontWeight::regular;
  FontDesign design = FontDesign::standard;
  bool operator==(const Font&) const = default;

  static Font system(double size, FontWeight weight = FontWeight::regular, FontDesign design = FontDesign::standard) {
    return {size, weight, design};
  }
};

// The font families that stand in for the platform's: the system font, its
// monospaced design and the icon font that draws symbols.
struct FontBook {
  std::string sans = "Inter";
  std::string monospaced = "JetBrains Mono";
  std::string symbols = "Material Icons";
  bool operator==(const FontBook&) const = default;
};

}  // namespace vantrel::Kit
