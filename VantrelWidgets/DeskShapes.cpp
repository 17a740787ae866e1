/*
 * Draws the to-do widget's vector shapes from numbers on a 24-unit grid, so that each scales with
 * the size it is given. The header mark and the mascot are canvases whose callbacks work from the
 * size handed to them; the tick circle is stacked from ready shapes and borrows its check from
 * `CheckShape`. Colours come from the caller, directly or through a look.
 */
#include "VantrelWidgets/DeskShapes.hpp"

#include <vector>

#include "VantrelCore/Vavud/VavudArt.hpp"
#include "VantrelCore/Vavud/VavudExpression.hpp"

namespace vantrel {

namespace {

Kit::StrokeStyle rounded(double lineWidth) {
  return {.lineWidth = lineWidth, .cap = Kit::LineCap::round, .join = Kit::LineJoin::round, .miterLimit = 10};
}

}  // namespace

Kit::View TodoMark::view() const {
  const Kit::Color ink = color;
  return Kit::canvas([ink](Size canvas) {
           // At a size of 12 a unit is 0.5 points, so the lines are 1.1 points thick. The box runs
           // from 3 to 21 units, and half a line more on each side still ends inside the canvas.
           const double u = canvas.width / 24;
           Path box;
           box.addRoundedRect(Rect::make(3 * u, 3 * u, 18 * u, 18 * u), 5 * u, CornerStyle::continuous);
           Path check;
           check.move({8 * u, 12.5 * u}).line({11 * u, 15.5 * u}).line({16 * u, 9.5 * u});
           return std::vector<Kit::CanvasOp>{{box, ink, rounded(2.2 * u)}, {check, ink, rounded(2.2 * u)}};
         })
      .frame(size, size)
      .widgetAccentable();
}

namespace CheckShape {

Path path(const Rect& in) {
  const double u = in.width() / 24;
  const double x = in.minX();
  const double y = in.minY();
  Path check;
  check.move({x + 5 * u, y + 12.5 * u}).line({x + 10 * u, y + 17.5 * u}).line({x + 19 * u, y + 7 * u});
  return check;
}

Kit::Shape shape() { return Kit::Shape::custom(path); }

}  // namespace CheckShape

Kit::View TodoCircle::view() const {
  if (!done) {
    return Kit::strokeBorder(Kit::Shape::circle(), look.fg3, {.lineWidth = 1.5}).frame(size, size);
  }
  // The check's line is 3.4 of its own grid units, so it thickens with `checkSize`: 12 points give
  // 1.7.
  return Kit::zstack(Kit::Alignment::center(),
                     {Kit::fill(Kit::Shape::circle(), look.accent).widgetAccentable(),
                      Kit::stroke(CheckShape::shape(), look.on, rounded(checkSize * 3.4 / 24)).frame(checkSize, checkSize)})
      .frame(size, size);
}

double Vavud::height() const {
  const Rect bounds = VavudArt::bounds();
  // Art 100 wide and 80 high gives 40 for a `width` of 50. Art without width gives 0 instead of a
  // division by zero.
  return bounds.width() > 0 ? width * bounds.height() / bounds.width() : 0;
}

Kit::View Vavud::view() const {
  const Kit::Color body = look.vavud;
  const Kit::Color eyes = look.vavudEyes;
  return Kit::canvas([body, eyes](Size canvas) {
           const Rect rect = Rect::make(0, 0, canvas.width, canvas.height);
           // Body and eyes are placed from the same rectangle, which keeps them aligned; the eyes
           // come second to lie over the body.
           return std::vector<Kit::CanvasOp>{
               {VavudArt::outline().transformed(VavudArt::fit(rect)), body, std::nullopt},
               {VavudArt::eyes(VavudExpression::happy, rect), eyes, std::nullopt}};
         })
      .frame(width, height())
      .accessibilityHidden();
}

}  // namespace vantrel
