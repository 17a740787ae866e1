// The clips views as layout trees: off versus empty, what each size shows,
// hidden rows, tiles and their symbols, pins and links.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VantrelWidgets/ClipsViews.hpp"
#include "VantrelWidgets/ClipsWidget.hpp"
#include "VantrelWidgets/Kit/Layout.hpp"
#include "VantrelWidgets/Kit/Render.hpp"

namespace vantrel {
namespace clips_views_tests {

using Size = ClipsView::Size;
using Clip = DeskClips::Clip;
using Kind = DeskClips::Clip::Kind;

constexpr Date kNow = 1748849400;
const Calendar kUtc{.locale = "en_US", .timeZone = "UTC"};
const DeskLook kLook = DeskLook::make(DeskSurface::darkGlass, false, true);

// `live` is off by default, so rows carry links only in tests that ask for them. The room's type
// is written with its namespace because `Size` here names the view's size.
Kit::Placed laid(const DeskClips& clips, Size size, bool live = false, ClipsView::PictureOf picture = {}) {
  const vantrel::Size room = size == Size::small ? vantrel::Size{142, 142} : size == Size::medium ? vantrel::Size{328, 138}
                                                                                          : vantrel::Size{324, 344};
  return Kit::layout(ClipsView{clips, size, kLook, std::move(picture), live}.body(kUtc), {{room.width}, {room.height}});
}

std::string texts(const Kit::Placed* node) {
  if (node == nullptr) return "<none>";
  std::string out;
  for (const Kit::Placed* text : node->all(Kit::NodeKind::text)) out.append(out.empty() ? "" : "|").append(*text->shownText());
  return out;
}

// The pointers lead into `placed`, so the tree has to outlive the result. A tree made within the
// call lasts only until the end of that statement.
std::vector<const Kit::Placed*> tagged(const Kit::Placed& placed, std::string_view tag) {
  std::vector<const Kit::Placed*> out;
  for (const Kit::Placed* node : placed.descendants()) {
    if (node->tag() == tag) out.push_back(node);
  }
  return out;
}

TEST(ClipsView, OffWinsOverItemsAndEmptyShowsItsNote) {
  // The rows are kept and only the switch is turned off, which proves that the off state is
  // decided before the items are looked at.
  DeskClips offWithRows = ClipsSample::all(kNow);
  offWithRows.isOn = false;
  for (Size size : {Size::small, Size::medium, Size::large}) {
    // Laid out live, so the missing links are due to the off state and not to the flag.
    const Kit::Placed off = laid(offWithRows, size, true);
    EXPECT_EQ(texts(off.find("note")), "Clipboard history is off|Switch it on in Vantrel's Settings.");
    EXPECT_TRUE(off.all(Kit::NodeKind::link).empty());
    const Kit::Placed empty = laid(DeskClips::empty(), size);
    EXPECT_EQ(texts(empty.find("note")), "Nothing copied yet|What you copy shows up here.");
    // The note's title comes first and is smaller in the small size, where there is less width.
    EXPECT_EQ(empty.find("note")->all(Kit::NodeKind::text).front()->textStyle()->font.size,
              size == Size::small ? 15 : 17);
  }
}

TEST(ClipsView, EachSizeShowsItsRowsAndLinksOnlyWhenLive) {
  const DeskClips all = ClipsSample::all(kNow);
  struct Case {
    Size size;
    std::size_t rows;
    bool caption;
  };
  // The small size shows a preview instead of rows, hence 0; medium has room for three rows and
  // large for six plus a caption.
  for (const Case& c : {Case{Size::small, 0, false}, Case{Size::medium, 3, false}, Case{Size::large, 6, true}}) {
    const Kit::Placed live = laid(all, c.size, true);
    EXPECT_EQ(tagged(live, "row").size(), c.rows);
    EXPECT_EQ(live.find("caption") != nullptr, c.caption);
    const std::vector<const Kit::Placed*> links = live.all(Kit::NodeKind::link);
    ASSERT_EQ(links.size(), c.rows);
    // The links follow the order of the clips, and each one copies its own item. Without `live`
    // the same rows come without links.
    for (std::size_t i = 0; i < links.size(); ++i) EXPECT_EQ(links[i]->url(), all.clips[i].copyURL());
    EXPECT_TRUE(laid(all, c.size, false).all(Kit::NodeKind::link).empty());
  }
  // Small: the first item only, its app and time in the footer; no pin, no link.
  const Kit::Placed small = laid(all, Size::small);
  // The first clip was copied 60 s before kNow, which is the time expected in the footer and in
  // the first row.
  EXPECT_EQ(texts(small.find("preview")), all.clips[0].line());
  EXPECT_EQ(texts(small.find("footer")), "Mail|\u00B7|" + kUtc.shortTime(kNow - 60));
  // The app name stands under the line only in the large size; the pin only in rows.
  const Kit::Placed large = laid(all, Size::large);
  // The large row puts the app between line and time; the medium row below has only line and time.
  EXPECT_EQ(texts(tagged(large, "row")[0]), all.clips[0].line() + "|Mail|" + kUtc.shortTime(kNow - 60));
  EXPECT_EQ(texts(tagged(laid(all, Size::medium), "row")[0]), all.clips[0].line() + "|" + kUtc.shortTime(kNow - 60));
  // The sixth row is the pinned one. Its pin is drawn after the tile's symbol, so it is the last
  // symbol of the row.
  EXPECT_EQ(tagged(large, "row")[5]->all(Kit::NodeKind::symbol).back()->symbolName(), "pin.fill");
  for (const Kit::Placed* symbol : small.all(Kit::NodeKind::symbol)) EXPECT_NE(symbol->symbolName(), "pin.fill");
  // Without an app: no name and no "·".
  DeskClips bare = all;
  // Removing the app must take the separator with it and leave the time as the footer's only text.
  bare.clips[0].app.reset();
  EXPECT_EQ(texts(laid(bare, Size::small).find("footer")), kUtc.shortTime(kNow - 60));
}

TEST(ClipsView, HiddenItemsShowTheLockAndNeverTheirText) {
  const DeskClips secret = ClipsSample::secretFirst(kNow);
  const Kit::Placed small = laid(secret, Size::small);
  // Eight dots are drawn although the item has 51 characters; the length is told only by the words
  // after them.
  EXPECT_EQ(texts(small.find("hidden")), "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022|Hidden \u00B7 51 characters");
  EXPECT_EQ(small.find("hidden")->all(Kit::NodeKind::symbol).front()->symbolName(), "lock.fill");
  // Copied, because the laid-out tree is a temporary that ends with this statement while the row
  // is used further down.
  const Kit::Placed row = *tagged(laid(secret, Size::medium), "row")[0];
  const Kit::Placed* line = row.all(Kit::NodeKind::text).front();
  EXPECT_EQ(line->textStyle()->font.weight, Kit::FontWeight::medium);
  // The replacement line has the secondary colour, and the lock in the tile has the accent.
  EXPECT_EQ(line->textStyle()->color, Kit::Paint(kLook.fg2));
  const Kit::Placed* tile = row.find("tile");
  EXPECT_EQ(tile->all(Kit::NodeKind::symbol).front()->symbolStyle()->color, Kit::Paint(kLook.accent));
}

TEST(ClipsView, PictureItemsAskForTheirThumbnail) {
  // A plain white square is enough, as only the presence of an image node is checked.
  const Kit::Picture square = Kit::render(Kit::color(Kit::Color::white()).frame(10, 10));
  std::vector<std::string> asked;
  // Notes each clip it is asked about, "-" for one without a thumbnail, and has a picture only for
  // clips that name one.
  const ClipsView::PictureOf picture = [&](const Clip& clip) -> std::optional<Kit::Picture> {
    asked.push_back(clip.thumb.value_or("-"));
    if (clip.thumb) return square;
    return std::nullopt;
  };
  const DeskClips first = ClipsSample::pictureFirst(kNow);
  const Kit::Placed small = laid(first, Size::small, false, picture);
  EXPECT_EQ(small.find("picture")->all(Kit::NodeKind::image).size(), 1u);
  // The small size asks once, for the first item alone; the other clips are not shown and must not
  // cost a lookup.
  EXPECT_EQ(asked, std::vector<std::string>{"beach"});
  // A picture item without a thumbnail: the "photo" symbol on the well, in
  // the preview and in a row tile.
  DeskClips none = first;
  // Without a thumbnail the callback returns nothing, so the view has to fall back to the symbol
  // and may not leave the tile empty.
  none.clips[0].thumb.reset();
  for (Size size : {Size::small, Size::medium}) {
    const Kit::Placed placed = laid(none, size, false, picture);
    const Kit::Placed* tile = placed.find("picture");
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->all(Kit::NodeKind::image).empty());
    EXPECT_EQ(tile->all(Kit::NodeKind::symbol).front()->symbolName(), "photo");
  }
  // In the large size the first "picture" node is the tile in a row, 34 points wide.
  EXPECT_DOUBLE_EQ(laid(first, Size::large, false, picture).find("picture")->frame.width(), 34);
}

TEST(ClipsView, SymbolTable) {
  struct Case {
    const char* name;
    Kind kind;
    std::optional<std::string> text;
    std::optional<std::int64_t> hidden;
    std::string symbol;
  };
  const Case cases[] = {
      {"hidden wins", Kind::text, "https://x", 12, "lock.fill"},
      {"picture", Kind::image, std::nullopt, std::nullopt, "photo"},
      {"file, whatever its name", Kind::file, "https://x.pdf", std::nullopt, "doc"},
      {"https link", Kind::text, "https://vantrel.app", std::nullopt, "link"},
      {"http link", Kind::text, "http://vantrel.app", std::nullopt, "link"},
      {"capital scheme", Kind::text, "HTTPS://vantrel.app", std::nullopt, "text.alignleft"},
      {"leading space", Kind::text, " https://vantrel.app", std::nullopt, "text.alignleft"},
      {"ftp", Kind::text, "ftp://vantrel.app", std::nullopt, "text.alignleft"},
      {"no text", Kind::text, std::nullopt, std::nullopt, "text.alignleft"},
  };
  for (const Case& c : cases) {
    // Starts from a default clip and sets only the three fields that vary in the table; everything
    // else is the same in each case.
    Clip clip;
    clip.kind = c.kind;
    clip.text = c.text;
    clip.hiddenLength = c.hidden;
    EXPECT_EQ(ClipsView::symbol(clip), c.symbol) << c.name;
  }
}

}  // namespace clips_views_tests
}  // namespace vantrel
