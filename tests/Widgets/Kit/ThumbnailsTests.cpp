/*
 * Makes real PNGs with the renderer, damages or disguises them, and checks what the thumbnail
 * reader accepts. The first test works on bytes in memory and reads the size from the header
 * alone; the second goes through files on disk, where the kind of file, the byte and pixel caps
 * and the decoding each get a chance to refuse. A refusal is an empty optional, not an exception.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "VantrelWidgets/Kit/Render.hpp"
#include "VantrelWidgets/Kit/Thumbnails.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

namespace vantrel::Kit {
namespace {

using vantrel::testing::writeFile;

// Scale 1 makes the arguments the PNG's size in pixels.
std::string pngOf(double width, double height) {
  return render(color(Color::srgb(0, 0.5, 1)).frame(width, height), {}, {.scale = 1}).png();
}

TEST(KitThumbnailsTest, HeaderSizeIsReadBeforeAnyDecoding) {
  const std::string good = pngOf(12, 7);
  auto withByte = [&](std::size_t at, char value) {
    std::string bytes = good;
    bytes[at] = value;
    return bytes;
  };
  // Writes both sizes highest byte first, the order PNG uses: 100000 becomes 00 01 86 A0. The
  // header's checksum is left as it was, so the reader must give a size without checking it.
  auto withSize = [&](std::uint32_t width, std::uint32_t height) {
    std::string bytes = good;
    for (int i = 0; i < 4; ++i) {
      bytes[16 + static_cast<std::size_t>(i)] = static_cast<char>(width >> (24 - 8 * i));
      bytes[20 + static_cast<std::size_t>(i)] = static_cast<char>(height >> (24 - 8 * i));
    }
    return bytes;
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<Thumbnails::PngSize> size;
  };
  // Width and height end at byte 23, so 24 bytes are enough and 23 are not. Byte 11 is the low
  // byte of the header's length, which is 13 in a PNG, and byte 12 starts the chunk's name.
  const std::vector<Case> cases = {
      {"a PNG", good, Thumbnails::PngSize{12, 7}},
      {"header only", good.substr(0, 24), Thumbnails::PngSize{12, 7}},
      {"cut inside the header", good.substr(0, 23), std::nullopt},
      {"wrong signature", withByte(1, 'Q'), std::nullopt},
      {"first chunk not the header", withByte(12, 'i'), std::nullopt},
      {"header of the wrong length", withByte(11, 14), std::nullopt},
      {"zero width", withSize(0, 7), std::nullopt},
      {"width beyond 2^31 - 1", withSize(0x80000000u, 7), std::nullopt},
      {"huge but valid", withSize(100000, 100000), Thumbnails::PngSize{100000, 100000}},
      {"not a picture", "hello, this is text and not a PNG file", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Thumbnails::pngSize(c.bytes), c.size) << c.name;
}

TEST(KitThumbnailsTest, OnlyRegularFilesWithinTheCapsAreDecoded) {
  testing::TempFolder folder;
  const std::string png = pngOf(20, 10);
  writeFile(folder / "thumb.png", png);
  // The first half still holds the whole size header, so the refusal has to come from a later
  // step.
  writeFile(folder / "cut.png", png.substr(0, png.size() / 2));
  writeFile(folder / "text.png", "not a picture at all");
  std::filesystem::create_directory(folder / "folder.png");
  std::filesystem::create_symlink(folder / "thumb.png", folder / "link.png");
  // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a plain
  // open would hang the test.
  ASSERT_EQ(::mkfifo(folder.file("pipe.png").c_str(), 0600), 0);
  // The header claims 4000 by 4000; the pixel cap refuses it before decoding.
  std::string claimsHuge = png;
  // Width starts at byte 16 and height at byte 20; 0x0FA0 is 15 * 256 + 160 = 4000.
  for (std::size_t at : {16u, 20u}) {
    claimsHuge[at] = 0;
    claimsHuge[at + 1] = 0;
    claimsHuge[at + 2] = static_cast<char>(0x0F);
    claimsHuge[at + 3] = static_cast<char>(0xA0);
  }
  writeFile(folder / "huge.png", claimsHuge);

  struct Case {
    const char* name;
    std::string file;
    Thumbnails::Limits limits;
    bool loads;
  };
  // Both caps are inclusive: 20 by 10 is 200 pixels, so a cap of 200 loads and 199 does not. A row
  // that sets one cap leaves the other at its default.
  const std::vector<Case> cases = {
      {"a PNG within the caps", "thumb.png", {}, true},
      {"exactly the byte cap", "thumb.png", {.maxBytes = png.size()}, true},
      {"one byte over the byte cap", "thumb.png", {.maxBytes = png.size() - 1}, false},
      {"exactly the pixel cap", "thumb.png", {.maxPixels = 200}, true},
      {"one pixel over the pixel cap", "thumb.png", {.maxPixels = 199}, false},
      {"a header beyond the pixel cap", "huge.png", {}, false},
      {"a link to a regular file", "link.png", {}, true},
      {"a folder", "folder.png", {}, false},
      {"a pipe (never blocks)", "pipe.png", {}, false},
      {"missing", "missing.png", {}, false},
      {"cut short", "cut.png", {}, false},
      {"not a PNG", "text.png", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Picture> picture = Thumbnails::load(folder / c.file, c.limits);
    EXPECT_EQ(picture.has_value(), c.loads);
    if (picture) {
      EXPECT_EQ(picture->pixelWidth(), 20);
      EXPECT_EQ(picture->pixelHeight(), 10);
      // Half of 255 is 127.5, which is stored as 128.
      EXPECT_EQ(picture->pixel(5, 5), (Picture::Pixel{0, 128, 255, 255}));
    }
  }
  // The last argument is the scale, so 20 by 10 pixels read as 10 by 5 points.
  EXPECT_EQ(Thumbnails::load(folder / "thumb.png", {}, 2)->size(), (Size{10, 5}));
}

}  // namespace
}  // namespace vantrel::Kit
