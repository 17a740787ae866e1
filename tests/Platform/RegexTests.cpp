/*
 * Exercises a regular expression wrapper that takes UTF-8 text and reports positions as byte
 * offsets into that text. A pattern is compiled once into a Regex, which is then asked for the
 * first match, all matches or a replacement; group ranges are read back against the text that was
 * searched. Bad patterns, bad templates and searches that run too long surface as RegexError. The
 * time limit is static and not part of one Regex, so the fixture that lowers it also raises it
 * again. The last tests share one object between threads and move one.
 */
#include "VantrelCore/Platform/Regex.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace vantrel {
namespace {

// A match range reduced to two numbers, so that whole lists can be compared with one expectation.
// The stream operator makes a failure print as {5, 7} instead of raw bytes.
struct Found {
  std::size_t location;
  std::size_t length;
  bool operator==(const Found&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Found& f) {
    return out << "{" << f.location << ", " << f.length << "}";
  }
};

// Keeps the range of each whole match, in order, and drops its groups.
std::vector<Found> rangesOf(const std::vector<RegexMatch>& matches) {
  std::vector<Found> out;
  for (const auto& m : matches) out.push_back({m.range().location, m.range().length});
  return out;
}

struct SearchCase {
  std::string name;
  std::string pattern;
  RegexOptions options;
  std::string text;
  std::vector<Found> expected;  // byte ranges of all matches
};

TEST(Regex, MatchesReportUtf8ByteRanges) {
  const RegexOptions plain;
  const RegexOptions caseless{.caseInsensitive = true};
  const RegexOptions multiline{.multiline = true};
  const RegexOptions dotAll{.dotMatchesNewlines = true};
  // Ranges are byte offset, then byte length. Two four-byte characters after a one-byte "a" give
  // {1, 8}, and a caseless match of two-, one- and two-byte letters gives {0, 5}. An ill-formed
  // byte still counts as one, so later offsets stay true to the input. Empty matches advance by
  // whole characters: over a two-byte letter and "b" they fall at 0, 2 and the end, 3.
  const std::vector<SearchCase> cases = {
      {"case-sensitive by default", "rm\\s+-rf", plain, "RM -RF /", {}},
      {"case-insensitive", "rm\\s+-rf", caseless, "sudo RM  -Rf /", {{5, 7}}},
      {"case-insensitive beyond ASCII", "\u00E9t\u00E9", caseless, "\u00C9T\u00C9", {{0, 5}}},
      {"lookahead", "foo(?=bar)", plain, "foobaz foobar", {{7, 3}}},
      {"negative lookahead", "foo(?!bar)", plain, "foobar foobaz", {{7, 3}}},
      {"lookbehind", "(?<=\\$)\\d+", plain, "cost 3 or $42", {{11, 2}}},
      {"word boundary", "\\bcat\\b", plain, "concat cat. cats", {{7, 3}}},
      {"whole name in any script", "(?<![\\p{L}\\p{N}])ana(?![\\p{L}\\p{N}])", caseless,
       "Ana\u00EFs ana, \u00E9Ana ANA", {{7, 3}, {18, 3}}},
      {"unicode white space", "a\\s+b", plain, "a\u3000b", {{0, 5}}},
      {"unicode letters", "\\p{L}+", plain, "\u00A1Hola se\u00F1or!", {{2, 4}, {7, 6}}},
      {"after a two-byte character", "x", plain, "\u00E9x", {{2, 1}}},
      {"after a three-byte character", "x", plain, "\u65E5x", {{3, 1}}},
      {"after a surrogate pair", "ab", plain, "\U0001F600 ab", {{5, 2}}},
      {"an astral match", "\U0001F600+", plain, "a\U0001F600\U0001F600b", {{1, 8}}},
      {"dot takes a whole astral character", "a.b", plain, "a\U0001F600b", {{0, 6}}},
      {"after an ill-formed byte", "ab", plain, "\xFF" "ab", {{1, 2}}},
      {"anchors without multiline", "^b", plain, "a\nb", {}},
      {"anchors with multiline", "^b$", multiline, "a\nb\nc", {{2, 1}}},
      {"dot stops at newline", "a.b", plain, "a\nb", {}},
      {"dot matches newline", "a.b", dotAll, "a\nb", {{0, 3}}},
      {"several matches", "\\d+", plain, "1 22 333", {{0, 1}, {2, 2}, {5, 3}}},
      {"empty matches step forward", "", plain, "\u00E9b", {{0, 0}, {2, 0}, {3, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Regex regex(c.pattern, c.options);
    EXPECT_EQ(rangesOf(regex.allMatches(c.text)), c.expected);
    // The three search methods must agree on each row: matches is true exactly when the list has
    // entries, and firstMatch equals the first of them.
    EXPECT_EQ(regex.matches(c.text), !c.expected.empty());
    const auto first = regex.firstMatch(c.text);
    // A fatal check, because front() below must not be reached with an empty list.
    ASSERT_EQ(first.has_value(), !c.expected.empty());
    if (first) {
      EXPECT_EQ((Found{first->range().location, first->range().length}), c.expected.front());
    }
  }
}

TEST(Regex, GroupsMapAcrossSurrogatePairs) {
  // The second alternative is there to leave group 3 without a part in the match.
  const Regex regex("(\U0001F600)(x)|(y)");
  const std::string text = "a\U0001F600x";
  const auto match = regex.firstMatch(text);
  ASSERT_TRUE(match);
  // Entry 0 is the whole match, so three groups make four entries, and a group that took no part
  // still has its place.
  ASSERT_EQ(match->groups.size(), 4u);
  // Group 1 starts after the one-byte "a" and is four bytes long, which puts group 2 at byte 5.
  EXPECT_EQ((Found{match->groups[1].location, match->groups[1].length}), (Found{1, 4}));
  EXPECT_EQ((Found{match->groups[2].location, match->groups[2].length}), (Found{5, 1}));
  EXPECT_TRUE(match->groups[1].found);
  EXPECT_FALSE(match->groups[3].found);  // took no part in the match
  EXPECT_EQ(match->text(text), "\U0001F600x");
  EXPECT_EQ(match->text(text, 2), "x");
  // An unused group reads as empty text, just as a group that matched nothing would; the found
  // flag tells them apart.
  EXPECT_EQ(match->text(text, 3), "");
}

TEST(Regex, FirstMatchFromAByteOffset) {
  const Regex a("a");
  EXPECT_EQ(a.firstMatch("aXa", 1)->range().location, 2u);
  // An offset at the end or far beyond it means no match, not an error.
  EXPECT_EQ(a.firstMatch("aXa", 3), std::nullopt);
  EXPECT_EQ(a.firstMatch("aXa", 99), std::nullopt);
  // An offset inside a multi-byte character starts at the next character.
  const Regex any(".");
  EXPECT_EQ(any.firstMatch("\u00E9a", 1)->range().location, 2u);
  // Byte 2 lies within the character at bytes 0 to 3, so the search moves on to byte 4.
  EXPECT_EQ(any.firstMatch("\U0001F600a", 2)->range().location, 4u);
  // Look-behind still sees the text before the offset.
  const Regex afterDash("(?<=-)\\w");
  EXPECT_EQ(afterDash.firstMatch("-a-b", 2)->range().location, 3u);
}

TEST(Regex, ReplacingAllWithGroups) {
  // The replacement is a template: $1 is a numbered group, ${word} a named one, and a backslash
  // makes the next character literal. So "\\$0" puts the two characters $0 in place of each x, not
  // the match. Text outside the matches is copied as it is.
  const struct {
    std::string pattern;
    std::string text;
    std::string replacement;
    std::string expected;
  } cases[] = {
      {"(\\w+)@(\\w+)", "me@host you@there", "$2 at $1", "host at me there at you"},
      {"(\u00F1+)", "a\u00F1\u00F1b\u00F1", "[$1]", "a[\u00F1\u00F1]b[\u00F1]"},
      {"(?<word>\\p{L}+)", "\u65E5\u672C 42", "<${word}>", "<\u65E5\u672C> 42"},
      {"x", "axbx", "\\$0", "a$0b$0"},
      {"nothing", "unchanged \U0001F600", "z", "unchanged \U0001F600"},
      {"\\s+", " a  b ", " ", " a b "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(Regex(c.pattern).replacingAll(c.text, c.replacement), c.expected);
  }
}

TEST(Regex, EscapedPatternMatchesOnlyItself) {
  // The last two literals contain the marks that open and close a quoted stretch of a pattern, so
  // merely wrapping a literal in those marks would break on them.
  const std::vector<std::string> literals = {
      "a.b*c", "(x)[y]{z}", "^$|?+\\/", "1+1=2", "C:\\path\\*.txt", "caf\u00E9 \U0001F600?",
      "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", "\\Q\\E", "a\\Eb",
  };
  for (const auto& literal : literals) {
    SCOPED_TRACE(literal);
    const Regex regex(Regex::escapedPattern(literal));
    // The padding proves that the match starts right at the literal and covers exactly its bytes.
    const std::string text = "xx" + literal + "yy";
    const auto match = regex.firstMatch(text);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->range().location, 2u);
    EXPECT_EQ(match->range().length, literal.size());
  }
  EXPECT_FALSE(Regex(Regex::escapedPattern("a.b")).matches("axb"));
  EXPECT_FALSE(Regex(Regex::escapedPattern("a+")).matches("aa"));
}

TEST(Regex, EscapedTemplateInsertsItsTextLiterally) {
  const std::string literal = "$1 costs \\$2 and ${name}";
  // Unescaped, this text would be read as a template, and the unknown group ${name} would throw as
  // "${missing}" does in the next test.
  EXPECT_EQ(Regex("(x)").replacingAll("axb", Regex::escapedTemplate(literal)), "a" + literal + "b");
}

TEST(Regex, BadPatternsAndTemplatesThrow) {
  for (const char* pattern : {"(", "[a-", "*a", "a{2,1}", "(?<name", "\\p{NoSuchProperty}"}) {
    SCOPED_TRACE(pattern);
    // The pattern is compiled in the constructor, so the error comes before any search. The braces
    // matter: as a statement, Regex(pattern) would declare a variable named pattern.
    EXPECT_THROW(Regex{pattern}, RegexError);
  }
  const Regex regex("(a)");
  EXPECT_THROW(regex.replacingAll("a", "$9"), RegexError);
  EXPECT_THROW(regex.replacingAll("a", "${missing}"), RegexError);
}

// TearDown runs after a failed assertion too, so the short limit does not leak into later tests of
// the same process. At 50 ms the deliberate timeouts cost little.
class RegexTimeLimit : public ::testing::Test {
 protected:
  void SetUp() override { Regex::setTimeLimitMilliseconds(50); }
  void TearDown() override { Regex::setTimeLimitMilliseconds(2000); }
};

TEST_F(RegexTimeLimit, CatastrophicBacktrackingThrowsInsteadOfHanging) {
  // The nested repetition can split 64 letters into groups in 2^63 ways, and the final "b" makes
  // each of them fail at the end anchor, so plain backtracking would not finish in any useful
  // time.
  const Regex regex("(a+)+$");
  const std::string text = std::string(64, 'a') + "b";
  EXPECT_THROW(regex.matches(text), RegexError);
  EXPECT_THROW(regex.allMatches(text), RegexError);
  EXPECT_THROW(regex.replacingAll(text, "x"), RegexError);
  // The same regex stays usable on harmless input.
  EXPECT_TRUE(regex.matches("aaa"));
}

TEST(Regex, OneRegexServesManyThreads) {
  static const Regex letters("\\p{L}+", {.caseInsensitive = true});
  const std::string text = "uno dos tr\u00E9s \U0001F600 cuatro";
  const auto expected = rangesOf(letters.allMatches(text));
  // Guards the comparison below: if the search found nothing, empty lists would agree in every
  // thread.
  ASSERT_EQ(expected.size(), 4u);
  std::vector<int> failures(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The index is captured by value because the loop changes it while threads run. The other
    // captures outlive the joins, and each thread counts in its own element, so no lock is needed.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 100; ++i) {
        if (rangesOf(letters.allMatches(text)) != expected) ++failures[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(Regex, MovedRegexKeepsItsPattern) {
  Regex first("b+");
  Regex second = std::move(first);
  EXPECT_EQ(second.firstMatch("abbc")->range().length, 2u);
  // A moved-from Regex must accept a new value; it is not searched before this assignment.
  first = Regex("c");
  EXPECT_TRUE(first.matches("abc"));
}

}  // namespace
}  // namespace vantrel
