// The shelf views as layout trees: the heading's count, off versus empty,
// the small grid's tiles and "+N", cards per size, pictures and links.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VantrelWidgets/Kit/Layout.hpp"
#include "VantrelWidgets/Kit/Render.hpp"
#include "VantrelWidgets/ShelfViews.hpp"
#include "VantrelWidgets/ShelfWidget.hpp"

namespace vantrel {
namespace shelf_views_tests {

using Size = ShelfView::Size;
using File = DeskShelfFiles::File;

// 2025-06-02T07:30:00Z. The sample files are dated relative to it, so a fixed moment gives the
// same shelf on every run.
constexpr Date kNow = 1748849400;
const DeskLook kLook = DeskLook::make(DeskSurface::black, false, true);

// Lays out the view's body in a fixed room for its size: 142 by 142 for small, 328 by 138 for
// medium, 324 by 344 for large. The frame checks below depend on these numbers. The node pointers
// that find() and all() give belong to the returned tree, so a test that goes on using them keeps
// that tree in a local.
Kit::Placed laid(const DeskShelfFiles& shelf, Size size, bool live = false, ShelfView::PictureOf picture = {}) {
  const vantrel::Size room = size == Size::small ? vantrel::Size{142, 142} : size == Size::medium ? vantrel::Size{328, 138}
                                                                                          : vantrel::Size{324, 344};
  return Kit::layout(ShelfView{shelf, size, kLook, std::move(picture), live}.body(), {{room.width}, {room.height}});
}

// Takes the first listed files of the nine samples. The count is passed separately, so a shelf can
// claim more files than it lists. Asking for more than nine would pad the list with default files.
DeskShelfFiles shelfOf(std::size_t listed, std::int64_t count) {
  std::vector<File> files = ShelfSample::files(kNow);
  files.resize(listed);
  return DeskShelfFiles(files, count, std::nullopt, true, std::nullopt);
}

std::string texts(const Kit::Placed* node) {
  if (node == nullptr) return "<none>";
  std::string out;
  for (const Kit::Placed* text : node->all(Kit::NodeKind::text)) {
    if (!out.empty()) out += '|';  // appended: GCC 12 at -O3 misjudges a literal put before a text with `+`
    out += *text->shownText();
  }
  return out;
}

// The grid has four cells. Up to four files fill them with tiles; beyond that three tiles stay and
// the last cell shows the count less those three: 9 - 3 gives "+6" and 5 - 3 gives "+2". The count
// decides, not the list: four listed of five still gives up a tile.
TEST(ShelfView, SmallGridShowsFourCellsAndPlusN) {
  struct Case {
    const char* name;
    std::size_t listed;
    std::int64_t count;
    std::size_t tiles;
    std::string more;
  };
  const Case cases[] = {
      {"nine on the shelf, eight listed", 8, 9, 3, "+6|more"},
      {"five listed", 5, 5, 3, "+2|more"},
      {"four listed", 4, 4, 4, "<none>"},
      {"one", 1, 1, 1, "<none>"},
      {"four listed of five", 4, 5, 3, "+2|more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Laid out live, because the tiles become links only then and the link count below relies on
    // it.
    const Kit::Placed placed = laid(shelfOf(c.listed, c.count), Size::small, true);
    std::size_t tiles = 0;
    for (const Kit::Placed* node : placed.descendants()) tiles += node->tag() == "tile";
    EXPECT_EQ(tiles, c.tiles);
    EXPECT_EQ(texts(placed.find("more")), c.more);
    // Every tile of a file with a link is a link; "+N" never is.
    EXPECT_EQ(placed.all(Kit::NodeKind::link).size(), c.tiles);
    // The heading follows the shelf's count, so the first case says nine although eight are
    // listed.
    EXPECT_EQ(texts(placed.find("count")), DeskShelfWords::files(c.count));
  }
  // One file: its tile top left, the other three cells clear.
  const Kit::Placed one = laid(shelfOf(1, 1), Size::small);
  const Kit::Placed* tile = one.find("tile");
  // 71 is half of the 142 room, so a lone tile must keep to its own cell and not stretch over the
  // grid.
  EXPECT_LT(tile->frame.width(), 71);
  EXPECT_DOUBLE_EQ(tile->frame.minX(), 0);
}

// Being off wins over listed files and hides the heading's count as well. When on, the note
// depends on the list while the heading depends on the count, so the two can disagree.
TEST(ShelfView, OffAndEmptyNotesAndTheHeadingCount) {
  struct Case {
    const char* name;
    DeskShelfFiles shelf;
    std::string note;
    std::string count;
  };
  // Three files counted but none listed: the note says the Shelf is empty while the heading still
  // says "3 files".
  DeskShelfFiles countedButUnlisted(std::vector<File>{}, 3, 100, true, std::nullopt);
  DeskShelfFiles offWithFiles = shelfOf(3, 3);
  offWithFiles.isOn = false;
  const Case cases[] = {
      {"off, whatever it lists", offWithFiles, "The Shelf is off|Switch it on in Vantrel's Settings.", "<none>"},
      {"on and empty", DeskShelfFiles::empty(), "Nothing on the Shelf|Drag a file to the top of the screen to keep it here.",
       "<none>"},
      {"a count without listed files", countedButUnlisted,
       "Nothing on the Shelf|Drag a file to the top of the screen to keep it here.", "3 files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (Size size : {Size::small, Size::medium, Size::large}) {
      const Kit::Placed placed = laid(c.shelf, size);
      EXPECT_EQ(texts(placed.find("note")), c.note);
      EXPECT_EQ(texts(placed.find("count")), c.count);
      // The note's first text is its title; the sizes differ here in font, 15 for small and 17 for
      // the others, while the words stay the same.
      EXPECT_EQ(placed.find("note")->all(Kit::NodeKind::text).front()->textStyle()->font.size,
                size == Size::small ? 15 : 17);
      EXPECT_EQ(placed.find("card"), nullptr);
    }
  }
}

TEST(ShelfView, CardsPerSizeWithKindSizeAndTotal) {
  // The pointers collected here point into the tree passed in, so it must outlive them. A
  // temporary tree will do only where the result is used up within the same expression, as with
  // size() below.
  const auto cards = [](const Kit::Placed& placed) {
    std::vector<const Kit::Placed*> out;
    for (const Kit::Placed* node : placed.descendants()) {
      if (node->tag() == "card") out.push_back(node);
    }
    return out;
  };
  // Medium, two files: two cards in the left half of the row.
  const Kit::Placed two = laid(shelfOf(2, 2), Size::medium);
  ASSERT_EQ(cards(two).size(), 2u);
  // Half of 328 is 164, with 5 to spare. The second card must end by there, so two cards keep the
  // width of a row of four.
  EXPECT_LT(cards(two)[1]->frame.maxX(), 328 / 2.0 + 5);
  // No picture is supplied, so the first "JPG" is the kind drawn on the well. The name follows
  // without its extension, then the line with kind and size.
  EXPECT_EQ(texts(cards(two)[0]), "JPG|Beach day|JPG \u00B7 2.5 MB");
  EXPECT_EQ(laid(ShelfSample::shelf(kNow), Size::medium).find("total"), nullptr);
  EXPECT_EQ(cards(laid(ShelfSample::shelf(kNow), Size::medium)).size(), 4u);

  // Large, five files: four in the first row, one in the second, the total below.
  const Kit::Placed five = laid(shelfOf(5, 5), Size::large, true);
  const std::vector<const Kit::Placed*> shown = cards(five);
  ASSERT_EQ(shown.size(), 5u);
  // The fourth card shares the first one's top edge and the fifth starts below its bottom edge,
  // which fixes the row at four cards.
  EXPECT_DOUBLE_EQ(shown[3]->frame.minY(), shown[0]->frame.minY());
  EXPECT_GT(shown[4]->frame.minY(), shown[0]->frame.maxY());
  EXPECT_EQ(texts(five.find("total")), "58.1 MB");
  EXPECT_EQ(five.all(Kit::NodeKind::link).size(), 5u);
  // The same shelf laid out without live has no links at all.
  EXPECT_TRUE(laid(shelfOf(5, 5), Size::large, false).all(Kit::NodeKind::link).empty());
}

TEST(ShelfView, PicturesAsIconOrPreviewElseTheSymbol) {
  const Kit::Picture square = Kit::render(Kit::color(Kit::Color::white()).frame(10, 10));
  File icon = ShelfSample::files(kNow)[1];
  // The value is never decoded here: the lookup below only asks whether a thumb is set.
  icon.thumb = "x";
  icon.thumbIsIcon = true;
  File preview = icon;
  preview.thumbIsIcon = false;
  // Gives the same square for any file with a thumb and nothing for the rest. It captures by
  // reference, so the square has to outlive each layout that calls it.
  const ShelfView::PictureOf picture = [&](const File& file) -> std::optional<Kit::Picture> {
    if (file.thumb) return square;
    return std::nullopt;
  };
  for (const File& file : {icon, preview}) {
    const Kit::Placed placed =
        laid(DeskShelfFiles({file}, std::nullopt, std::nullopt, true, std::nullopt), Size::small, false, picture);
    const Kit::Placed* tile = placed.find("tile");
    const std::vector<const Kit::Placed*> images = tile->all(Kit::NodeKind::image);
    ASSERT_EQ(images.size(), 1u);
    // An icon is inset by 6 on every side; a preview fills the well.
    EXPECT_DOUBLE_EQ(images[0]->frame.width(), tile->frame.width() - (file.thumbIsIcon ? 12 : 0));
    EXPECT_TRUE(tile->all(Kit::NodeKind::symbol).empty());
  }
  // No picture: the file's symbol and kind on the well.
  const Kit::Placed fallback = laid(DeskShelfFiles({ShelfSample::files(kNow)[1]}, std::nullopt, std::nullopt, true,
                                                   std::nullopt),
                                    Size::small, false, picture);
  EXPECT_TRUE(fallback.find("tile")->all(Kit::NodeKind::image).empty());
  EXPECT_EQ(fallback.find("tile")->all(Kit::NodeKind::symbol).front()->symbolName(), "doc.richtext");
  EXPECT_EQ(texts(fallback.find("tile")), "PDF");
}

// The folder flag is looked at before the name, so a folder called "photos.zip" stays a folder.
// Otherwise the last extension decides, whatever its case: "x.tar.zip" counts as zip. A name that
// only starts with a dot, or has none, gets the plain "doc", as do extensions outside the table
// such as "tif" and "svg".
TEST(ShelfView, SymbolTable) {
  struct Case {
    std::string name;
    bool folder;
    std::string symbol;
  };
  const Case cases[] = {
      {"Project notes", true, "folder.fill"}, {"photos.zip", true, "folder.fill"},
      {"a.png", false, "photo"},            {"PHOTO.JPG", false, "photo"},
      {"x.jpeg", false, "photo"},           {"x.heic", false, "photo"},
      {"x.gif", false, "photo"},            {"x.webp", false, "photo"},
      {"x.tiff", false, "photo"},           {"x.tif", false, "doc"},
      {"Demo cut.mov", false, "film"},      {"x.mp4", false, "film"},
      {"x.m4v", false, "film"},             {"x.mp3", false, "waveform"},
      {"Recording.m4a", false, "waveform"}, {"x.wav", false, "waveform"},
      {"x.aiff", false, "waveform"},        {"Backup.zip", false, "doc.zipper"},
      {"x.pdf", false, "doc.richtext"},     {"Logo.svg", false, "doc"},
      {"README", false, "doc"},             {".png", false, "doc"},
      {"png", false, "doc"},                {"x.tar.zip", false, "doc.zipper"},
  };
  for (const Case& c : cases) {
    File file;
    file.name = c.name;
    file.isFolder = c.folder;
    EXPECT_EQ(ShelfView::symbol(file), c.symbol) << c.name;
  }
}

}  // namespace shelf_views_tests
}  // namespace vantrel
