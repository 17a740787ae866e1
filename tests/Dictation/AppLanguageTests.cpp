// The app's language through the argument domain, and spoken-language names,
// plain forms and the suggested second language.
#include <gtest/gtest.h>

#include "VantrelCore/Dictation/AppLanguage.hpp"

using namespace vantrel;

namespace {

Localized::Environment environment(std::map<std::string, std::string> values) {
  return [values](std::string_view name) -> std::optional<std::string> {
    if (const auto it = values.find(std::string(name)); it != values.end()) return it->second;
    return std::nullopt;
  };
}

}  // namespace

TEST(AppLanguage, StoredValuesAndResolution) {
  using namespace AppLanguages;
  EXPECT_EQ(fromStored(std::nullopt), AppLanguage::automatic);
  EXPECT_EQ(fromStored("Spanish"), AppLanguage::automatic);
  EXPECT_EQ(fromStored("spanish"), AppLanguage::spanish);
  EXPECT_EQ(fromRawValue("auto"), std::nullopt);
  for (const auto language : allCases) EXPECT_EQ(fromRawValue(rawValue(language)), language);

  struct Case {
    std::vector<std::string> mac;
    std::string expected;
  };
  const std::vector<Case> cases = {{{"es-419"}, "es"}, {{"ES_es"}, "es"},         {{"es"}, "es"},
                                   {{"en-GB"}, "en"},  {{}, "en"},                {{"fr-FR", "es-ES"}, "en"},
                                   {{"eu-ES"}, "en"},  {{"espanol"}, "en"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mac.empty() ? "empty" : c.mac.front());
    EXPECT_EQ(resolved(AppLanguage::automatic, c.mac), c.expected);
    EXPECT_EQ(resolved(AppLanguage::english, c.mac), "en");
    EXPECT_EQ(resolved(AppLanguage::spanish, c.mac), "es");
  }
}

TEST(AppLanguage, ApplyWritesOnlyTheArgumentDomain) {
  const auto spanishMac = environment({{"LANG", "es_ES.UTF-8"}});
  const auto englishMac = environment({{"LANGUAGE", "en_GB:es"}});
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    Localized::Environment mac;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"stored spanish on an English Mac", "spanish", englishMac, "es"},
      {"stored english on a Spanish Mac", "english", spanishMac, "en"},
      {"nothing stored follows the Mac", std::nullopt, spanishMac, "es"},
      {"a stored value that is no case follows the Mac", "klingon", englishMac, "en"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDefaults defaults;
    if (c.stored) defaults.set("app.language", *c.stored);
    ArgumentDomain arguments({{"Other", JsonValue(1)}});
    EXPECT_EQ(AppLanguages::apply(defaults, arguments, c.mac), c.expected);
    EXPECT_EQ(arguments.strings("AppleLanguages"), std::vector<std::string>{c.expected});
    EXPECT_EQ(arguments.value("Other"), JsonValue(1));  // the domain's other values stay
    EXPECT_EQ(defaults.value("AppleLanguages"), std::nullopt);  // nothing persistent
  }

  // A language given at launch wins and nothing is written.
  MemoryDefaults defaults;
  defaults.set("app.language", "spanish");
  ArgumentDomain launched = ArgumentDomain::fromArguments({"-AppleLanguages", "(fr)"});
  EXPECT_EQ(AppLanguages::apply(defaults, launched, spanishMac), "fr");
  EXPECT_EQ(launched.strings("AppleLanguages"), std::vector<std::string>{"fr"});
  // An empty list given at launch does not count.
  ArgumentDomain empty({{"AppleLanguages", JsonValue::array()}});
  EXPECT_EQ(AppLanguages::apply(defaults, empty, englishMac), "es");
}

TEST(SpokenLanguages, PlainNamesAndSuggestion) {
  using namespace SpokenLanguages;
  EXPECT_EQ(plain("en-US"), "en_US");
  EXPECT_EQ(plain("zh-Hant-TW"), "zh_Hant_TW");
  EXPECT_EQ(plain("es-419"), "es_419");
  EXPECT_EQ(plain("de-DE-u-co-phonebk"), "de_DE");
  EXPECT_EQ(plain("und-ES"), "und-ES");
  EXPECT_EQ(plain(""), "");
  EXPECT_EQ(plain("12"), "12");

  EXPECT_EQ(name("", "en"), std::nullopt);
  EXPECT_EQ(name("es-MX", "en"), "Spanish (Mexico)");
  EXPECT_EQ(name("es", "es"), "español");

  EXPECT_EQ(suggestedSecond({"en-US", "es-MX"}, "en-US", {"es-ES", "es-MX", "fr-FR"}), "es-MX");
  EXPECT_EQ(suggestedSecond({"en-GB", "es"}, "", {"es-MX", "es-ES"}), "es-ES");
  EXPECT_EQ(suggestedSecond({"en-US", "en-GB"}, "en-US", {"en-GB", "es-ES"}), std::nullopt);
  EXPECT_EQ(suggestedSecond({"fr-FR", "de-AT"}, "fr-FR", {"de-CH", "de-DE"}), "de-CH");
  EXPECT_EQ(suggestedSecond({"und", "es"}, "en-US", {"es"}), "es");
  EXPECT_EQ(suggestedSecond({}, "", {"es"}), std::nullopt);
}
