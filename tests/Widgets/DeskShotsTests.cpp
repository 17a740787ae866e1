// Picture mode: the 70 pictures in their order and sizes, the folder it
// makes, a folder it cannot use, and the made-up thumbnails.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "VantrelWidgets/DeskShots.hpp"
#include "VantrelWidgets/Kit/Layout.hpp"
#include "VantrelWidgets/Kit/Thumbnails.hpp"
#include "VantrelWidgets/WidgetMain.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace desk_shots_tests {

const Calendar kMadrid{.locale = "en_US", .timeZone = "Europe/Madrid"};
constexpr Date kNow = 1748849400;

const std::vector<std::string> kNames = {
    "black.png", "all-done-black.png", "dark-glass.png", "all-done-dark-glass.png", "light-glass.png",
    "all-done-light-glass.png", "faded-light.png", "faded-dark.png", "no-todos-black.png",
    "next-call-soon-black.png", "next-call-soon-dark-glass.png", "next-call-soon-light-glass.png",
    "next-call-on-black.png", "next-call-on-dark-glass.png", "next-call-on-light-glass.png",
    "next-call-no-link-black.png", "next-call-no-link-dark-glass.png", "next-call-no-link-light-glass.png",
    "next-call-clear-black.png", "next-call-clear-dark-glass.png", "next-call-clear-light-glass.png",
    "next-call-soon-faded-dark.png", "shelf-some-black.png", "shelf-some-dark-glass.png",
    "shelf-some-light-glass.png", "shelf-few-black.png", "shelf-few-dark-glass.png", "shelf-few-light-glass.png",
    "shelf-empty-black.png", "shelf-empty-dark-glass.png", "shelf-empty-light-glass.png", "shelf-off-black.png",
    "shelf-off-dark-glass.png", "shelf-off-light-glass.png", "shelf-some-faded-dark.png", "clips-some-black.png",
    "clips-some-dark-glass.png", "clips-some-light-glass.png", "clips-secret-black.png",
    "clips-secret-dark-glass.png", "clips-secret-light-glass.png", "clips-picture-black.png",
    "clips-picture-dark-glass.png", "clips-picture-light-glass.png", "clips-empty-black.png",
    "clips-empty-dark-glass.png", "clips-empty-light-glass.png", "clips-off-black.png", "clips-off-dark-glass.png",
    "clips-off-light-glass.png", "clips-some-faded-dark.png", "agents-some-black.png", "agents-some-dark-glass.png",
    "agents-some-light-glass.png", "agents-working-black.png", "agents-working-dark-glass.png",
    "agents-working-light-glass.png", "agents-quiet-black.png", "agents-quiet-dark-glass.png",
    "agents-quiet-light-glass.png", "agents-empty-black.png", "agents-empty-dark-glass.png",
    "agents-empty-light-glass.png", "agents-off-black.png", "agents-off-dark-glass.png",
    "agents-off-light-glass.png", "agents-off-waiting-black.png", "agents-off-waiting-dark-glass.png",
    "agents-off-waiting-light-glass.png", "agents-some-faded-dark.png"};

// The pixel size a picture of that name has, from the boards' geometry.
Kit::Thumbnails::PngSize sizeFor(const std::string& name) {
  if (name.starts_with("next-call-")) return {1220, 452};
  if (name.starts_with("shelf-") || name.starts_with("clips-") || name.starts_with("agents-")) return {1600, 872};
  return {1988, 872};
}

TEST(DeskShots, PictureModeWritesTheSeventyPicturesInOrderAtScaleTwo) {
  testing::TempFolder temp;
  const auto folder = temp.path() / "made" / "shots";  // neither exists yet
  std::ostringstream out, err;
  ASSERT_EQ(WidgetMain::run(WidgetMain::Pictures{folder}, kNow, kMadrid, {}, out, err), 0);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(out.str(), "70 pictures written to " + folder.string() + "\n");
  EXPECT_EQ(DeskShots::names(), kNames);

  std::vector<std::string> sorted = kNames;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(testing::namesIn(folder), sorted);
  for (const std::string& name : kNames) {
    SCOPED_TRACE(name);
    const std::string bytes = testing::readFile(folder / name);
    EXPECT_EQ(Kit::Thumbnails::pngSize(bytes), sizeFor(name));
  }
  EXPECT_EQ(testing::modeOf(folder) & 07777, 0700u);
  EXPECT_EQ(testing::modeOf(temp.path() / "made") & 07777, 0700u);
}

TEST(DeskShots, AnExistingFolderIsUsedAsItIsAndItsPicturesReplaced) {
  testing::TempFolder temp;
  testing::writeFile(temp.path() / "black.png", "old");
  testing::writeFile(temp.path() / "keep.txt", "mine");
  ::chmod(temp.path().c_str(), 0755);
  const DeskShots::Report report = DeskShots::render(temp.path(), kNow, kMadrid);
  EXPECT_TRUE(report.failed.empty());
  ASSERT_EQ(report.written.size(), 70u);
  EXPECT_EQ(report.written.front(), temp.path() / "black.png");
  EXPECT_EQ(Kit::Thumbnails::pngSize(testing::readFile(temp.path() / "black.png")), sizeFor("black.png"));
  EXPECT_EQ(testing::readFile(temp.path() / "keep.txt"), "mine");
  EXPECT_EQ(testing::modeOf(temp.path()) & 07777, 0755u);
}

TEST(DeskShots, AFolderPathThatNamesAFileWritesNothingAndFails) {
  testing::TempFolder temp;
  testing::writeFile(temp.path() / "taken", "a file");
  std::ostringstream out, err;
  EXPECT_EQ(WidgetMain::run(WidgetMain::Pictures{temp.path() / "taken"}, kNow, kMadrid, {}, out, err), 1);
  EXPECT_EQ(out.str(), "0 pictures written to " + (temp.path() / "taken").string() + "\n");
  EXPECT_NE(err.str().find("black.png was not written"), std::string::npos);
  EXPECT_EQ(testing::readFile(temp.path() / "taken"), "a file");
  EXPECT_EQ(testing::namesIn(temp.path()), std::vector<std::string>{"taken"});
}

TEST(DeskShots, BoardsHoldTwoOrThreeCardsAndMadeUpThumbnails) {
  const DeskShots::Moment at{kNow, kMadrid};
  const DeskShots::Style black{DeskSurface::black, true, false};
  EXPECT_EQ(Kit::layout(DeskShots::callBoard(DeskNextCall::empty(), black, at)).frame.size, (Size{610, 226}));
  EXPECT_EQ(Kit::layout(DeskShots::shelfBoard(DeskShelfFiles::empty(), black)).frame.size, (Size{800, 436}));

  struct Case {
    std::optional<std::string> thumb;
    bool made;
  };
  for (const Case& c : {Case{"beach", true}, Case{"mockup", true}, Case{"logo", true}, Case{"Beach", false},
                        Case{"beach.png", false}, Case{std::nullopt, false}}) {
    const std::optional<Kit::Picture> picture = DeskShots::madeUp(c.thumb);
    ASSERT_EQ(picture.has_value(), c.made) << c.thumb.value_or("<none>");
    if (!picture) continue;
    EXPECT_EQ(picture->pixelWidth(), 240);
    EXPECT_EQ(picture->pixelHeight(), 240);
  }
  // "beach" runs from sky blue at the top to sand at the bottom.
  const Kit::Picture beach = *DeskShots::madeUp("beach");
  EXPECT_EQ(beach.pixel(120, 0).blue, 235);
  EXPECT_EQ(beach.pixel(120, 239).red, 244);
}

}  // namespace desk_shots_tests
}  // namespace vantrel
