// The picture formats, the picture-only conversion row (its chips, geometry
// and hit test), the names of the copies and the failure sentence.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

#include "VantrelCore/Clipboard/PictureConversion.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {
namespace {

using Names = std::vector<std::string>;

// Gives a target a plain word, so the tables can list chips as strings. Whatever is not a Format
// is called "onePDF", so a new kind of target would need its own branch here.
std::string describe(const PictureTarget& target) {
  if (const auto* format = std::get_if<PictureTarget::Format>(&target.value)) {
    return std::string(PictureFormats::rawValue(format->format));
  }
  return "onePDF";
}

// Keeps the order of the targets, so comparing lists checks the order of the chips too.
Names describe(const PictureOffer& offer) {
  Names out;
  for (const auto& target : offer.targets) out.push_back(describe(target));
  return out;
}

// A format added to PictureFormats::all becomes writable here too, and the expected chip lists
// must then grow with it.
std::set<std::string> writableAll() {
  std::set<std::string> out;
  for (const auto format : PictureFormats::all) out.insert(std::string(PictureFormats::typeIdentifier(format)));
  return out;
}

// The translation table is shared static state. Without clearing it, the Spanish table set by one
// test would leak into the English sentences another expects.
class PictureTexts : public ::testing::Test {
 protected:
  void SetUp() override { Localized::clearTable(); }
  void TearDown() override { Localized::clearTable(); }
};

TEST(PictureFormatTest, EachFormatsFacts) {
  struct Case {
    PictureFormat format;
    std::string raw, label, identifier, extension;
    bool transparency;
  };
  const std::vector<Case> cases = {
      {PictureFormat::jpeg, "jpeg", "JPG", "public.jpeg", "jpg", false},
      {PictureFormat::png, "png", "PNG", "public.png", "png", true},
      {PictureFormat::heic, "heic", "HEIC", "public.heic", "heic", true},
      {PictureFormat::webp, "webp", "WebP", "org.webmproject.webp", "webp", true},
      {PictureFormat::avif, "avif", "AVIF", "public.avif", "avif", true},
      {PictureFormat::tiff, "tiff", "TIFF", "public.tiff", "tiff", true},
      {PictureFormat::gif, "gif", "GIF", "com.compuserve.gif", "gif", true},
      {PictureFormat::bmp, "bmp", "BMP", "com.microsoft.bmp", "bmp", true},
  };
  // The loop indexes all by position in cases, so a shorter list must stop the test here before it
  // is read past its end.
  ASSERT_EQ(cases.size(), PictureFormats::all.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(PictureFormats::all[i], c.format);  // declared order
    EXPECT_EQ(PictureFormats::rawValue(c.format), c.raw);
    EXPECT_EQ(PictureFormats::fromRawValue(c.raw), c.format);
    EXPECT_EQ(PictureFormats::label(c.format), c.label);
    EXPECT_EQ(PictureFormats::typeIdentifier(c.format), c.identifier);
    EXPECT_EQ(PictureFormats::fileExtension(c.format), c.extension);
    EXPECT_EQ(PictureFormats::keepsTransparency(c.format), c.transparency);
    // Each format knows its own identifier and extension back.
    EXPECT_EQ(PictureFormats::ofTypeIdentifier(c.identifier), c.format);
    EXPECT_EQ(PictureFormats::ofFileExtension(c.extension), c.format);
  }
  // Raw names have no aliases and keep their letter case; "jpg" is JPEG's extension, not its raw
  // name.
  EXPECT_EQ(PictureFormats::fromRawValue("JPEG"), std::nullopt);
  EXPECT_EQ(PictureFormats::fromRawValue("jpg"), std::nullopt);
}

// Beyond letter case, the text must be a whole known extension, with no dot, space or partial
// match. Several spellings share a format, so a round trip can change the text: "JPEG" gives jpeg,
// whose fileExtension is "jpg".
TEST(PictureFormatTest, ByExtensionInAnyLetterCase) {
  struct Case {
    std::string extension;
    std::optional<PictureFormat> format;
  };
  const std::vector<Case> cases = {
      {"JPEG", PictureFormat::jpeg}, {"Jpg", PictureFormat::jpeg},  {"jpe", PictureFormat::jpeg},
      {"heif", PictureFormat::heic}, {"HIF", PictureFormat::heic},  {"tif", PictureFormat::tiff},
      {"dib", PictureFormat::bmp},   {"WebP", PictureFormat::webp}, {"svg", std::nullopt},
      {"", std::nullopt},            {".png", std::nullopt},        {"png ", std::nullopt},
      {"jpgx", std::nullopt},        {"pn", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extension);
    EXPECT_EQ(PictureFormats::ofFileExtension(c.extension), c.format);
  }
}

// Some formats accept more identifiers than the one they report: "com.google.webp" and
// "public.webp" both give webp, whose typeIdentifier is "org.webmproject.webp".
TEST(PictureFormatTest, ByTypeIdentifierExactly) {
  struct Case {
    std::string identifier;
    std::optional<PictureFormat> format;
  };
  const std::vector<Case> cases = {
      {"public.heif", PictureFormat::heic},      {"com.google.webp", PictureFormat::webp},
      {"public.webp", PictureFormat::webp},      {"PUBLIC.PNG", std::nullopt},
      {"public.PNG", std::nullopt},              {"public.jpg", std::nullopt},
      {"public.image", std::nullopt},            {"public.png ", std::nullopt},
      {"", std::nullopt},                        {"com.microsoft.bmp", PictureFormat::bmp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identifier);
    EXPECT_EQ(PictureFormats::ofTypeIdentifier(c.identifier), c.format);
  }
}

// Formats come in declared order and the PDF chip last. A format is left out when every picture
// already has it, so two PNGs lose the PNG chip while a PNG with a JPEG keeps all eight. The PDF
// chip needs at least two pictures.
TEST(PictureOfferTest, ChipsForTheDroppedItems) {
  using S = PictureSource;
  // A picture without a known format still gets chips, unlike S::Other, which empties the offer.
  const auto picture = [](std::optional<PictureFormat> format) { return S(S::Picture{format}); };
  const Names otherSeven = {"jpeg", "heic", "webp", "avif", "tiff", "gif", "bmp"};
  const Names allEight = {"jpeg", "png", "heic", "webp", "avif", "tiff", "gif", "bmp"};
  const auto plus = [](Names names, const std::string& last) {
    names.push_back(last);
    return names;
  };
  struct Case {
    std::string name;
    std::vector<PictureSource> sources;
    std::set<std::string> writable;
    Names targets;
    long long count;
  };
  // The writable set limits the format chips but not the PDF chip. For the two HEIC pictures,
  // "com.google.webp" does not make WebP writable, because the set must hold the identifier that
  // typeIdentifier reports; only "onePDF" is left.
  const std::vector<Case> cases = {
      {"one PNG: no chip for its own format, no PDF", {picture(PictureFormat::png)}, writableAll(), otherSeven, 1},
      {"two PNGs", {picture(PictureFormat::png), picture(PictureFormat::png)}, writableAll(), plus(otherSeven, "onePDF"),
       2},
      {"a PNG and a JPEG", {picture(PictureFormat::png), picture(PictureFormat::jpeg)}, writableAll(),
       plus(allEight, "onePDF"), 2},
      {"two of unknown format", {picture(std::nullopt), picture(std::nullopt)}, writableAll(),
       plus(allEight, "onePDF"), 2},
      {"one of unknown format", {picture(std::nullopt)}, writableAll(), allEight, 1},
      {"only PNG and GIF writable", {picture(PictureFormat::heic)}, {"public.png", "com.compuserve.gif"},
       {"png", "gif"}, 1},
      {"writable set matches identifiers exactly",
       {picture(PictureFormat::heic), picture(PictureFormat::heic)},
       {"PUBLIC.PNG", "public.heif", "com.google.webp"},
       {"onePDF"},
       2},
      {"nothing writable, one picture", {picture(PictureFormat::png)}, {}, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto offer = PictureOffer::make(c.sources, c.writable);
    EXPECT_EQ(describe(offer), c.targets);
    EXPECT_EQ(offer.count, c.count);
    // Emptiness follows the chips, not the pictures: with one picture and nothing writable, count
    // is 1 and the offer is still empty.
    EXPECT_EQ(offer.isEmpty(), c.targets.empty());
  }
  // An empty drop or any item that is not a picture: the empty offer.
  for (const auto& sources : std::vector<std::vector<PictureSource>>{
           {}, {S::Other{}}, {picture(PictureFormat::png), S::Other{}}, {S::Other{}, picture(PictureFormat::png)}}) {
    const auto offer = PictureOffer::make(sources, writableAll());
    EXPECT_EQ(offer, PictureOffer::none());
    EXPECT_EQ(offer.count, 0);
    EXPECT_TRUE(offer.isEmpty());
  }
}

// Counts of 0 and -1 take the plural with their number. The PDF is one file however many pictures
// go in, so made ignores the count there and only action shows it.
TEST_F(PictureTexts, ChipTextsUseVowelArticlesAndTheSingularForExactlyOne) {
  using T = PictureTarget;
  struct Case {
    PictureTarget target;
    long long count;
    std::string label, made, action;
  };
  const std::vector<Case> cases = {
      {T::Format{PictureFormat::avif}, 1, "AVIF", "an AVIF copy", "Make an AVIF copy"},
      {T::Format{PictureFormat::heic}, 1, "HEIC", "a HEIC copy", "Make a HEIC copy"},
      {T::Format{PictureFormat::bmp}, 1, "BMP", "a BMP copy", "Make a BMP copy"},  // no M rule in this row
      {T::Format{PictureFormat::png}, 0, "PNG", "0 PNG copies", "Make 0 PNG copies"},
      {T::Format{PictureFormat::png}, 3, "PNG", "3 PNG copies", "Make 3 PNG copies"},
      {T::Format{PictureFormat::webp}, -1, "WebP", "-1 WebP copies", "Make -1 WebP copies"},
      {T::OnePDF{}, 1, "One PDF", "one PDF", "Put all 1 in one PDF"},
      {T::OnePDF{}, 4, "One PDF", "one PDF", "Put all 4 in one PDF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.target) + " " + std::to_string(c.count));
    EXPECT_EQ(c.target.label(), c.label);
    EXPECT_EQ(c.target.made(c.count), c.made);
    EXPECT_EQ(c.target.action(c.count), c.action);
  }
}

// The gaps come off first and the chips share the rest: 298 - 3 * 6 = 280, so 4 chips get 70 each.
// A width of 10 would leave -8, which becomes 0, as do a NaN width and a count below 1.
TEST(PictureRowLayoutTest, ChipWidthNeverNegative) {
  struct Case {
    double width;
    long long count;
    double spacing;
    double chip;
  };
  const std::vector<Case> cases = {
      {298, 4, 6, 70}, {298, 1, 6, 298}, {100, 0, 6, 0},  {100, -3, 6, 0},
      {10, 4, 6, 0},   {18, 4, 6, 0},    {0, 1, 6, 0},    {std::nan(""), 2, 6, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " " << c.count << " " << c.spacing);
    EXPECT_EQ(PictureRowLayout::chipWidth(c.width, c.count, c.spacing), c.chip);
  }
}

// Both edges belong to a chip: 70 still hits the first and 76 already hits the second. NaN and
// infinity must be turned away before any conversion to an integer, which would be undefined for
// them.
TEST(PictureRowLayoutTest, IndexCountsChipEdgesAndLeavesGapsEmpty) {
  // 4 chips of 70 in 298 points: chips at [0,70] [76,146] [152,222] [228,298].
  struct Case {
    double x;
    std::optional<std::size_t> index;
  };
  const std::vector<Case> cases = {
      {-0.5, std::nullopt}, {0, 0u},   {70, 0u},  {70.5, std::nullopt}, {75, std::nullopt}, {76, 1u},
      {146, 1u},            {151, std::nullopt}, {152, 2u}, {228, 3u}, {298, 3u},         {298.5, std::nullopt},
      {std::nan(""), std::nullopt}, {std::numeric_limits<double>::infinity(), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(PictureRowLayout::index(c.x, 298, 4, 6), c.index);
  }
  EXPECT_EQ(PictureRowLayout::index(0, 298, 0, 6), std::nullopt);
  EXPECT_EQ(PictureRowLayout::index(5, 10, 4, 6), std::nullopt);  // chips without width
  // By the usual sum each chip would be (100 + 200) / 2 = 150 wide and the second would start at
  // -50. Position 60 would fall in the first, yet such a row gives no index.
  EXPECT_EQ(PictureRowLayout::index(60, 100, 2, -200), std::nullopt);  // a spacing that folds the row back
  EXPECT_EQ(PictureRowLayout::index(99, 100, 1, 0), 0u);
}

// The row's origin comes off the point first: x 176 minus 100 is 76, the left edge of the second
// chip, while 175 gives 75, in the gap.
TEST(PictureOfferTest, TargetUnderAPointOfTheRow) {
  // The 2 counts pictures, but four chips are laid out. The hit test must divide the row by the
  // number of targets: with 2, chips would be 146 wide and x 176 would hit "jpeg" instead of
  // "heic".
  const PictureOffer offer{{PictureTarget::Format{PictureFormat::jpeg}, PictureTarget::Format{PictureFormat::heic},
                            PictureTarget::Format{PictureFormat::webp}, PictureTarget::OnePDF{}},
                           2};
  const Rect row = Rect::make(100, 40, 298, PictureRowLayout::height);
  struct Case {
    Point point;
    std::optional<std::string> target;
  };
  const std::vector<Case> cases = {
      {{176, 50}, "heic"},        {{175, 50}, std::nullopt},  {{100, 40}, "jpeg"},  {{398, 70}, "onePDF"},
      {{200, 39}, std::nullopt},  {{200, 71}, std::nullopt},  {{99, 50}, std::nullopt}, {{399, 50}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.point.x << "," << c.point.y);
    const auto found = offer.target(c.point, row);
    EXPECT_EQ(found ? std::optional<std::string>(describe(*found)) : std::nullopt, c.target);
  }
  EXPECT_EQ(PictureOffer::none().target({100, 50}, row), std::nullopt);
}

// A name is the last path component with its last extension swapped for the target's. If that is
// taken, a number goes before the extension, starting at 2, as in "Beach 2.png".
TEST_F(PictureTexts, CopyNamesAreUniqueAgainstTheShelfAndEachOther) {
  using T = PictureTarget;
  struct Case {
    std::string name;
    Names pictures;
    PictureTarget target;
    std::set<std::string> existing;
    Names names;
  };
  // Each name given out counts as taken for the next, so with "A.png" present the three pictures
  // called A get 2, 3 and 4. One PDF yields a single name, and no pictures yield none.
  const std::vector<Case> cases = {
      {"existing copy", {"Beach.heic"}, T::Format{PictureFormat::png}, {"Beach.png"}, {"Beach 2.png"}},
      {"one PDF after the first", {"a.png", "b.png"}, T::OnePDF{}, {}, {"a.pdf"}},
      {"no pictures", {}, T::OnePDF{}, {"a.pdf"}, {}},
      {"empty name", {""}, T::Format{PictureFormat::png}, {}, {"Picture.png"}},
      {"only an extension is no extension", {".png"}, T::Format{PictureFormat::jpeg}, {}, {".png.jpg"}},
      {"same base twice", {"A.heic", "A.jpg", "A.png"}, T::Format{PictureFormat::png}, {"A.png"},
       {"A 2.png", "A 3.png", "A 4.png"}},
      {"last extension only", {"x.tar.gif"}, T::Format{PictureFormat::webp}, {}, {"x.tar.webp"}},
      {"a path keeps only its last component", {"../../etc/x.png"}, T::Format{PictureFormat::jpeg}, {}, {"x.jpg"}},
      {"slashes alone", {"///"}, T::Format{PictureFormat::gif}, {}, {"Picture.gif"}},
      {"control characters", {"a\nb.png"}, T::Format{PictureFormat::jpeg}, {}, {"a-b.jpg"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PictureCopyNames::names(c.pictures, c.target, c.existing), c.names);
  }
}

// No failure means no message. Several failures give their number and the first reason; the PDF
// sentence stays the same for one failure or two. The middle number of the result does not enter
// the text.
TEST_F(PictureTexts, ConversionMessage) {
  using T = PictureTarget;
  const auto& unwritable = PictureConversionResult::unwritable();
  EXPECT_EQ(unwritable, "This Mac couldn't write that format.");
  EXPECT_EQ(PictureConversionResult::unreadable(), "It isn't a picture this Mac can open.");
  struct Case {
    PictureConversionResult result;
    std::optional<std::string> message;
  };
  const std::vector<Case> cases = {
      {{T::Format{PictureFormat::webp}, 0, {}}, std::nullopt},
      {{T::Format{PictureFormat::webp}, 0, {{"x.heic", unwritable}}},
       "x.heic couldn't be copied as WebP. This Mac couldn't write that format."},
      {{T::Format{PictureFormat::png}, 1, {{"a", "First."}, {"b", "Second."}}},
       "2 pictures couldn't be copied as PNG. First."},
      {{T::OnePDF{}, 0, {{"a", "First."}}}, "The PDF couldn't be made. First."},
      {{T::OnePDF{}, 0, {{"a", "First."}, {"b", "Second."}}}, "The PDF couldn't be made. First."},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result.message(), c.message);
}

// A new table must show in the next call while a reference handed out earlier keeps its old words.
// Rewriting one cached string in place would break that.
TEST_F(PictureTexts, KeptReasonsFollowTheTableOnlyAfterItChanges) {
  // This has to stay a reference: a copy would keep the old words in any case and the last check
  // would prove nothing.
  const std::string& before = PictureConversionResult::unreadable();
  Localized::setTable("es", {{"It isn't a picture this Mac can open.", "No es una imagen que este Mac pueda abrir."}});
  EXPECT_EQ(PictureConversionResult::unreadable(), "No es una imagen que este Mac pueda abrir.");
  EXPECT_EQ(before, "It isn't a picture this Mac can open.");  // still valid, unchanged
}

// Equal targets must hash alike or the set could keep duplicates. Eight formats, one PDF and a
// repeated PNG make nine entries, not ten.
TEST(PictureTargetTest, HashFollowsEquality) {
  std::unordered_set<PictureTarget> seen;
  for (const auto format : PictureFormats::all) seen.insert(PictureTarget::Format{format});
  seen.insert(PictureTarget::OnePDF{});
  seen.insert(PictureTarget::Format{PictureFormat::png});
  EXPECT_EQ(seen.size(), 9u);
  EXPECT_TRUE(seen.contains(PictureTarget::OnePDF{}));
}

}  // namespace
}  // namespace vantrel
