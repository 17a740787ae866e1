/*
 * Builds the shelf's view tree from a plain value and picks the fallback symbol for a file. The
 * public `body` wraps the view in a short-lived Drawing, which puts a header above either a note
 * or the size's layout; both layouts get their pictures from the same `picture` method and their
 * links from `linked`. The list of files may be shorter than the shelf's `count`, so the header
 * and the "+N" tile work from `count` while tiles and cards work from the list.
 */
#include "VantrelWidgets/ShelfViews.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "VantrelCore/Platform/ByteCount.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/PathRules.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "VantrelWidgets/DeskViews.hpp"

namespace vantrel {

namespace shelfDrawing {

using namespace Kit;
using ViewSize = ShelfView::Size;
using File = DeskShelfFiles::File;

using DeskViews::kFill;
using DeskViews::style;

// A slot of a row of cards that holds no file: its share of the width, no height.
View clearSlot() { return color(Color::clear()).frame(std::nullopt, 0); }

// Refers to the view without copying it, so a Drawing must not outlive that view. ShelfView::body
// uses one as a temporary and keeps only the finished Kit::View.
struct Drawing {
  const ShelfView& view;

  const DeskLook& look() const { return view.look; }

  // Content comes back unchanged when the view is not live or the file has no open URL, so callers
  // can wrap every file without checking first.
  View linked(const File& file, View content) const {
    if (!view.live) return content;
    const std::optional<std::string> url = file.openURL();
    return url ? content.link(*url) : content;
  }

  View header() const {
    // An off shelf gets no count even if its snapshot still carries one, and a count of zero is
    // left out rather than written.
    const bool counted = view.shelf.isOn && view.shelf.count > 0;
    return DeskViews::header(
        look(), "tray.full.fill", DeskShelfWords::title(), std::nullopt, 4,
        counted ? text(DeskShelfWords::files(view.shelf.count), style(11.5, FontWeight::medium, look().fg2, 1)).tag("count")
                : View());
  }

  View note(const std::string& title, const std::string& line) const {
    return DeskViews::note(look(), view.size == ViewSize::small, title, line);
  }

  // The file's picture on its well: an icon whole and inset, a preview
  // filling and clipped, or the fallback symbol and kind.
  View picture(const File& file) const {
    const Shape shape = Shape::roundedRectangle(10);
    // Calling an empty std::function throws, so it is tested first; a missing loader and a missing
    // thumbnail then both lead to the fallback symbol.
    std::optional<Picture> thumb = view.picture ? view.picture(file) : std::nullopt;
    View front;
    if (thumb && file.thumbIsIcon) {
      front = image(*thumb, {.mode = ContentMode::fit}).padding(6);
    } else if (thumb) {
      front = image(*thumb, {.mode = ContentMode::fill}).clipShape(shape);
    } else {
      front = vstack({.spacing = 3, .horizontal = HorizontalAlignment::center},
                     {symbol(ShelfView::symbol(file), {.font = Font::system(18), .color = look().fg2}),
                      text(file.kind(), style(8.5, FontWeight::medium, look().fg3, 1, FontDesign::monospaced))});
    }
    return zstack(Alignment::center(), {fill(shape, look().well), front});
  }

  View more(std::int64_t n) const {
    return vstack({.spacing = 0, .horizontal = HorizontalAlignment::center},
                  {text(Localized::format("+%lld", {static_cast<long long>(n)}),
                        style(17, FontWeight::medium, std::nullopt, std::nullopt, FontDesign::monospaced)),
                   text(DeskShelfWords::moreWord(), style(10.5, FontWeight::medium, look().fg2))})
        .filling()
        .background(fill(Shape::roundedRectangle(10), look().well))
        .tag("more");
  }

  View small() const {
    const std::vector<File>& files = view.shelf.files;
    const std::size_t shown = std::min<std::size_t>(files.size(), 4);
    // With 8 files listed and a count of 9, `shown` is 4 and `unshown` is 5. The fourth tile gives
    // up its picture and says "+6", its own file included, so three pictures and six make nine.
    // The limit check below keeps that added one from overflowing.
    const std::int64_t unshown = view.shelf.count - static_cast<std::int64_t>(shown);
    std::vector<std::vector<View>> rows(2);
    for (std::size_t r = 0; r < 2; ++r) {
      for (std::size_t c = 0; c < 2; ++c) {
        const std::size_t i = r * 2 + c;
        if (i >= shown) {
          // Unused cells are filled with clear colour so that both rows keep two columns when
          // there are fewer than four files.
          rows[r].push_back(color(Color::clear()));
        } else if (i + 1 == shown && unshown > 0) {
          // The last tile stands for its own file and those not shown.
          rows[r].push_back(more(unshown < std::numeric_limits<std::int64_t>::max() ? unshown + 1 : unshown));
        } else {
          rows[r].push_back(linked(files[i], picture(files[i]).tag("tile")));
        }
      }
    }
    return grid({.horizontalSpacing = 8, .verticalSpacing = 8, .alignment = Alignment::center()}, std::move(rows))
        .padding({.top = 10});
  }

  View card(const File& file) const {
    TextStyle detail = style(9.5, FontWeight::regular, look().fg3, 1, FontDesign::monospaced);
    detail.minimumScaleFactor = 0.8;
    return linked(file, vstack({.spacing = 5, .horizontal = HorizontalAlignment::leading},
                               {picture(file).aspectRatio(1, ContentMode::fit),
                                vstack({.spacing = 1, .horizontal = HorizontalAlignment::leading},
                                       {text(file.title(), style(11, FontWeight::medium, std::nullopt, 1)),
                                        text(file.kind() + " \u00B7 " + ByteCount::fileStyle(file.size), detail)})})
                            .frame(FlexibleFrame{.maxWidth = kFill, .alignment = Alignment::leading()}))
        .tag("card");
  }

  // Makes four slots whatever the number of files, so a lone card keeps a quarter of the row
  // instead of stretching. For `first` 4 and six files, indexes 4 and 5 become cards, and 6 and 7
  // become clear slots.
  View cardRow(std::size_t first) const {
    std::vector<View> slots;
    for (std::size_t i = first; i < first + 4; ++i) {
      slots.push_back(i < view.shelf.files.size() ? card(view.shelf.files[i]) : clearSlot());
    }
    return hstack({.spacing = 10, .vertical = VerticalAlignment::top}, std::move(slots));
  }

  View content() const {
    // Off is tested before empty, so a shelf that is off shows the off note whether or not its
    // snapshot lists files.
    if (!view.shelf.isOn) return note(DeskShelfWords::offTitle(), DeskShelfWords::offLine());
    if (view.shelf.files.empty()) return note(DeskShelfWords::emptyTitle(), DeskShelfWords::emptyLine());
    switch (view.size) {
      case ViewSize::small:
        return small();
      case ViewSize::medium:
        return cardRow(0).padding({.top = 10});
      // The large size leaves the switch for the return below it, which gives the function a
      // result on every path.
      case ViewSize::large:
        break;
    }
    return vstack({.spacing = 16, .horizontal = HorizontalAlignment::leading},
                  {cardRow(0), cardRow(4), spacer(0),
                   text(ByteCount::fileStyle(view.shelf.totalSize),
                        style(11, FontWeight::regular, look().fg3, std::nullopt, FontDesign::monospaced))
                       .tag("total")})
        .padding({.top = 12});
  }

  View body() const { return DeskViews::page(look(), header(), content()); }
};

}  // namespace shelfDrawing

Kit::View ShelfView::body() const { return shelfDrawing::Drawing{*this}.body(); }

std::string ShelfView::symbol(const DeskShelfFiles::File& file) {
  if (file.isFolder) return "folder.fill";
  const std::string extension = Text::lowercased(PathRules::extension(file.name));
  struct Entry {
    std::string_view symbol;
    std::array<std::string_view, 7> extensions;
  };
  // Rows with fewer than seven extensions are padded with empty views, because the array's size is
  // fixed. New extensions must be in lower case, since the file's own is lowered before the
  // search.
  static constexpr Entry table[] = {
      {"photo", {"png", "jpg", "jpeg", "heic", "gif", "webp", "tiff"}},
      {"film", {"mov", "mp4", "m4v"}},
      {"waveform", {"mp3", "m4a", "wav", "aiff"}},
      {"doc.zipper", {"zip"}},
      {"doc.richtext", {"pdf"}},
  };
  // Without this test a name with no extension would match the padding of the "film" row, the
  // first row that has any, and show as a film instead of "doc".
  if (!extension.empty()) {
    for (const Entry& entry : table) {
      if (std::find(entry.extensions.begin(), entry.extensions.end(), extension) != entry.extensions.end()) {
        return std::string(entry.symbol);
      }
    }
  }
  return "doc";
}

}  // namespace vantrel
