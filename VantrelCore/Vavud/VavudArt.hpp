#pragma once
// The mascot as vector art: a round blob with two pill-shaped eyes. Art
// coordinates have x to the right and y downwards, the blob roughly centred
// on the origin. Callers fit the art into a rectangle; the eyes come fitted.
#include "VantrelCore/Platform/Geometry.hpp"
#include "VantrelCore/Vavud/VavudExpression.hpp"

namespace vantrel::VavudArt {

// A new closed path of the body: a move to (91.76, 0.33), 64 cubic curves
// running down the right side, round the bottom, up the left, over the top
// and back to that point, then a close.
Path outline();
// The tight box of the outline (the curves, not their control points):
// about x −97.54 to 95.93, y −77.46 to 90.08. Computed once per process,
// safe to call from any thread.
Rect bounds();
// A uniform scale by the smaller of the height and width ratios of `in` to
// the bounds, moving the bounds' centre onto the centre of `in`. A rectangle
// of the art's aspect ratio is filled exactly; an empty one scales by 0.
AffineTransform fit(const Rect& in);
// Both eyes of the expression as two closed subpaths, each eye posed first
// and then fitted into `in`, so they sit on `outline()` fitted the same way.
Path eyes(VavudExpression expression, const Rect& in);

}  // namespace vantrel::VavudArt
