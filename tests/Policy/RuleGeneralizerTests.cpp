/*
 * Checks which policy rules are offered for a permission request and which one is recommended. A
 * table drives one parameterised test that compares the full candidate list and the recommended
 * text for each request. Two further tests cover a tool with no subject, and parse the offered
 * texts back into rules to see that they match the request they came from. The expected texts are
 * therefore both what a person is shown and input the rule parser has to accept.
 */
#include <gtest/gtest.h>

#include "PolicyTestSupport.hpp"
#include "VantrelCore/Policy/PolicyRule.hpp"
#include "VantrelCore/Policy/RuleGeneralizer.hpp"
#include "VantrelCore/Agents/ToolPhrase.hpp"

namespace vantrel {
namespace {

using testing::bare;
using testing::bash;
using testing::onFile;

struct Case {
  const char* name;
  PermissionRequest request;
  // Compared as a whole vector, so order and count matter: the exact rule first, then the wider
  // ones.
  std::vector<RuleCandidate> candidates;
  std::string recommended;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Case. Without it a failure would print the parameter as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class GeneralizerTable : public ::testing::TestWithParam<Case> {};

TEST_P(GeneralizerTable, OffersExactThenWiderRules) {
  const Case& c = GetParam();
  EXPECT_EQ(RuleGeneralizer::candidates(c.request), c.candidates);
  // In each row this is the first wider rule, or the exact one where nothing wider is offered.
  EXPECT_EQ(RuleGeneralizer::recommended(c.request).text, c.recommended);
}

RuleCandidate exact(std::string text, std::string summary) { return {std::move(text), std::move(summary), true}; }
RuleCandidate wider(std::string text, std::string summary) { return {std::move(text), std::move(summary), false}; }

// Commands widen by word prefix: "npm run build" gives "npm run *" then "npm *", while "ls" has no
// shorter prefix and stays exact. Chained or backgrounded commands get no prefix rule. Runs of
// spaces collapse to one. Glob characters are escaped in the rule text but shown plain in the
// summary. A file directly under the root gets no folder rule, and a relative path gets only its
// exact rule.
const Case kCases[] = {
    {"CommandPrefixes", bash("git log --oneline -5"),
     {exact("Bash(git log --oneline -5)", "Only this exact command"), wider("Bash(git log *)", "Any `git log` command"),
      wider("Bash(git *)", "Any `git` command")},
     "Bash(git log *)"},
    {"PrefixesNeverHoldTheWholeCommand", bash("npm run build"),
     {exact("Bash(npm run build)", "Only this exact command"), wider("Bash(npm run *)", "Any `npm run` command"),
      wider("Bash(npm *)", "Any `npm` command")},
     "Bash(npm run *)"},
    {"OneWord", bash("ls"), {exact("Bash(ls)", "Only this exact command")}, "Bash(ls)"},
    {"LeadingOption", bash("-v x"), {exact("Bash(-v x)", "Only this exact command")}, "Bash(-v x)"},
    {"Chained", bash("make && make install"), {exact("Bash(make && make install)", "Only this exact command")},
     "Bash(make && make install)"},
    {"Backgrounded", bash("sleep 5 & rm -rf x"), {exact("Bash(sleep 5 & rm -rf x)", "Only this exact command")},
     "Bash(sleep 5 & rm -rf x)"},
    {"Normalised", bash("git   status   -s"),
     {exact("Bash(git status -s)", "Only this exact command"), wider("Bash(git status *)", "Any `git status` command"),
      wider("Bash(git *)", "Any `git` command")},
     "Bash(git status *)"},
    {"GlobCharactersEscaped", bash("rm a* b"),
     {exact("Bash(rm a\\* b)", "Only this exact command"), wider("Bash(rm a\\* *)", "Any `rm a*` command"),
      wider("Bash(rm *)", "Any `rm` command")},
     "Bash(rm a\\* *)"},
    {"FolderAndExtension", onFile("Edit", "/Users/me/src/app/Sources/main.swift"),
     {exact("Edit(/Users/me/src/app/Sources/main.swift)", "Only this file"),
      wider("Edit(/Users/me/src/app/Sources/*)", "Any file in Sources/"),
      wider("Edit(*.swift)", "Any .swift file, anywhere")},
     "Edit(/Users/me/src/app/Sources/*)"},
    {"FileAtRoot", onFile("Write", "/notes.txt"),
     {exact("Write(/notes.txt)", "Only this file"), wider("Write(*.txt)", "Any .txt file, anywhere")},
     "Write(*.txt)"},
    {"NoExtension", onFile("Write", "/etc/hosts"),
     {exact("Write(/etc/hosts)", "Only this file"), wider("Write(/etc/*)", "Any file in etc/")}, "Write(/etc/*)"},
    {"FolderWithGlobCharacters", onFile("Edit", "/w/[id]/page.tsx"),
     {exact("Edit(/w/\\[id]/page.tsx)", "Only this file"), wider("Edit(/w/\\[id]/*)", "Any file in [id]/"),
      wider("Edit(*.tsx)", "Any .tsx file, anywhere")},
     "Edit(/w/\\[id]/*)"},
    {"RelativePath", onFile("Edit", "src/a.txt"), {exact("Edit(src/a.txt)", "Only this file")}, "Edit(src/a.txt)"},
    {"NoSubject", bare("Read"), {exact("Read", "Any use of Read")}, "Read"},
    // "Read()" is no rule: what the summary offers is the tool alone.
    {"EmptyTarget", onFile("Read", ""), {exact("Read", "Any use of Read")}, "Read"},
    {"BlankCommand", bash(" \t "), {exact("Bash", "Any use of Bash")}, "Bash"},
};

// The name becomes part of the test's name, so each must be unique and use only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Policy, GeneralizerTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RuleGeneralizer, McpToolWithoutSubjectUsesItsLabel) {
  const auto candidates = RuleGeneralizer::candidates(bare("mcp__github__create_issue"));
  // Stops here on an empty list, before candidates[0] is read.
  ASSERT_EQ(candidates.size(), 1u);
  EXPECT_EQ(candidates[0].text, "mcp__github__create_issue");
  EXPECT_EQ(candidates[0].summary, "Any use of " + ToolPhrase::name("mcp__github__create_issue"));
}

// Every candidate must cover the request it was offered for, and a wider one
// no more than its summary says.
TEST(RuleGeneralizer, CandidatesCoverTheirRequest) {
  // The empty target and the blank command fall back to the bare tool name, which must still match
  // them.
  const std::vector<PermissionRequest> requests = {bash("git log --oneline -5"), bash("rm a* b"),
                                                   onFile("Edit", "/w/[id]/page.tsx"), onFile("Write", "/notes.txt"),
                                                   onFile("Edit", ""), bash("  ")};
  for (const PermissionRequest& request : requests) {
    for (const RuleCandidate& candidate : RuleGeneralizer::candidates(request)) {
      EXPECT_TRUE(PolicyRule::parse(candidate.text).matches(request)) << candidate.text;
    }
  }
  // Unescaped, "a*" would match "abc" and the last star "x", so this command would be allowed by a
  // rule offered for a literal "a*".
  EXPECT_FALSE(PolicyRule::parse("Bash(rm a\\* *)").matches(bash("rm abc x")));
  // Here an unescaped "[id]" would be a character class that matches the folder "i".
  EXPECT_FALSE(PolicyRule::parse("Edit(/w/\\[id]/*)").matches(onFile("Edit", "/w/i/page.tsx")));
}

}  // namespace
}  // namespace vantrel
