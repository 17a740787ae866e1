// Replacing an agent's settings file: through links, atomically, keeping the
// mode, with one backup of the person's original.
#include "VantrelCore/Integrations/ConfigFileWriter.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "Integrations/AgentSettingsSupport.hpp"

namespace vantrel {
namespace {

using namespace vantrel::testing;

class ConfigFileWriterTest : public TempHome {
 protected:
  fs::path settings() const { return home / ".claude" / "settings.json"; }
  fs::path backup() const { return home / ".claude" / "settings.json.vantrel.bak"; }
};

TEST_F(ConfigFileWriterTest, ANewFileInANewFolderIsPrivateAndHasNoBackup) {
  ConfigFileWriter::replace(settings(), "{}\n");
  EXPECT_EQ(readBytes(settings()), "{}\n");
  EXPECT_EQ(modeOf(settings()), 0600u);
  EXPECT_EQ(modeOf(settings().parent_path()), 0700u);
  EXPECT_EQ(namesIn(settings().parent_path()), std::vector<std::string>{"settings.json"});
}

TEST_F(ConfigFileWriterTest, TheOldModeIsKeptAndTheFirstContentIsBackedUpOnce) {
  for (mode_t mode : {0644u, 0600u, 0444u, 0640u}) {
    SCOPED_TRACE(mode);
    fs::remove_all(settings().parent_path());
    writeBytes(settings(), "original");
    fs::permissions(settings(), fs::perms(mode));

    ConfigFileWriter::replace(settings(), "first");
    ConfigFileWriter::replace(settings(), "second");

    EXPECT_EQ(readBytes(settings()), "second");
    EXPECT_EQ(modeOf(settings()), mode);
    EXPECT_EQ(readBytes(backup()), "original");
    EXPECT_EQ(modeOf(backup()), 0600u);
    // No temporary file is left behind.
    EXPECT_EQ(namesIn(settings().parent_path()),
              (std::vector<std::string>{"settings.json", "settings.json.vantrel.bak"}));
  }
}

TEST_F(ConfigFileWriterTest, ALinkIntoAnotherFolderStaysALinkAndItsTargetGetsTheContent) {
  const fs::path target = home / "dotfiles" / "claude" / "settings.json";
  writeBytes(target, "theirs");
  fs::permissions(target, fs::perms(0644));
  fs::create_directories(settings().parent_path());
  fs::create_symlink(target, settings());

  ConfigFileWriter::replace(settings(), "ours");

  EXPECT_TRUE(isLink(settings()));
  EXPECT_EQ(fs::read_symlink(settings()), target);
  EXPECT_EQ(readBytes(target), "ours");
  EXPECT_EQ(modeOf(target), 0644u);
  // The backup sits next to the path given, not next to the target.
  EXPECT_EQ(readBytes(backup()), "theirs");
  EXPECT_FALSE(fs::exists(target.parent_path() / "settings.json.vantrel.bak"));
  EXPECT_EQ(namesIn(target.parent_path()), std::vector<std::string>{"settings.json"});
}

TEST_F(ConfigFileWriterTest, ARelativeLinkToAMissingFileCreatesItBesideTheLink) {
  fs::create_directories(home / "dotfiles");
  fs::create_directories(settings().parent_path());
  fs::create_symlink("../dotfiles/claude.json", settings());

  ConfigFileWriter::replace(settings(), "new");

  EXPECT_TRUE(isLink(settings()));
  EXPECT_EQ(readBytes(home / "dotfiles" / "claude.json"), "new");
  EXPECT_EQ(modeOf(home / "dotfiles" / "claude.json"), 0600u);
  EXPECT_FALSE(fs::exists(backup()));  // there was nothing to keep
}

// Builds link_1 -> link_2 -> ... -> link_n -> `end` in the settings folder and
// returns link_1.
fs::path chainOfLinks(const fs::path& folder, int count, const fs::path& end) {
  fs::create_directories(folder);
  for (int i = 1; i <= count; ++i) {
    const fs::path next = i == count ? end : folder / ("link_" + std::to_string(i + 1));
    fs::create_symlink(next, folder / ("link_" + std::to_string(i)));
  }
  return folder / "link_1";
}

TEST_F(ConfigFileWriterTest, ThirtyOneLinksToAMissingFileAreFollowedAndThirtyTwoAreTooMany) {
  const fs::path end = home / "real" / "settings.json";
  const fs::path fine = chainOfLinks(home / "a", 31, end);
  ConfigFileWriter::replace(fine, "through 31 links");
  EXPECT_EQ(readBytes(end), "through 31 links");
  fs::remove(end);

  const fs::path tooMany = chainOfLinks(home / "b", 32, end);
  try {
    ConfigFileWriter::replace(tooMany, "never");
    FAIL() << "32 links were followed";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), ELOOP);
  }
  EXPECT_FALSE(fs::exists(end));
}

TEST_F(ConfigFileWriterTest, ALinkLoopFailsWithoutWriting) {
  fs::create_directories(home / "loop");
  fs::create_symlink(home / "loop" / "b", home / "loop" / "a");
  fs::create_symlink(home / "loop" / "a", home / "loop" / "b");
  try {
    ConfigFileWriter::replace(home / "loop" / "a", "never");
    FAIL();
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), ELOOP);
  }
  EXPECT_EQ(namesIn(home / "loop"), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ConfigFileWriterTest, ABackupNameThatIsALinkIsReplacedAndItsTargetNeverWritten) {
  writeBytes(home / "elsewhere", "precious");
  writeBytes(settings(), "original");
  fs::create_symlink(home / "elsewhere", backup());

  ConfigFileWriter::replace(settings(), "new");

  EXPECT_FALSE(isLink(backup()));
  EXPECT_EQ(readBytes(backup()), "original");
  EXPECT_EQ(readBytes(home / "elsewhere"), "precious");
}

TEST_F(ConfigFileWriterTest, AFailedSwapLeavesTheOldItemAndNoTemporaryFile) {
  // A folder where the file should be: the rename cannot replace it.
  fs::create_directories(settings() / "inside");
  EXPECT_THROW(ConfigFileWriter::replace(settings(), "new"), std::system_error);
  EXPECT_TRUE(fs::is_directory(settings() / "inside"));
  EXPECT_EQ(namesIn(settings().parent_path()), std::vector<std::string>{"settings.json"});
}

TEST_F(ConfigFileWriterTest, AFileWhereTheFolderShouldBeFailsWithoutWriting) {
  writeBytes(home / ".claude", "a file, not a folder");
  EXPECT_THROW(ConfigFileWriter::replace(settings(), "new"), std::system_error);
  EXPECT_EQ(readBytes(home / ".claude"), "a file, not a folder");
}

TEST_F(ConfigFileWriterTest, CreatePrivateFileNeverReplacesAnExistingFile) {
  writeBytes(home / "taken", "keep");
  try {
    ConfigFileWriter::createPrivateFile(home / "taken", "new");
    FAIL();
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), EEXIST);
  }
  EXPECT_EQ(readBytes(home / "taken"), "keep");
}

TEST_F(ConfigFileWriterTest, CreatePrivateFileIs0600WhateverTheUmask) {
  ::umask(0);
  ConfigFileWriter::createPrivateFile(home / "private", "x");
  EXPECT_EQ(modeOf(home / "private"), 0600u);
}

TEST_F(ConfigFileWriterTest, RealFileResolvesAnExistingChainAndKeepsAMissingPlainPath) {
  writeBytes(home / "real.json", "x");
  fs::create_symlink(home / "real.json", home / "one");
  fs::create_symlink("one", home / "two");
  EXPECT_EQ(ConfigFileWriter::realFile(home / "two"), home / "real.json");
  EXPECT_EQ(ConfigFileWriter::realFile(home / "missing.json"), home / "missing.json");
  EXPECT_FALSE(ConfigFileWriter::isSymbolicLink(home / "missing.json"));
  EXPECT_TRUE(ConfigFileWriter::isSymbolicLink(home / "two"));
}

}  // namespace
}  // namespace vantrel
