// The thumbnail loader of the clips and shelf widgets: plain names only,
// regular files only (never a pipe or a device), within the byte and pixel
// caps; anything else shows no picture.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "VantrelWidgets/ClipsWidget.hpp"
#include "VantrelWidgets/Kit/Layout.hpp"
#include "VantrelWidgets/Kit/Render.hpp"
#include "VantrelWidgets/ShelfWidget.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace desk_thumbnail_tests {

constexpr Date kNow = 1748849400;
const Calendar kUtc{.locale = "en_US", .timeZone = "UTC"};

std::string pngOf(double width, double height) {
  return Kit::render(Kit::color(Kit::Color::bytes(10, 200, 30)).frame(width, height), {}, {.scale = 1}).png();
}

TEST(DeskThumbnail, OnlyPlainNamesOfRegularFilesWithinTheCaps) {
  testing::TempFolder temp;
  const DeskFolder::Lookup lookup{"group.vantrel", Kit::AppGroup::fixed("group.vantrel", temp.path())};
  for (const char* folder : {"shelf-thumbs", "clip-thumbs"}) {
    const auto thumbs = temp.path() / folder;
    std::filesystem::create_directories(thumbs);
    testing::writeFile(thumbs / "good.png", pngOf(12, 8));
    testing::writeFile(thumbs / "text.png", "not a picture");
    // The header claims 5000 by 5000 pixels: refused before any decoding.
    std::string huge = pngOf(4, 4);
    for (std::size_t at : {16u, 20u}) {
      huge[at] = 0;
      huge[at + 1] = 0;
      huge[at + 2] = static_cast<char>(0x13);
      huge[at + 3] = static_cast<char>(0x88);
    }
    testing::writeFile(thumbs / "huge.png", huge);
    // A real picture followed by more bytes than the cap allows.
    testing::writeFile(thumbs / "heavy.png", pngOf(4, 4) + std::string((8u << 20) + 1, '\0'));
    ASSERT_EQ(::mkfifo((thumbs / "pipe.png").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", thumbs / "zero.png");
    testing::writeFile(temp.path() / "outside.png", pngOf(12, 8));
    testing::writeFile(temp.path() / ".hidden", pngOf(12, 8));
  }
  struct Case {
    std::optional<std::string> thumb;
    bool shows;
  };
  const Case cases[] = {
      {"good.png", true},       {std::nullopt, false},    {"missing.png", false}, {"text.png", false},
      {"huge.png", false},      {"heavy.png", false},     {"pipe.png", false},    {"zero.png", false},
      {"../outside.png", false}, {"a/good.png", false},   {"c:good.png", false},  {".hidden", false},
      {"..", false},            {"", false},              {"good.png\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thumb.value_or("<none>"));
    DeskShelfFiles::File file;
    file.name = "x";
    file.thumb = c.thumb;
    const std::optional<Kit::Picture> shelf = ShelfEntryView::picture(file, lookup);
    EXPECT_EQ(shelf.has_value(), c.shows);
    if (shelf) {
      EXPECT_EQ(shelf->pixelWidth(), 12);
    }
    DeskClips::Clip clip;
    clip.kind = DeskClips::Clip::Kind::text;  // the loader looks at the thumb alone
    clip.thumb = c.thumb;
    EXPECT_EQ(ClipsEntryView::picture(clip, lookup).has_value(), c.shows);
  }
  // Without a folder nothing is read.
  DeskShelfFiles::File good;
  good.thumb = "good.png";
  EXPECT_EQ(ShelfEntryView::picture(good, {"", Kit::AppGroup::none()}), std::nullopt);
}

}  // namespace desk_thumbnail_tests
}  // namespace vantrel
