/*
 * Draws the clipboard history in one of three sizes, from a ClipsView and a calendar. A Drawing
 * made for one call picks the content: a note when the history is off or empty, a single preview
 * with a footer, or a list of rows, which DeskViews::page then joins to the header. Thumbnails are
 * fetched through the view's `picture` function while the tree is being built. A hidden clip gets
 * its own treatment in the preview, the row text and the tile symbol.
 */
#include "VantrelWidgets/ClipsViews.hpp"

#include <string_view>
#include <utility>
#include <vector>

#include "VantrelWidgets/DeskViews.hpp"

namespace vantrel {

namespace clipsDrawing {

using namespace Kit;
using ViewSize = ClipsView::Size;
using Clip = DeskClips::Clip;
using Kind = DeskClips::Clip::Kind;

using DeskViews::kFill;
using DeskViews::style;

// Refers to the ClipsView and calendar without copying them, so it may be used only while both
// exist. ClipsView::body creates it for a single expression.
struct Drawing {
  const ClipsView& view;
  const Calendar& calendar;

  const DeskLook& look() const { return view.look; }
  bool large() const { return view.size == ViewSize::large; }

  View header() const {
    return DeskViews::header(look(), "doc.on.clipboard.fill", DeskClipsWords::title(), std::nullopt, 0);
  }

  View note(const std::string& title, const std::string& line) const {
    return DeskViews::note(look(), view.size == ViewSize::small, title, line);
  }

  // The picture on a well, filling and clipped, or the "photo" symbol.
  View pictureTile(const Clip& clip, double radius) const {
    const Shape shape = Shape::roundedRectangle(radius);
    // Calling an empty std::function throws, so it is tested first. An empty function and a clip
    // without a thumbnail both end at the "photo" symbol.
    const std::optional<Picture> picture = view.picture ? view.picture(clip) : std::nullopt;
    // The well lies beneath the picture and stays visible through transparent parts. The picture
    // fills the tile and may overflow it, so it is clipped to the same rounded shape.
    return zstack(Alignment::center(),
                  {fill(shape, look().well),
                   picture ? image(*picture, {.mode = ContentMode::fill}).clipShape(shape)
                           : symbol("photo", {.font = Font::system(14), .color = look().fg2})})
        .tag("picture");
  }

  View hiddenBlock(const Clip& clip) const {
    // The number of bullets is fixed at eight, whatever the length of the hidden text, so the row
    // of dots does not reveal it.
    return vstack({.spacing = 6, .horizontal = HorizontalAlignment::leading},
                  {symbol("lock.fill", {.font = Font::system(18, FontWeight::medium), .color = look().accent}),
                   text("\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022",
                        style(15, FontWeight::medium, look().fg2, std::nullopt, FontDesign::monospaced)),
                   text(clip.line(), style(11.5, FontWeight::medium, look().fg2, 2))})
        .tag("hidden");
  }

  View footer(const Clip& clip) const {
    const TextStyle small = style(10.5, FontWeight::medium, look().fg3, 1);
    std::vector<View> parts;
    // The separator goes in together with the app's name, so a clip without one starts with the
    // time and not with a stray dot.
    if (clip.app) {
      parts.push_back(text(*clip.app, small));
      parts.push_back(text("\u00B7", small));
    }
    parts.push_back(text(calendar.shortTime(clip.copiedAt), small));
    return hstack({.spacing = 4, .vertical = VerticalAlignment::center}, std::move(parts)).tag("footer");
  }

  View small() const {
    // content() already sends an empty history to the note. This check keeps front() from being
    // called on an empty vector if the method is ever reached another way.
    if (view.clips.clips.empty()) return View();
    const Clip& first = view.clips.clips.front();
    View preview;
    switch (first.kind) {
      case Kind::image:
        preview = pictureTile(first, 10).filling();
        break;
      case Kind::file:
        preview = hstack({.spacing = 6, .vertical = VerticalAlignment::top},
                         {symbol("doc", {.font = Font::system(13, FontWeight::medium)}),
                          text(first.line(), style(13, FontWeight::medium, std::nullopt, 3))});
        break;
      case Kind::text:
        // Of the three kinds, only text is checked for being hidden. The fixed vertical size lets
        // the text wrap at the given width and keep its full height, up to four lines.
        preview = first.isHidden() ? hiddenBlock(first)
                                   : text(first.line(), style(13, FontWeight::regular, std::nullopt, 4))
                                         .fixedSize(false, true);
        break;
    }
    // The preview fills the spare height, which holds the footer at the bottom edge even under a
    // single line of text.
    return vstack({.spacing = 6, .horizontal = HorizontalAlignment::leading},
                  {preview.filling(Alignment::topLeading()).tag("preview"), footer(first)})
        .padding({.top = 10});
  }

  View tile(const Clip& clip) const {
    const double side = large() ? 34 : 30;
    // A picture returns early with the "picture" tag from pictureTile, so the "tile" tag below
    // marks symbol tiles only.
    if (clip.kind == Kind::image) return pictureTile(clip, 7).frame(side, side);
    return zstack(Alignment::center(),
                  {fill(Shape::roundedRectangle(7), look().well),
                   symbol(ClipsView::symbol(clip), {.font = Font::system(12, FontWeight::medium),
                                                    .color = clip.isHidden() ? look().accent : look().fg2})})
        .frame(side, side)
        .tag("tile");
  }

  View row(const Clip& clip) const {
    // A hidden clip's line is grey and heavier, which sets it apart from real copied text.
    const TextStyle line = clip.isHidden() ? style(12.5, FontWeight::medium, look().fg2, 1)
                                           : style(12.5, FontWeight::regular, look().fg, 1);
    // The app's name appears only in the large size, and the pin only for pinned clips. An empty
    // View stands in for whichever is left out.
    return hstack({.spacing = 9, .vertical = VerticalAlignment::center},
                  {tile(clip),
                   vstack({.spacing = 1, .horizontal = HorizontalAlignment::leading},
                          {text(clip.line(), line),
                           large() && clip.app ? text(*clip.app, style(10.5, FontWeight::regular, look().fg3, 1))
                                               : View()}),
                   spacer(4),
                   clip.pinned ? symbol("pin.fill", {.font = Font::system(9), .color = look().fg3}) : View(),
                   text(calendar.shortTime(clip.copiedAt),
                        style(10.5, FontWeight::regular, look().fg3, 1, FontDesign::monospaced))})
        .frame(FlexibleFrame{.maxWidth = kFill, .alignment = Alignment::leading()});
  }

  View rows(std::size_t most) const {
    std::vector<View> children;
    // Rows are taken from the front of the history, so `most` drops the clips at its end. Both
    // limits are needed, as the history may hold fewer clips than the size has room for.
    for (std::size_t i = 0; i < view.clips.clips.size() && i < most; ++i) {
      const Clip& clip = view.clips.clips[i];
      children.push_back(DeskViews::linked(view.live, clip.copyURL(), row(clip)).tag("row"));
    }
    return DeskViews::rowList(
        large(), std::move(children),
        large() ? text(DeskClipsWords::clickToCopy(), style(11, FontWeight::regular, look().fg3)).tag("caption") : View());
  }

  View content() const {
    // Being off is tested before being empty, so a history that is switched off shows the off note
    // even when the snapshot still holds clips.
    if (!view.clips.isOn) return note(DeskClipsWords::offTitle(), DeskClipsWords::offLine());
    if (view.clips.clips.empty()) return note(DeskClipsWords::emptyTitle(), DeskClipsWords::emptyLine());
    if (view.size == ViewSize::small) return small();
    return rows(view.size == ViewSize::medium ? 3 : 6);
  }

  View body() const { return DeskViews::page(look(), header(), content()); }
};

}  // namespace clipsDrawing

Kit::View ClipsView::body(const Calendar& calendar) const { return clipsDrawing::Drawing{*this, calendar}.body(); }

std::string ClipsView::symbol(const DeskClips::Clip& clip) {
  // The hidden test must come first. A hidden clip can be of the text kind without any text, and
  // would otherwise end up with the plain text symbol.
  if (clip.hiddenLength) return "lock.fill";
  if (clip.kind == DeskClips::Clip::Kind::image) return "photo";
  if (clip.kind == DeskClips::Clip::Kind::file) return "doc";
  if (clip.text) {
    const std::string_view text = *clip.text;
    if (text.starts_with("http://") || text.starts_with("https://")) return "link";
  }
  return "text.alignleft";
}

}  // namespace vantrel
