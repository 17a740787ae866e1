// The hook program's private copy in ~/.vantrel/bin: staged, checked and
// refreshed from the program shipped next to the host app's executable.
#include "VantrelCore/Integrations/HookProgramStaging.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "Integrations/AgentSettingsSupport.hpp"

namespace vantrel {
namespace {

using namespace vantrel::testing;

class HookProgramStagingTest : public TempHome {
 protected:
  HookProgramStagingTest() {
    writeFile(app / "Vantrel", "host app");
    writeFile(shipped(), "#!/bin/sh\necho shipped v2\n");
    fs::permissions(shipped(), fs::perms(0555));
  }
  fs::path shipped() const { return app / "vantrel-hook"; }
  fs::path app = temp / "Vantrel.app" / "Contents" / "MacOS";
};

TEST_F(HookProgramStagingTest, TheStagedPlaceIsInTheHomeFolder) {
  EXPECT_EQ(HookBinaryStager::defaultStagedURL(), stagedProgram());
}

TEST_F(HookProgramStagingTest, StagingCreatesPrivateFoldersAndAnExecutableCopy) {
  EXPECT_EQ(HookBinaryStager::stage(shipped(), HookBinaryStager::defaultStagedURL()), stagedProgram());
  EXPECT_EQ(readFile(stagedProgram()), readFile(shipped()));
  EXPECT_EQ(modeOf(stagedProgram()), 0755u);
  EXPECT_EQ(modeOf(home / ".vantrel"), 0700u);
  EXPECT_EQ(modeOf(home / ".vantrel" / "bin"), 0700u);
  EXPECT_EQ(namesIn(home / ".vantrel" / "bin"), std::vector<std::string>{"vantrel-hook"});
  EXPECT_FALSE(HookBinaryStager::isOutdated(shipped(), stagedProgram()));
}

TEST_F(HookProgramStagingTest, StagingOverAnOldCopyReplacesItInOneStep) {
  writeFile(stagedProgram(), "old program");
  fs::permissions(stagedProgram(), fs::perms(0600));
  // An agent that has the old program open keeps reading the old bytes.
  const int reader = ::open(stagedProgram().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const ino_t before = inodeOf(stagedProgram());

  HookBinaryStager::stage(shipped(), stagedProgram());

  EXPECT_NE(inodeOf(stagedProgram()), before);  // a new file renamed in, not rewritten in place
  EXPECT_EQ(readFile(stagedProgram()), readFile(shipped()));
  EXPECT_EQ(modeOf(stagedProgram()), 0755u);
  char buffer[32] = {};
  EXPECT_EQ(::read(reader, buffer, sizeof buffer - 1), 11);
  EXPECT_STREQ(buffer, "old program");
  ::close(reader);
  EXPECT_EQ(namesIn(home / ".vantrel" / "bin"), std::vector<std::string>{"vantrel-hook"});
}

TEST_F(HookProgramStagingTest, AFailedStagingLeavesTheOldCopyInPlace) {
  writeFile(stagedProgram(), "old program");
  EXPECT_THROW(HookBinaryStager::stage(app / "missing", stagedProgram()), std::system_error);
  EXPECT_THROW(HookBinaryStager::stage(app, stagedProgram()), std::system_error);  // a folder is no program
  EXPECT_EQ(readFile(stagedProgram()), "old program");
  EXPECT_EQ(namesIn(home / ".vantrel" / "bin"), std::vector<std::string>{"vantrel-hook"});
}

TEST_F(HookProgramStagingTest, AFolderAtTheStagedPlaceGivesWayToTheProgram) {
  writeFile(stagedProgram() / "inside", "x");
  EXPECT_THROW(HookBinaryStager::stage(app / "missing", stagedProgram()), std::system_error);
  EXPECT_TRUE(fs::is_directory(stagedProgram()));  // a bad source changes nothing
  HookBinaryStager::stage(shipped(), stagedProgram());
  EXPECT_EQ(readFile(stagedProgram()), readFile(shipped()));
  EXPECT_EQ(modeOf(stagedProgram()), 0755u);
  EXPECT_EQ(namesIn(home / ".vantrel" / "bin"), std::vector<std::string>{"vantrel-hook"});
}

TEST_F(HookProgramStagingTest, ALinkAtTheStagedPlaceIsReplacedNotFollowed) {
  writeFile(temp / "elsewhere", "someone else's file");
  fs::create_directories(stagedProgram().parent_path());
  fs::create_symlink(temp / "elsewhere", stagedProgram());
  HookBinaryStager::stage(shipped(), stagedProgram());
  EXPECT_FALSE(isLink(stagedProgram()));
  EXPECT_EQ(readFile(temp / "elsewhere"), "someone else's file");
}

TEST_F(HookProgramStagingTest, OnlySizeAndBytesDecideWhetherACopyIsOutdated) {
  EXPECT_TRUE(HookBinaryStager::isOutdated(shipped(), stagedProgram()));  // nothing staged
  HookBinaryStager::stage(shipped(), stagedProgram());
  // Mode and dates do not count.
  fs::permissions(stagedProgram(), fs::perms(0700));
  fs::last_write_time(stagedProgram(), fs::last_write_time(stagedProgram()) - std::chrono::hours(48));
  EXPECT_FALSE(HookBinaryStager::isOutdated(shipped(), stagedProgram()));

  std::string changed = readFile(shipped());
  changed[3] = 'X';  // same size, one byte different
  writeFile(stagedProgram(), changed);
  EXPECT_TRUE(HookBinaryStager::isOutdated(shipped(), stagedProgram()));
  writeFile(stagedProgram(), readFile(shipped()) + "\n");
  EXPECT_TRUE(HookBinaryStager::isOutdated(shipped(), stagedProgram()));
  EXPECT_TRUE(HookBinaryStager::isOutdated(app / "missing", stagedProgram()));
}

TEST_F(HookProgramStagingTest, TheShippedProgramIsFoundBesideTheRealExecutable) {
  EXPECT_EQ(HookBinaryStager::locateSourceHook(std::nullopt), std::nullopt);
  EXPECT_EQ(HookBinaryStager::locateSourceHook(app / "Vantrel"), shipped());
  // Through a link in another folder: next to the link's target, not the link.
  fs::create_directories(temp / "bin");
  fs::create_symlink(app / "Vantrel", temp / "bin" / "vantrel");
  writeFile(temp / "bin" / "vantrel-hook", "decoy");
  EXPECT_EQ(HookBinaryStager::locateSourceHook(temp / "bin" / "vantrel"), shipped());
  fs::remove(shipped());
  EXPECT_EQ(HookBinaryStager::locateSourceHook(app / "Vantrel"), std::nullopt);
}

TEST_F(HookProgramStagingTest, RefreshReplacesOnlyAnOutdatedStagedCopy) {
  // Never stages for the first time.
  EXPECT_FALSE(HookBinaryStager::refreshIfInstalled(app / "Vantrel", stagedProgram()));
  EXPECT_FALSE(fs::exists(home / ".vantrel"));

  writeFile(stagedProgram(), "#!/bin/sh\necho shipped v1\n");
  EXPECT_TRUE(HookBinaryStager::refreshIfInstalled(app / "Vantrel", stagedProgram()));
  EXPECT_EQ(readFile(stagedProgram()), readFile(shipped()));
  EXPECT_FALSE(HookBinaryStager::refreshIfInstalled(app / "Vantrel", stagedProgram()));

  // Without a shipped program the staged copy is left alone.
  writeFile(stagedProgram(), "older");
  EXPECT_FALSE(HookBinaryStager::refreshIfInstalled(temp / "nowhere" / "Vantrel", stagedProgram()));
  EXPECT_FALSE(HookBinaryStager::refreshIfInstalled(std::nullopt, stagedProgram()));
  EXPECT_EQ(readFile(stagedProgram()), "older");
}

}  // namespace
}  // namespace vantrel
