#pragma once
// The platform's symbol names mapped to what this kit draws for them: a glyph
// of the icon font, or a path of its own on a grid of 24 by 24 units.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Geometry.hpp"

namespace vantrel::Kit::Symbols {

// One part of an own symbol on the 24-unit grid: filled, or stroked with
// round ends at the given width.
struct Stroke {
  Path path;
  std::optional<double> lineWidth;  // none: filled
};

struct Drawing {
  std::optional<char32_t> glyph;  // a code point of the icon font
  std::vector<Stroke> strokes;    // drawn when there is no glyph, or no icon font
};

// What draws `name`. A name the kit does not know gets the placeholder: a
// plain rounded square, so a view with an unknown symbol still renders.
const Drawing& drawing(std::string_view name);
bool isKnown(std::string_view name);
// The placeholder, also drawn for a glyph symbol when the icon font is missing.
const Drawing& placeholder();

}  // namespace vantrel::Kit::Symbols
