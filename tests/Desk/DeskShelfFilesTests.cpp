// The shelf snapshot: newest files with the count and size of all, thumbnail
// keys, links, the plain-name guard and texts.
#include <gtest/gtest.h>

#include <limits>

#include "VantrelCore/Desk/DeskShelfFiles.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {
namespace shelf_files_tests {

// Pins how a shelf snapshot is built from a list of files, how it names thumbnails and links, and
// how it is written and read as JSON. Each test builds its input with one small helper, whose
// defaults are a plain file of 10 bytes without a thumbnail, then compares whole values or exact
// strings. Links are tested in both directions: a name becomes a link and the link gives the name
// back. The text checks depend on shared localization state, so that test clears the table before
// it reads any words.
DeskShelfFiles::File file(const std::string& name, Date modified, std::int64_t size = 10, bool isFolder = false) {
  return DeskShelfFiles::File{name, size, modified, isFolder, std::nullopt, false};
}

TEST(DeskShelfFiles, Make) {
  std::vector<DeskShelfFiles::File> files;
  // File fN gets time 100 + N and size N + 1, so the input runs oldest first and the sizes add up
  // to 55. The extra file below ties with f9 at 109 and brings the total to 65.
  for (int n = 0; n < 10; ++n) files.push_back(file(std::string("f").append(std::to_string(n)), 100 + n, n + 1));
  files.push_back(file("same-as-f9", 109));
  const DeskShelfFiles shelf = DeskShelfFiles::make(files, true, DeskSurface::lightGlass, DeskShelfFiles::limit);
  std::vector<std::string> names;
  for (const auto& f : shelf.files) names.push_back(f.name);
  // Newest comes first, and the tie at 109 keeps f9 ahead, as in the input. Eight of the eleven
  // names remain, so f2, f1 and f0 drop out, yet count and totalSize still cover them.
  EXPECT_EQ(names, (std::vector<std::string>{"f9", "same-as-f9", "f8", "f7", "f6", "f5", "f4", "f3"}));
  EXPECT_EQ(shelf.count, 11);
  EXPECT_EQ(shelf.totalSize, 65);
  EXPECT_EQ(shelf.surface, DeskSurface::lightGlass);

  // A limit of 0 is valid and empties the list without touching the count; a negative limit
  // throws.
  const DeskShelfFiles none = DeskShelfFiles::make(files, true, std::nullopt, 0);
  EXPECT_TRUE(none.files.empty());
  EXPECT_EQ(none.count, 11);
  // A shelf that is off carries no names, count or size, but keeps its surface.
  const DeskShelfFiles off = DeskShelfFiles::make(files, false, DeskSurface::black, 8);
  EXPECT_EQ(off, DeskShelfFiles({}, 0, 0, false, DeskSurface::black));
  EXPECT_EQ(DeskShelfFiles::make({}, true, std::nullopt, 8), DeskShelfFiles::empty());
  EXPECT_THROW((void)DeskShelfFiles::make(files, true, std::nullopt, -1), std::invalid_argument);

  // Sizes beyond 64 bits are held at the limit.
  const auto big = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(DeskShelfFiles::make({file("a", 1, big), file("b", 2, big)}, true, std::nullopt, 8).totalSize, big);
  // With no count or size given, the constructor derives them from the files, here 5 + 7.
  EXPECT_EQ(DeskShelfFiles({file("a", 1, 5), file("b", 2, 7)}, std::nullopt, std::nullopt, true, std::nullopt).totalSize,
            12);
}

TEST(DeskShelfFiles, ThumbKeys) {
  EXPECT_EQ(file("Logo.svg", 1700000000.0, 14336).thumbKey(), "77ff0312c5b268cf.png");
  // A quarter of a second changes the key, so the modification time is not cut to whole seconds
  // before it is hashed into the name.
  EXPECT_EQ(file("Logo.svg", 1700000000.25, 14336).thumbKey(), "5b23e89d26c2c8ee.png");
  EXPECT_NE(file("Logo.svg", 1700000000.0, 14337).thumbKey(), file("Logo.svg", 1700000000.0, 14336).thumbKey());

  DeskShelfFiles shelf;
  shelf.files = {file("a", 1)};
  shelf.files[0].thumb = "a.png";
  // a.png is in use and b.jpg is not a .png, so neither is listed. Duplicates in the input come
  // back as duplicates.
  EXPECT_EQ(shelf.staleThumbs({"a.png", "b.jpg", "c.png", "c.png"}), (std::vector<std::string>{"c.png", "c.png"}));
}

TEST(DeskShelfFiles, NamesAndLinks) {
  for (const std::string& bad : {std::string(""), std::string("a/b"), std::string("a:b"), std::string("."),
                                 std::string(".."), std::string(".hidden"), std::string("a\rb")}) {
    EXPECT_FALSE(DeskShelfFiles::isPlainName(bad)) << bad;
  }
  EXPECT_TRUE(DeskShelfFiles::isPlainName("x.png"));

  // Every name the shelf holds opens from its row, those that may not name
  // a thumbnail ("Q3: plan.txt", ".env") included.
  for (const std::string& name : {std::string("Logo.svg"), std::string("Invoice March.pdf"),
                                  std::string("a&b=c#d+e%f?.txt"), std::string("\u00e9t\u00e9 \u2013 v2"),
                                  std::string("Q3: plan.txt"), std::string(".env"), std::string("..env"),
                                  std::string("a..b"), std::string(":")}) {
    const auto url = file(name, 0).openURL();
    ASSERT_TRUE(url);
    EXPECT_EQ(DeskShelfFiles::fileName(*url), name) << *url;
    // A link that yields a file name does not count as a link to the shelf itself, so one link
    // cannot trigger both actions.
    EXPECT_FALSE(DeskShelfFiles::isOpenURL(*url));
  }
  // The first file parameter wins when the query repeats it.
  EXPECT_EQ(DeskShelfFiles::fileName("vantrel://shelf?file=Logo.svg&file=b"), "Logo.svg");
  // The check runs on the decoded value: %2E%2E is refused as "..", and a%2Fb as a path with a
  // slash. Such a link falls back to opening the shelf.
  for (const std::string_view value : {"..%2Fx", "a%2Fb", ".", "..", "%2E%2E", "a%0Db", "a%00b", "a%7Fb", ""}) {
    const std::string url = "vantrel://shelf?file=" + std::string(value);
    EXPECT_EQ(DeskShelfFiles::fileName(url), std::nullopt) << url;
    EXPECT_TRUE(DeskShelfFiles::isOpenURL(url)) << url;
  }
  EXPECT_TRUE(DeskShelfFiles::isOpenURL("vantrel://shelf?file=..%2Fx"));
  EXPECT_TRUE(DeskShelfFiles::isOpenURL(DeskShelfFiles::openURL));
  EXPECT_FALSE(DeskShelfFiles::isOpenURL("vantrel://clip"));
}

TEST(DeskShelfFiles, TitlesKindsAndWords) {
  Localized::clearTable();
  EXPECT_EQ(file("Invoice March.pdf", 0).title(), "Invoice March");
  EXPECT_EQ(file("Project notes", 0, 0, true).title(), "Project notes");
  // A leading dot does not start an extension, otherwise the title would be empty.
  EXPECT_EQ(file(".hidden", 0).title(), ".hidden");
  EXPECT_EQ(file("Backup.zip", 0).kind(), "ZIP");
  EXPECT_EQ(file("Logo.svg", 0).kind(), "SVG");
  // Being a folder outranks the extension, so this is not a "V2".
  EXPECT_EQ(file("notes.v2", 0, 0, true).kind(), "Folder");
  EXPECT_EQ(file("README", 0).kind(), "File");
  EXPECT_EQ(DeskShelfWords::files(1), "1 file");
  EXPECT_EQ(DeskShelfWords::files(0), "0 files");
  EXPECT_EQ(DeskShelfWords::files(12), "12 files");
}

TEST(DeskShelfFiles, Coding) {
  DeskShelfFiles shelf({file("a/b", 1748856600, 3)}, std::nullopt, std::nullopt, true, DeskSurface::black);
  const std::string json = DeskShelf::encoder().encode(shelf);
  // The bytes are exact: keys sorted, the slash escaped, and the absent thumb left out instead of
  // written as null.
  EXPECT_EQ(json, R"({"count":1,"files":[{"isFolder":false,"modified":"2025-06-02T09:30:00Z","name":"a\/b","size":3,"thumbIsIcon":false}],"isOn":true,"surface":"black","totalSize":3})");
  EXPECT_EQ(DeskShelf::decoder().decode<DeskShelfFiles>(json), shelf);
  const std::string withNullThumb =
      R"({"count":0,"files":[{"isFolder":false,"modified":"2025-06-02T09:30:00Z","name":"n","size":3,"thumb":null,"thumbIsIcon":true}],"isOn":true,"totalSize":0})";
  EXPECT_EQ(DeskShelf::decoder().decode<DeskShelfFiles>(withNullThumb).files[0].thumb, std::nullopt);
  EXPECT_THROW((void)DeskShelf::decoder().decode<DeskShelfFiles>(
                   R"({"count":0,"files":[],"isOn":true,"totalSize":0,"surface":"glass"})"),
               DecodingError);
  // A missing totalSize is an error when decoding; it is not derived from the files as in the
  // constructor.
  EXPECT_THROW((void)DeskShelf::decoder().decode<DeskShelfFiles>(R"({"count":0,"files":[],"isOn":true})"),
               DecodingError);
}

}  // namespace shelf_files_tests
}  // namespace vantrel
