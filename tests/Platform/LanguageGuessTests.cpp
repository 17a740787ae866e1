#include "VantrelCore/Platform/LanguageGuess.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel {
namespace {

const std::string kSpanish =
    "Hola a todos, vamos a hablar del presupuesto de la reuni\u00F3n de ma\u00F1ana y de qui\u00E9n prepara "
    "las diapositivas para el cliente.";
const std::string kEnglish =
    "Good morning everyone, today we will talk about the budget for next quarter and who prepares the slides.";

TEST(LanguageGuessTable, AnswersFromItsTable) {
  const TableLanguageGuesser guesser({
      {"hola", {{"es", 0.7}, {"pt", 0.2}, {"gl", 0.1}}},
      {"mixed", {{"und", 0.6}, {"zh", 0.3}, {"zh", 0.1}}},
  });
  EXPECT_EQ(guesser.hypotheses("hola", 2), (std::vector<LanguageHypothesis>{{"es", 0.7}, {"pt", 0.2}}));
  EXPECT_EQ(guesser.hypotheses("hola", 5).size(), 3u);
  EXPECT_TRUE(guesser.hypotheses("hola", 0).empty());
  EXPECT_TRUE(guesser.hypotheses("not in the table", 5).empty());
  EXPECT_EQ(guesser.dominant("hola", {}), "es");
  EXPECT_EQ(guesser.dominant("hola", {"gl", "pt"}), "pt");
  EXPECT_EQ(guesser.dominant("hola", {"fr"}), LanguageGuesser::undetermined);
  EXPECT_EQ(guesser.dominant("mixed", {}), "zh");  // the undetermined share is never dominant
  EXPECT_EQ(guesser.dominant("not in the table", {}), LanguageGuesser::undetermined);
}

// A few checks of the real guesser: CLD2's numbers are its own, so only
// clear texts and the interface's rules are pinned here.
TEST(LanguageGuessCld2, ReadsClearTexts) {
  const Cld2LanguageGuesser guesser;
  const struct {
    std::string text;
    std::string language;
  } cases[] = {
      {kSpanish, "es"},
      {kEnglish, "en"},
      {"\u6211\u5011\u660E\u5929\u958B\u6703\u8A0E\u8AD6\u9810\u7B97\u554F\u984C\uFF0C\u8ACB\u5927\u5BB6\u6E96\u6642"
       "\u53C3\u52A0\u3002",
       "zh"},  // Traditional Chinese: the script is cut off the code
      // Only the full tables know Luxembourgish.
      {"Moien, w\u00E9i geet et dir? Ech sinn haut ganz midd well ech g\u00EBschter ze laang geschafft hunn an "
       "d'Wieder war net gutt.",
       "lb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    const auto hypotheses = guesser.hypotheses(c.text, 5);
    ASSERT_FALSE(hypotheses.empty());
    EXPECT_LE(hypotheses.size(), 3u);
    EXPECT_EQ(hypotheses.front().language, c.language);
    EXPECT_GT(hypotheses.front().probability, 0.8);
    EXPECT_LE(hypotheses.front().probability, 1.0);
    EXPECT_EQ(guesser.dominant(c.text, {}), c.language);
  }
}

TEST(LanguageGuessCld2, AllowedLanguagesAndEdges) {
  const Cld2LanguageGuesser guesser;
  EXPECT_EQ(guesser.dominant(kSpanish, {"en", "es"}), "es");
  EXPECT_EQ(guesser.dominant(kSpanish, {"fr", "de"}), LanguageGuesser::undetermined);
  EXPECT_EQ(guesser.hypotheses(kSpanish, 1).size(), 1u);
  EXPECT_TRUE(guesser.hypotheses("", 5).empty());
  EXPECT_EQ(guesser.dominant("", {}), LanguageGuesser::undetermined);
  EXPECT_EQ(guesser.dominant("12345 !!! ???", {}), LanguageGuesser::undetermined);
  // CLD2 reads nothing of a text with one ill-formed byte or a control
  // character; both are replaced first.
  EXPECT_EQ(guesser.dominant(kSpanish + "\xFF\xC3", {}), "es");
  EXPECT_EQ(guesser.dominant("\x01" + kEnglish + "\x7F\xEF\xBF\xBF", {}), "en");
  // CLD2 may list a smaller share before a larger one; hypotheses come ranked.
  const auto ranked = guesser.hypotheses("\xEC\xED\xECW\xEC\xEC\xAD\xADkm", 5);
  ASSERT_GE(ranked.size(), 2u);
  for (std::size_t k = 1; k < ranked.size(); ++k) EXPECT_GE(ranked[k - 1].probability, ranked[k].probability);
}

}  // namespace
}  // namespace vantrel
