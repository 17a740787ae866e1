// The meeting text rules, from model-written lines and transcript text, with
// the near misses beside the hits.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "VantrelCore/Notes/Records/MeetingText.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {
namespace {

using Words = std::unordered_set<std::string>;

// The cases fix what counts as a citation: an opening bracket, S in either case with a number,
// then more numbers or ranges with the S optional, and a closing bracket that need not match. So
// "(s3; 7)" goes with the space before it, while "(S3-)" lacks its range end and stays. Bullets
// come off before boxes, which is why a dash after "[x]" is kept, and "[ ]" is tried before "[x]",
// once each, so "[x] [ ]" loses only its first box.
TEST(MeetingText, CleanTakesOffCitationsBulletsAndBoxes) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"- [ ] Send the deck (S12, S14).", "Send the deck."},
      {"Ship it [S3] today (s3; 7) and [S3\u20135] later", "Ship it today and later"},
      {"Keep (see S3) as it is", "Keep (see S3) as it is"},
      {"Ship ( S3 , s4 ;S5\u2013 6 ) now", "Ship now"},
      {"Mixed brackets (S3] go", "Mixed brackets go"},
      {"Arabic digits [S\u0663\u0664] count", "Arabic digits count"},
      {"No letter [3] stays", "No letter [3] stays"},
      {"Dangling (S3-) stays", "Dangling (S3-) stays"},
      {"Plain (S3 text) stays", "Plain (S3 text) stays"},
      {"Space\u00A0\u2003[S3] before goes", "Space before goes"},
      {"[S1][S2]", ""},
      {"one\nline\r\n  only", "one line only"},
      {"- [x] Done", "Done"},
      {"[x] - Stays a bullet", "- Stays a bullet"},
      {"\u2022 * - nested", "nested"},
      {"[ ] [x] Both boxes", "Both boxes"},
      {"[x] [ ] Once each", "[ ] Once each"},
      {"-\u00A0Spaced bullet", "Spaced bullet"},
      {"   ", ""},
      {"", ""},
      {"a\xff"
       "b",
       "a\uFFFD"
       "b"},
  };
  for (const auto& [text, cleaned] : cases) EXPECT_EQ(MeetingText::clean(text), cleaned) << text;
}

TEST(MeetingText, CleanCopesWithLongRunsOfSpaces) {
  // Runs like these once made the citation search run out of its time limit.
  const std::string run(20000, ' ');
  // The "(" opens no citation because an x follows its spaces, so it stays and the run after it
  // shrinks to one space. The second run goes together with "[S1]".
  EXPECT_EQ(MeetingText::clean("(" + run + "x" + run + "[S1]"), "( x");
  EXPECT_EQ(MeetingText::clean("Plan" + run + "(S1," + run + "S2" + run + ")"), "Plan");
}

// The text is cleaned first, then loses one full stop at its end, unless another stands before it:
// "Wait.." keeps both. In "Ends here ." the space left behind goes too, and a lone "." leaves
// nothing.
TEST(MeetingText, LineDropsOneFullStop) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"- [ ] Send the deck (S12, S14).", "Send the deck"},
      {"Wait...", "Wait..."},
      {"Wait..", "Wait.."},
      {"Ends here .", "Ends here"},
      {"No stop", "No stop"},
      {".", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(MeetingText::line(text), expected) << text;
}

TEST(MeetingText, KeysIgnoreCasePunctuationAndSpacingButNotAccents) {
  EXPECT_EQ(MeetingText::key("Send the Q3 deck!"), "send the q3 deck");
  EXPECT_EQ(MeetingText::key("send  the q3-deck"), "send the q3 deck");
  // The "?" and the dash stand side by side, yet they leave one space between the words, and the
  // opening mark leaves none at the start.
  EXPECT_EQ(MeetingText::key("\u00BFQu\u00E9 tal?\u2014bien"), "qu\u00E9 tal bien");
  EXPECT_EQ(MeetingText::key("$5 + \u20AC3 = ok"), "5 3 ok");
  // Accents stay in a key, unlike in meaningfulWords, where "Reunión" becomes "reunion".
  EXPECT_NE(MeetingText::key("Caf\u00E9"), MeetingText::key("Cafe"));
  EXPECT_EQ(MeetingText::key(" \t\n"), "");
}

// A word counts from four characters on, or at any length if it holds a number, and ½ is one.
// "API" is too short, and "don't" falls apart into "don" and "t". In the decomposed "été" there
// are five code points but three characters, so it is left out, while "ÉTÉS" gives "etes".
TEST(MeetingText, MeaningfulWordsAreFoldedLongWordsAndWordsWithNumbers) {
  const std::vector<std::pair<std::string, Words>> cases{
      {"The API ships in Q3 or Q4", {"ships", "q3", "q4"}},
      {"Reuni\u00F3n del presupuesto", {"reunion", "presupuesto"}},
      {"don't co-op", {}},
      {"Stra\u00DFe x2 \u00BD", {"strasse", "x2", "\u00BD"}},
      {"e\u0301te\u0301 \u00C9T\u00C9S", {"etes"}},
      {"", {}},
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(MeetingText::meaningfulWords(text), words) << text;
}

TEST(MeetingText, StemsAreSixCharactersOfTheWordsNotLeftOut) {
  EXPECT_EQ(MeetingText::stems("presenting presentations", {}), (Words{"presen"}));
  // Words are left out whole, before the cut to six characters, so the set passed in must hold
  // full folded words and not stems.
  EXPECT_EQ(MeetingText::stems("Something about the budgets", MeetingText::vagueWords()), (Words{"budget"}));
  EXPECT_EQ(MeetingText::stems("Ma\u00F1ana Q3", {"q3"}), (Words{"manana"}));
}

// A short name is a word under four characters that starts with a capital. The first word is
// skipped because a sentence gives it a capital anyway: "Ops" is missed in the first case and
// found in the second. "NASA" is long enough to be a meaningful word already, and lower-case "qa"
// has no capital to show it is a name.
TEST(MeetingText, ShortNamesSkipTheFirstWord) {
  const std::vector<std::pair<std::string, Words>> cases{
      {"Ops met HR and QA", {"hr", "qa"}},
      {"HR met Ops", {"ops"}},
      {"Ask NASA or qa about Q3", {"q3"}},
      {"Lo dijo \u00C9l", {"el"}},
      {"Solo", {}},
  };
  for (const auto& [text, names] : cases) EXPECT_EQ(MeetingText::shortNames(text), names) << text;
}

TEST(MeetingText, SameThingNeedsSixTenthsOfTheSmallerSet) {
  struct Case {
    std::string a, b;
    bool same;
  };
  // A side without meaningful words matches nothing, not even the same text, as "the and or"
  // shows. The limit itself counts: 3 of 5 is exactly six tenths and matches.
  const std::vector<Case> cases{
      {"ship beta", "", false},
      {"the and or", "the and or", false},
      {"ship beta friday", "ship beta monday", true},                   // 2 of 3
      {"ship beta", "ship alpha", false},                               // 1 of 2
      {"ship beta deck plan demo", "ship beta deck", true},             // 3 of 3 of the smaller
      {"ship beta deck plan demo", "ship beta deck xray yoke", true},   // 3 of 5
      {"ship beta deck plan demo", "ship beta xray yoke zulu", false},  // 2 of 5
  };
  for (const auto& c : cases) EXPECT_EQ(MeetingText::sameThing(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(MeetingText, OnlyQuestionMarksAsWrittenMakeAQuestion) {
  const std::vector<std::pair<std::string, bool>> cases{
      {"Ready?", true},
      {"Listo\uFF1F", true},
      {"\u00BFListo", true},
      {"\u0647\u0644\u061F", true},
      {"Ready\u2E2E", true},
      {"Ready\u037E", true},
      {"We ship Friday; Maria sends the deck", false},
      {"Ready?\u0301", false},  // the mark carries an accent: another character
      {"Ready.", false},
      {"", false},
  };
  for (const auto& [text, question] : cases) EXPECT_EQ(MeetingText::isQuestion(text), question) << text;
}

// Three things are needed: a question mark, at least three words and something that says what it
// is about. "Budget now?" fails on the count and "What about that?" on its vague words. With an
// opening mark alone the whole text is the question. Spaces before the question are kept, those
// after the mark are cut.
TEST(MeetingText, OpenQuestionsAreCutAfterTheLastClosingMark) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
      {"Can we ship the beta by Friday? I think so.", "Can we ship the beta by Friday?"},
      {"Is the deck ready? And the API? Later.", "Is the deck ready? And the API?"},
      {"Is the deck ready\u037E later", "Is the deck ready\u037E"},
      {"Is the deck ready; later", std::nullopt},
      {"We ship Friday; Maria sends the deck", std::nullopt},
      {"What about that?", std::nullopt},
      {"Why?", std::nullopt},
      {"Budget now?", std::nullopt},  // two words
      {"\u00BFCu\u00E1ndo llega el presupuesto", "\u00BFCu\u00E1ndo llega el presupuesto"},
      {"\u00BFCu\u00E1ndo llega el presupuesto? Ma\u00F1ana.", "\u00BFCu\u00E1ndo llega el presupuesto?"},
      {"\u00BFCu\u00E1ndo llega todo eso", std::nullopt},  // every long word is vague
      {"  Do we need Q3?  ", "  Do we need Q3?"},
  };
  for (const auto& [text, question] : cases) EXPECT_EQ(MeetingText::openQuestion(text), question) << text;
}

// "HR" and "OK" pass as capitals, but the lone "I" does not. "doesn't" splits at the apostrophe
// into "doesn", which is in the vague list, and "t", which is too short.
TEST(MeetingText, SaysWhatAboutWantsANumberAnAcronymOrANamedThing) {
  const std::vector<std::pair<std::string, bool>> cases{
      {"the Q3 plan", true}, {"ask HR", true},         {"OK", true},
      {"I do", false},       {"it's nothing", false},  {"what about that", false},
      {"budget", true},      {"Ma\u00F1ana", true},    {"don't", false},
      {"doesn't", false},    {"shouldn\u2019t", true},  // "shouldn" is no vague word
      {"\u2019tis", false},  {"'' ''", false},          // apostrophes alone are no acronym
      {"", false},
  };
  for (const auto& [text, says] : cases) EXPECT_EQ(MeetingText::saysWhatAbout(text), says) << text;
}

TEST(MeetingText, VagueWordsAreDistinctFoldedAndLong) {
  const auto& words = MeetingText::vagueWords();
  // The set swallows duplicates silently, so the exact size is what shows an entry written twice
  // or lost. Adding a word means raising this number.
  EXPECT_EQ(words.size(), 247u);
  for (const auto& word : words) {
    // The list is compared with folded words of four characters or more, so an accented or shorter
    // entry could never match.
    EXPECT_EQ(Text::folded(word), word);
    EXPECT_GE(Text::characterCount(word), 4u) << word;
  }
  for (const char* word : {"doesn", "didn", "others", "salen", "esperamos", "tambien"}) {
    EXPECT_TRUE(words.contains(word)) << word;
  }
}

}  // namespace
}  // namespace vantrel
