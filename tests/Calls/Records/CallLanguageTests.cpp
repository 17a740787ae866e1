#include <gtest/gtest.h>

#include "VantrelCore/Calls/Records/CallLanguage.hpp"
#include "VantrelCore/Calls/Records/CallLanguageFollow.hpp"
#include "VantrelCore/Platform/ArgumentDomain.hpp"
#include "VantrelCore/Platform/Localized.hpp"

using namespace vantrel;

TEST(CallLanguage, LanguageCodesOfIdentifiers) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
      {"es-ES", "es"}, {"es_ES", "es"}, {"en", "en"}, {"zh-Hans-CN", "zh"}, {"", std::nullopt}, {"-US", std::nullopt},
  };
  for (const auto& [identifier, code] : cases) EXPECT_EQ(CallLanguage::code(identifier), code) << identifier;
  EXPECT_EQ(CallLanguage::code(std::string("en\0x", 4)), std::nullopt);
}

TEST(CallLanguage, Names) {
  EXPECT_EQ(CallLanguageFollow::name("es-ES"), "Spanish");
  EXPECT_EQ(CallLanguageFollow::name("ca"), "Catalan");
  EXPECT_EQ(CallLanguageFollow::name(""), std::nullopt);
  EXPECT_EQ(CallLanguageFollow::name("qqq"), std::nullopt);

  // The interface language is the app's first preferred localisation.
  ArgumentDomain::process().set("AppleLanguages", JsonValue::array({"en-GB"}));
  EXPECT_EQ(CallLanguageFollow::shownName("de-DE"), "German");
  ArgumentDomain::process().set("AppleLanguages", JsonValue::array({"fr-FR", "es-ES"}));
  EXPECT_EQ(CallLanguageFollow::shownName("de-DE"), "Alem\u00E1n");  // "alemán", first letter upper-cased
  EXPECT_EQ(CallLanguageFollow::name("de-DE"), "German");               // the stored name stays English
  ArgumentDomain::process().set("AppleLanguages", JsonValue::array({"fr-FR"}));
  EXPECT_EQ(CallLanguageFollow::shownName("es-ES"), "Spanish");  // no French localisation: English
  ArgumentDomain::process().remove("AppleLanguages");
  EXPECT_EQ(CallLanguageFollow::shownName("qqq"), std::nullopt);
}
