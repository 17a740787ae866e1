#pragma once
// Drawing a view into a picture: laid out first (Layout.hpp), then drawn with
// Cairo and Pango at a scale of pixels per point. Runs on one thread at a time
// per view; pictures are independent values afterwards.
#include "VantrelWidgets/Kit/Font.hpp"
#include "VantrelWidgets/Kit/Layout.hpp"
#include "VantrelWidgets/Kit/Picture.hpp"
#include "VantrelWidgets/Kit/View.hpp"

namespace vantrel::Kit {

struct RenderOptions {
  double scale = 2;  // pixels per point
  FontBook fonts{};
};

// The view at the proposal (none: its ideal size), as a picture of
// ceil(size × scale) pixels, transparent where nothing is drawn. Throws
// RenderError when the view has no area, when its size is not a finite
// number of pixels or is beyond what an image can hold, or when Cairo fails
// (its message is kept). A missing font or symbol never fails a render: a
// substitute font or a placeholder mark is drawn.
Picture render(const View& view, ProposedSize proposal = {}, const RenderOptions& options = {});
// A tree already laid out (with the same font book).
Picture render(const Placed& placed, const RenderOptions& options = {});

}  // namespace vantrel::Kit
