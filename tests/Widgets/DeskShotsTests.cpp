// Picture mode: the 70 pictures in their order and sizes, the folder it
// makes, a folder it cannot use, and the made-up thumbnails.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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

// Drawing the 70 full-size pictures is by far the slowest thing these tests
// do, so picture mode draws them once for the whole program and each test
// reads what it needs from that one run.
class DeskShotsPictureMode : public ::testing::Test {
 protected:
  struct Run {
    testing::TempFolder temp;
    std::filesystem::path folder = temp.path() / "made" / "shots";  // neither exists yet
    int status = -1;
    std::ostringstream out, err;
  };

  static void SetUpTestSuite() {
    run_ = std::make_unique<Run>();
    run_->status = WidgetMain::run(WidgetMain::Pictures{run_->folder}, kNow, kMadrid, {}, run_->out, run_->err);
  }
  static void TearDownTestSuite() { run_.reset(); }

  static const Run& run() { return *run_; }

 private:
  static inline std::unique_ptr<Run> run_;
};

TEST_F(DeskShotsPictureMode, EndsWithStatusZeroWhenNothingFailed) {
  EXPECT_EQ(run().status, 0);
  EXPECT_EQ(run().err.str(), "");
}

TEST_F(DeskShotsPictureMode, WritesTheSeventyPicturesAndSaysSo) {
  EXPECT_EQ(run().out.str(), "70 pictures written to " + run().folder.string() + "\n");
  EXPECT_EQ(DeskShots::names(), kNames);
  std::vector<std::string> sorted = kNames;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(testing::namesIn(run().folder), sorted);
}

TEST_F(DeskShotsPictureMode, EachPictureIsItsBoardAtScaleTwo) {
  for (const std::string& name : kNames) {
    SCOPED_TRACE(name);
    const std::string bytes = testing::readFile(run().folder / name);
    EXPECT_EQ(Kit::Thumbnails::pngSize(bytes), sizeFor(name));
  }
}

TEST_F(DeskShotsPictureMode, MissingFoldersAreMadePrivate) {
  EXPECT_EQ(testing::modeOf(run().folder) & 07777, 0700u);
  EXPECT_EQ(testing::modeOf(run().temp.path() / "made") & 07777, 0700u);
}

// Using an existing folder does not depend on which pictures are drawn: two
// of them show it, the one already there and one that is not.
TEST(DeskShots, AnExistingFolderIsUsedAsItIsAndItsPicturesReplaced) {
  testing::TempFolder temp;
  testing::writeFile(temp.path() / "black.png", "old");
  testing::writeFile(temp.path() / "keep.txt", "mine");
  ::chmod(temp.path().c_str(), 0755);
  const std::vector<std::string> which = {"next-call-clear-black.png", "black.png"};
  const DeskShots::Report report = DeskShots::render(temp.path(), kNow, kMadrid, which);
  EXPECT_TRUE(report.failed.empty());
  // Written in the order of names(), whatever the order asked.
  EXPECT_EQ(report.written, (std::vector<std::filesystem::path>{temp.path() / "black.png",
                                                                temp.path() / "next-call-clear-black.png"}));
  EXPECT_EQ(Kit::Thumbnails::pngSize(testing::readFile(temp.path() / "black.png")), sizeFor("black.png"));
  EXPECT_EQ(Kit::Thumbnails::pngSize(testing::readFile(temp.path() / "next-call-clear-black.png")),
            sizeFor("next-call-clear-black.png"));
  EXPECT_EQ(testing::readFile(temp.path() / "keep.txt"), "mine");
  EXPECT_EQ(testing::namesIn(temp.path()),
            (std::vector<std::string>{"black.png", "keep.txt", "next-call-clear-black.png"}));
  EXPECT_EQ(testing::modeOf(temp.path()) & 07777, 0755u);
}

TEST(DeskShots, ANameThatIsNotAPictureIsReportedAndNothingIsDrawnForIt) {
  testing::TempFolder temp;
  const std::vector<std::string> which = {"Black.png", "black", "../black.png"};
  const DeskShots::Report report = DeskShots::render(temp.path(), kNow, kMadrid, which);
  EXPECT_TRUE(report.written.empty());
  EXPECT_EQ(report.failed, (std::vector<std::string>{"Black.png is not one of the pictures",
                                                     "black is not one of the pictures",
                                                     "../black.png is not one of the pictures"}));
  EXPECT_TRUE(testing::namesIn(temp.path()).empty());
}

// A folder that cannot be made is found before any board is drawn. The
// renderer reports each picture for want of a folder; the program says it
// once, in one line.
TEST(DeskShots, AFolderThatCannotBeMadeIsFoundBeforeDrawingAndNothingIsWritten) {
  for (const char* path : {"taken", "taken/shots"}) {
    SCOPED_TRACE(path);
    testing::TempFolder temp;
    testing::writeFile(temp.path() / "taken", "a file");
    const auto folder = temp.path() / path;
    std::ostringstream out, err;
    EXPECT_EQ(WidgetMain::run(WidgetMain::Pictures{folder}, kNow, kMadrid, {}, out, err), 1);
    EXPECT_EQ(out.str(), "");
    const std::string lines = err.str();
    EXPECT_TRUE(lines.starts_with("vantrel-widgets: the pictures folder could not be made: ")) << lines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
    EXPECT_EQ(testing::readFile(temp.path() / "taken"), "a file");
    EXPECT_EQ(testing::namesIn(temp.path()), std::vector<std::string>{"taken"});

    const DeskShots::Report report = DeskShots::render(folder, kNow, kMadrid);
    EXPECT_TRUE(report.written.empty());
    ASSERT_EQ(report.failed.size(), kNames.size() + 1);
    EXPECT_TRUE(report.failed.front().starts_with("the pictures folder could not be made: ")) << report.failed.front();
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      EXPECT_EQ(report.failed[i + 1], kNames[i] + " was not written: no folder to write it in");
    }
    EXPECT_EQ(testing::namesIn(temp.path()), std::vector<std::string>{"taken"});
  }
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
