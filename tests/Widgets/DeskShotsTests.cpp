// Picture mode: the 70 pictures in their order and sizes, the folder it
// makes, a folder it cannot use, and the made-up thumbnails.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "VantrelWidgets/DeskShots.hpp"
#include "VantrelWidgets/Kit/Layout.hpp"
#include "VantrelWidgets/Kit/Thumbnails.hpp"
#include "VantrelWidgets/WidgetMain.hpp"
#include "support/DescriptorsTaken.hpp"
#include "support/FileHelpers.hpp"
#include "support/InodeFlags.hpp"
#include "support/InChild.hpp"
#include "support/TempFolder.hpp"
#include "support/WithoutOverride.hpp"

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

// A folder that cannot be made (a file, a link to one or a link to nothing
// stands at its place or above it) is found before any board is drawn. The
// renderer reports each picture for want of a folder; the program says it
// once, in one line.
TEST(DeskShots, AFolderThatCannotBeMadeIsFoundBeforeDrawingAndNothingIsWritten) {
  const std::vector<std::string> standing = {"link", "nowhere", "taken"};
  for (const char* path : {"taken", "taken/shots", "link", "link/shots", "nowhere"}) {
    SCOPED_TRACE(path);
    testing::TempFolder temp;
    testing::writeFile(temp.path() / "taken", "a file");
    std::filesystem::create_symlink("taken", temp.path() / "link");
    std::filesystem::create_symlink("missing", temp.path() / "nowhere");
    const auto folder = temp.path() / path;
    std::ostringstream out, err;
    EXPECT_EQ(WidgetMain::run(WidgetMain::Pictures{folder}, kNow, kMadrid, {}, out, err), 1);
    EXPECT_EQ(out.str(), "");
    const std::string lines = err.str();
    EXPECT_TRUE(lines.starts_with("vantrel-widgets: the pictures folder could not be made: ")) << lines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
    EXPECT_EQ(testing::readFile(temp.path() / "taken"), "a file");
    EXPECT_EQ(testing::namesIn(temp.path()), standing);

    const DeskShots::Report report = DeskShots::render(folder, kNow, kMadrid);
    EXPECT_TRUE(report.written.empty());
    ASSERT_EQ(report.failed.size(), kNames.size() + 1);
    EXPECT_TRUE(report.failed.front().starts_with("the pictures folder could not be made: ")) << report.failed.front();
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      EXPECT_EQ(report.failed[i + 1], kNames[i] + " was not written: no folder to write it in");
    }
    EXPECT_EQ(testing::namesIn(temp.path()), standing);
  }
}

using testing::setInodeFlag;
bool setImmutable(const std::filesystem::path& path, bool on) { return setInodeFlag(path, FS_IMMUTABLE_FL, on); }

// render() as a process that file permissions bind (root's override dropped).
DeskShots::Report renderBound(const std::filesystem::path& folder, const std::vector<std::string>& which) {
  DeskShots::Report result;
  testing::withoutOverride([&] {
    result = DeskShots::render(folder, kNow, kMadrid, which);
    return std::string();
  });
  return result;
}

// A file system of the child's own over `folder` (a mount namespace of its
// own, so nothing of it is seen outside); false when the process may not.
bool mountOver(const std::filesystem::path& folder, unsigned long flags, const char* options) {
  return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("tmpfs", folder.c_str(), "tmpfs", flags, options) == 0;
}

// An existing folder that takes no file, whatever the reason, is one line
// and status 1, and nothing is drawn after the first picture: not one line
// for each of the 70. The folder is prepared in a child process (a mount or
// a descriptor limit of its own); root is bound by file permissions where
// the row says so, so that the rows hold for root and for any user. A row
// this machine cannot prepare (a mount or the immutable flag without the
// rights) is said and left out.
TEST(DeskShots, AFolderThatTakesNoFileIsOneLineAndNothingMoreIsDrawn) {
  struct Case {
    const char* name;
    std::function<bool(const std::filesystem::path&)> arrange;  // run in the child
    bool bound;                                                 // without root's file override
    const char* reason;
    bool noDescriptorLeft = false;
  };
  const Case cases[] = {
      {"no write permission", [](const auto& folder) { return ::chmod(folder.c_str(), 0500) == 0; }, true,
       "Permission denied"},
      {"no search permission", [](const auto& folder) { return ::chmod(folder.c_str(), 0600) == 0; }, true,
       "Permission denied"},
      {"immutable", [](const auto& folder) { return setImmutable(folder, true); }, false, "Operation not permitted"},
      {"read-only file system", [](const auto& folder) { return mountOver(folder, MS_RDONLY, nullptr); }, false,
       "Read-only file system"},
      {"full file system", [](const auto& folder) { return mountOver(folder, 0, "size=4k,mode=0700"); }, false,
       "No space left on device"},
      // A passing error beside the lasting ones. The board is drawn once
      // before, so that the undefined-behaviour checker has seen its types
      // while it could still open what it reads them through.
      {"no descriptor left",
       [](const auto& folder) {
         const std::vector<std::string> first = {"black.png"};
         return DeskShots::render(folder.parent_path() / "warm", kNow, kMadrid, first).failed.empty();
       },
       false, "Too many open files", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder temp;
    const std::filesystem::path folder = temp.path() / "shots";
    std::filesystem::create_directory(folder);
    const std::optional<testing::ChildAnswer> answer = testing::inChild(
        [&] {
          if (!c.arrange(folder)) return std::string("cannot be arranged here");
          const auto run = [&] {
            std::ostringstream out, err;
            std::optional<testing::DescriptorsTaken> taken;
            if (c.noDescriptorLeft) taken.emplace(0);
            const int status = WidgetMain::run(WidgetMain::Pictures{folder}, kNow, kMadrid, {}, out, err);
            taken.reset();
            return std::to_string(status) + "\n" + out.str() + "\x1e" + err.str();
          };
          return c.bound ? testing::withoutOverride(run) : run();
        },
        std::chrono::minutes(10));
    setImmutable(folder, false);
    ::chmod(folder.c_str(), 0700);
    ASSERT_TRUE(answer.has_value());
    if (answer->text == "cannot be arranged here") {
      std::cout << "[ left out ] " << c.name << ": cannot be arranged here\n";
      continue;
    }
    const std::size_t split = answer->text.find('\x1e');
    ASSERT_NE(split, std::string::npos) << answer->text;
    EXPECT_EQ(answer->text.substr(0, split), "1\n");  // the status, and nothing on standard output
    const std::string lines = answer->text.substr(split + 1);
    EXPECT_TRUE(lines.starts_with("vantrel-widgets: black.png and the 69 pictures after it were not written: "))
        << lines;
    EXPECT_NE(lines.find(c.reason), std::string::npos) << lines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
    EXPECT_TRUE(testing::namesIn(folder).empty());
  }
}

// A picture whose own place is taken (a folder stands at its name) is its
// own line and the run goes on; a folder that takes no file ends it at the
// picture that found it out.
TEST(DeskShots, APictureThatCannotBeWrittenIsItsOwnLineAndAFolderThatTakesNoFileEndsTheRun) {
  testing::TempFolder temp;
  std::filesystem::create_directory(temp.path() / "black.png");
  const std::vector<std::string> which = {"next-call-clear-black.png", "black.png"};
  const DeskShots::Report report = DeskShots::render(temp.path(), kNow, kMadrid, which);
  ASSERT_EQ(report.failed.size(), 1u);
  EXPECT_TRUE(report.failed[0].starts_with("black.png was not written: not a regular file: ")) << report.failed[0];
  EXPECT_EQ(report.written, std::vector<std::filesystem::path>{temp.path() / "next-call-clear-black.png"});

  std::filesystem::remove(temp.path() / "black.png");
  std::filesystem::remove(temp.path() / "next-call-clear-black.png");
  ::chmod(temp.path().c_str(), 0500);
  const DeskShots::Report bound = renderBound(temp.path(), which);
  ::chmod(temp.path().c_str(), 0700);
  EXPECT_TRUE(bound.written.empty());
  ASSERT_EQ(bound.failed.size(), 1u);
  EXPECT_EQ(bound.failed[0], "black.png and the 1 picture after it were not written: cannot create temporary file for " +
                                 (temp.path() / "black.png").string() + ": Permission denied");
  EXPECT_TRUE(testing::namesIn(temp.path()).empty());
}

// Drops CAP_FOWNER from the calling thread's effective set, so that a shared
// folder's sticky bit binds root as it binds any user; false when refused.
bool dropOwnerOverride() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  data[CAP_FOWNER / 32].effective &= ~(1u << (CAP_FOWNER % 32));
  return ::syscall(SYS_capset, &header, data) == 0;
}

// A folder that takes every file but one: a file or a link (also one to
// nothing) of another user at one picture's name in a shared folder (sticky,
// like /tmp), or an immutable file there. The write of that picture fails with EPERM, as a write into an
// immutable folder does, but only that picture's place is taken: it is its
// own line, and the pictures after it are drawn and written.
TEST(DeskShots, APictureWhoseOwnPlaceMayNotBeReplacedDoesNotEndTheRun) {
  const std::vector<std::string> which = {"black.png", "all-done-black.png", "next-call-clear-black.png"};
  struct Case {
    const char* name;
    std::function<bool(const std::filesystem::path&)> arrange;  // the folder; false when it cannot be arranged
    bool sticky;
    bool wholeProgram;  // also run as the program, which draws all 70: slow
  };
  const Case cases[] = {
      {"another user's file in a shared folder",
       [](const auto& folder) {
         testing::writeFile(folder / "black.png", "someone else's");
         return ::chown(folder.c_str(), 4242, 4242) == 0 && ::chmod(folder.c_str(), 01777) == 0 &&
                ::chown((folder / "black.png").c_str(), 4343, 4343) == 0;
       },
       true, true},
      // Their link, also one that leads nowhere, is replaced as a file is
      // (never followed), and refused as their file is.
      {"another user's link to nothing in a shared folder",
       [](const auto& folder) {
         std::filesystem::create_symlink("nowhere.png", folder / "black.png");
         return ::chown(folder.c_str(), 4242, 4242) == 0 && ::chmod(folder.c_str(), 01777) == 0 &&
                ::lchown((folder / "black.png").c_str(), 4343, 4343) == 0;
       },
       true, true},
      {"another user's link to a file in a shared folder",
       [](const auto& folder) {
         testing::writeFile(folder / "theirs.png", "someone else's");
         std::filesystem::create_symlink("theirs.png", folder / "black.png");
         return ::chown(folder.c_str(), 4242, 4242) == 0 && ::chmod(folder.c_str(), 01777) == 0 &&
                ::lchown((folder / "black.png").c_str(), 4343, 4343) == 0;
       },
       true, false},
      {"an immutable file at its name",
       [](const auto& folder) {
         testing::writeFile(folder / "black.png", "kept");
         return setImmutable(folder / "black.png", true);
       },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder temp;
    const std::filesystem::path folder = temp.path() / "shared";
    std::filesystem::create_directory(folder);
    if (!c.arrange(folder)) {
      setImmutable(folder / "black.png", false);
      std::cout << "[ left out ] " << c.name << ": cannot be arranged here\n";
      continue;
    }
    DeskShots::Report report;
    int status = -1;
    std::ostringstream out, err;
    const auto run = [&] {
      if (c.sticky && !dropOwnerOverride()) throw std::runtime_error("cannot drop CAP_FOWNER");
      report = DeskShots::render(folder, kNow, kMadrid, which);
      if (c.wholeProgram) status = WidgetMain::run(WidgetMain::Pictures{folder}, kNow, kMadrid, {}, out, err);
      return std::string();
    };
    if (c.sticky) testing::withoutOverride(run);
    else run();
    setImmutable(folder / "black.png", false);

    ASSERT_EQ(report.failed.size(), 1u);
    EXPECT_TRUE(report.failed[0].starts_with("black.png was not written: ")) << report.failed[0];
    EXPECT_EQ(report.written, (std::vector<std::filesystem::path>{folder / "all-done-black.png",
                                                                   folder / "next-call-clear-black.png"}));
    if (!c.wholeProgram) continue;
    // The program: that one picture's line, the 69 others written, status 1.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out.str(), "69 pictures written to " + folder.string() + "\n");
    const std::string lines = err.str();
    EXPECT_TRUE(lines.starts_with("vantrel-widgets: black.png was not written: ")) << lines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
  }
}

// The last picture of a run is the one that finds the folder takes no file
// (the file system fills up at it, or it is the only one asked for): its
// line names no pictures after it, since there are none.
TEST(DeskShots, TheLastPictureThatFindsTheFolderTakesNoFileNamesNoneAfterIt) {
  testing::TempFolder temp;
  ::chmod(temp.path().c_str(), 0500);
  const std::vector<std::string> which = {"black.png"};
  const DeskShots::Report report = renderBound(temp.path(), which);
  ::chmod(temp.path().c_str(), 0700);
  EXPECT_TRUE(report.written.empty());
  ASSERT_EQ(report.failed.size(), 1u);
  EXPECT_EQ(report.failed[0], "black.png was not written: cannot create temporary file for " +
                                  (temp.path() / "black.png").string() + ": Permission denied");
}

// A folder that takes new files but lets none be renamed into place or
// removed (an append-only folder) takes no picture, whether it is empty or
// holds an earlier run's pictures: one line, as for an immutable folder, not
// one for each, and nothing made there, run after run (a temporary made
// there could never be removed again).
TEST(DeskShots, AFolderThatRefusesEveryRenameIsOneLineNotOneForEachPicture) {
  struct Case {
    const char* name;
    bool earlierPictures;
  };
  for (const Case& c : {Case{"empty", false}, Case{"holding an earlier run's pictures", true}}) {
    SCOPED_TRACE(c.name);
    testing::TempFolder temp;
    const std::filesystem::path folder = temp.path() / "shots";
    std::filesystem::create_directory(folder);
    // What an earlier run left stands for itself: only its names count.
    if (c.earlierPictures) {
      for (const std::string& name : kNames) testing::writeFile(folder / name, "an earlier " + name);
    }
    const std::vector<std::string> before = testing::namesIn(folder);
    if (!setInodeFlag(folder, FS_APPEND_FL, true)) {
      std::cout << "[ left out ] an append-only folder cannot be arranged here\n";
      return;
    }
    const std::vector<std::string> which = {"black.png", "all-done-black.png", "next-call-clear-black.png"};
    const DeskShots::Report report = DeskShots::render(folder, kNow, kMadrid, which);
    struct Run {
      int status;
      std::string out, err;
      std::vector<std::string> left;
    };
    std::vector<Run> runs;
    for (int i = 0; i < 2; ++i) {
      std::ostringstream out, err;
      const int status = WidgetMain::run(WidgetMain::Pictures{folder}, kNow, kMadrid, {}, out, err);
      runs.push_back({status, out.str(), err.str(), testing::namesIn(folder)});
    }
    setInodeFlag(folder, FS_APPEND_FL, false);

    EXPECT_TRUE(report.written.empty());
    ASSERT_FALSE(report.failed.empty());
    ASSERT_EQ(report.failed.size(), 1u) << report.failed[0] << "\n" << report.failed.back();
    EXPECT_TRUE(report.failed[0].starts_with("black.png and the 2 pictures after it were not written: ")) << report.failed[0];
    EXPECT_NE(report.failed[0].find("Operation not permitted"), std::string::npos) << report.failed[0];
    for (const Run& run : runs) {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_TRUE(run.err.starts_with("vantrel-widgets: black.png and the 69 pictures after it were not written: "))
          << run.err.substr(0, 2000);
      EXPECT_NE(run.err.find(folder.string() + " is append-only"), std::string::npos) << run.err.substr(0, 2000);
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
      EXPECT_EQ(run.left, before);
    }
    if (c.earlierPictures) {
      for (const std::string& name : kNames) EXPECT_EQ(testing::readFile(folder / name), "an earlier " + name);
    }
  }
}

// The same folder where the process may make files but not list them (mode
// 0300, root's override dropped): still one line and status 1, and nothing
// made there, run after run, whether it is empty or holds an earlier run's
// pictures.
TEST(DeskShots, AnAppendOnlyFolderItMayNotListIsOneLineAndNothingIsLeftThere) {
  for (const bool earlierPictures : {false, true}) {
    SCOPED_TRACE(earlierPictures ? "holding an earlier run's pictures" : "empty");
    testing::TempFolder temp;
    const std::filesystem::path folder = temp.path() / "shots";
    std::filesystem::create_directory(folder);
    if (earlierPictures) {
      for (const std::string& name : kNames) testing::writeFile(folder / name, "an earlier " + name);
    }
    const std::vector<std::string> before = testing::namesIn(folder);
    // The mode first: an append-only folder's mode may not change.
    ::chmod(folder.c_str(), 0300);
    if (!setInodeFlag(folder, FS_APPEND_FL, true)) {
      std::cout << "[ left out ] an append-only folder cannot be arranged here\n";
      return;
    }
    std::vector<std::string> runs;
    testing::withoutOverride([&] {
      for (int i = 0; i < 2; ++i) {
        std::ostringstream out, err;
        const int status = WidgetMain::run(WidgetMain::Pictures{folder}, kNow, kMadrid, {}, out, err);
        runs.push_back(std::to_string(status) + "\n" + out.str() + "\x1e" + err.str());
      }
      return std::string();
    });
    setInodeFlag(folder, FS_APPEND_FL, false);
    ::chmod(folder.c_str(), 0700);
    for (const std::string& run : runs) {
      const std::size_t split = run.find('\x1e');
      ASSERT_NE(split, std::string::npos) << run;
      EXPECT_EQ(run.substr(0, split), "1\n");  // the status, and nothing on standard output
      const std::string lines = run.substr(split + 1);
      EXPECT_TRUE(lines.starts_with("vantrel-widgets: black.png and the 69 pictures after it were not written: "))
          << lines.substr(0, 600);
      EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines.substr(0, 600);
    }
    std::vector<std::string> made;  // names there now that were not before
    for (const std::string& name : testing::namesIn(folder)) {
      if (std::find(before.begin(), before.end(), name) == before.end()) made.push_back(name);
    }
    EXPECT_EQ(made.size(), 0u) << (made.empty() ? "" : "the first: " + made.front());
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
