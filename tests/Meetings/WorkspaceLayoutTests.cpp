/*
 * Checks where the workspace lives and how names inside it are chosen. A root comes from the
 * VANTREL_WORKSPACE override or, without one, from "Vantrel" in the home folder, and the other
 * folders are derived from that root. ensureExists then puts the root, workspace and tray on disk,
 * while the meetings folder is left out. The naming functions are tested on plain values, with
 * tables of inputs and expected results.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "VantrelCore/Meetings/WorkspaceLayout.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

using namespace vantrel;
using vantrel::testing::modeOf;

// resolve takes the environment and the home folder as arguments, so this test does not touch the
// real ones.
TEST(WorkspaceLayout, RootFromTheOverrideOrTheHomeFolder) {
  const std::filesystem::path home = "/home/ana";
  const auto moved = WorkspaceLayout::resolve({{"VANTREL_WORKSPACE", "/data/work"}}, home);
  EXPECT_EQ(moved.root, "/data/work");
  EXPECT_EQ(moved.meetings(), "/data/work/Meetings");
  EXPECT_EQ(moved.tray(), "/data/work/tray");
  EXPECT_EQ(moved.workspace(), "/data/work/workspace");

  EXPECT_EQ(WorkspaceLayout::resolve({{"VANTREL_WORKSPACE", ""}}, home).root, "/home/ana/Vantrel");
  EXPECT_EQ(WorkspaceLayout::resolve({}, home).root, "/home/ana/Vantrel");
  // No "~" expansion: the value is a path as given.
  EXPECT_EQ(WorkspaceLayout::resolve({{"VANTREL_WORKSPACE", "~/w"}}, home).root, "~/w");
}

TEST(WorkspaceLayout, CurrentReadsTheEnvironment) {
  vantrel::testing::TempFolder temp;
  vantrel::testing::ScopedEnv workspace("VANTREL_WORKSPACE", (temp / "w").string());
  EXPECT_EQ(WorkspaceLayout::current().meetings(), temp / "w" / "Meetings");
  vantrel::testing::ScopedEnv empty("VANTREL_WORKSPACE", std::string());
  vantrel::testing::ScopedEnv home("HOME", temp.path().string());
  EXPECT_EQ(WorkspaceLayout::current().root, temp / "Vantrel");
}

// Modes are 0700, so only the owner can enter. Calling ensureExists again on a finished layout
// must be harmless.
TEST(WorkspaceLayout, EnsureExistsMakesPrivateFoldersButNotMeetings) {
  vantrel::testing::TempFolder temp;
  const WorkspaceLayout layout(temp / "root");
  layout.ensureExists();
  EXPECT_EQ(modeOf(layout.root), 0700u);
  EXPECT_EQ(modeOf(layout.workspace()), 0700u);
  EXPECT_EQ(modeOf(layout.tray()), 0700u);
  EXPECT_FALSE(Files::exists(layout.meetings()));
  layout.ensureExists();  // again: no error

  // A file where a folder must go fails with the file system's error.
  const WorkspaceLayout blocked(temp / "blocked");
  // The root has to exist before a file can be written into it; that file then occupies the name
  // the workspace folder needs.
  std::filesystem::create_directories(blocked.root);
  AtomicFile::write(blocked.root / "workspace", "x");
  EXPECT_THROW(blocked.ensureExists(), std::system_error);
}

// The wanted name is used when it is free, even if numbered ones exist; otherwise the first free
// number from 2 up is added. It goes before the last extension only, so "archive.tar.gz" becomes
// "archive.tar 2.gz". A leading dot starts no extension, and names that differ in case count as
// different.
TEST(WorkspaceLayout, UniqueNames) {
  struct Case {
    std::string wanted;
    std::set<std::string> existing;
    std::string expected;
  };
  const std::vector<Case> cases{
      {"Notes.md", {"Notes.md", "Notes 2.md"}, "Notes 3.md"},
      {"Notes.md", {"Notes 2.md", "Notes 3.md"}, "Notes.md"},
      {"Folder", {"Folder"}, "Folder 2"},
      {"notes.md", {"Notes.md"}, "notes.md"},
      {"archive.tar.gz", {"archive.tar.gz"}, "archive.tar 2.gz"},
      {".hidden", {".hidden"}, ".hidden 2"},
      // A meeting folder: the dot of the start time opens no extension.
      {"2025-03-04 09.05 \u2013 Weekly planning", {"2025-03-04 09.05 \u2013 Weekly planning"},
       "2025-03-04 09.05 \u2013 Weekly planning 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(WorkspaceLayout::uniqueName(c.wanted, c.existing), c.expected) << c.wanted;
}

// The hint may be a whole path: its last component is kept, leading dots are dropped, and the old
// extension gives way to the one passed in. A colon becomes "-". When nothing usable is left, the
// name falls back to "Dropped image".
TEST(WorkspaceLayout, DroppedImageNames) {
  struct Case {
    // nullopt stands for a drop that came with no name.
    std::optional<std::string> hint;
    std::string expected;
  };
  const std::vector<Case> cases{
      {"/Users/ana/Desktop/Screen Shot.tiff", "Screen Shot.png"},
      {"..hidden.jpeg", "hidden.png"},
      {"a:b.gif", "a-b.png"},
      {std::nullopt, "Dropped image.png"},
      {"/", "Dropped image.png"},
      {"...", "Dropped image.png"},
      {"", "Dropped image.png"},
      {"folder/", "folder.png"},
      // Never a control character in a name written into the workspace.
      {"bad\nname\x01" "x", "bad-name-x.png"},
      {std::string("nul\0part.tiff", 13), "nul-part.png"},
      {"c1\u0085\u00A0keep\xFF.tiff", "c1-\u00A0keep\uFFFD.png"},  // C1 too; ill-formed bytes read as U+FFFD
  };
  for (const auto& c : cases) EXPECT_EQ(WorkspaceLayout::droppedImageName(c.hint, "png"), c.expected);
}
