/*
 * Fixes the rules of path functions that work on text: splitting off names and extensions,
 * joining, cleaning, testing for a direct child, and shortening or expanding a home folder. The
 * home folder is passed in as an argument, so the tables need no setup and do not depend on the
 * machine. One test makes real folders, to show that a link on disk does not change the answer.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "VantrelCore/Platform/PathRules.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace {

TEST(PathRulesTest, ComponentsAndExtensions) {
  struct Case {
    std::string path;
    std::string last;
    std::string extension;
    std::string withoutExtension;
    std::string parent;
  };
  // Each row runs through four functions. A dot starts an extension only with text on both sides
  // of it, so ".hidden", "name." and ".." have none, while "archive.tar.gz" gives up just "gz".
  // Trailing slashes are dropped, but deletingExtension leaves the inner pair in "a//b" as it
  // stands.
  const std::vector<Case> cases = {
      {"a/b/", "b", "", "a/b", "a"},
      {"/", "/", "", "/", "/"},
      {"///", "/", "", "/", "/"},
      {"", "", "", "", ""},
      {"/tmp/scratch.tiff", "scratch.tiff", "tiff", "/tmp/scratch", "/tmp"},
      {"scratch.app/", "scratch.app", "app", "scratch", ""},
      {"archive.tar.gz", "archive.tar.gz", "gz", "archive.tar", ""},
      {".hidden", ".hidden", "", ".hidden", ""},
      {"/x/.hidden", ".hidden", "", "/x/.hidden", "/x"},
      {".hidden.txt", ".hidden.txt", "txt", ".hidden", ""},
      {"name.", "name.", "", "name.", ""},
      {"..", "..", "", "..", ""},
      {"/dir.d/file", "file", "", "/dir.d/file", "/dir.d"},
      {"/a", "a", "", "/a", "/"},
      {"a//b", "b", "", "a//b", "a"},
      {"Main.swift", "Main.swift", "swift", "Main", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(PathRules::lastComponent(c.path), c.last);
    EXPECT_EQ(PathRules::extension(c.path), c.extension);
    EXPECT_EQ(PathRules::deletingExtension(c.path), c.withoutExtension);
    EXPECT_EQ(PathRules::deletingLastComponent(c.path), c.parent);
  }
}

TEST(PathRulesTest, AppendingPutsExactlyOneSlashBetween) {
  EXPECT_EQ(PathRules::appendingComponent("/tmp", "x.png"), "/tmp/x.png");
  EXPECT_EQ(PathRules::appendingComponent("/tmp/", "x.png"), "/tmp/x.png");
  EXPECT_EQ(PathRules::appendingComponent("/", "x"), "/x");
  // An empty base gets no slash, which would turn a relative name into an absolute path.
  EXPECT_EQ(PathRules::appendingComponent("", "x"), "x");
  // The component's own leading slash is absorbed. The path operator of std::filesystem would
  // instead discard "/tmp" and return "/x".
  EXPECT_EQ(PathRules::appendingComponent("/tmp", "/x"), "/tmp/x");
}

TEST(PathRulesTest, StandardizingIsLexical) {
  struct Case {
    std::string path;
    std::string clean;
  };
  // A ".." cancels the name before it: in "../a/../../b" the a goes, and the two ".." left over
  // stay because a relative path has nothing more to cancel. At the root they vanish. A path that
  // cancels out completely becomes ".", while empty input stays empty.
  const std::vector<Case> cases = {
      {"/a/./b/../c/", "/a/c"}, {"//a//b", "/a/b"},   {"/../a", "/a"}, {"../a/../../b", "../../b"},
      {"a/..", "."},            {"", ""},             {"/", "/"},      {"./a/", "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(PathRules::standardized(c.path), c.clean) << c.path;
}

TEST(PathRulesTest, DirectChildComparesParentsWithoutResolvingLinks) {
  struct Case {
    std::string path;
    std::string folder;
    bool child;
  };
  // Both sides are compared in clean form, so "/t/sub/../x.png" counts as "/t/x.png". The root is
  // its own parent, so comparing parents alone would call "/" a child of itself; "/t/.." cleans to
  // that same case.
  const std::vector<Case> cases = {
      {"/t/x.png", "/t", true},
      {"/t/x.png", "/t/", true},
      {"/t/./x.png", "/t", true},
      {"/t/sub/../x.png", "/t", true},
      {"/t/sub/x.png", "/t", false},  // below the folder, not in it
      {"/t2/x.png", "/t", false},
      {"/t", "/t", false},
      {"/t/x.png", "/T", false},  // exact text
      {"/t/..", "/", false},
      {"/", "/", false},
      {"", "/t", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathRules::isDirectChild(c.path, c.folder), c.child) << c.path << " in " << c.folder;
  }

  // A link to the folder names another parent: it is not resolved.
  testing::TempFolder temp;
  // The folder and the link really exist, so code that resolved links would find one folder and
  // answer true both times. The file a.txt is not created, as the answer does not need it.
  std::filesystem::create_directory(temp / "tray");
  std::filesystem::create_directory_symlink(temp / "tray", temp / "link");
  EXPECT_TRUE(PathRules::isDirectChild(temp.file("tray") + "/a.txt", temp.file("tray")));
  EXPECT_FALSE(PathRules::isDirectChild(temp.file("link") + "/a.txt", temp.file("tray")));
}

TEST(PathRulesTest, HomeAbbreviationAndExpansion) {
  struct Case {
    std::string path;
    std::string home;
    std::string abbreviated;
  };
  // The home may end in a slash, and what follows it is cleaned, so "/home/ana//src/" gives
  // "~/src". An empty home leaves the path unchanged.
  const std::vector<Case> cases = {
      {"/home/ana/src", "/home/ana", "~/src"},
      {"/home/ana", "/home/ana/", "~"},
      {"/home/ana//src/", "/home/ana", "~/src"},
      {"/home/anna/x", "/home/ana", "/home/anna/x"},  // a longer name is not inside
      {"/etc/hosts", "/home/ana", "/etc/hosts"},
      {"/x", "/", "/x"},  // a root home abbreviates nothing
      {"/home/ana/x", "", "/home/ana/x"},
      {"src", "/home/ana", "src"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathRules::abbreviatingHome(c.path, c.home), c.abbreviated) << c.path << " / " << c.home;
  }
  // A tilde is expanded only at the start, alone or before a slash. "~bob" names something else
  // and stays, and a root home must not produce a double slash.
  EXPECT_EQ(PathRules::expandingHome("~/src", "/home/ana"), "/home/ana/src");
  EXPECT_EQ(PathRules::expandingHome("~", "/home/ana/"), "/home/ana");
  EXPECT_EQ(PathRules::expandingHome("~/x", "/"), "/x");
  EXPECT_EQ(PathRules::expandingHome("~bob/x", "/home/ana"), "~bob/x");
  EXPECT_EQ(PathRules::expandingHome("/a/~", "/home/ana"), "/a/~");
  // With no home the tilde stays; replacing it with nothing would give "/x", an absolute path to
  // another place.
  EXPECT_EQ(PathRules::expandingHome("~/x", ""), "~/x");
}

}  // namespace
}  // namespace vantrel
