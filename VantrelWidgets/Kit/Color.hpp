#pragma once
// Colours and paints of the drawing kit. Colours are sRGB with a straight
// (not premultiplied) opacity, every channel from 0 to 1.
#include <variant>
#include <vector>

namespace vantrel::Kit {

struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double opacity = 1;
  bool operator==(const Color&) const = default;

  static Color srgb(double red, double green, double blue, double opacity = 1) { return {red, green, blue, opacity}; }
  // Channels given out of 255.
  static Color bytes(int red, int green, int blue, double opacity = 1) {
    return {red / 255.0, green / 255.0, blue / 255.0, opacity};
  }
  // A grey of the given white level.
  static Color gray(double white, double opacity = 1) { return {white, white, white, opacity}; }
  static Color white() { return gray(1); }
  static Color black() { return gray(0); }
  static Color clear() { return {0, 0, 0, 0}; }

  // The same colour with its opacity multiplied by `factor` ("white at 0.1").
  Color withOpacity(double factor) const { return {red, green, blue, opacity * factor}; }
};

// A point in a view's own rectangle: (0, 0) its top-leading corner, (1, 1)
// its bottom-trailing one.
struct UnitPoint {
  double x = 0;
  double y = 0;
  bool operator==(const UnitPoint&) const = default;

  static constexpr UnitPoint topLeading() { return {0, 0}; }
  static constexpr UnitPoint top() { return {0.5, 0}; }
  static constexpr UnitPoint topTrailing() { return {1, 0}; }
  static constexpr UnitPoint leading() { return {0, 0.5}; }
  static constexpr UnitPoint center() { return {0.5, 0.5}; }
  static constexpr UnitPoint trailing() { return {1, 0.5}; }
  static constexpr UnitPoint bottomLeading() { return {0, 1}; }
  static constexpr UnitPoint bottom() { return {0.5, 1}; }
  static constexpr UnitPoint bottomTrailing() { return {1, 1}; }
};

struct GradientStop {
  Color color;
  double location = 0;  // 0 to 1 along the gradient
  bool operator==(const GradientStop&) const = default;
};

// Colour changing along the line from `start` to `end` of the painted view's
// rectangle; beyond the ends the end colours continue.
struct LinearGradient {
  std::vector<GradientStop> stops;
  UnitPoint start = UnitPoint::top();
  UnitPoint end = UnitPoint::bottom();
  bool operator==(const LinearGradient&) const = default;

  static LinearGradient between(Color from, Color to, UnitPoint start, UnitPoint end) {
    return {{{from, 0}, {to, 1}}, start, end};
  }
};

using Paint = std::variant<Color, LinearGradient>;

}  // namespace vantrel::Kit
