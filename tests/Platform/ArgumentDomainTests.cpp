/*
 * Reads "-key value" pairs from a command line into typed values, then changes such a set of
 * values in place. A value that parses as a list or as JSON takes that type, and other text stays
 * text. Asking for strings succeeds only on a list made wholly of texts, so an empty list is an
 * answer and a missing or mistyped value is nullopt.
 */
#include "VantrelCore/Platform/ArgumentDomain.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel {
namespace {

TEST(ArgumentDomain, ValuesOfACommandLine) {
  // "--verbose" is followed by another option, so it is stored neither with nor without its extra
  // dash. "3" becomes a number, while "YES" stays text.
  const auto domain = ArgumentDomain::fromArguments({"vantrel", "-AppleLanguages", "(es, \"en-GB\")", "--verbose",
                                                     "-NSDebug", "YES", "-count", "3", "-flags", "[true]",
                                                     "-empty", "()", "-odd", "(a,,b)", "-last"});
  EXPECT_EQ(domain.strings("AppleLanguages"), (std::vector<std::string>{"es", "en-GB"}));
  EXPECT_EQ(domain.value("NSDebug"), JsonValue("YES"));
  EXPECT_EQ(domain.value("count"), JsonValue(3));
  EXPECT_EQ(domain.value("flags"), JsonValue::array({true}));
  EXPECT_EQ(domain.strings("empty"), std::vector<std::string>{});
  EXPECT_EQ(domain.value("odd"), JsonValue("(a,,b)"));  // not a list: kept as text
  EXPECT_EQ(domain.value("last"), std::nullopt);        // no value after it
  EXPECT_EQ(domain.value("-verbose"), std::nullopt);
  EXPECT_EQ(domain.value("verbose"), std::nullopt);
  EXPECT_EQ(domain.strings("flags"), std::nullopt);     // a list, but not of texts
  EXPECT_EQ(domain.strings("NSDebug"), std::nullopt);
}

TEST(ArgumentDomain, ReadAndWrittenWhole) {
  ArgumentDomain domain({{"keep", JsonValue(1)}});
  domain.set("AppleLanguages", JsonValue::array({"es"}));
  auto values = domain.all();
  EXPECT_EQ(values.size(), 2u);
  values["AppleLanguages"] = JsonValue::array({"en"});
  EXPECT_EQ(domain.strings("AppleLanguages"), std::vector<std::string>{"es"});  // a snapshot
  domain.replace(values);
  EXPECT_EQ(domain.strings("AppleLanguages"), std::vector<std::string>{"en"});
  EXPECT_EQ(domain.value("keep"), JsonValue(1));
  domain.remove("keep");
  domain.remove("never there");
  EXPECT_EQ(domain.value("keep"), std::nullopt);
  // Replacing drops what was there and does not merge, so an empty map clears the domain.
  domain.replace({});
  EXPECT_TRUE(domain.all().empty());
}

}  // namespace
}  // namespace vantrel
