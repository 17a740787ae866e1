/*
 * Feeds made-up porcelain v2 output to the parser and checks the counts, the facts line and the
 * head label drawn from them. Conflicts are a part of the changed count, and the facts line takes
 * them out again so that no file is named twice. The operation is not in git's output: the parser
 * leaves it empty, and the caller sets it from marker names through GitOperations. The texts pass
 * through a shared translation table, which one test fills and clears.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Git/GitStatus.hpp"
#include "VantrelCore/Git/GitStatusParser.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {
namespace {

struct ParseCase {
  const char* name;
  std::string output;
  std::optional<std::string> branch;
  // The conflicted number is included in changed, so a case with two conflicts and nothing else
  // has 2 in both.
  std::int64_t ahead, behind, changed, untracked, conflicted;
  bool hasUpstream;
  std::string factsLine;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class GitStatusParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(GitStatusParse, ReadsHeadersAndCounts) {
  const ParseCase& c = GetParam();
  const GitStatus status = GitStatusParser::parse(c.output);
  EXPECT_EQ(status.branch, c.branch);
  EXPECT_EQ(status.ahead, c.ahead);
  EXPECT_EQ(status.behind, c.behind);
  EXPECT_EQ(status.changed, c.changed);
  EXPECT_EQ(status.untracked, c.untracked);
  EXPECT_EQ(status.conflicted, c.conflicted);
  EXPECT_EQ(status.hasUpstream, c.hasUpstream);
  EXPECT_EQ(status.factsLine(), c.factsLine);
  // Holds for each case: the status text alone does not reveal a merge or rebase.
  EXPECT_FALSE(status.operation.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GitStatusParse,
    ::testing::Values(
        ParseCase{"Empty", "", std::nullopt, 0, 0, 0, 0, 0, false, "clean"},
        ParseCase{"Detached", "# branch.oid 1234\n# branch.head (detached)\n", std::nullopt, 0, 0, 0, 0, 0,
                  false, "clean"},
        ParseCase{"AheadBehind", "# branch.head main\n# branch.upstream origin/main\n# branch.ab +3 -1\n",
                  "main", 3, 1, 0, 0, 0, true, "clean"},
        ParseCase{"BadAheadNumber", "# branch.head main\n# branch.ab +x -1\n", "main", 0, 1, 0, 0, 0, false,
                  "clean"},
        ParseCase{"ExtraSpacesInAb", "# branch.ab   +2    -5  \n", std::nullopt, 2, 5, 0, 0, 0, false, "clean"},
        ParseCase{"Mixed",
                  "# branch.head dev\n1 .M N... 100644 100644 100644 a b f1\n2 R. N... 100644 100644 100644 a b "
                  "R100 new\told\nu UU N... 100644 100644 100644 100644 a b c f3\n? f4\n! ignored\n",
                  "dev", 0, 0, 3, 1, 1, false, "1 conflict \u00B7 2 changed \u00B7 1 new"},
        ParseCase{"OnlyConflicts", "u UU x\nu AA y\n", std::nullopt, 0, 0, 2, 0, 2, false, "2 conflicts"},
        ParseCase{"LaterHeadWins", "# branch.head one\n# branch.head two\n", "two", 0, 0, 0, 0, 0, false, "clean"},
        ParseCase{"DetachedAfterBranch", "# branch.head one\n# branch.head (detached)\n", std::nullopt, 0, 0, 0,
                  0, 0, false, "clean"},
        ParseCase{"CaseSensitivePrefixes", "U UU x\n# Branch.head x\n?? y\n", std::nullopt, 0, 0, 0, 0, 0, false,
                  "clean"},
        // A carriage return before a line feed does not end the line, so the
        // two entries read as one.
        ParseCase{"CrLfDoesNotSplit", "1 a\r\n1 b\n", std::nullopt, 0, 0, 1, 0, 0, false, "1 changed"},
        ParseCase{"NoTrailingNewline", "? a\n? b", std::nullopt, 0, 0, 0, 2, 0, false, "2 new"},
        ParseCase{"HugeNumberReadsZero", "# branch.ab +99999999999999999999999 -2\n", std::nullopt, 0, 2, 0, 0,
                  0, false, "clean"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GitStatus, InitialiserCapsConflictsAtChanged) {
  // Four conflicts among one changed file cannot be, so the count is cut to 1. That leaves 1 - 1 =
  // 0 other changes, and the facts list the conflict alone.
  const GitStatus status(std::string("main"), 0, 0, 1, 0, 4, std::nullopt, false);
  EXPECT_EQ(status.conflicted, 1);
  EXPECT_EQ(status.facts(), std::vector<GitStatus::Fact>{GitStatus::Conflicts{1}});
}

// Without a branch header the status counts as detached, so empty output gives the same label as a
// detached HEAD.
TEST(GitStatus, EmptyStatusTexts) {
  const GitStatus status = GitStatusParser::parse("");
  EXPECT_TRUE(status.isClean());
  EXPECT_TRUE(status.isDetached());
  EXPECT_TRUE(status.facts().empty());
  EXPECT_EQ(status.headLabel(), "No branch");
}

// While an operation runs, its name takes the place of the branch; the branch itself stays stored.
TEST(GitStatus, OperationLabelWinsOverBranch) {
  GitStatus status = GitStatusParser::parse("# branch.head main\n");
  EXPECT_EQ(status.headLabel(), "main");
  status.operation = GitOperation::rebase;
  EXPECT_EQ(status.headLabel(), "rebasing");
  status.operation = GitOperation::cherryPick;
  EXPECT_EQ(status.headLabel(), "cherry-picking");
}

// Clean means no new files as well as no changed ones.
TEST(GitStatus, UntrackedOnlyIsNotClean) {
  const GitStatus status = GitStatusParser::parse("? a\n");
  EXPECT_FALSE(status.isClean());
  EXPECT_EQ(status.factsLine(), "1 new");
}

TEST(GitStatus, FactTextsAreLocalised) {
  // The keys are the English texts with their number placeholder, and a text without an entry in
  // the table stays English.
  Localized::setTable("es", {{"%lld changed", "%lld cambiados"}, {"clean", "limpio"}});
  EXPECT_EQ(GitStatus::text(GitStatus::Changed{4}), "4 cambiados");
  EXPECT_EQ(GitStatusParser::parse("").factsLine(), "limpio");
  // The table is shared by the whole process, so leaving it set would turn later texts Spanish.
  Localized::clearTable();
  EXPECT_EQ(GitStatus::text(GitStatus::Changed{4}), "4 changed");
}

// The order of the marker list decides when several are present, not the order in which the names
// are passed: REVERT_HEAD with CHERRY_PICK_HEAD gives a cherry-pick. Both rebase folders mean the
// same operation. Names must match in case, and unknown ones such as ORIG_HEAD are ignored.
TEST(GitOperation, MarkersInOrderAndFirstHitWins) {
  EXPECT_EQ(GitOperations::markers(),
            (std::vector<std::string>{"rebase-merge", "rebase-apply", "MERGE_HEAD", "CHERRY_PICK_HEAD", "REVERT_HEAD"}));
  EXPECT_EQ(GitOperations::inProgress({"rebase-apply", "MERGE_HEAD"}), GitOperation::rebase);
  EXPECT_EQ(GitOperations::inProgress({"REVERT_HEAD", "CHERRY_PICK_HEAD"}), GitOperation::cherryPick);
  EXPECT_EQ(GitOperations::inProgress({"REVERT_HEAD"}), GitOperation::revert);
  EXPECT_EQ(GitOperations::inProgress({"MERGE_HEAD"}), GitOperation::merge);
  EXPECT_EQ(GitOperations::inProgress({"merge_head", "ORIG_HEAD"}), std::nullopt);
  EXPECT_EQ(GitOperations::inProgress({}), std::nullopt);
}

}  // namespace
}  // namespace vantrel
