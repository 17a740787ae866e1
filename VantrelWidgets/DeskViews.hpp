#pragma once
// The pieces the widgets' views share: the text style of the system font,
// the header row with the widget's symbol, the note of an empty or switched
// off widget, the list of linked rows, and the frame every view's content
// sits in. Each widget's own views build from these, so the widgets keep one
// look and one layout of the common parts.
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "VantrelWidgets/DeskLook.hpp"
#include "VantrelWidgets/Kit/Color.hpp"
#include "VantrelWidgets/Kit/Font.hpp"
#include "VantrelWidgets/Kit/View.hpp"

namespace vantrel::DeskViews {

// A frame length that takes all the room it is offered.
inline constexpr double kFill = std::numeric_limits<double>::infinity();

// The system font at a size and weight, in a colour (none: the inherited
// foreground), cut at a number of lines (none: as many as the room allows).
Kit::TextStyle style(double size, Kit::FontWeight weight, std::optional<Kit::Color> colour = std::nullopt,
                     std::optional<int> lines = std::nullopt, Kit::FontDesign design = Kit::FontDesign::standard);

// The header row, tagged "header": the widget's symbol in the accent (kept
// in tinted renders), the title on one line in `titleColour` (none: the
// inherited foreground), a spacer of at least `gap`, and `trailing` (an
// empty view leaves it out).
Kit::View header(const DeskLook& look, const std::string& symbolName, const std::string& title,
                 std::optional<Kit::Color> titleColour, double gap, Kit::View trailing = Kit::View());

// Views stacked at the bottom of the room left below the header.
Kit::View bottomed(std::vector<Kit::View> children);

// What an empty or switched off widget says, tagged "note": a title (15
// points in the small size, 17 otherwise) and a line of at most three,
// at the bottom of the room.
Kit::View note(const DeskLook& look, bool small, const std::string& title, const std::string& line);

// `content` as a link to `url` in the widget (`live`), as it is in pictures.
Kit::View linked(bool live, const std::string& url, Kit::View content);

// A list of rows under the header, then `caption` (an empty view leaves it
// out) at the bottom; the large size spaces them wider.
Kit::View rowList(bool large, std::vector<Kit::View> rows, Kit::View caption);

// A view's whole content: `header` over `content`, in the look's primary
// ink, filling the card from its top-leading corner.
Kit::View page(const DeskLook& look, Kit::View header, Kit::View content);
// `content` alone in the look's primary ink, filling the card from its
// top-leading corner.
Kit::View inked(const DeskLook& look, Kit::View content);

}  // namespace vantrel::DeskViews
