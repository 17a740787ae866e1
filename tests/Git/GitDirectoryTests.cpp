/*
 * Checks how the text of a .git file is turned into the directory it points to. Each case feeds a
 * text and a root folder to GitDirectory::target and compares the path, or expects none. The work
 * is on strings alone, so the paths need not exist.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Git/GitDirectory.hpp"

namespace vantrel {
namespace {

struct DirectoryCase {
  const char* name;
  std::string text;
  std::string root;
  std::optional<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DirectoryCase.
void PrintTo(const DirectoryCase& c, std::ostream* os) { *os << c.name; }

class GitDirectoryTarget : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(GitDirectoryTarget, FollowsTheGitdirLine) {
  const DirectoryCase& c = GetParam();
  const auto result = GitDirectory::target(c.text, c.root);
  if (!c.expected) {
    EXPECT_FALSE(result.has_value()) << result->string();
  } else {
    // Stops the test here, since the next line reads the optional.
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->string(), *c.expected);
  }
}

// Relative paths join the root and have their dots resolved: ./x/../y/./z under /r/s gives
// /r/s/y/z. Absolute ones keep their dots.
INSTANTIATE_TEST_SUITE_P(
    Cases, GitDirectoryTarget,
    ::testing::Values(
        DirectoryCase{"RelativeWorktree", "gitdir: ../.git/worktrees/feature\n", "/work/repo/feature",
                      "/work/repo/.git/worktrees/feature"},
        DirectoryCase{"Absolute", "gitdir: /srv/repo.git", "/anywhere", "/srv/repo.git"},
        DirectoryCase{"AbsoluteKeptAsGiven", "gitdir: /srv/../repo.git\n", "/x", "/srv/../repo.git"},
        DirectoryCase{"NoSpaceAfterColon", "gitdir:sub/.git", "/r", "/r/sub/.git"},
        DirectoryCase{"TabsAndNoBreakSpaceTrimmed", "gitdir:\t\u00A0 /a/b \t\r\n", "/r", "/a/b"},
        DirectoryCase{"LeadingEmptyLinesSkipped", "\n\r\n\ngitdir: x", "/r", "/r/x"},
        DirectoryCase{"OtherFirstLine", "ref: refs/heads/main\ngitdir: /a", "/r", std::nullopt},
        DirectoryCase{"OnlySpaces", "gitdir:    \n", "/r", std::nullopt},
        DirectoryCase{"Empty", "", "/r", std::nullopt},
        DirectoryCase{"OnlyNewlines", "\n\n\u2028", "/r", std::nullopt},
        DirectoryCase{"CaseSensitive", "GITDIR: /a", "/r", std::nullopt},
        DirectoryCase{"LineSeparatorEndsLine", "gitdir: /a\u2028more", "/r", "/a"},
        DirectoryCase{"VerticalTabEndsLine", "gitdir: /a\vmore", "/r", "/a"},
        DirectoryCase{"DotComponentsResolved", "gitdir: ./x/../y/./z", "/r/s", "/r/s/y/z"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrel
