#pragma once
// The small drawn shapes of the call to-dos widget: the header mark, the tick
// circle with its check, and the mascot. Each is a plain value whose `view`
// builds the drawing. Drawings use a grid of 24 units: one unit is the drawing
// width divided by 24, on both axes.
#include "VantrelCore/Platform/Geometry.hpp"
#include "VantrelWidgets/DeskLook.hpp"
#include "VantrelWidgets/Kit/Color.hpp"
#include "VantrelWidgets/Kit/View.hpp"

namespace vantrel {

// A rounded square with an open check inside, stroked in one colour; marked
// accentable, so it keeps the tint in tinted renders.
struct TodoMark {
  Kit::Color color;
  double size = 0;  // points, both sides

  Kit::View view() const;
};

// The open check of a ticked circle, for a rectangle; only its width is read,
// so a taller rectangle holds the same check in its upper part.
namespace CheckShape {
Path path(const Rect& in);
Kit::Shape shape();
}  // namespace CheckShape

// A tick button's circle: filled with the accent and checked when done, a
// thin ring lying wholly inside its frame when open.
struct TodoCircle {
  bool done = false;
  DeskLook look;
  double size = 0;       // the circle's frame, both sides
  double checkSize = 0;  // the check's frame, both sides

  Kit::View view() const;
};

// The mascot with happy eyes, `width` wide and as high as the art's aspect
// ratio asks. Hidden from assistive technology.
struct Vavud {
  DeskLook look;
  double width = 0;

  double height() const;
  Kit::View view() const;
};

}  // namespace vantrel
