/*
 * Assembles the parts the widgets' views have in common out of plain Kit stacks, spacers and text.
 * A widget gives its header and body to page(), which stacks them without a gap and passes the
 * result through inked() for the ink and the full-card fill; note() goes through bottomed()
 * instead. The functions keep no state, so they can be called in any order.
 */
#include "VantrelWidgets/DeskViews.hpp"

#include <utility>

namespace vantrel::DeskViews {

using namespace Kit;

TextStyle style(double size, FontWeight weight, std::optional<Color> colour, std::optional<int> lines,
                FontDesign design) {
  TextStyle s;
  s.font = Font::system(size, weight, design);
  if (colour) s.color = *colour;
  s.lineLimit = lines;
  return s;
}

View header(const DeskLook& look, const std::string& symbolName, const std::string& title,
            std::optional<Color> titleColour, double gap, View trailing) {
  return hstack({.spacing = 6, .vertical = VerticalAlignment::center},
                {symbol(symbolName, {.font = Font::system(11, FontWeight::semibold), .color = look.accent})
                     .widgetAccentable(),
                 text(title, style(14, FontWeight::semibold, titleColour, 1)), spacer(gap), std::move(trailing)})
      .tag("header");
}

View bottomed(std::vector<View> children) {
  // The spacer takes the spare height and so pushes the children down.
  children.insert(children.begin(), spacer(0));
  return vstack({.spacing = 4, .horizontal = HorizontalAlignment::leading}, std::move(children))
      .filling(Alignment::bottomLeading());
}

View note(const DeskLook& look, bool small, const std::string& title, const std::string& line) {
  // The line keeps the offered width but takes the height its text needs, up to three lines, so a
  // tight stack does not cut it shorter.
  return bottomed({text(title, style(small ? 15 : 17, FontWeight::semibold)),
                   text(line, style(12, FontWeight::regular, look.fg2, 3)).fixedSize(false, true)})
      .tag("note");
}

View linked(bool live, const std::string& url, View content) { return live ? content.link(url) : content; }

View rowList(bool large, std::vector<View> rows, View caption) {
  rows.push_back(spacer(0));
  rows.push_back(std::move(caption));
  return vstack({.spacing = large ? 6.0 : 4.0, .horizontal = HorizontalAlignment::leading}, std::move(rows))
      .padding({.top = large ? 10.0 : 8.0});
}

View page(const DeskLook& look, View header, View content) {
  return inked(look, vstack({.spacing = 0, .horizontal = HorizontalAlignment::leading},
                            {std::move(header), std::move(content)}));
}

View inked(const DeskLook& look, View content) {
  return content.foreground(look.fg).filling(Alignment::topLeading());
}

}  // namespace vantrel::DeskViews
