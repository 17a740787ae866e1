/*
 * Checks that PolicyDocument edits the text of a policy file in place, so that inserting or
 * removing one rule leaves the other lines, comments and line endings as they were. A table of
 * before and after texts pins single edits, and a random test runs insert, contains and remove in
 * turn on the same document. PolicyParser then reads the edited text, which shows whether it still
 * means what was asked. insert and remove return whether the text changed, and insert can also
 * throw UnwritableRule.
 */
#include <gtest/gtest.h>

#include <random>

#include "VantrelCore/Policy/PolicyDocument.hpp"
#include "VantrelCore/Policy/PolicyParser.hpp"
#include "VantrelCore/Policy/PolicyStore.hpp"

namespace vantrel {
namespace {

constexpr PolicyRuleKind allow = PolicyRuleKind::allow;
constexpr PolicyRuleKind deny = PolicyRuleKind::deny;

// One row of the table: the edit made on `before` and what must come of it. `changes` is the value
// the call has to return.
struct EditCase {
  // Becomes part of the gtest name, so it takes letters and digits and must differ from row to
  // row.
  const char* name;
  std::string before;
  enum { insert, remove } operation;
  std::string rule;
  PolicyRuleKind kind;
  bool changes;
  std::string after;  // the expected text when it changes
};

// gtest finds this overload by argument type and prints the name. Without it a failing row would
// be shown as raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class EditTable : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditTable, EditsInPlace) {
  const EditCase& c = GetParam();
  PolicyDocument document{c.before};
  const bool changed =
      c.operation == EditCase::insert ? document.insert(c.rule, c.kind) : document.remove(c.rule, c.kind);
  EXPECT_EQ(changed, c.changes);
  // An edit that returns false must leave the text byte for byte. `after` is "" in those rows and
  // is not looked at.
  EXPECT_EQ(document.text, c.changes ? c.after : c.before);
}

// A new rule goes directly below the header, ahead of items and comments. A header must start its
// line with nothing but a comment behind it, so for "allow: [Read]" a second allow block is
// appended after a blank line. Rules are compared in canonical form, so "Bash(git   diff)" and
// "Bash(git diff)" are one rule. A removal takes the first match alone, and on the last line the
// break before it: "allow:\n  - Read" becomes "allow:".
const EditCase kEditCases[] = {
    {"InsertBelowHeader", "allow:\n  - Read\n", EditCase::insert, "Bash(npm test)", allow, true,
     "allow:\n  - Bash(npm test)\n  - Read\n"},
    {"InsertNewListAfterText", "version: 1\n", EditCase::insert, "Bash(npm test)", deny, true,
     "version: 1\n\ndeny:\n  - Bash(npm test)\n"},
    {"InsertNewListWithoutTrailingNewline", "version: 1", EditCase::insert, "Read", allow, true,
     "version: 1\n\nallow:\n  - Read\n"},
    {"InsertIntoEmptyText", "", EditCase::insert, "Bash(npm test)", deny, true, "\ndeny:\n  - Bash(npm test)\n"},
    {"InsertCanonicalForm", "allow:\n", EditCase::insert, "Bash (git  log *)", allow, true,
     "allow:\n  - Bash(git log *)\n"},
    {"InsertUnderHeaderOnLastLine", "allow:", EditCase::insert, "Read", allow, true, "allow:\n  - Read"},
    {"InsertUnderCommentedHeader", "deny:   # hard bans\n  # - Bash(x)\n", EditCase::insert, "Write", deny, true,
     "deny:   # hard bans\n  - Write\n  # - Bash(x)\n"},
    {"IndentedHeaderIsNoHeader", "x:\n  deny:\n", EditCase::insert, "Write", deny, true,
     "x:\n  deny:\n\ndeny:\n  - Write\n"},
    {"FlowHeaderIsNoHeader", "allow: [Read]\n", EditCase::insert, "Grep", allow, true,
     "allow: [Read]\n\nallow:\n  - Grep\n"},
    {"DuplicateQuotedWithComment", "allow:\n  - \"Bash(git diff)\" # mine\n", EditCase::insert, "Bash(git  diff)",
     allow, false, ""},
    {"DuplicateInSecondBlock", "allow:\n  - Read\ndeny:\n  - Write\nallow:\n  - Grep\n", EditCase::insert, "Grep",
     allow, false, ""},
    {"UnparsableRule", "allow:\n", EditCase::insert, "Bash()", allow, false, ""},
    {"KeepsCrLf", "allow:\r\n  - Read\r\n", EditCase::insert, "Grep", allow, true,
     "allow:\r\n  - Grep\r\n  - Read\r\n"},
    {"CrLfFileListIsSeen", "allow:\r\n  - Read\r\n", EditCase::insert, "Read", allow, false, ""},
    {"QuotesRuleWithHash", "allow:\n", EditCase::insert, "Bash(echo a #b)", allow, true,
     "allow:\n  - \"Bash(echo a #b)\"\n"},
    {"QuotesRuleStartingWithHash", "allow:\n", EditCase::insert, "#tool", allow, true, "allow:\n  - \"#tool\"\n"},
    {"QuotesRuleInQuotes", "allow:\n", EditCase::insert, "\"Read\"", allow, true, "allow:\n  - \"\"Read\"\"\n"},
    {"RemoveFirstOnly", "# top\nallow:\n  # why\n  - Read # mine\n\n  - Grep\n  - Read\ndeny:\n  - Read\n",
     EditCase::remove, "Read", allow, true, "# top\nallow:\n  # why\n\n  - Grep\n  - Read\ndeny:\n  - Read\n"},
    {"RemoveFromDenyLeavesAllow", "allow:\n  - Read\ndeny:\n  - Read\n", EditCase::remove, "Read", deny, true,
     "allow:\n  - Read\ndeny:\n"},
    {"RemoveAcrossCommentAtLineStart", "allow:\n  - Read\n# note\n  - Grep\n", EditCase::remove, "Grep", allow,
     true, "allow:\n  - Read\n# note\n"},
    {"RemoveFromSecondBlock", "allow:\n  - Read\ndeny:\n  - Write\nallow:\n  - Grep\n", EditCase::remove, "Grep",
     allow, true, "allow:\n  - Read\ndeny:\n  - Write\nallow:\n"},
    {"RemoveLastLineTakesItsBreak", "allow:\n  - Read", EditCase::remove, "Read", allow, true, "allow:"},
    {"RemoveByCanonicalText", "allow:\n  - 'Bash(git   diff)'\n", EditCase::remove, "Bash(git diff)", allow, true,
     "allow:\n"},
    {"RemoveMissingRule", "allow:\n  - Read\n", EditCase::remove, "Grep", allow, false, ""},
    {"RemoveWithoutList", "allow:\n  - Read\n", EditCase::remove, "Read", deny, false, ""},
    {"RemoveStopsAtNextKey", "allow:\nversion: 1\n  - Read\n", EditCase::remove, "Read", allow, false, ""},
};

INSTANTIATE_TEST_SUITE_P(Policy, EditTable, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PolicyDocument, GlobalTemplateInsertions) {
  PolicyDocument document{std::string(PolicyStore::globalTemplate)};
  ASSERT_TRUE(document.insert("Bash(npm test)", allow));
  // The new rule must land between the header and the template's own first comment.
  EXPECT_NE(document.text.find("allow:\n  - Bash(npm test)\n  # Read-only tools."), std::string::npos);
  ASSERT_TRUE(document.insert("Bash(curl *)", deny));
  EXPECT_NE(document.text.find("deny:\n  - Bash(curl *)\n  # Hard bans"), std::string::npos);
  const Policy policy = PolicyParser::parse(document.text);
  // Being first in the text makes them first in the parsed lists too.
  EXPECT_EQ(policy.allow.front().text, "Bash(npm test)");
  EXPECT_EQ(policy.deny.front().text, "Bash(curl *)");
}

TEST(PolicyDocument, ContainsSeesItemsPastCommentsAndEveryBlock) {
  // A comment or blank line at the line start does not end a list, while the next key does. The
  // second allow block counts as much as the first.
  const PolicyDocument document{"allow:\n  - Read\n# a comment at the start\n\n  - \"Grep\"\ndeny:\n  - Bash(x)\n"
                                "allow:\n  - Edit(src/*)\n"};
  EXPECT_TRUE(document.contains("Grep", allow));
  EXPECT_TRUE(document.contains("Edit( src/* )", allow));
  EXPECT_FALSE(document.contains("Bash(x)", allow));
  EXPECT_TRUE(document.contains("Bash(x)", deny));
  // A rule that cannot be parsed is reported as not contained, without an exception.
  EXPECT_FALSE(document.contains("Bash()", allow));
  EXPECT_FALSE(PolicyDocument{""}.contains("Read", allow));
}

// A rule holding " #" written plainly would turn the rest of its line into a
// comment, and a file that no longer parses loses all its deny rules.
TEST(PolicyDocument, InsertedRuleNeverBreaksTheFile) {
  PolicyDocument document{"deny:\n  - Bash(rm *)\nallow:\n  - Read\n"};
  ASSERT_TRUE(document.insert("Bash(git commit -m fix #12)", allow));
  const Policy policy = PolicyParser::parse(document.text);
  EXPECT_EQ(policy.deny, std::vector<PolicyRule>{PolicyRule::parse("Bash(rm *)")});
  // The pattern still has its " #12", so the rule was quoted on its way into the file.
  EXPECT_EQ(policy.allow.front().pattern, "git commit -m fix #12");
}

// Property: whatever a rule text holds, once inserted it parses back and the
// list contains it; removing it restores the text.
TEST(PolicyDocument, InsertThenParseThenContains) {
  // A fixed seed gives the same rounds on each run, so a failure can be repeated.
  std::mt19937 random(3);
  const std::string alphabet = "ab #'\"()*?[]-:\\/\u00A0";
  const std::vector<std::string> bases = {"", "allow:\n  - Read # c\n", "deny:\n  - Bash(x)\n\nallow:\n",
                                          std::string(PolicyStore::globalTemplate)};
  int inserted = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string pattern;
    // Picks bytes, not characters: U+00A0 is two bytes in the alphabet, so a pattern may hold half
    // of it.
    for (std::size_t i = 0, n = 1 + random() % 10; i < n; ++i) pattern.push_back(alphabet[random() % alphabet.size()]);
    const std::string tool = (round % 5 == 0) ? "#x\"" : (round % 5 == 1 ? "'T" : "Bash");
    // Round 0 gives the bare tool #x" as a deny rule, round 1 'T(pattern) as an allow rule and
    // round 2 Bash(pattern) as a deny rule.
    const std::string rule = (round % 3 == 0) ? tool : tool + "(" + pattern + ")";
    const PolicyRuleKind kind = round % 2 ? allow : deny;
    const std::string base = bases[random() % bases.size()];
    PolicyDocument document{base};
    bool changed = false;
    try {
      changed = document.insert(rule, kind);
    } catch (const PolicyDocument::UnwritableRule&) {
      // A refused rule must leave the text untouched, so nothing may be edited before the throw.
      EXPECT_EQ(document.text, base);
      continue;
    }
    const std::optional<PolicyRule> parsed = PolicyRule::tryParse(rule);
    if (!parsed) {
      EXPECT_FALSE(changed);
      continue;
    }
    if (!changed) continue;  // already listed
    ++inserted;
    ASSERT_TRUE(document.contains(rule, kind)) << rule;
    const Policy policy = PolicyParser::parse(document.text);
    const auto& list = kind == allow ? policy.allow : policy.deny;
    // Compared in canonical form, since the random rule may have spaces that are not kept when it
    // is written.
    EXPECT_EQ(list.front().canonicalText(), parsed->canonicalText()) << rule;
    EXPECT_TRUE(document.remove(rule, kind));
    // Policies are compared here, not texts: removing the rule leaves the header that came with
    // it. An empty base ends as "\ndeny:\n", which has to parse to the same policy as "".
    EXPECT_EQ(PolicyParser::parse(document.text), PolicyParser::parse(base.empty() ? "" : base));
  }
  // Guards against a loop that passes because nearly all its rounds were skipped.
  EXPECT_GT(inserted, 1000);
}

TEST(PolicyDocument, KindNamesAndLabels) {
  EXPECT_EQ(PolicyRuleKinds::rawValue(deny), "deny");
  EXPECT_EQ(PolicyRuleKinds::fromRawValue("allow"), allow);
  EXPECT_EQ(PolicyRuleKinds::fromRawValue("Allow"), std::nullopt);
  EXPECT_EQ(PolicyRuleKinds::label(allow), "Allow");
  // Decoding goes through the coder, so an unknown kind throws DecodingError where fromRawValue
  // gives nullopt.
  const auto decoded = [](const JsonValue& json) {
    return Json::decodeValue<PolicyRuleKind>(json, "kind", PolicyRuleKinds::coder);
  };
  EXPECT_EQ(decoded(Json::encodeValue(deny, PolicyRuleKinds::coder)), deny);
  EXPECT_THROW(decoded(JsonValue("maybe")), DecodingError);
}

}  // namespace
}  // namespace vantrel
