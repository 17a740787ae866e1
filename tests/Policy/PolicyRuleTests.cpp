/*
 * Tests how a single rule is read, compared with a request and written back as text, and how the
 * glob matcher beneath it behaves. Tables cover parsing, rejection, matching and the search for
 * text that a wildcard must not cover. Two randomised tests go further: one turns random requests
 * into exact rules and tries them on altered requests, the other compares PolicyGlob with the
 * system's fnmatch. Both use fixed seeds, so a failing input turns up again on the next run.
 */
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <random>

#include "PolicyTestSupport.hpp"
#include "VantrelCore/Policy/PolicyGlob.hpp"
#include "VantrelCore/Policy/PolicyRule.hpp"

namespace vantrel {
namespace {

using testing::bare;
using testing::bash;
using testing::onFile;

TEST(PolicyRule, ParsesToolsAndPatterns) {
  struct Case {
    std::string text;
    PolicyRule rule;
    std::string canonical;
  };
  // The rule text is kept as written apart from outer white space, while the pattern and the
  // canonical text have runs of white space folded to one space; U+00A0 and U+2003 count as white
  // space. The pattern reaches to the last closing bracket, so `Bash(a)(b)` gives `a)(b`. Without
  // an opening bracket, `Read)` is taken whole as a tool name.
  const std::vector<Case> cases = {
      {"Read", {"Read", "Read", std::nullopt}, "Read"},
      {"  Bash ( git   log * )  ", {"Bash ( git   log * )", "Bash", "git log *"}, "Bash(git log *)"},
      {"\tRead\u00A0", {"Read", "Read", std::nullopt}, "Read"},
      {"mcp__github__create_issue", {"mcp__github__create_issue", "mcp__github__create_issue", std::nullopt},
       "mcp__github__create_issue"},
      {"Read)", {"Read)", "Read)", std::nullopt}, "Read)"},
      {"Bash(a)(b)", {"Bash(a)(b)", "Bash", "a)(b"}, "Bash(a)(b)"},
      {"Bash(git\u2003status\n-s)", {"Bash(git\u2003status\n-s)", "Bash", "git status -s"}, "Bash(git status -s)"},
  };
  for (const Case& c : cases) {
    const PolicyRule rule = PolicyRule::parse(c.text);
    EXPECT_EQ(rule, c.rule) << c.text;
    EXPECT_EQ(rule.canonicalText(), c.canonical) << c.text;
  }
}

TEST(PolicyRule, RejectsMalformedTextsInOrder) {
  using F = PolicyRule::ParseFailure;
  // Once there is an opening bracket, the trimmed text must end in a closing one, so `Bash(a)b`
  // fails. The failure carries the text with its outer spaces, as the row for ` Bash(a)b ` shows.
  const std::vector<std::pair<std::string, F>> cases = {
      {"", PolicyRule::Empty{}},
      {"  \t ", PolicyRule::Empty{}},
      {"git status", PolicyRule::MalformedTool{"git status"}},
      {"Bash(git status", PolicyRule::MissingClosingParen{"Bash(git status"}},
      {" Bash(a)b ", PolicyRule::MissingClosingParen{" Bash(a)b "}},
      {"(ls)", PolicyRule::MalformedTool{"(ls)"}},
      {"git log(x)", PolicyRule::MalformedTool{"git log(x)"}},
      {"Bash()", PolicyRule::EmptyPattern{"Bash()"}},
      {"Bash(   )", PolicyRule::EmptyPattern{"Bash(   )"}},
      {"git log(", PolicyRule::MissingClosingParen{"git log("}},  // the bracket check comes first
  };
  for (const auto& [text, failure] : cases) {
    try {
      PolicyRule::parse(text);
      ADD_FAILURE() << "parsed: " << text;
    } catch (const PolicyRule::ParseError& error) {
      EXPECT_EQ(error.failure, failure) << text;
    }
    // The same texts that make parse throw must give an empty result here.
    EXPECT_FALSE(PolicyRule::tryParse(text));
  }
}

TEST(PolicyRule, Matching) {
  struct Case {
    std::string rule;
    PermissionRequest request;
    bool matches;
  };
  PermissionRequest editWithCommand = onFile("Edit", "/tmp/x");
  editWithCommand.command = "src/a";
  // `git diff *` includes the space, so a bare `git diff` misses. A pattern with a wildcard
  // refuses commands that hold shell operators or line breaks, and paths with a `..` part; a
  // pattern without one may spell them out, as `npm test && echo ok` does. A `;` in a file name is
  // harmless to `Write(*)`. In the last row the length 16 keeps the NUL and the text after it in
  // the string, and the rule must not match as if the command ended at `cat x`.
  const std::vector<Case> cases = {
      {"Bash(git diff *)", bash("git diff --stat"), true},
      {"Bash(git diff *)", bash("git   diff  main"), true},
      {"Bash(git diff *)", bash("git diff"), false},
      {"Bash(git status)", bash("git status"), true},
      {"Bash(git status)", bash("  git status "), true},
      {"Bash(git status)", bash("git status -s"), false},
      {"Bash(npm *)", bash("npm test"), true},
      {"Bash(npm *)", bash("npm test && rm x"), false},
      {"Bash(npm *)", bash("npm run a > out.txt"), false},
      {"Bash(npm *)", bash("npm test & rm -rf ~"), false},
      {"Bash(npm *)", bash("npm test\rrm -rf ~"), false},
      {"Bash(npm test && echo ok)", bash("npm test && echo ok"), true},
      {"Edit(src/*)", onFile("Edit", "src/a/b.txt"), true},
      {"Edit(src/*)", onFile("Edit", "src/../secrets"), false},
      {"Edit(src/../secrets)", onFile("Edit", "src/../secrets"), true},
      {"Write(*)", onFile("Write", "a;b"), true},
      {"Read", onFile("Read", "/etc/passwd"), true},
      {"Read", bare("Read"), true},
      {"Read(*)", bare("Read"), false},
      {"bash(ls)", bash("ls"), false},
      {"Edit(src/*)", editWithCommand, false},  // the target counts, not the command
      {"Edit(/tmp/*)", editWithCommand, true},
      {"Edit(*.swift)", onFile("Edit", "/a/.hidden.swift"), true},  // a leading dot is not special
      {"Edit(*.Swift)", onFile("Edit", "/a/b.swift"), false},
      {"Bash(echo \\*)", bash("echo *"), true},
      {"Bash(echo \\*)", bash("echo hello"), false},
      {"Bash(ls [ab])", bash("ls a"), true},
      {"Bash(ls [!ab])", bash("ls a"), false},
      {"Bash(cat x)", bash(std::string("cat x\0; rm -rf ~", 16)), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PolicyRule::parse(c.rule).matches(c.request), c.matches)
        << c.rule << " vs " << c.request.target.value_or("<none>");
  }
}

TEST(PolicyRule, EscapeTest) {
  // The tool is not Bash and a command is set afterwards; its pipe must still be noticed.
  PermissionRequest commandOnly = bare("Task");
  commandOnly.command = "a | b";
  // `$(` counts as an escape but a plain `$HOME` does not. In a path a whole `..` part counts, so
  // `a/..b/c` passes, and shell operators there mean nothing.
  const std::vector<std::pair<PermissionRequest, bool>> cases = {
      {bash("a && b"), true}, {bash("a || b"), true}, {bash("a; b"), true},   {bash("a | b"), true},
      {bash("$(x)"), true},   {bash("`x`"), true},    {bash("a > b"), true},  {bash("a < b"), true},
      {bash("a\nb"), true},   {bash("a & b"), true},  {bash("a\rb"), true},   {bash("git log -5"), false},
      {bash("echo $HOME"), false},
      {onFile("Edit", "a/../b"), true},
      {onFile("Edit", "../b"), true},
      {onFile("Edit", "a/..b/c"), false},
      {onFile("Edit", "a;b|c"), false},
      {commandOnly, true},
  };
  for (const auto& [request, escapes] : cases) {
    EXPECT_EQ(PolicyRule::escapesWildcard(request), escapes) << request.target.value_or(*request.command);
  }
}

TEST(PolicyRule, SubjectAndExactRuleText) {
  EXPECT_EQ(PolicyRule::subject(bash(" git  log\t-1 ")), "git log -1");
  EXPECT_EQ(PolicyRule::exactRuleText(bash("git  log   -1")), "Bash(git log -1)");
  EXPECT_EQ(PolicyRule::exactRuleText(bare("Read")), "Read");
  EXPECT_EQ(PolicyRule::subject(bare("Read")), std::nullopt);
  // An empty path is still a subject, so the brackets appear although `Read()` cannot be parsed
  // back as a rule.
  EXPECT_EQ(PolicyRule::exactRuleText(onFile("Read", "")), "Read()");
  EXPECT_EQ(PolicyRule::exactRuleText(bash("cat *")), "Bash(cat \\*)");
  // `*`, `?`, `[` and the backslash get a backslash so that they stand for themselves. The `]`
  // needs none once its `[` is escaped.
  EXPECT_EQ(PolicyRule::exactRuleText(onFile("Edit", "/a/[x]?\\y")), "Edit(/a/\\[x]\\?\\\\y)");
  EXPECT_TRUE(PolicyRule::isWildcard("a*"));
  EXPECT_TRUE(PolicyRule::isWildcard("a[b]"));
  EXPECT_FALSE(PolicyRule::isWildcard("a\\*b\\?\\["));
}

// An exact rule must approve its own request and nothing else; above all,
// "Only this exact command" for `cat *` must not approve reading a key.
TEST(PolicyRule, ExactRuleMatchesItsRequestAndNoNeighbour) {
  const PolicyRule catStar = PolicyRule::parse(PolicyRule::exactRuleText(bash("cat *")));
  EXPECT_TRUE(catStar.matches(bash("cat *")));
  EXPECT_FALSE(catStar.matches(bash("cat ~/.ssh/id_rsa")));

  std::mt19937 random(7);
  // Glob characters, shell operators, quotes, brackets and white space are mixed in so that
  // escaping and folding are both put to work.
  const std::string alphabet = "ab /.*?[]!\\-&|;>#'\"()$`\t";
  const auto randomText = [&](std::size_t maxLength) {
    std::string text;
    const std::size_t length = 1 + random() % maxLength;
    for (std::size_t i = 0; i < length; ++i) text.push_back(alphabet[random() % alphabet.size()]);
    return text;
  };
  for (int round = 0; round < 4000; ++round) {
    const std::string text = randomText(12);
    const PermissionRequest own = (round % 2 == 0) ? bash(text) : onFile("Edit", text);
    const std::string ruleText = PolicyRule::exactRuleText(own);
    const std::optional<PolicyRule> rule = PolicyRule::tryParse(ruleText);
    const std::optional<std::string> subject = PolicyRule::subject(own);
    // A command of white space alone folds to an empty subject. This check has to stay ahead of
    // the assertion that the rule parsed.
    if (subject->empty()) continue;  // "Tool()" is no rule
    ASSERT_TRUE(rule) << ruleText;
    EXPECT_TRUE(rule->matches(own)) << ruleText;
    for (int k = 0; k < 6; ++k) {
      std::string other = *subject;
      // The changes are: append, prepend, delete or replace a character, take a fresh text, or
      // append an `x`. The subject is not empty here, so the remainders by its size are defined.
      switch (k) {
        case 0: other += alphabet[random() % alphabet.size()]; break;
        case 1: other.insert(0, 1, alphabet[random() % alphabet.size()]); break;
        case 2: other.erase(random() % other.size(), 1); break;
        case 3: other[random() % other.size()] = alphabet[random() % alphabet.size()]; break;
        case 4: other = randomText(12); break;
        case 5: other += "x"; break;
      }
      PermissionRequest neighbour = own;
      neighbour.target = other;
      neighbour.command = other;
      // Some changes disappear when white space is folded, such as an added trailing space. The
      // neighbour is then the same request and the rule may approve it.
      if (PolicyRule::subject(neighbour) == subject) continue;
      EXPECT_FALSE(rule->matches(neighbour)) << ruleText << " approved " << other;
    }
  }
}

// The compiled glob must say what fnmatch says, whatever its shortcuts.
TEST(PolicyGlob, AgreesWithFnmatch) {
  std::mt19937 random(11);
  const std::string patternAlphabet = "ab*?[]!^-\\/.:";
  const std::string subjectAlphabet = "ab/.*?[]\\-:";
  for (int round = 0; round < 200000; ++round) {
    std::string pattern;
    // Lengths run from 0 to 8, so empty patterns and empty subjects are compared too.
    for (std::size_t i = 0, n = random() % 9; i < n; ++i) pattern.push_back(patternAlphabet[random() % patternAlphabet.size()]);
    std::string subject;
    for (std::size_t i = 0, n = random() % 9; i < n; ++i) subject.push_back(subjectAlphabet[random() % subjectAlphabet.size()]);
    // With no flags set, `*` also crosses `/`, a leading dot is ordinary and a backslash escapes
    // the next character.
    const bool expected = ::fnmatch(pattern.c_str(), subject.c_str(), 0) == 0;
    ASSERT_EQ(PolicyGlob(pattern).matches(subject), expected) << "pattern " << pattern << " subject " << subject;
  }
}

TEST(PolicyGlob, CollapsesStarRuns) {
  EXPECT_EQ(PolicyGlob("a***b**").pattern(), "a*b*");
  // The first star is escaped and literal, the second is a wildcard: they are no run, and dropping
  // one would change the meaning.
  EXPECT_EQ(PolicyGlob("a\\**").pattern(), "a\\**");
  EXPECT_EQ(PolicyGlob("[**]**").pattern(), "[**]**");  // inside brackets fnmatch decides
}

}  // namespace
}  // namespace vantrel
