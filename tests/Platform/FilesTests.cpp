#include "VantrelCore/Platform/Files.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <system_error>

#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using testing::modeOf;
using testing::ScopedEnv;
using testing::writeFile;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { oldMask = ::umask(022); }
  void TearDown() override { ::umask(oldMask); }
  // Everything in `folder` except the names given.
  static std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  testing::TempFolder folder;
  fs::path root = folder.path();
  mode_t oldMask = 022;
};

// ---- AtomicFile -------------------------------------------------------------

TEST_F(FilesTest, AtomicWriteGivesTheExactModeWhateverTheUmask) {
  struct Case {
    mode_t umask;
    mode_t mode;
  };
  const std::vector<Case> cases = {{0, 0600}, {022, 0600}, {077, 0600}, {0, 0644}, {077, 0755}, {0, 0400}};
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "umask " << std::oct << c.umask << " mode " << c.mode);
    ::umask(c.umask);
    fs::path target = root / ("file" + std::to_string(index++));
    AtomicFile::write(target, "payload", c.mode);
    EXPECT_EQ(modeOf(target), c.mode);
    EXPECT_EQ(Files::read(target), "payload");
  }
}

TEST_F(FilesTest, AtomicWriteReplacesContentAndLeavesNoTemporaryFile) {
  fs::path target = root / "store.json";
  AtomicFile::write(target, "first version, longer than the second");
  AtomicFile::write(target, "second");
  AtomicFile::write(root / "empty", "");
  const std::string longest(255, 'n');  // the longest name a folder takes
  AtomicFile::write(root / longest, "long");
  EXPECT_EQ(Files::read(target), "second");
  EXPECT_EQ(Files::read(root / "empty"), "");
  EXPECT_EQ(Files::read(root / longest), "long");
  EXPECT_EQ(namesIn(root), (std::vector<std::string>{"empty", longest, "store.json"}));
}

TEST_F(FilesTest, AtomicWriteCreatesMissingFoldersPrivately) {
  ::umask(0);
  fs::path target = root / "a" / "b" / "c" / "state.json";
  AtomicFile::write(target, "{}");
  EXPECT_EQ(modeOf(root / "a"), 0700u);
  EXPECT_EQ(modeOf(root / "a" / "b"), 0700u);
  EXPECT_EQ(modeOf(root / "a" / "b" / "c"), 0700u);
  EXPECT_EQ(modeOf(root), 0700u) << "an existing folder keeps its mode";
  EXPECT_EQ(Files::read(target), "{}");
}

TEST_F(FilesTest, AtomicWriteOntoAFolderFailsAndLeavesNothingBehind) {
  fs::create_directories(root / "taken" / "inside");
  try {
    AtomicFile::write(root / "taken", "bytes");
    FAIL() << "expected a failure";
  } catch (const std::system_error& error) {
    EXPECT_NE(std::string(error.what()).find((root / "taken").string()), std::string::npos) << error.what();
  }
  EXPECT_TRUE(Files::isFolder(root / "taken" / "inside"));
  EXPECT_EQ(namesIn(root), (std::vector<std::string>{"taken"}));
}

TEST_F(FilesTest, AtomicWriteUnderAFileFails) {
  writeFile(root / "plain", "x");
  EXPECT_THROW(AtomicFile::write(root / "plain" / "child.json", "y"), std::system_error);
  EXPECT_EQ(Files::read(root / "plain"), "x");
}

// A write that runs out of room part-way (the file size limit stands in for a
// full disk, which root cannot be kept from otherwise) keeps the old file.
TEST_F(FilesTest, AtomicWriteThatFailsMidwayKeepsTheOldFileWhole) {
  fs::path target = root / "meeting.json";
  const std::string old = "old content that must survive";
  AtomicFile::write(target, old);

  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

  bool threw = false;
  try {
    AtomicFile::write(target, std::string(100'000, 'n'));
  } catch (const std::system_error& error) {
    threw = true;
    EXPECT_EQ(error.code().value(), EFBIG);
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_TRUE(threw);
  EXPECT_EQ(Files::read(target), old);
  EXPECT_EQ(namesIn(root), (std::vector<std::string>{"meeting.json"}));
}

TEST_F(FilesTest, AtomicWriteIntoAReadOnlyFolderKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  fs::create_directory(root / "locked");
  writeFile(root / "locked" / "f", "old");
  ::chmod((root / "locked").c_str(), 0500);
  EXPECT_THROW(AtomicFile::write(root / "locked" / "f", "new"), std::system_error);
  ::chmod((root / "locked").c_str(), 0700);
  EXPECT_EQ(Files::read(root / "locked" / "f"), "old");
  EXPECT_EQ(namesIn(root / "locked"), (std::vector<std::string>{"f"}));
}

// ---- createFolders, read, moveAsideCorrupt --------------------------------

TEST_F(FilesTest, CreateFoldersSetsTheModeOnlyOnWhatItCreates) {
  ::umask(077);
  fs::create_directory(root / "existing");
  ::chmod((root / "existing").c_str(), 0755);
  Files::createFolders(root / "existing" / "new" / "deeper/", 0750);
  EXPECT_EQ(modeOf(root / "existing"), 0755u);
  EXPECT_EQ(modeOf(root / "existing" / "new"), 0750u);
  EXPECT_EQ(modeOf(root / "existing" / "new" / "deeper"), 0750u);
  Files::createFolders(root / "existing" / "new");  // already there: fine
}

TEST_F(FilesTest, CreateFoldersRefusesAFileInTheWay) {
  writeFile(root / "file", "x");
  EXPECT_THROW(Files::createFolders(root / "file"), std::system_error);
  EXPECT_THROW(Files::createFolders(root / "file" / "below"), std::system_error);
}

TEST_F(FilesTest, CreateFoldersFollowsASymlinkToAFolder) {
  fs::create_directory(root / "real");
  fs::create_directory_symlink(root / "real", root / "link");
  Files::createFolders(root / "link" / "sub");
  EXPECT_TRUE(Files::isFolder(root / "real" / "sub"));
}

TEST_F(FilesTest, ReadGivesNothingOnlyForAMissingFile) {
  writeFile(root / "file", std::string("a\0b", 3));
  EXPECT_EQ(Files::read(root / "file"), std::string("a\0b", 3));
  EXPECT_EQ(Files::read(root / "missing"), std::nullopt);
  EXPECT_EQ(Files::read(root / "file" / "under-a-file"), std::nullopt);
  EXPECT_THROW(Files::read(root), std::system_error);
}

TEST_F(FilesTest, MoveAsideCorruptReplacesAnOlderCopy) {
  writeFile(root / "usage.json", "new garbage");
  writeFile(root / "usage.json.corrupt", "old garbage");
  Files::moveAsideCorrupt(root / "usage.json");
  EXPECT_FALSE(Files::exists(root / "usage.json"));
  EXPECT_EQ(Files::read(root / "usage.json.corrupt"), "new garbage");
  Files::moveAsideCorrupt(root / "missing.json");  // ignored
  EXPECT_FALSE(Files::exists(root / "missing.json.corrupt"));
}

TEST(FilesNames, PlainComponent) {
  const std::map<std::string, bool> cases = {
      {"photo.png", true}, {"..hidden", true}, {".x", true},    {"", false},
      {".", false},        {"..", false},      {"a/b", false},  {"/abs", false},
      {"a/", false},       {std::string("a\0b", 3), false},
  };
  for (const auto& [name, plain] : cases) EXPECT_EQ(Files::isPlainComponent(name), plain) << name;
}

// ---- Files named by outside input -------------------------------------------

TEST_F(FilesTest, ReadOutsideTakesOnlyRegularFilesUpToTheCap) {
  writeFile(root / "small", "hello");
  writeFile(root / "big", std::string(10'000, 'b'));
  fs::create_symlink(root / "small", root / "link");
  fs::create_symlink(root / "missing", root / "dangling");
  fs::create_directory(root / "folder");
  ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);

  struct Case {
    std::string name;
    std::size_t cap;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"small", 100, "hello"},
      {"small", 5, "hello"},
      {"small", 0, ""},
      {"big", 100, std::string(100, 'b')},
      {"link", 100, "hello"},
      {"dangling", 100, std::nullopt},
      {"folder", 100, std::nullopt},
      {"fifo", 100, std::nullopt},  // must not block waiting for a writer
      {"missing", 100, std::nullopt},
      {"small/below", 100, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Files::readOutside(root / c.name, c.cap), c.expected);
  }
  EXPECT_EQ(Files::outsideSize(root / "big"), 10'000u);
  EXPECT_EQ(Files::outsideSize(root / "link"), 5u);
  EXPECT_EQ(Files::outsideSize(root / "fifo"), std::nullopt);
  EXPECT_EQ(Files::outsideSize(root / "folder"), std::nullopt);
}

TEST_F(FilesTest, ReadOutsideWindow) {
  writeFile(root / "f", "0123456789");
  ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
  struct Case {
    std::size_t offset, length;
    std::string expected;
  };
  const std::vector<Case> cases = {{0, 4, "0123"}, {6, 100, "6789"}, {9, 1, "9"}, {10, 5, ""}, {50, 5, ""}, {3, 0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.offset << "+" << c.length);
    EXPECT_EQ(Files::readOutsideWindow(root / "f", c.offset, c.length), c.expected);
  }
  EXPECT_EQ(Files::readOutsideWindow(root / "fifo", 0, 10), std::nullopt);
}

// ---- Folders ----------------------------------------------------------------

TEST(Folders, EnvironmentOverridesAndDefaults) {
  struct Case {
    std::string label;
    std::optional<std::string> xdg, state, policy, workspace;
    std::string applicationSupport, stateFolder, policyHome, workspaceFolder;
  };
  const std::vector<Case> cases = {
      {"unset", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "/h/me/.local/share",
       "/h/me/.local/share/Vantrel", "/h/me/.vantrel", "/h/me/Vantrel"},
      {"empty counts as unset", "", "", "", "", "/h/me/.local/share", "/h/me/.local/share/Vantrel",
       "/h/me/.vantrel", "/h/me/Vantrel"},
      {"set", "/xdg", "/state", "/policy", "/work", "/xdg", "/state", "/policy", "/work"},
      {"xdg only", "/xdg", std::nullopt, "", std::nullopt, "/xdg", "/xdg/Vantrel", "/h/me/.vantrel",
       "/h/me/Vantrel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ScopedEnv home("HOME", "/h/me");
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv state("VANTREL_STATE_HOME", c.state);
    ScopedEnv policy("VANTREL_POLICY_HOME", c.policy);
    ScopedEnv workspace("VANTREL_WORKSPACE", c.workspace);
    EXPECT_EQ(Folders::home(), fs::path("/h/me"));
    EXPECT_EQ(Folders::applicationSupport(), fs::path(c.applicationSupport));
    EXPECT_EQ(Folders::appSupportFolder(), fs::path(c.applicationSupport) / "Vantrel");
    EXPECT_EQ(Folders::stateFolder(), fs::path(c.stateFolder));
    EXPECT_EQ(Folders::policyHome(), fs::path(c.policyHome));
    EXPECT_EQ(Folders::hookProgramFolder(), fs::path("/h/me/.vantrel/bin"));
    EXPECT_EQ(Folders::workspace(), fs::path(c.workspaceFolder));
    EXPECT_FALSE(Files::exists("/h/me")) << "nothing is created";
  }
}

TEST(Folders, HomeFallsBackToThePasswordDatabase) {
  ScopedEnv emptyHome("HOME", "");
  fs::path fromEmpty = Folders::home();
  ScopedEnv noHome("HOME", std::nullopt);
  EXPECT_EQ(Folders::home(), fromEmpty);
  EXPECT_FALSE(fromEmpty.empty());
  EXPECT_TRUE(fromEmpty.is_absolute()) << fromEmpty;
}

}  // namespace
}  // namespace vantrel
