#include <gtest/gtest.h>

#include "VantrelCore/Calls/Records/CallLanguage.hpp"
#include "VantrelCore/Calls/Records/CallLanguageFollow.hpp"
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

  EXPECT_EQ(CallLanguageFollow::shownName("de-DE"), "German");
  Localized::setTable("fr", {});
  EXPECT_EQ(CallLanguageFollow::shownName("es-ES"), "Espagnol");
  EXPECT_EQ(CallLanguageFollow::name("es-ES"), "Spanish");
  Localized::clearTable();
  EXPECT_EQ(CallLanguageFollow::shownName("qqq"), std::nullopt);
}
