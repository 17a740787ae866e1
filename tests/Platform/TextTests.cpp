#include "VantrelCore/Platform/Text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vantrel {
namespace {

// Four emoji joined by three U+200D: seven scalars, 25 bytes and 11 UTF-16 units, yet one
// character.
const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";  // one ZWJ sequence
// A flag is a pair of regional indicator scalars. Nothing but the parity within a run of them
// tells where one flag ends, so flags set side by side are the hard case for prefixes and
// suffixes.
const std::string spain = "\U0001F1EA\U0001F1F8";
const std::string france = "\U0001F1EB\U0001F1F7";
// An emoji followed by a skin tone modifier, which extends the scalar before it: two scalars, one
// character.
const std::string thumbsUpMedium = "\U0001F44D\U0001F3FD";
// Three bytes and two scalars that are canonically the same as the single scalar U+00E9; used
// where the two spellings have to behave alike.
const std::string eAcuteDecomposed = "e\u0301";

// --- Grapheme clusters -------------------------------------------------------

struct GraphemeCase {
  // Shown in the trace only; it takes no part in the checks.
  std::string name;
  std::string text;
  std::size_t count;
  // What a prefix of two characters gives, which is the whole text where there are no more than
  // two.
  std::string firstTwo;
  std::string lastOne;
};

// Every row goes through the same checks, so a new kind of cluster needs only a row. With three
// flags in a run, for example, there are six regional indicators: the prefix of two has to take
// four of them and the suffix of one the last two, never a half of one flag with a half of the
// next.
TEST(TextGraphemes, CountPrefixAndSuffixNeverCutACluster) {
  const std::vector<GraphemeCase> cases = {
      {"empty", "", 0, "", ""},
      {"ascii", "hello", 5, "he", "o"},
      {"crlf is one character", "a\r\nb", 3, "a\r\n", "b"},
      {"zwj family is one character", family + "x" + family, 3, family + "x", family},
      {"flags pair up regional indicators", spain + france + spain, 3, spain + france, spain},
      {"combining mark stays with its base", eAcuteDecomposed + "t" + eAcuteDecomposed, 3,
       eAcuteDecomposed + "t", eAcuteDecomposed},
      {"several marks on one base", "a\u0308\u0301\u0323b", 2, "a\u0308\u0301\u0323b", "b"},
      {"skin tone modifier", thumbsUpMedium + "!", 2, thumbsUpMedium + "!", "!"},
      {"hangul jamo syllable", "\u1100\u1161\u11A8\u1100\u1161", 2, "\u1100\u1161\u11A8\u1100\u1161", "\u1100\u1161"},
      {"cjk", "\u65E5\u672C\u8A9E", 3, "\u65E5\u672C", "\u8A9E"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Text::characterCount(c.text), c.count);
    EXPECT_EQ(Text::characterPrefix(c.text, 2), c.firstTwo);
    EXPECT_EQ(Text::characterSuffix(c.text, 1), c.lastOne);
    // 100 is more than any row holds, so asking for too many characters has to give the whole text
    // back and not fail.
    EXPECT_EQ(Text::characterPrefix(c.text, 100), c.text);
    EXPECT_EQ(Text::characterSuffix(c.text, 100), c.text);
    EXPECT_EQ(Text::characterPrefix(c.text, 0), "");
    EXPECT_EQ(Text::characterSuffix(c.text, 0), "");
    // The right number of pieces alone would not show that their contents are right; joined with
    // nothing between them they must also give back the text, with no byte lost, doubled or moved.
    const auto pieces = Text::characters(c.text);
    EXPECT_EQ(pieces.size(), c.count);
    EXPECT_EQ(Text::join(pieces, ""), c.text);
  }
}

TEST(TextGraphemes, LongAsciiStretchesNextToOtherTextCountTheSame) {
  // Long ASCII stretches are counted apart from ICU; the edges must still
  // join a prepended or extending neighbour, and CR LF must stay one.
  const std::string run(40, 'a');
  // Twenty times x, CR, LF: 60 bytes but 40 characters, as each CR LF counts once.
  const std::string crlfRun = [] {
    std::string out;
    for (int i = 0; i < 20; ++i) out += "x\r\n";
    return out;
  }();
  // The counts come from adding up the parts. A mark after the first run joins its last letter, so
  // 40 + 40 stays 80. A CR and an LF parted by the run are two characters: 1 + 1 + 40 + 1 + 1 =
  // 44. Two CR LF runs around one letter give 40 + 1 + 40 = 81, and the last row is 40 + 1 + 40 +
  // 1 + 40 + 1 = 123.
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {run + "\u0301" + run, 80},
      {"\u0600" + run, 40},                          // prepended mark joins the first digit
      {run + "\u200D" + family, 41},                 // ZWJ extends the last ASCII character
      {run + "\r\n\u00E9", 42},
      {"\u00E9\r\n" + run, 42},
      {"\u00E9\r" + run + "\n\u00E9", 44},
      {crlfRun + "\u00E9" + crlfRun, 81},
      {spain + run + spain + france, 43},
      {"\r\n" + run + "\u0308", 41},
      {run + "\r\n" + run + "\u00E9" + run + "\r", 123},
  };
  for (const auto& [text, count] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Text::characterCount(text), count);
    // The list of characters has to take the same edges into account as the count, so both are
    // held to one number.
    EXPECT_EQ(Text::characters(text).size(), count);
  }
}

TEST(TextGraphemes, CharactersListsWholeClusters) {
  // The three clusters touch with no plain character between them, so the cuts can come only from
  // the cluster rules.
  EXPECT_EQ(Text::characters(family + spain + eAcuteDecomposed),
            (std::vector<std::string>{family, spain, eAcuteDecomposed}));
}

// ASCII goes byte by byte, CR LF staying one; the prefix counts by bytes only
// where the byte after it cannot join it (ASCII, and not LF after CR).
TEST(TextGraphemes, AsciiCharactersAndPrefixesKeepCrLfWhole) {
  // Only a CR directly followed by an LF is joined: the two CRs at the end stay two characters.
  EXPECT_EQ(Text::characters("a\r\nb\r\r"), (std::vector<std::string>{"a", "\r\n", "b", "\r", "\r"}));
  // The order matters: LF before CR is two characters, where CR before LF is one.
  EXPECT_EQ(Text::characters("\n\r"), (std::vector<std::string>{"\n", "\r"}));
  // Three characters are four bytes here. Cutting after three bytes would leave the CR without its
  // LF.
  EXPECT_EQ(Text::characterPrefix("ab\r\nc", 3), "ab\r\n");
  EXPECT_EQ(Text::characterPrefix("ab\r\nc", 2), "ab");
  EXPECT_EQ(Text::characterPrefix("ab\u0301c", 2), "ab\u0301");  // a mark joins the last one
  EXPECT_EQ(Text::characterPrefix("abc", 1), "a");
  // A prefix of one character may be two bytes long even in pure ASCII.
  EXPECT_EQ(Text::characterPrefix("\r\n", 1), "\r\n");
}

// The boundary between two scalars is the segmenter's for those two alone:
// every pair of scalars from each cluster-break class, and every scalar of
// the Basic Multilingual Plane beside a punctuation mark and a space.
TEST(TextGraphemes, BoundaryBetweenTwoScalarsIsTheSegmentersForThePair) {
  // The reference answer: the two scalars are encoded as a text of their own and counted. Two
  // characters mean a boundary between them, one means that they join. With nothing before the
  // pair, a joiner followed by an emoji does break, since that rule needs an emoji ahead of the
  // joiner too.
  const auto segmenterBreaks = [](char32_t before, char32_t after) {
    return Text::characterCount(Text::fromScalars(std::u32string{before, after})) == 2;
  };
  // At least one scalar for each way of behaving at a boundary. A scalar added here is tried on
  // both sides of every other one and of itself.
  const std::u32string kinds = {
      U'a', U')', U' ', U'\t', U'\r', U'\n', U'\u0085', U'\u00A0', U'\u2028', U'\u200B',  // others, controls
      U'\u0301', U'\u200C', U'\U0001F3FB', U'\uFE0F', U'\u200D',                          // extenders, joiner
      U'\u0903', U'\u0600', U'\U000110BD',                                                // spacing mark, prepended
      U'\u1100', U'\u1161', U'\u11A8', U'\uAC00', U'\uAC01',                              // Hangul L V T LV LVT
      U'\U0001F1EA', U'\U0001F600', U'\u4E00', U'\uFFFD'};
  // Both orders are tried, 27 by 27 or 729 pairs, because the relation is not symmetric: CR then
  // LF join, LF then CR do not.
  for (const char32_t before : kinds) {
    for (const char32_t after : kinds) {
      EXPECT_EQ(Text::isCharacterBoundary(before, after), segmenterBreaks(before, after))
          << std::hex << static_cast<std::uint32_t>(before) << " " << static_cast<std::uint32_t>(after);
    }
  }
  EXPECT_FALSE(Text::isCharacterBoundary(U')', U'\U0001F3FB'));  // a skin tone joins even a bracket
  EXPECT_FALSE(Text::isCharacterBoundary(U'\u0600', U')'));       // a prepended scalar joins what follows
  EXPECT_TRUE(Text::isCharacterBoundary(U'\u0600', U'\n'));       // but never a line break
  for (char32_t c = 0; c < 0x10000; ++c) {
    // Surrogates are not scalars. fromScalars writes U+FFFD for them, so the reference would be
    // judging a different pair from the one handed to isCharacterBoundary.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    for (const char32_t separator : {U')', U' '}) {
      const auto scalar = static_cast<std::uint32_t>(c);
      // ASSERT ends the test at the first mismatch. The loop makes about a quarter of a million
      // comparisons, and with EXPECT one wrong rule could flood the log.
      ASSERT_EQ(Text::isCharacterBoundary(separator, c), segmenterBreaks(separator, c)) << std::hex << scalar;
      ASSERT_EQ(Text::isCharacterBoundary(c, separator), segmenterBreaks(c, separator)) << std::hex << scalar;
    }
  }
}

TEST(TextGraphemes, IllFormedBytesDoNotBreakCounting) {
  // Each of these two bytes is ill-formed by itself and counts as one character.
  EXPECT_EQ(Text::characterCount("\xFF\xFE"), 2u);
  // The literal is split because a \x escape takes as many hex digits as follow: without the
  // split, a, b and c would be read as part of the number. The prefix keeps the raw byte as it is
  // and counts it as the first of the two characters.
  EXPECT_EQ(Text::characterPrefix("\xFF" "abc", 2), "\xFF" "a");
}

// Counting and word cutting are called from four threads at once, so state that the segmenters
// share without protection would show up as wrong answers here. The expected 6 is one family,
// three letters, one flag and one accented letter.
TEST(TextGraphemes, IteratorsWorkOnManyThreadsAtOnce) {
  const std::string text = family + "abc" + spain + eAcuteDecomposed;
  std::vector<std::thread> threads;
  // One counter for each thread, all made before the threads start: the vector does not grow while
  // they run and each thread writes only its own element, so no lock is needed.
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    // The index is captured by value, as the loop changes t while the threads run. The rest is
    // captured by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        if (Text::characterCount(text) != 6 || Text::words("one two") != std::vector<std::string>{"one", "two"}) {
          ++failures[t];
        }
      }
    });
  }
  // The counters may be read only after the joins, which make the threads' writes visible here.
  // Destroying a thread that is still joinable would also end the program.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

// --- UTF-16 -------------------------------------------------------------------

TEST(TextUtf16, LengthCountsSurrogatePairsAsTwo) {
  // Scalars up to U+FFFF count one unit and those above it two, however many bytes they take in
  // UTF-8. The family is four emoji at two units plus three joiners at one, 11 in all; a flag is
  // two pairs, so 4.
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"", 0},
      {"abc", 3},
      {"\u00E9", 1},
      {"\u65E5", 1},
      {"\U0001F600", 2},
      {"a\U0001F600b", 4},
      {family, 11},
      {spain, 4},
      {"\xFF", 1},  // an ill-formed byte stands for one U+FFFD
  };
  for (const auto& [text, units] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Text::utf16Length(text), units);
  }
}

// The text is four units long: one for a, two for the emoji and one for b. A limit that falls
// inside the pair gives the shorter prefix, so the result may have fewer units than were asked
// for.
TEST(TextUtf16, PrefixNeverSplitsASurrogatePair) {
  const std::string text = "a\U0001F600b";
  EXPECT_EQ(Text::utf16Prefix(text, 0), "");
  EXPECT_EQ(Text::utf16Prefix(text, 1), "a");
  EXPECT_EQ(Text::utf16Prefix(text, 2), "a");  // would cut the pair
  EXPECT_EQ(Text::utf16Prefix(text, 3), "a\U0001F600");
  EXPECT_EQ(Text::utf16Prefix(text, 4), text);
  EXPECT_EQ(Text::utf16Prefix(text, 99), text);
  // The limit counts UTF-16 units and not bytes: one unit is the whole two-byte letter.
  EXPECT_EQ(Text::utf16Prefix("\u00E9\u00E9", 1), "\u00E9");
}

// --- Trimming sets ------------------------------------------------------------

struct MembershipCase {
  char32_t c;
  bool whitespace;
  bool whitespaceOrNewline;
  bool newline;
  // In each row of the table this equals whitespace without newline. A new row that breaks this
  // pattern deserves a second look.
  bool horizontal;
};

TEST(TextTrimming, MembershipOfEdgeCharacters) {
  // The whitespace and whitespaceOrNewline columns agree in every row, since the plain white space
  // set holds the line breaks as well. U+200B, U+FEFF and U+001C belong to none of the four sets,
  // although they are invisible.
  const std::vector<MembershipCase> cases = {
      {U' ', true, true, false, true},           {U'\t', true, true, false, true},
      {U'\n', true, true, true, false},          {U'\v', true, true, true, false},
      {U'\f', true, true, true, false},          {U'\r', true, true, true, false},
      {U'\u0085', true, true, true, false},      {U'\u00A0', true, true, false, true},
      {U'\u2028', true, true, true, false},      {U'\u2029', true, true, true, false},
      {U'\u200B', false, false, false, false},   {U'\u3000', true, true, false, true},
      {U'\u202F', true, true, false, true},      {U'\u001C', false, false, false, false},
      {U'a', false, false, false, false},        {U'\uFEFF', false, false, false, false},
  };
  for (const auto& c : cases) {
    // Cast to a number because char32_t cannot be written to a narrow stream in C++20, and because
    // many of these characters would not be visible in the trace.
    SCOPED_TRACE(static_cast<uint32_t>(c.c));
    EXPECT_EQ(Text::isWhitespace(c.c), c.whitespace);
    EXPECT_EQ(Text::isWhitespaceOrNewline(c.c), c.whitespaceOrNewline);
    EXPECT_EQ(Text::isNewline(c.c), c.newline);
    EXPECT_EQ(Text::isHorizontalWhitespace(c.c), c.horizontal);
  }
}

// Stands for one of the five trimming functions, so that a table row can name the one it is for. A
// new value needs a case in trim() below.
enum class TrimSet { whitespace, whitespaceAndNewlines, spacesAndTabs, horizontal, newlines };

struct TrimCase {
  TrimSet set;
  std::string text;
  std::string expected;
};

// Maps a row's set to the function under test. The switch has no default on purpose of the check
// it allows: a compiler that warns about unhandled enumerators then points here when one is added.
std::string trim(TrimSet set, const std::string& text) {
  switch (set) {
    case TrimSet::whitespace: return Text::trimWhitespace(text);
    case TrimSet::whitespaceAndNewlines: return Text::trimWhitespaceAndNewlines(text);
    case TrimSet::spacesAndTabs: return Text::trimSpacesAndTabs(text);
    case TrimSet::horizontal: return Text::trimHorizontalWhitespace(text);
    case TrimSet::newlines: return Text::trimNewlines(text);
  }
  // Reached only with a value that is none of the enumerators; it gives every path a return value.
  return {};
}

TEST(TextTrimming, EachSetOnItsEdgeCharacters) {
  using enum TrimSet;
  // The same characters come back under different sets, so that the rows show where the sets
  // differ. U+0085 goes with whitespace and with newlines but stays with horizontal; U+00A0 goes
  // with horizontal but stays with spacesAndTabs. Trimming stops at the first character outside
  // the set: in " \r\n" spacesAndTabs drops the space and then stops at the CR.
  const std::vector<TrimCase> cases = {
      {whitespace, "\u0085x\u0085", "x"},
      {whitespace, "\u00A0x y\u00A0", "x y"},
      {whitespace, "\u2028x\u2029", "x"},
      {whitespace, "\u200Bx\u200B", "\u200Bx\u200B"},
      {whitespace, "\u3000x\u3000", "x"},
      {whitespace, "\t x\r\n", "x"},
      {whitespace, " \t\r\n ", ""},
      {whitespace, "", ""},
      {whitespaceAndNewlines, "\u0085x\u0085", "x"},
      {whitespaceAndNewlines, "\u00A0x\u00A0", "x"},
      {whitespaceAndNewlines, "\u2028x\u2029", "x"},
      {whitespaceAndNewlines, "\u200Bx", "\u200Bx"},
      {whitespaceAndNewlines, "\u3000x\u3000", "x"},
      {whitespaceAndNewlines, "\r\n\tx\r\n", "x"},
      {spacesAndTabs, "\t x \t", "x"},
      {spacesAndTabs, "\nx\n", "\nx\n"},
      {spacesAndTabs, "\u00A0x", "\u00A0x"},
      {spacesAndTabs, "\u3000x", "\u3000x"},
      {spacesAndTabs, " \r\n", "\r\n"},
      {horizontal, "\t\u00A0x\u3000 ", "x"},
      {horizontal, "\u202Fx\u2009", "x"},
      {horizontal, "\nx\u2028", "\nx\u2028"},
      {horizontal, "\u0085x", "\u0085x"},
      {horizontal, "\u200Bx", "\u200Bx"},
      {newlines, "\r\nx\r\n", "x"},
      {newlines, "\u0085x\u2029", "x"},
      {newlines, "\u2028x", "x"},
      {newlines, " x\n", " x"},
      {newlines, "\tx", "\tx"},
      {newlines, "\u00A0x", "\u00A0x"},
      {newlines, "\u3000x", "\u3000x"},
      {whitespace, "\xFF ", "\xFF"},  // an ill-formed byte is kept as content
  };
  for (const auto& c : cases) {
    // A scoped enum has no stream output, so the trace shows its number, which is its position in
    // the declaration, counted from 0.
    SCOPED_TRACE(static_cast<int>(c.set));
    SCOPED_TRACE(c.text);
    EXPECT_EQ(trim(c.set, c.text), c.expected);
  }
}

TEST(TextTrimming, TrimIfTakesTheCallersOwnSet) {
  // Differs from the built-in sets in both directions: it adds U+FEFF, which none of them holds,
  // and takes out U+0085, which the white space sets do hold.
  const auto set = [](char32_t c) { return c == U'\uFEFF' || (Text::isWhitespaceOrNewline(c) && c != U'\u0085'); };
  // From the front U+FEFF and the space go, and U+0085 stops the trim. From the back U+FEFF, LF
  // and CR go, and x stops it.
  EXPECT_EQ(Text::trimIf("\uFEFF \u0085x\r\n\uFEFF", set), "\u0085x");
  // The ill-formed byte is outside the set, so it ends the trim at once and also shields the space
  // behind it.
  EXPECT_EQ(Text::trimIf("\xFF x", set), "\xFF x");
}

TEST(TextTrimming, SplitWhitespaceDropsEmptyPieces) {
  using V = std::vector<std::string>;
  // Neighbouring white space characters act as one separator, and white space at either end gives
  // no empty piece.
  EXPECT_EQ(Text::splitWhitespace("  a\u00A0b\u3000\u3000c\r\n"), (V{"a", "b", "c"}));
  EXPECT_EQ(Text::splitWhitespace("one\u0085two\u2028three"), (V{"one", "two", "three"}));
  EXPECT_EQ(Text::splitWhitespace("zero\u200Bwidth"), (V{"zero\u200Bwidth"}));
  // A text of white space alone gives an empty list, not a list with one empty string, unlike
  // splitLines and split on an empty text.
  EXPECT_EQ(Text::splitWhitespace(" \t "), V{});
  EXPECT_EQ(Text::splitWhitespace(""), V{});
}

TEST(TextTrimming, CollapsedWhitespaceJoinsThePiecesWithOneSpace) {
  // The result has single spaces between pieces and none at the ends, so a text of white space
  // alone becomes empty and one already in this form is unchanged. In "a\xFF \xFF b" the raw bytes
  // are content, so the two spaces around the second one both stay.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"  a \n\tb  ", "a b"},
      {"a\u00A0\u3000b\r\nc", "a b c"},                  // no-break and ideographic spaces are white space
      {"one\u0085two\u2028three", "one two three"},
      {"zero\u200Bwidth \u200B", "zero\u200Bwidth \u200B"},  // ZWSP is not
      {"a\xFF \xFF b", "a\xFF \xFF b"},                        // ill-formed bytes kept, never space
      {"\x1C\x1F" "a", "\x1C\x1F" "a"},                            // separators that are not White_Space
      {" \t\n ", ""},
      {"", ""},
      {"already one", "already one"},
  };
  for (const auto& [text, collapsed] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Text::collapsedWhitespace(text), collapsed);
    // States the contract in terms of splitWhitespace: both functions have to agree on what counts
    // as white space, so a change to the set must reach both.
    EXPECT_EQ(Text::collapsedWhitespace(text), Text::join(Text::splitWhitespace(text), " "));
  }
}

TEST(TextTrimming, SplitLinesKeepsEmptyLinesAndCountsCrLfOnce) {
  using V = std::vector<std::string>;
  const std::vector<std::pair<std::string, V>> cases = {
      {"a\r\nb", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"\r\r\n", {"", "", ""}},
      {"a\n", {"a", ""}},
      {"a\u0085b\u2028c\u2029d\u000Be\u000Cf", {"a", "b", "c", "d", "e", "f"}},
      {"a\u00A0b", {"a\u00A0b"}},
      {"", {""}},
  };
  for (const auto& [text, lines] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Text::splitLines(text), lines);
  }
}

// --- Casing and folding -----------------------------------------------------

TEST(TextCasing, RootLocaleRules) {
  EXPECT_EQ(Text::lowercased("HELLO World"), "hello world");
  EXPECT_EQ(Text::lowercased("\u00C0\u00C9\u00D1"), "\u00E0\u00E9\u00F1");
  // No Turkish rule: dotted capital I lower-cases to i with a combining dot.
  EXPECT_EQ(Text::lowercased("\u0130"), "i\u0307");
  EXPECT_EQ(Text::lowercased("I"), "i");
  EXPECT_EQ(Text::uppercased("i"), "I");
  // The same capital sigma gives two different letters by its place in the word, so lower-casing
  // needs the surrounding text and cannot be done one character at a time.
  EXPECT_EQ(Text::lowercased("\u039F\u0394\u039F\u03A3"), "\u03BF\u03B4\u03BF\u03C2");  // final sigma
  // Casing may change the length: one letter becomes two, so the result cannot be written over the
  // input position by position.
  EXPECT_EQ(Text::uppercased("stra\u00DFe"), "STRASSE");
  EXPECT_EQ(Text::uppercased("\u00E9t\u00E9 \u65E5"), "\u00C9T\u00C9 \u65E5");
}

TEST(TextCasing, CapitalizedFirstTouchesOnlyTheFirstCharacter) {
  // What is replaced is a whole character: the decomposed accent stays on its letter. The sharp s
  // gives SS, the full upper case and not the title case Ss. The remaining text keeps its case, as
  // "aBC" and "hello World" show.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"hello World", "Hello World"},
      {"\u00E9lan vital", "\u00C9lan vital"},
      {eAcuteDecomposed + "cole", "E\u0301cole"},
      {"\u00DFa", "SSa"},
      {"\U0001F600 ok", "\U0001F600 ok"},
      {"aBC", "ABC"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Text::capitalizedFirst(text), expected);
  }
}

TEST(TextFolding, CaseAndDiacriticsWithoutLocale) {
  // Long enough for the ASCII shortcut mentioned below to come into play on both sides of a letter
  // that needs full folding.
  const std::string longAscii(70, 'A');
  // Folding removes case and diacritics together, so precomposed, decomposed and compatibility
  // spellings meet in one form. Sigma folds to the same letter wherever it stands, with no final
  // form, unlike lower-casing. In the row with 64 x the mark comes right after the ASCII stretch
  // and has to be dropped, not left behind.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\u00DF", "ss"},
      {"\u0130", "i"},
      {"\u00C5", "a"},
      {"A\u030A", "a"},
      {"\u212B", "a"},  // angstrom sign
      {"Stra\u00DFe", "strasse"},
      {"STRASSE", "strasse"},
      {"Cr\u00E8me Br\u00FBl\u00E9e", "creme brulee"},
      {"\uFB01", "fi"},
      {"\u03A3\u038A\u03A3\u03A5\u03A6\u039F\u03A3", "\u03C3\u03B9\u03C3\u03C5\u03C6\u03BF\u03C3"},
      {"\u65E5\u672C\u8A9E", "\u65E5\u672C\u8A9E"},
      {family, family},
      {"\uAC00", "\uAC00"},  // Hangul recomposes after the NFD step
      {"", ""},
      // Long ASCII stretches take a shortcut; the result must not change.
      {longAscii + "\u00C9" + longAscii, std::string(70, 'a') + "e" + std::string(70, 'a')},
      {std::string(64, 'x') + "\u0301Y", std::string(64, 'x') + "y"},
      {"\u00C4" + std::string(100, 'B') + "\u00D6", "a" + std::string(100, 'b') + "o"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Text::folded(text), expected);
  }
  // What the folding is for: different spellings of a word become equal strings that can be
  // compared byte by byte.
  EXPECT_EQ(Text::folded("Stra\u00DFe"), Text::folded("STRASSE"));
  EXPECT_EQ(Text::folded("\u00C5ngstr\u00F6m"), Text::folded("A\u030Angstro\u0308m"));
}

TEST(TextNormalization, CanonicalEquivalenceAndPlainOrder) {
  EXPECT_EQ(Text::nfc(eAcuteDecomposed), "\u00E9");
  // The angstrom sign is replaced by the ordinary letter even in composed form, so normalizing
  // does not keep the original scalar.
  EXPECT_EQ(Text::nfc("\u212B"), "\u00C5");
  EXPECT_EQ(Text::nfc("plain"), "plain");
  EXPECT_EQ(Text::nfc("\u1100\u1161"), "\uAC00");
  EXPECT_TRUE(Text::canonicallyEqual("\u00C5", "A\u030A"));
  EXPECT_TRUE(Text::canonicallyEqual("\u212B", "\u00C5"));
  EXPECT_FALSE(Text::canonicallyEqual("\u00E9", "e"));
  // Canonically equal texts compare as 0 although their bytes differ, so a 0 does not mean that
  // the strings are identical.
  EXPECT_EQ(Text::plainCompare("\u00E9", eAcuteDecomposed), 0);
  EXPECT_LT(Text::plainCompare("Z", "a"), 0);  // case-sensitive code point order
  // No dictionary order: the accented letter comes after f by its code point U+00E9. Compared in
  // decomposed form it would begin with e and come before f.
  EXPECT_GT(Text::plainCompare("\u00E9", "f"), 0);
  EXPECT_LT(Text::plainCompare("a", "ab"), 0);
  // By UTF-16 units the order would be the reverse, since the emoji starts with the surrogate
  // 0xD83D, which is below 0xFFFD.
  EXPECT_LT(Text::plainCompare("\uFFFD", "\U0001F600"), 0);  // code points, not UTF-16 units
}

// --- Scalars ---------------------------------------------------------------------

TEST(TextScalars, IllFormedSequencesDecodeAsReplacement) {
  EXPECT_EQ(Text::toScalars("a\xFF" "b"), (std::u32string{U'a', U'\uFFFD', U'b'}));
  // The first two bytes of a three-byte sequence are replaced together, by one U+FFFD and not two.
  EXPECT_EQ(Text::toScalars("\xE2\x82"), (std::u32string{U'\uFFFD'}));
  EXPECT_EQ(Text::toScalars("\u00E9\U0001F600"), (std::u32string{U'\u00E9', U'\U0001F600'}));
  // A surrogate and a value above U+10FFFF cannot be encoded in UTF-8, so each is written as
  // U+FFFD and the rest is kept.
  EXPECT_EQ(Text::fromScalars(std::u32string{0xD800, U'a', 0x110000}), "\uFFFDa\uFFFD");
  EXPECT_EQ(Text::fromScalars(U"a\u00E9\u65E5\U0001F600"), "a\u00E9\u65E5\U0001F600");
  std::string out;
  // Appends to the string instead of returning one; the euro sign takes three bytes.
  Text::appendScalar(out, U'\u20AC');
  EXPECT_EQ(out, "\xE2\x82\xAC");
}

TEST(TextScalars, IllFormedInputNeverThrows) {
  // Hook payloads and transcripts can carry any bytes; every operation must
  // give an answer rather than fail.
  const std::vector<std::string> inputs = {"\xFF", "A\xC3", "\xED\xA0\x80x", "\xE2\x82" + std::string(80, 'Q') + "\xC0"};
  for (const auto& text : inputs) {
    SCOPED_TRACE(text);
    // The results are dropped: this block checks only that no call throws. What some of the calls
    // give is checked below and in other tests.
    EXPECT_NO_THROW({
      Text::characterCount(text);
      Text::characterSuffix(text, 1);
      Text::lowercased(text);
      Text::uppercased(text);
      Text::capitalizedFirst(text);
      Text::folded(text);
      Text::nfc(text);
      Text::plainCompare(text, "a");
      Text::words(text);
      Text::sentences(text);
      Text::splitLines(text);
      Text::splitWhitespace(text);
    });
  }
  // Casing hands the bad byte through unchanged and still converts the letters on both sides of
  // it.
  EXPECT_EQ(Text::lowercased("A\xFF" "B"), "a\xFF" "b");
  // Folding, unlike casing, treats the bad byte as U+FFFD, so a text with a bad byte and its
  // repaired form fold alike.
  EXPECT_EQ(Text::folded("\xFF" "A"), Text::folded("\uFFFD" "a"));
}

TEST(TextScalars, WellFormedRepairsOnlyIllFormedText) {
  // The start of a valid sequence that is cut short becomes one U+FFFD; bytes that cannot form
  // such a start are replaced one by one. In ED A0 80 the second byte may not follow ED, so all
  // three are replaced singly, and F4 90 80 80 gives four in the same way.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"a\u00E9\U0001F600", "a\u00E9\U0001F600"},
      {"a\xFF" "b", "a\uFFFD" "b"},
      {"\xE2\x82", "\uFFFD"},             // one cut sequence is one replacement
      {"\xC0\xAF", "\uFFFD\uFFFD"},      // overlong: two
      {"\xED\xA0\x80x", "\uFFFD\uFFFD\uFFFDx"},
      {"x\xF4\x90\x80\x80", "x\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& [text, repaired] : cases) {
    SCOPED_TRACE(text);
    // Kept in the same scope as the view: a repaired text differs from the input, so the view may
    // refer to this buffer and must not outlive it.
    std::string storage;
    const std::string_view view = Text::wellFormed(text, storage);
    EXPECT_EQ(view, repaired);
    EXPECT_TRUE(Text::isValidUtf8(view));
    EXPECT_EQ(Text::repaired(text), repaired);
    // Well-formed text is handed back as it is, never copied.
    if (text == repaired) {
      // Compares addresses, since equal contents would not tell a view of the input from a copy. A
      // caller therefore has to keep the input alive as long as the view.
      EXPECT_EQ(view.data(), text.data());
      EXPECT_TRUE(storage.empty());
    }
  }
}

TEST(TextScalars, Utf8Validity) {
  // Decoded without checks, C0 AF would be U+002F in two bytes where one is enough, ED A0 80 would
  // be U+D800 and F4 90 80 80 would be U+110000, the first value past the end of Unicode.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", true},
      {"a\u00E9\U0001F600", true},
      {"\xC0\xAF", false},          // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xE2\x82", false},          // cut short
      {"\x80", false},              // stray continuation
  };
  for (const auto& [bytes, valid] : cases) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(Text::isValidUtf8(bytes), valid);
  }
}

// --- Words and sentences ----------------------------------------------------

TEST(TextSegments, WordsDropPunctuationAndSpaces) {
  using V = std::vector<std::string>;
  // A number counts as a word, and an apostrophe inside a word does not cut it; foldedWords,
  // tested further down, does cut there.
  EXPECT_EQ(Text::words("Hello, world! It's 42 a\u00F1os."), (V{"Hello", "world", "It's", "42", "a\u00F1os"}));
  // Segments without a letter or number, such as the emoji, the dashes and the dots, are left out
  // altogether.
  EXPECT_EQ(Text::words("\u00BFQu\u00E9 tal? \U0001F600 -- ..."), (V{"Qu\u00E9", "tal"}));
  EXPECT_EQ(Text::words(""), V{});
}

TEST(TextSegments, SentencesJoinBackToTheText) {
  const std::string text = "Hi there. How are you?  Fine!\nNext line";
  const auto pieces = Text::sentences(text);
  // The spaces or line break after a sentence belong to that sentence and not to the next one.
  // That is why the pieces join back to the exact text.
  EXPECT_EQ(pieces, (std::vector<std::string>{"Hi there. ", "How are you?  ", "Fine!\n", "Next line"}));
  EXPECT_EQ(Text::join(pieces, ""), text);
}

// --- Byte-wise helpers --------------------------------------------------------

TEST(TextBytes, ReplaceSplitJoin) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Text::replaceAll("a.b.c", ".", "::"), "a::b::c");
  // Matches are taken from the left and do not overlap: the first two letters are replaced and the
  // third is left, giving ba and not ab.
  EXPECT_EQ(Text::replaceAll("aaa", "aa", "b"), "ba");
  // An empty pattern matches everywhere, so it is treated as no match and the text comes back
  // unchanged.
  EXPECT_EQ(Text::replaceAll("abc", "", "x"), "abc");
  // n separators give n + 1 pieces, with empty ones kept in the middle and at the end, in contrast
  // to splitWhitespace.
  EXPECT_EQ(Text::split("a,,b,", ","), (V{"a", "", "b", ""}));
  // One empty piece and not an empty list, so joining the pieces gives the text back in this case
  // too.
  EXPECT_EQ(Text::split("", ","), V{""});
  EXPECT_EQ(Text::split("a--b", "--"), (V{"a", "b"}));
  // An empty piece still gets its separators, which lets join undo split.
  EXPECT_EQ(Text::join({"a", "", "b"}, ", "), "a, , b");
  EXPECT_EQ(Text::join({}, ", "), "");
  EXPECT_TRUE(Text::startsWith("prefix", "pre"));
  EXPECT_FALSE(Text::startsWith("pre", "prefix"));
  EXPECT_TRUE(Text::endsWith("file.json", ".json"));
  EXPECT_TRUE(Text::contains("haystack", "st"));
  EXPECT_FALSE(Text::contains("haystack", "needle"));
}

}  // namespace
}  // namespace vantrel

// --- Character classes ---------------------------------------------------------

namespace vantrel {
namespace {

struct ClassCase {
  std::string character;
  // Three independent answers and not one class: a character may be a letter and a number at once,
  // as two rows of the table are.
  bool letter, number, upperCase;
};

TEST(TextClasses, LetterNumberAndUpperCaseByTheFirstScalar) {
  // The first scalar decides, so a mark behind the letter does not matter, while a mark standing
  // alone is no letter. Staying the same under upper-casing is not enough to be upper case: U+4E2D
  // does so too but has no case at all. The empty string is in no class.
  const std::vector<ClassCase> cases = {
      {"a", true, false, false},
      {"A", true, false, true},
      {"\u00C9", true, false, true},           // É precomposed
      {"E\u0301", true, false, true},          // É decomposed: not one scalar, unchanged by upper-casing
      {"e\u0301", true, false, false},
      {"\u01C5", true, false, false},          // ǅ title case: upper-casing changes it
      {"\u00DF", true, false, false},          // ß upper-cases to SS
      {"\u1E9E", true, false, true},           // ẞ has the Uppercase property
      {"\u2168", true, true, true},            // Ⅸ: Other_Uppercase, and a numeral
      {"\u03A3", true, false, true},
      {"\u4E2D", true, false, false},          // 中: a letter without case
      {"\u4E00", true, true, false},           // 一: a letter that is also a numeral
      {"\u0660", false, true, false},          // Arabic-Indic zero
      {"\xFF", false, false, false},           // ill-formed: U+FFFD
      {"\u00BD", false, true, false},          // ½ fraction
      {"\u2460", false, true, false},          // ① circled digit
      {"7", false, true, false},
      {"\u0301", false, false, false},         // a lone combining mark
      {"'", false, false, false},
      {"-", false, false, false},
      {"\U0001F44D\U0001F3FD", false, false, false},
      {"", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.character);
    EXPECT_EQ(Text::isLetter(c.character), c.letter);
    EXPECT_EQ(Text::isNumber(c.character), c.number);
    EXPECT_EQ(Text::isUpperCase(c.character), c.upperCase);
  }
}

// The partner of the upper-case test, near misses beside each hit: a scalar
// with the Lowercase property counts even when upper-casing leaves it as it is.
TEST(TextClasses, LowerCaseIsThePartnerOfUpperCase) {
  // Not simply the opposite of isUpperCase: the title case U+01C5 is false in both tables, and so
  // are the ideograph and the empty string.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"a", true},
      {"A", false},
      {"e\u0301", true},    // é decomposed: unchanged by lower-casing
      {"E\u0301", false},
      {"\u00DF", true},     // ß: lower case although upper-casing makes two letters
      {"\u01C5", false},    // ǅ title case: lower-casing changes it
      {"\u01C6", true},     // ǆ
      {"\u00AA", true},     // ª: Lowercase property, no upper-case form
      {"\u02B0", true},     // ʰ modifier letter
      {"\u0138", true},     // ĸ
      {"\u2178", true},     // ⅸ: Other_Lowercase, and a numeral
      {"\u2168", false},    // Ⅸ
      {"\u03C2", true},     // ς final sigma
      {"\u4E2D", false},    // 中: a letter without case
      {"1", false},
      {"\xFF", false},      // ill-formed: U+FFFD
      {"", false},
  };
  for (const auto& [character, lower] : cases) {
    SCOPED_TRACE(character);
    EXPECT_EQ(Text::isLowerCase(character), lower);
  }
}

TEST(TextClasses, AsciiDigitsOnly) {
  for (char c = '0'; c <= '9'; ++c) EXPECT_TRUE(Text::isAsciiDigit(c)) << c;
  // The slash and the colon stand directly before 0 and after 9 in ASCII, so they catch a range
  // that is one too wide. 0xD9 and 0xBD occur in the UTF-8 form of U+0660 and U+00BD, numbers
  // beyond ASCII; where char is signed they are negative values. The failure text prints the
  // number because the NUL would not show.
  for (const char c : {'/', ':', 'a', 'O', ' ', '\0', '\xD9', '\xBD'}) EXPECT_FALSE(Text::isAsciiDigit(c)) << int(c);
}

}  // namespace
}  // namespace vantrel

namespace vantrel {
namespace {

TEST(TextClasses, GeneralCategoriesScalarByScalar) {
  struct Case {
    char32_t scalar;
    bool L, M, N, P, S, Sm, Cf;
  };
  // These checks go by general category, which is narrower than isLetter above: U+2168 counts as a
  // letter there but only as a number here. The math flag is set only together with the symbol
  // flag; apart from that a row has at most one flag set, and the space has none.
  const std::vector<Case> cases = {
      {U'a', true, false, false, false, false, false, false},
      {U'\u02B0', true, false, false, false, false, false, false},  // ʰ modifier letter (Lm)
      {U'\u0301', false, true, false, false, false, false, false},
      {U'\u0903', false, true, false, false, false, false, false},  // spacing mark (Mc)
      {U'9', false, false, true, false, false, false, false},
      {U'\u2168', false, false, true, false, false, false, false},  // Nl, though Alphabetic
      {U'\u00BD', false, false, true, false, false, false, false},  // No
      {U'-', false, false, false, true, false, false, false},
      {U'\u00BF', false, false, false, true, false, false, false},  // ¿
      {U'\u2013', false, false, false, true, false, false, false},  // en dash (Pd)
      {U'+', false, false, false, false, true, true, false},
      {U'\u2212', false, false, false, false, true, true, false},   // minus sign
      {U'$', false, false, false, false, true, false, false},       // Sc
      {U'^', false, false, false, false, true, false, false},       // Sk
      {U'\U0001F600', false, false, false, false, true, false, false},
      {U'\u200D', false, false, false, false, false, false, true},  // zero width joiner
      {U'\u202E', false, false, false, false, false, false, true},  // right-to-left override
      {U'\u00AD', false, false, false, false, false, false, true},  // soft hyphen
      {U' ', false, false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c.scalar));
    EXPECT_EQ(Text::isGeneralLetter(c.scalar), c.L);
    EXPECT_EQ(Text::isMark(c.scalar), c.M);
    EXPECT_EQ(Text::isGeneralNumber(c.scalar), c.N);
    EXPECT_EQ(Text::isPunctuation(c.scalar), c.P);
    EXPECT_EQ(Text::isSymbol(c.scalar), c.S);
    EXPECT_EQ(Text::isMathSymbol(c.scalar), c.Sm);
    EXPECT_EQ(Text::isFormat(c.scalar), c.Cf);
  }
  // Only an empty text has no first scalar. A text that starts with a cut sequence does have one,
  // U+FFFD, so callers can tell the two apart.
  EXPECT_EQ(Text::firstScalar(""), std::nullopt);
  EXPECT_EQ(Text::firstScalar("\xC3"), U'\uFFFD');
  EXPECT_EQ(Text::firstScalar("\u00E9t\u00E9"), U'\u00E9');
}

TEST(TextClasses, ControlCharactersAreExactlyC0DelAndC1) {
  // The rows stand on both sides of each edge: U+001F and the space, the tilde and U+007F, U+009F
  // and U+00A0. U+2028 is a line break for isNewline but not a control, while U+0085 is both.
  const std::vector<std::pair<char32_t, bool>> cases = {
      {U'\0', true},      {U'\t', true},      {U'\n', true},      {U'\x1F', true},
      {U'\x7F', true},    {U'\u0080', true},  {U'\u0085', true},  {U'\u009F', true},
      {U' ', false},       {U'~', false},       {U'\u00A0', false}, {U'\u00A1', false},
      {U'\u200E', false},  // a format character, not a control
      {U'\u2028', false},  {U'\uFFFD', false}, {U'\U000E0001', false},
  };
  for (const auto& [scalar, control] : cases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(scalar));
    EXPECT_EQ(Text::isControl(scalar), control);
  }
}

TEST(TextScalars, ReplacingIfTouchesOnlyTheChosenScalars) {
  // The choice is made scalar by scalar and not byte by byte: U+0085 is two bytes and gives one
  // hyphen.
  EXPECT_EQ(Text::replacingIf("a\tb\u0085c\x7F", Text::isControl, "-"), "a-b-c-");
  // U+00A0 is encoded as C2 A0 and U+200E has bytes from 0x80 to 0x9F in it; a test on single
  // bytes would damage the latter.
  EXPECT_EQ(Text::replacingIf("\u00E9\u00A0\u200E", Text::isControl, "-"), "\u00E9\u00A0\u200E");
  // Ill-formed bytes are kept, also a lone byte of a C1 control's encoding.
  EXPECT_EQ(Text::replacingIf("\xC2\xFF\x85", Text::isControl, "-"), "\xC2\xFF\x85");
  // E2 announces a three-byte sequence, but the LF cannot continue it. The bad byte is kept alone
  // and the LF is still seen and replaced.
  EXPECT_EQ(Text::replacingIf("\xE2\n", Text::isControl, "-"), "\xE2-");
  // The replacement may be longer than what it replaces and need not be ASCII.
  EXPECT_EQ(Text::replacingIf("a/b:c", [](char32_t c) { return c == U'/' || c == U':'; }, " \u2013 "),
            "a \u2013 b \u2013 c");
  EXPECT_EQ(Text::replacingIf("", Text::isControl, "-"), "");
}

TEST(TextCasing, UpperCasingInALocale) {
  // Turkish and Azerbaijani give the dotted capital for i, with either separator between language
  // and region; an empty identifier falls back to the rules without a language. The last row needs
  // the explicit length 4: built from the literal alone the string would end at the NUL, read tr
  // and expect the dotted capital.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"i", "tr", "\u0130"},
      {"i", "tr-TR", "\u0130"},
      {"i", "tr_TR", "\u0130"},
      {"i", "az", "\u0130"},
      {"i", "en", "I"},
      {"i", "", "I"},
      {"\u0131", "tr", "I"},          // dotless ı
      {"\u00DF", "de", "SS"},
      {"\u01C6", "en", "\u01C4"},     // ǆ upper-cases to Ǆ, not the title case ǅ
      {"e\u0301", "fr", "E\u0301"},
      {"i", std::string("tr\0x", 4), "I"},  // an identifier with a NUL is no locale
  };
  for (const auto& [text, locale, upper] : cases) {
    SCOPED_TRACE(text + " in " + locale);
    EXPECT_EQ(Text::uppercased(text, locale), upper);
  }
}

TEST(TextSegments, WordCountMatchesTheWords) {
  // The five words of the fourth text are two, thirds, of, 3.5 and million: a hyphen cuts, a point
  // between digits does not. Emoji count for nothing, so only ok is left in the row after it.
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"", 0},
      {"   \n\t", 0},
      {"Hello, world!", 2},
      {"l'homme et l\u2019arbre", 3},  // an apostrophe inside a word joins it
      {"two-thirds of 3.5 million", 5},
      {"\U0001F44D \U0001F680 ok", 1},
      {"Reuni\u00F3n ma\u00F1ana", 2},
  };
  for (const auto& [text, count] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Text::wordCount(text), count);
    // Holds the count to the list, so that the two cannot drift apart in what they take for a
    // word.
    EXPECT_EQ(Text::words(text).size(), count);
  }
}

// Folded words cut at every scalar that is not a letter, mark or number, where
// the word boundaries above keep "l'homme" and "3.5" whole.
TEST(TextSegments, FoldedWordsCutAtEveryOtherScalar) {
  // Cutting and folding work together: "3.5x" gives 3 and 5x, cut at the point only, and the
  // decomposed accent in the fifth row does not cut its word, because a mark belongs to the word
  // before folding removes it.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"", {}},
      {" \n\t--", {}},
      {"L'Homme", {"l", "homme"}},
      {"Reuni\u00F3n 3.5x", {"reunion", "3", "5x"}},
      {"e\u0301t\u00C9", {"ete"}},
      {"\U0001F44D ok\u00A0Ok", {"ok", "ok"}},
      {"\u0660\u0661\u0966 \u0915\u093F \u00BD", {"\u0660\u0661\u0966", "\u0915", "\u00BD"}},  // digits, ½; folding drops the mark
      {"\xFF" "ab\xC3", {"ab"}},  // ill-formed bytes cut like any other non-letter
  };
  for (const auto& [text, words] : cases) {
    EXPECT_EQ(Text::foldedWords(text), words) << text;
    // The same scalars without the cuts: foldedLettersAndNumbers has to equal the folded words
    // written together with nothing between them.
    EXPECT_EQ(Text::foldedLettersAndNumbers(text), Text::join(words, "")) << text;
  }
}

// --- Folded search ------------------------------------------------------------

struct SearchCase {
  std::string name;
  std::string text;
  // Given as a user would write it, not yet folded; the search folds it itself.
  std::string form;
  // When set, an occurrence next to a letter or number does not count.
  bool wholeWords;
  std::vector<std::string> found;  // the original text of each occurrence, in order
  std::vector<std::size_t> at;     // their byte offsets
};

TEST(TextFoldedSearch, FindsFoldedFormsOnCharacterBoundaries) {
  // Three emoji, hiding the constant of the same name at the top, which has four.
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
  // Offsets are bytes of the original text, not of the folded copy: "die Stra" is 8 bytes, so the
  // sharp s is at 8. An occurrence must cover whole characters: "s" finds the S of "Straße" but
  // not one half of the folded ß. With whole words the last hit is at 10 + 10 + 12 + 11 = 43,
  // after "mydata hub" and "data hubs" are turned down. In "a\xFF" "b" the hit is at 2, although
  // the replacement is longer than the byte it stands for.
  const std::vector<SearchCase> cases = {
      {"sharp s folds to ss", "Stra\u00DFe", "STRASSE", false, {"Stra\u00DFe"}, {0}},
      {"ss finds the sharp s", "die Stra\u00DFe", "ss", false, {"\u00DF"}, {8}},
      {"half of a folding is no occurrence", "Stra\u00DFe", "s", false, {"S"}, {0}},
      {"ligature folds to its letters", "\uFB01le", "FILE", false, {"\uFB01le"}, {0}},
      {"part of a ligature is no occurrence", "\uFB01le", "f", false, {}, {}},
      {"precomposed accent", "caf\u00E9 bar", "CAFE", false, {"caf\u00E9"}, {0}},
      {"decomposed accent is taken whole", "cafe\u0301 bar", "caf\u00C9", false, {"cafe\u0301"}, {0}},
      {"base letter finds the whole character", "cafe\u0301", "e", false, {"e\u0301"}, {3}},
      {"several marks", "a\u0308\u0301b", "AB", false, {"a\u0308\u0301b"}, {0}},
      {"dotted capital I folds to i", "\u0130stanbul", "istanbul", false, {"\u0130stanbul"}, {0}},
      {"a form with dotted I", "istanbul", "\u0130stanbul", false, {"istanbul"}, {0}},
      {"emoji inside a joined sequence", "a" + family + "b", "\U0001F468", false, {}, {}},
      {"the whole joined sequence", "a" + family + "b", family, false, {family}, {1}},
      {"emoji without its skin tone", "\U0001F44D\U0001F3FD", "\U0001F44D", false, {}, {}},
      {"every occurrence", "Ana, ANA y \u00C1na", "ana", false, {"Ana", "ANA", "\u00C1na"}, {0, 5, 11}},
      {"occurrences never overlap", "aaaa", "aa", false, {"aa", "aa"}, {0, 2}},
      {"whole words", "data hub, DATA HUB; mydata hub; data hubs; d\u00E0ta hub", "data hub", true,
       {"data hub", "DATA HUB", "d\u00E0ta hub"}, {0, 10, 43}},
      {"a hyphen is not a space", "Data-Hub", "data hub", true, {}, {}},
      {"a number joins a word", "v2data data2 data", "data", true, {"data"}, {13}},
      {"punctuation and marks are edges", "(data) \u00BFdata?", "data", true, {"data", "data"}, {1, 9}},
      {"a rejected word goes on at the next character", "aab ab", "ab", true, {"ab"}, {4}},
      {"ill-formed bytes fold to a replacement", "a\xFF" "b", "b", false, {"b"}, {2}},
      {"a lone leading mark stays out", "\u0301abc", "abc", false, {"abc"}, {2}},
      {"empty form", "abc", "", false, {}, {}},
      {"a form of marks folds to empty", "e\u0301", "\u0301\u0308", false, {}, {}},
      {"empty text", "", "a", false, {}, {}},
      {"CR LF is one character", "a\r\nb", "\n", false, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Folded once and then used for both searches below; the form may change from search to search
    // without folding the text again.
    const Text::FoldedText folded = Text::foldedForSearch(c.text);
    const auto ranges = Text::findAllFolded(folded, c.form, {.wholeWords = c.wholeWords});
    std::vector<std::string> texts;
    std::vector<std::size_t> offsets;
    for (const auto& range : ranges) {
      // The range is applied to the original text, which shows that it covers the spelling found
      // there, accents and all, and not the folded one.
      texts.push_back(c.text.substr(range.location, range.length));
      offsets.push_back(range.location);
    }
    EXPECT_EQ(texts, c.found);
    EXPECT_EQ(offsets, c.at);
    // The single search from byte 0 must agree with the first hit of the full one, under the same
    // option.
    const auto first = Text::findFolded(folded, c.form, 0, {.wholeWords = c.wholeWords});
    EXPECT_EQ(first.has_value(), !c.found.empty());
    // EXPECT does not stop the test, so after a mismatch either side may be empty; the guard keeps
    // the comparison from reading a missing value.
    if (first && !ranges.empty()) {
      EXPECT_EQ(*first, ranges.front());
    }
  }
}

TEST(TextFoldedSearch, StartsAtTheGivenByte) {
  // Bytes 0 to 4 hold the first word, as each accented letter takes two; the second hit starts at
  // 5 + 1 + 2 + 1 = 9.
  const Text::FoldedText text = Text::foldedForSearch("\u00C9t\u00E9 et \u00E9t\u00E9");
  EXPECT_EQ(Text::findFolded(text, "ete", 0), (Text::TextRange{0, 5}));
  // Byte 1 lies inside the first letter. The hit that starts before it no longer counts, so the
  // search goes on to the one at 9.
  EXPECT_EQ(Text::findFolded(text, "ete", 1), (Text::TextRange{9, 5}));
  // The start is inclusive: a hit exactly at the given byte is found.
  EXPECT_EQ(Text::findFolded(text, "ete", 9), (Text::TextRange{9, 5}));
  EXPECT_EQ(Text::findFolded(text, "ete", 10), std::nullopt);
  // A start beyond the end of the text is allowed and finds nothing.
  EXPECT_EQ(Text::findFolded(text, "ete", 1000), std::nullopt);
  // A folded text not made by foldedForSearch finds nothing.
  EXPECT_EQ(Text::findFolded(Text::FoldedText{}, "a"), std::nullopt);
  // Even with both strings filled in and the form plainly present there is no hit: the two strings
  // alone do not tell which original bytes a folded position stands for.
  EXPECT_TRUE(Text::findAllFolded(Text::FoldedText{.original = "abc", .folded = "abc"}, "b").empty());
}

TEST(TextFoldedSearch, TheFoldedCopyIsTheFoldingOfTheText) {
  // Folding character by character gives what folding the whole text gives.
  for (const std::string text : {"Stra\u00DFe \uFB01le \u0130stanbul", "Cr\u00E8me BR\u00DBL\u00C9E e\u0301cole",
                                  "\u03A3\u039F\u03A6\u0399\u0391 \u1F08", "ABC\r\nxyz"}) {
    SCOPED_TRACE(text);
    // If the folding of a character depended on its neighbours, as lower-casing does for the final
    // sigma, the two results could differ, and searches would miss forms that folded() makes
    // equal.
    EXPECT_EQ(Text::foldedForSearch(text).folded, Text::folded(text));
  }
}

}  // namespace
}  // namespace vantrel
