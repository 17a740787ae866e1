/*
 * Checks that policy text turns into either the right Policy or a ParseError that names the right
 * line. A table of texts runs through one parameterised test, which picks its check by the type
 * held in the expected variant. Further tests pin the wording of the messages, the helpers that
 * strip comments and quotes, and the way one policy is merged over another. Expected rules are
 * built with PolicyRule::parse, so these expectations rest on that parser too.
 */
#include <gtest/gtest.h>

#include <variant>

#include "VantrelCore/Policy/PolicyParser.hpp"

namespace vantrel {
namespace {

using namespace PolicyParser;

// The table below calls this while the program's static objects are being initialised. A malformed
// rule text makes PolicyRule::parse throw, which at that point ends the program before a test has
// run.
std::vector<PolicyRule> rules(std::initializer_list<const char*> texts) {
  std::vector<PolicyRule> out;
  for (const char* text : texts) out.push_back(PolicyRule::parse(text));
  return out;
}

// The arguments follow the field order that the braces rely on. An empty `{}` for the version or
// timeout means not set, which differs from 0.
Policy policy(std::optional<std::int64_t> version, std::optional<double> timeout, std::vector<PolicyRule> allow,
              std::vector<PolicyRule> deny) {
  return Policy{version, timeout, std::move(allow), std::move(deny)};
}

// One row of the table: the type held in `expected` says whether parse should return a policy or
// throw.
struct ParseCase {
  const char* name;
  std::string text;
  std::variant<Policy, ParseFailure> expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// place of the struct's raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParserTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParserTable, ReadsTextOrNamesTheLine) {
  const ParseCase& c = GetParam();
  if (const auto* expected = std::get_if<Policy>(&c.expected)) {
    EXPECT_EQ(parse(c.text), *expected);
    return;
  }
  // Here a normal return is the error. Another exception type is not caught and fails the test
  // through GoogleTest.
  try {
    const Policy unexpected = parse(c.text);
    ADD_FAILURE() << "parsed without error";
  } catch (const ParseError& error) {
    EXPECT_EQ(error.failure, std::get<ParseFailure>(c.expected));
  }
}

const ParseCase kParseCases[] = {
    {"Empty", "", policy({}, {}, {}, {})},
    {"CommentsAndBlanksOnly", "# a comment\n\n   \n  # indented comment\n", policy({}, {}, {}, {})},
    {"AllowListInOrder", "allow:\n  - Read\n  - Bash(git diff *)\n", policy({}, {}, rules({"Read", "Bash(git diff *)"}), {})},
    {"RepeatedAllowBlocksMerge", "allow:\n  - Read\ndeny:\n  - Write\nallow:\n  - Grep\n",
     policy({}, {}, rules({"Read", "Grep"}), rules({"Write"}))},
    {"AllSettings", "version: 1\nask_timeout: 120\nallow:\n  - Read\ndeny:\n  - Bash(rm *)\n",
     policy(1, 120.0, rules({"Read"}), rules({"Bash(rm *)"}))},
    {"IndentedVersion", "  version: 1\n", ListItemOutsideList{1}},
    {"ItemAtLineStart", "- Read\n", ListItemOutsideList{1}},
    {"ItemNotIndentedUnderList", "allow:\n- Read\n", ListItemOutsideList{2}},
    {"IndentedNonItem", "allow:\n  Read\n", ListItemOutsideList{2}},
    {"TabInComment", "version: 1\n\nallow:\n  - Read # a\tb\n", TabIndentation{4}},
    {"TabInsideQuotedValue", "allow:\n  - \"Bash(a\tb)\"\n", TabIndentation{2}},
    {"FlowList", "allow: [Read]\n", InlineListValue{"allow", 1}},
    {"EmptyQuotedPairOpensList", "allow: ''\n  - Read\n", policy({}, {}, rules({"Read"}), {})},
    {"KeyCaseMatters", "Allow:\n", UnknownKey{"Allow", 1}},
    {"NoColon", "version 1\n", ExpectedKey{1}},
    {"FractionTimeout", "ask_timeout: 2.5\n", InvalidValue{"ask_timeout", 1}},
    {"NegativeTimeout", "ask_timeout: -1\n", InvalidValue{"ask_timeout", 1}},
    {"ZeroTimeout", "ask_timeout: 0\n", policy({}, 0.0, {}, {})},
    {"QuotedTimeout", "ask_timeout: '120'\n", policy({}, 120.0, {}, {})},
    {"PlusVersion", "version: +7\n", policy(7, {}, {}, {})},
    {"NegativeVersionAccepted", "version: -3\n", policy(-3, {}, {}, {})},
    {"LowestVersion", "version: -9223372036854775808\n", policy(INT64_MIN, {}, {}, {})},
    {"VersionOutOfRange", "version: 9223372036854775808\n", InvalidValue{"version", 1}},
    {"VersionSignOnly", "version: +\n", InvalidValue{"version", 1}},
    {"VersionMissing", "version:   # none\n", MissingValue{"version", 1}},
    {"VersionEmptyQuotes", "version: \"\"\n", MissingValue{"version", 1}},
    {"LaterSettingWins", "version: 1\nversion: 2\nask_timeout: 5\nask_timeout: 9\n", policy(2, 9.0, {}, {})},
    {"HashStartsCommentInItem", "allow:\n  - Bash(echo a #b)\n",
     BadRule{"Bash(echo a", 2, PolicyRule::MissingClosingParen{"Bash(echo a"}}},
    {"QuotedItemKeepsHash", "allow:\n  - \"Bash(echo a #b)\"\n", policy({}, {}, rules({"Bash(echo a #b)"}), {})},
    {"HashInsideWordStays", "allow:\n  - Bash(a#b)\n", policy({}, {}, rules({"Bash(a#b)"}), {})},
    {"ApostropheOpensQuotedStretch", "allow:\n  - Bash(don't #x)\n", policy({}, {}, rules({"Bash(don't #x)"}), {})},
    {"EmptyQuotedItem", "allow:\n  - ''\n", BadRule{"", 2, PolicyRule::Empty{}}},
    {"EmptyBrackets", "deny:\n  - Bash()\n", BadRule{"Bash()", 2, PolicyRule::EmptyPattern{"Bash()"}}},
    {"SpaceInToolName", "deny:\n  - git status\n", BadRule{"git status", 2, PolicyRule::MalformedTool{"git status"}}},
    {"SettingClosesList", "allow:\nversion: 1\n  - Read\n", ListItemOutsideList{3}},
    {"CrLfCountsTwice", "allow:\r\n  - Read\r\nbad\r\n", ExpectedKey{5}},
    {"LineSeparatorEndsLine", "allow:\u2028  - Read\u2028oops", ExpectedKey{3}},
    {"NoTrailingNewline", "deny:\n  - Write", policy({}, {}, {}, rules({"Write"}))},
};

// The row's name becomes part of the test's name, so a new row needs a unique one made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Policy, ParserTable, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PolicyParser, MessagesNameTheLineAndTheFix) {
  struct Case {
    ParseFailure failure;
    std::string message;
  };
  const std::vector<Case> cases = {
      {TabIndentation{4}, "line 4: tabs aren't allowed here. Indent with spaces instead."},
      {ExpectedKey{2}, "line 2: a setting name followed by a colon should be here, like \u201Callow:\u201D."},
      {UnknownKey{"Allow", 1},
       "line 1: \u201CAllow\u201D isn't a setting Vantrel knows. The ones it knows are version, ask_timeout, allow "
       "and deny."},
      {MissingValue{"version", 3}, "line 3: \u201Cversion\u201D needs a value after the colon."},
      {InvalidValue{"ask_timeout", 7}, "line 7: Vantrel can't read the value of \u201Cask_timeout\u201D."},
      {InlineListValue{"deny", 1},
       "line 1: put each \u201Cdeny\u201D rule on its own line below it, starting with a dash."},
      {ListItemOutsideList{12}, "line 12: a line starting with a dash belongs under allow: or deny:."},
      {BadRule{"", 5, PolicyRule::Empty{}}, "line 5: this rule is empty."},
      {BadRule{"Bash(echo a", 2, PolicyRule::MissingClosingParen{"Bash(echo a"}},
       "line 2: \u201CBash(echo a\u201D is missing a closing bracket."},
      {BadRule{"Bash()", 2, PolicyRule::EmptyPattern{"Bash()"}},
       "line 2: \u201CBash()\u201D has empty brackets. Write the tool on its own, like Bash, or put what to match "
       "inside them."},
      {BadRule{"git status", 9, PolicyRule::MalformedTool{"git status"}},
       "line 9: \u201Cgit status\u201D doesn't start with a tool name. A rule looks like Read, or Bash(git status)."},
  };
  for (const Case& c : cases) {
    const ParseError error(c.failure);
    EXPECT_EQ(error.description(), c.message);
    // Code that knows just what() must get the same full sentence as description() gives.
    EXPECT_STREQ(error.what(), c.message.c_str());
  }
}

TEST(PolicyParser, BadRuleKeepsTheRuleAsWritten) {
  try {
    parse("allow:\n  - 'Bash(  a'\n");
    FAIL();
  } catch (const ParseError& error) {
    // The item's quotes are removed before the rule is read, but the two spaces after the bracket
    // must survive into the message.
    EXPECT_EQ(error.line(), 2);
    EXPECT_EQ(error.description(), "line 2: \u201CBash(  a\u201D is missing a closing bracket.");
  }
}

TEST(PolicyParser, StripCommentAndUnquote) {
  // A `#` starts a comment at the start of the text or after white space, provided it stands
  // outside quotes. The white space before it is kept, and a quote that is not closed protects the
  // rest of the text.
  EXPECT_EQ(stripComment("# all"), "");
  EXPECT_EQ(stripComment("  - Read # why"), "  - Read ");
  EXPECT_EQ(stripComment("a#b"), "a#b");
  EXPECT_EQ(stripComment("\"a #b\" #c"), "\"a #b\" ");
  EXPECT_EQ(stripComment("'unclosed #x"), "'unclosed #x");
  EXPECT_EQ(stripComment("x\u00A0#y"), "x\u00A0");  // any white space before "#"
  EXPECT_EQ(unquote("\"x\""), "x");
  EXPECT_EQ(unquote("'x'"), "x");
  // Quotes come off as a matching pair. The single `"` is both first and last character of its
  // text, so comparing the two ends is not enough: the length has to be checked too.
  EXPECT_EQ(unquote("\"x'"), "\"x'");
  EXPECT_EQ(unquote("\""), "\"");
  EXPECT_EQ(unquote("''"), "");
}

TEST(PolicyParser, MergingPutsTheNarrowerPolicyAfterAndOverItsSettings) {
  const Policy global = policy(1, 300.0, rules({"Read"}), rules({"Bash(rm *)"}));
  const Policy project = policy({}, 60.0, rules({"Read", "Edit"}), rules({"Write"}));
  const Policy merged = global.merging(project);
  // Rules are joined without removing duplicates, so Read appears twice. The timeout 60 replaces
  // 300, while version 1 stays because the project policy sets none.
  EXPECT_EQ(merged, policy(1, 60.0, rules({"Read", "Read", "Edit"}), rules({"Bash(rm *)", "Write"})));
  // An unset timeout in the narrower policy leaves the wider one's value alone.
  EXPECT_EQ(project.merging(Policy{}).askTimeout, 60.0);
}

}  // namespace
}  // namespace vantrel
