/*
 * Checks how locale identifiers are split into parts, completed with likely subtags, placed in
 * regions and turned into display names. Most tests walk a table of inputs and expected answers,
 * where std::nullopt stands for input that has no answer. The functions are called without any
 * setup, and the expected names and subtags rest on ICU's locale data. One test changes ICU's
 * process-wide default locale and has to put it back for those that follow.
 */
#include "VantrelCore/Platform/Locale.hpp"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <set>
#include <string>
#include <vector>

#include "VantrelCore/Platform/Numbers.hpp"

namespace vantrel {
namespace {

using Parts = Locale::Parts;

// Parts holds language, script, region and variant in that order, with "" for one that is absent.
// Case and separator are normalised, so "ES_es" gives es and ES, and what follows "-u-" or "@" is
// dropped. One bad subtag spoils the whole identifier: "en_!!" gives nothing, not "en".
TEST(LocaleParts, IdentifiersAndTagsReadAlike) {
  // The NUL case passes its length of 5 explicitly; built from the bare literal, the string would
  // end at "en" and be a valid identifier.
  const std::vector<std::pair<std::string, std::optional<Parts>>> cases = {
      {"en-US", Parts{"en", "", "US", ""}},
      {"es_ES", Parts{"es", "", "ES", ""}},
      {"ES_es", Parts{"es", "", "ES", ""}},
      {"es", Parts{"es", "", "", ""}},
      {"zh-Hant-TW", Parts{"zh", "Hant", "TW", ""}},
      {"zh_Hant_TW", Parts{"zh", "Hant", "TW", ""}},
      {"es-419", Parts{"es", "", "419", ""}},
      {"en_US_POSIX", Parts{"en", "", "US", "POSIX"}},
      {"en-US-u-ca-buddhist", Parts{"en", "", "US", ""}},
      {"en_US@rg=gbzzzz", Parts{"en", "", "US", ""}},
      {"und-ES", Parts{"", "", "ES", ""}},
      {"", std::nullopt},
      {"!!!", std::nullopt},
      {"12", std::nullopt},
      {"e", std::nullopt},
      {"abcdefghijk", std::nullopt},
      {"en_!!", std::nullopt},
      {std::string("en\0US", 5), std::nullopt},
      {std::string(10000, 'a'), std::nullopt},
      {"en-" + std::string(300, 'x'), std::nullopt},
  };
  for (const auto& [identifier, expected] : cases) {
    // Cut to 40 characters so that the 10000-character case does not flood a failure message.
    SCOPED_TRACE(identifier.substr(0, 40));
    EXPECT_EQ(Locale::parts(identifier), expected);
    const auto code = Locale::languageCode(identifier);
    // Having parts is not the same as having a language: "und-ES" yields parts with region ES, yet
    // no language code.
    EXPECT_EQ(code.has_value(), expected && !expected->language.empty());
    // EXPECT_EQ does not stop the test, so both optionals are checked again before they are
    // dereferenced.
    if (code && expected) {
      EXPECT_EQ(*code, expected->language);
    }
    const auto region = Locale::region(identifier);
    // value_or makes an absent region and an empty one compare equal, so "es" passes with either
    // answer.
    EXPECT_EQ(region.value_or(""), expected ? expected->region : "");
  }
}

// Completion adds what is absent and keeps what is given: "es-MX" gains Latn but stays in MX. A
// given region can also decide the script, as "zh" alone becomes Hans and CN while "zh-TW" becomes
// Hant.
TEST(LocaleParts, LikelySubtags) {
  const std::vector<std::pair<std::string, std::optional<Parts>>> cases = {
      {"es", Parts{"es", "Latn", "ES", ""}},
      {"es-MX", Parts{"es", "Latn", "MX", ""}},
      {"zh-TW", Parts{"zh", "Hant", "TW", ""}},
      {"zh", Parts{"zh", "Hans", "CN", ""}},
      {"sr", Parts{"sr", "Cyrl", "RS", ""}},
      {"pt", Parts{"pt", "Latn", "BR", ""}},
      {"xx", Parts{"xx", "", "", ""}},  // no likely form: stays as it is
      // ICU completes a "root" language as if it were none; it keeps its own.
      {"root..........", Parts{"root", "", "", ""}},
      {"und-ES", std::nullopt},           // no language
      {"", std::nullopt},
  };
  for (const auto& [identifier, expected] : cases) {
    SCOPED_TRACE(identifier);
    EXPECT_EQ(Locale::likely(identifier), expected);
  }
}

// The containing region is one step up, the continent the top grouping below the world. DE lies in
// 155 and has continent 150, whose own container is 001; US and MX have different containers, 021
// and 013, but share continent 019.
TEST(LocaleRegions, ContainingRegionAndContinent) {
  struct Case {
    std::string region;
    std::optional<std::string> containing, continent;
  };
  const std::vector<Case> cases = {
      {"DE", "155", "150"},
      {"ES", "039", "150"},
      {"US", "021", "019"},
      {"MX", "013", "019"},
      {"GB", "154", "150"},
      {"es", "039", "150"},
      {"419", std::nullopt, std::nullopt},  // a grouping, in no tree
      {"150", "001", std::nullopt},         // a continent has none of its own
      {"001", std::nullopt, std::nullopt},
      {"ZZ", std::nullopt, std::nullopt},
      {"XX", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"E", std::nullopt, std::nullopt},
      {"ESP", std::nullopt, std::nullopt},
      {std::string("E\0", 2), std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.region);
    EXPECT_EQ(Locale::containingRegion(c.region), c.containing);
    EXPECT_EQ(Locale::continent(c.region), c.continent);
  }
}

// Only the language part counts here, so "es-MX" is plain "Spanish". Each row is the code, the
// display language and the expected name.
TEST(LocaleNames, LanguageNamesOrNothingWhenTheNameIsTheCode) {
  const std::vector<std::tuple<std::string, std::string, std::optional<std::string>>> cases = {
      {"es", "en", "Spanish"},
      {"en", "en", "English"},
      {"zh", "en", "Chinese"},
      {"ES", "en", "Spanish"},
      {"es-MX", "en", "Spanish"},
      {"es", "es", "espa\u00F1ol"},
      {"en", "es", "ingl\u00E9s"},
      {"es", "fr", "espagnol"},
      {"es", "es-MX", "espa\u00F1ol"},
      {"xx", "en", std::nullopt},   // the locale data gives the code back
      {"mis", "en", std::nullopt},
      {"", "en", std::nullopt},
      {"und-ES", "en", std::nullopt},
      {"es", "xx", std::nullopt},   // no data for the display language
      {"es", "", std::nullopt},
  };
  for (const auto& [code, in, expected] : cases) {
    SCOPED_TRACE(code + " in " + in);
    EXPECT_EQ(Locale::languageName(code, in), expected);
  }
  EXPECT_EQ(Locale::englishName("es"), "Spanish");
  EXPECT_EQ(Locale::englishName("fr"), "French");
  EXPECT_EQ(Locale::englishName("qq"), std::nullopt);
}

// Unlike languageName, this also names script and region, in parentheses after the language and in
// the display language's own words.
TEST(LocaleNames, NamesOfWholeIdentifiers) {
  const std::vector<std::tuple<std::string, std::string, std::optional<std::string>>> cases = {
      {"es_ES", "en", "Spanish (Spain)"},
      {"es-ES", "en", "Spanish (Spain)"},
      {"zh-Hant-TW", "en", "Chinese (Traditional, Taiwan)"},
      {"es-419", "es", "espa\u00F1ol (Latinoam\u00E9rica)"},
      {"en_US", "es", "ingl\u00E9s (Estados Unidos)"},
      {"", "en", std::nullopt},
      {"es_ES", "xx", std::nullopt},
      {"!!!", "en", std::nullopt},
  };
  for (const auto& [identifier, in, expected] : cases) {
    SCOPED_TRACE(identifier + " in " + in);
    EXPECT_EQ(Locale::name(identifier, in), expected);
  }
}

TEST(LocaleNames, AnswersDoNotDependOnTheProcessLocale) {
  // ICU fills gaps from the process's default locale; none of that may show.
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale saved = icu::Locale::getDefault();
  // French is chosen because a fallback would be visible: "es" would come out as "espagnol"
  // instead of nothing.
  icu::Locale::setDefault(icu::Locale("fr_FR"), status);
  ASSERT_TRUE(U_SUCCESS(status));
  EXPECT_EQ(Locale::languageName("es", "xx"), std::nullopt);
  EXPECT_EQ(Locale::name("es_ES", "xx"), std::nullopt);
  EXPECT_EQ(Locale::languageName("es", "en"), "Spanish");
  // Spelling out a number has digits as its answer for an unknown language, so the result is "7"
  // and no French word.
  EXPECT_EQ(Numbers::spelledOut(7, "xx"), "7");
  // The default belongs to the whole process; without this, tests run later would still see
  // French.
  icu::Locale::setDefault(saved, status);
}

TEST(LocaleLanguages, IsoListHoldsEachCodeOnce) {
  const auto& codes = Locale::isoLanguageCodes();
  // A set drops repeats, so equal sizes mean that no code is listed twice.
  const std::set<std::string> unique(codes.begin(), codes.end());
  EXPECT_EQ(unique.size(), codes.size());
  // A lower bound rather than an exact count, which leaves room for the list to grow with the
  // data.
  EXPECT_GT(codes.size(), 180u);
  for (const char* code : {"en", "es", "ca", "eu", "zh", "haw"}) EXPECT_TRUE(unique.contains(code)) << code;
  for (const auto& code : codes) {
    EXPECT_TRUE(code.size() == 2 || code.size() == 3) << code;
    // "und" (undetermined) is listed, but a tag with it names no language.
    EXPECT_EQ(Locale::languageCode(code), code == "und" ? std::nullopt : std::optional(code));
  }
}

}  // namespace
}  // namespace vantrel
