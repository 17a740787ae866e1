// The parser against what git itself prints for real repositories.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>

#include "VantrelCore/Git/GitDirectory.hpp"
#include "VantrelCore/Git/GitStatus.hpp"
#include "VantrelCore/Git/GitStatusParser.hpp"
#include "VantrelCore/Platform/Subprocess.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using vantrel::testing::ScopedEnv;

// A full path, so the choice of git does not depend on PATH.
const char* const kGit = "/usr/bin/git";

// Gives each test its own repository in a temporary folder and runs real git commands in it.
class GitRepository : public ::testing::Test {
 protected:
  // The environment is set before the first git command, so that the settings of the user and the
  // machine cannot change what the tests see. Naming the first branch main does the same for git's
  // configurable default. A skip in SetUp also skips the test body.
  void SetUp() override {
    if (!fs::exists(kGit)) GTEST_SKIP() << "git is not installed";
    fs::create_directories(repo_);
    env_.emplace_back("HOME", base_.string());
    env_.emplace_back("XDG_CONFIG_HOME", (base_ / "config").string());
    env_.emplace_back("GIT_CONFIG_NOSYSTEM", "1");
    env_.emplace_back("GIT_CONFIG_GLOBAL", (base_ / "gitconfig").string());
    env_.emplace_back("LC_ALL", "C");
    git({"init", "-q", "-b", "main"});
  }

  // Identity, signing and hooks are passed on each call, so commits work without a config file and
  // run no hooks. The result is returned unchecked, which lets a test run a command that is meant
  // to fail.
  SubprocessResult run(const fs::path& where, std::vector<std::string> args) {
    std::vector<std::string> all = {"-C",
                                    where.string(),
                                    "-c",
                                    "user.name=Vantrel Test",
                                    "-c",
                                    "user.email=test@example.invalid",
                                    "-c",
                                    "commit.gpgsign=false",
                                    "-c",
                                    "core.hooksPath=/dev/null"};
    all.insert(all.end(), args.begin(), args.end());
    SubprocessRequest request;
    request.executable = kGit;
    request.arguments = all;
    request.timeout = 60;
    return Subprocess::run(request);
  }

  // For commands that must succeed. The check is EXPECT because ASSERT cannot be used in a
  // function that returns a value; after a failure the test goes on with whatever output there
  // was.
  std::string git(std::vector<std::string> args, const fs::path& where = {}) {
    const SubprocessResult result = run(where.empty() ? repo_ : where, args);
    EXPECT_TRUE(result.succeeded()) << "git " << args.front() << " failed";
    return result.output;
  }

  GitStatus status(const fs::path& where = {}) {
    // Porcelain v2 is git's format for scripts, and --branch adds the header lines from which the
    // parser takes the branch and its upstream counts.
    return GitStatusParser::parse(git({"status", "--porcelain=v2", "--branch"}, where));
  }

  void write(const std::string& name, const std::string& text, const fs::path& where = {}) {
    testing::writeFile((where.empty() ? repo_ : where) / name, text);
  }

  void commit(const std::string& name, const std::string& text) {
    write(name, text);
    git({"add", name});
    git({"commit", "-q", "-m", "change " + name});
  }

  // Takes the git directory rather than the working folder, because in a linked worktree .git is a
  // file and the markers lie elsewhere.
  std::set<std::string> presentMarkers(const fs::path& gitDir) {
    std::set<std::string> present;
    for (const std::string& marker : GitOperations::markers()) {
      if (fs::exists(gitDir / marker)) present.insert(marker);
    }
    return present;
  }

  // The order of these members matters: each path is built from the one before it, and destruction
  // runs in reverse. The deque builds its entries in place and does not move them as it grows.
  testing::TempFolder temp_;
  fs::path base_ = temp_.path();
  fs::path repo_ = base_ / "repo";
  std::deque<ScopedEnv> env_;  // set after the folder and put back before it goes
};

// The branch is named in the output even though it has no commit yet.
TEST_F(GitRepository, FreshRepositoryWithoutCommitsIsClean) {
  const GitStatus s = status();
  EXPECT_EQ(s.branch, "main");
  EXPECT_TRUE(s.isClean());
  EXPECT_FALSE(s.hasUpstream);
  EXPECT_EQ(s.factsLine(), "clean");
}

TEST_F(GitRepository, BranchAheadAndBehindWithRenameChangeAndUntracked) {
  commit("a.txt", "one\n");
  commit("b.txt", "two\n");
  // Tracking the local main gives an upstream without a remote. The two commits that follow here
  // make the branch 2 ahead, and the later one on main puts it 1 behind.
  git({"checkout", "-q", "-b", "feature", "--track", "main"});
  commit("c.txt", "three\n");
  commit("d.txt", "four\n");
  git({"checkout", "-q", "main"});
  commit("e.txt", "five\n");
  git({"checkout", "-q", "feature"});

  // git mv stages the rename, which git reports as one entry rather than a deletion and an
  // addition.
  git({"mv", "a.txt", "renamed.txt"});
  write("b.txt", "two, edited\n");
  write("untracked.txt", "new\n");
  write("another.txt", "new\n");

  const GitStatus s = status();
  EXPECT_EQ(s.branch, "feature");
  EXPECT_TRUE(s.hasUpstream);
  EXPECT_EQ(s.ahead, 2);
  EXPECT_EQ(s.behind, 1);
  EXPECT_EQ(s.changed, 2);  // the rename and the edit
  EXPECT_EQ(s.untracked, 2);
  EXPECT_EQ(s.conflicted, 0);
  EXPECT_EQ(s.factsLine(), "2 changed \u00B7 2 new");
  EXPECT_EQ(s.headLabel(), "feature");
}

TEST_F(GitRepository, DetachedHead) {
  commit("a.txt", "one\n");
  // Needs the commit above, as there must be something for HEAD to point at.
  git({"checkout", "-q", "--detach"});
  const GitStatus s = status();
  EXPECT_TRUE(s.isDetached());
  EXPECT_EQ(s.headLabel(), "No branch");
  EXPECT_TRUE(s.isClean());
}

TEST_F(GitRepository, MergeInProgressWithConflict) {
  commit("f.txt", "base\n");
  git({"checkout", "-q", "-b", "other"});
  commit("f.txt", "other side\n");
  git({"checkout", "-q", "main"});
  commit("f.txt", "main side\n");
  commit("g.txt", "clean change\n");
  // Uses run() because git() would report the expected failure. Both sides changed the same line
  // of f.txt, so the merge has to stop.
  const SubprocessResult merge = run(repo_, {"merge", "-q", "other"});
  ASSERT_FALSE(merge.succeeded()) << "the merge was expected to stop on a conflict";
  write("h.txt", "untracked\n");

  GitStatus s = status();
  EXPECT_EQ(s.branch, "main");
  // The conflicted file counts as changed as well, while the facts line names it once, as a
  // conflict.
  EXPECT_EQ(s.changed, 1);
  EXPECT_EQ(s.conflicted, 1);
  EXPECT_EQ(s.untracked, 1);
  EXPECT_EQ(s.factsLine(), "1 conflict \u00B7 1 new");

  // The parser leaves the operation unset; it comes from the marker files, here MERGE_HEAD.
  s.operation = GitOperations::inProgress(presentMarkers(repo_ / ".git"));
  EXPECT_EQ(s.operation, GitOperation::merge);
  EXPECT_EQ(s.headLabel(), "merging");
}

TEST_F(GitRepository, WorktreeDotGitFileLeadsToItsGitDirectory) {
  commit("a.txt", "one\n");
  const fs::path worktree = base_ / "wt";
  git({"worktree", "add", "-q", "-b", "wtbranch", worktree.string()});

  const std::string text = testing::readFile(worktree / ".git");
  const auto target = GitDirectory::target(text, worktree);
  ASSERT_TRUE(target.has_value());
  // Both sides are made canonical so that a symbolic link in the temporary path cannot make equal
  // folders look different.
  EXPECT_EQ(fs::canonical(*target), fs::canonical(repo_ / ".git" / "worktrees" / "wt"));
  EXPECT_TRUE(fs::exists(*target / "HEAD"));

  EXPECT_EQ(status(worktree).branch, "wtbranch");
}

}  // namespace
}  // namespace vantrel
