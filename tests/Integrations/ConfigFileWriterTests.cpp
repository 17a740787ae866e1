// Replacing an agent's settings file: through links, atomically, keeping the
// mode, with one backup of the person's original.
#include "VantrelCore/Integrations/ConfigFileWriter.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <random>
#include <system_error>

#include "Integrations/AgentSettingsSupport.hpp"
#include "support/ProcessState.hpp"
#include "support/StepKiller.hpp"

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
  EXPECT_EQ(readFile(settings()), "{}\n");
  EXPECT_EQ(modeOf(settings()), 0600u);
  EXPECT_EQ(modeOf(settings().parent_path()), 0700u);
  EXPECT_EQ(namesIn(settings().parent_path()), std::vector<std::string>{"settings.json"});
}

TEST_F(ConfigFileWriterTest, TheOldModeIsKeptAndTheFirstContentIsBackedUpOnce) {
  for (mode_t mode : {0644u, 0600u, 0444u, 0640u}) {
    SCOPED_TRACE(mode);
    fs::remove_all(settings().parent_path());
    writeFile(settings(), "original");
    fs::permissions(settings(), fs::perms(mode));

    ConfigFileWriter::replace(settings(), "first");
    ConfigFileWriter::replace(settings(), "second");

    EXPECT_EQ(readFile(settings()), "second");
    EXPECT_EQ(modeOf(settings()), mode);
    EXPECT_EQ(readFile(backup()), "original");
    EXPECT_EQ(modeOf(backup()), 0600u);
    // No temporary file is left behind.
    EXPECT_EQ(namesIn(settings().parent_path()),
              (std::vector<std::string>{"settings.json", "settings.json.vantrel.bak"}));
  }
}

// Installs killed at random moments, each on the person's untouched file:
// whatever moment the kill came, the settings are the original or a whole new
// version with their own mode, a changed file always has a whole backup of
// the original, and the next install leaves no temporary file behind.
TEST_F(ConfigFileWriterTest, AKilledInstallNeverLosesThePersonsOriginal) {
  const std::uint32_t seed = std::random_device()();
  SCOPED_TRACE(::testing::Message() << "seed " << seed);
  StepKiller killer(seed);
  const std::string original = "{\"theirs\": \"" + std::string(64 * 1024, 'o') + "\"}\n";
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    fs::remove_all(settings().parent_path());
    writeFile(settings(), original);
    fs::permissions(settings(), fs::perms(0640));

    killer.round(1, [&](long version) { ConfigFileWriter::replace(settings(), versionText(version)); });

    const std::string now = readFile(settings());
    EXPECT_TRUE(now == original || isWholeVersion(now));
    EXPECT_EQ(modeOf(settings()), 0640u);
    if (fs::exists(backup())) {
      EXPECT_EQ(readFile(backup()), original);
      EXPECT_EQ(modeOf(backup()), 0600u);
    } else {
      EXPECT_EQ(now, original) << "changed without a backup";
    }
    ConfigFileWriter::replace(settings(), "{}\n");
    EXPECT_EQ(readFile(backup()), original);
    EXPECT_EQ(namesIn(settings().parent_path()),
              (std::vector<std::string>{"settings.json", "settings.json.vantrel.bak"}));
  }
}

TEST_F(ConfigFileWriterTest, CopiesLeftByEarlierVersionsAreRemovedByTheNextWrite) {
  writeFile(settings(), "original");
  // An earlier version wrote its temporaries visibly, beside the settings.
  writeFile(home / ".claude" / "settings.json.vantrel-0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0.tmp", "a whole copy");
  writeFile(home / ".claude" / "notes.json.vantrel-0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0.tmp", "not of this file");
  ConfigFileWriter::replace(settings(), "new");
  EXPECT_EQ(namesIn(settings().parent_path()),
            (std::vector<std::string>{"notes.json.vantrel-0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0.tmp", "settings.json",
                                      "settings.json.vantrel.bak"}));
}

// The file size limit stands in for a full disk (root cannot be kept out of
// a folder otherwise): the large original cannot be backed up, the short new
// settings could be written.
TEST_F(ConfigFileWriterTest, ABackupThatCannotBeMadeLeavesTheSettingsUntouched) {
  const std::string original(10'000, 'o');
  writeFile(settings(), original);

  bool threw = false;
  {
    const testing::ScopedSignalAction ignoreTooBig(SIGXFSZ, SIG_IGN);
    const testing::ScopedSoftLimit small(RLIMIT_FSIZE, 4096);
    try {
      ConfigFileWriter::replace(settings(), "{}\n");
    } catch (const std::system_error& error) {
      threw = true;
      EXPECT_EQ(error.code().value(), EFBIG);
    }
  }

  EXPECT_TRUE(threw);
  EXPECT_EQ(readFile(settings()), original);
  EXPECT_EQ(namesIn(settings().parent_path()), std::vector<std::string>{"settings.json"});
}

TEST_F(ConfigFileWriterTest, ALinkIntoAnotherFolderStaysALinkAndItsTargetGetsTheContent) {
  const fs::path target = home / "dotfiles" / "claude" / "settings.json";
  writeFile(target, "theirs");
  fs::permissions(target, fs::perms(0644));
  fs::create_directories(settings().parent_path());
  fs::create_symlink(target, settings());

  ConfigFileWriter::replace(settings(), "ours");

  EXPECT_TRUE(isLink(settings()));
  EXPECT_EQ(fs::read_symlink(settings()), target);
  EXPECT_EQ(readFile(target), "ours");
  EXPECT_EQ(modeOf(target), 0644u);
  // The backup sits next to the path given, not next to the target.
  EXPECT_EQ(readFile(backup()), "theirs");
  EXPECT_FALSE(fs::exists(target.parent_path() / "settings.json.vantrel.bak"));
  EXPECT_EQ(namesIn(target.parent_path()), std::vector<std::string>{"settings.json"});
}

TEST_F(ConfigFileWriterTest, ARelativeLinkToAMissingFileCreatesItBesideTheLink) {
  fs::create_directories(home / "dotfiles");
  fs::create_directories(settings().parent_path());
  fs::create_symlink("../dotfiles/claude.json", settings());

  ConfigFileWriter::replace(settings(), "new");

  EXPECT_TRUE(isLink(settings()));
  EXPECT_EQ(readFile(home / "dotfiles" / "claude.json"), "new");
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
  EXPECT_EQ(readFile(end), "through 31 links");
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
  writeFile(home / "elsewhere", "precious");
  writeFile(settings(), "original");
  fs::create_symlink(home / "elsewhere", backup());

  ConfigFileWriter::replace(settings(), "new");

  EXPECT_FALSE(isLink(backup()));
  EXPECT_EQ(readFile(backup()), "original");
  EXPECT_EQ(readFile(home / "elsewhere"), "precious");
}

TEST_F(ConfigFileWriterTest, AFailedSwapLeavesTheOldItemAndNoTemporaryFile) {
  // A folder where the file should be: the rename cannot replace it.
  fs::create_directories(settings() / "inside");
  EXPECT_THROW(ConfigFileWriter::replace(settings(), "new"), std::system_error);
  EXPECT_TRUE(fs::is_directory(settings() / "inside"));
  EXPECT_EQ(namesIn(settings().parent_path()), std::vector<std::string>{"settings.json"});
}

TEST_F(ConfigFileWriterTest, AFileWhereTheFolderShouldBeFailsWithoutWriting) {
  writeFile(home / ".claude", "a file, not a folder");
  EXPECT_THROW(ConfigFileWriter::replace(settings(), "new"), std::system_error);
  EXPECT_EQ(readFile(home / ".claude"), "a file, not a folder");
}

}  // namespace
}  // namespace vantrel
