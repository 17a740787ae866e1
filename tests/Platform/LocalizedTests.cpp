/*
 * Checks the filling of text patterns, the lookup of translations in a replaceable table, and the
 * choice of languages. The table is shared by the whole process, so tests that set it use a
 * fixture that clears it afterwards. Languages take a path of their own: launch arguments or
 * environment variables give a list of tags, which is then narrowed to the localisations the app
 * has. The environment is passed in as a function, so the real one plays no part.
 */
#include "VantrelCore/Platform/Localized.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "VantrelCore/Platform/ArgumentDomain.hpp"

namespace vantrel {
namespace {

// Tests here count on starting without a table, which is the state the fixture leaves behind.
class LocalizedTest : public ::testing::Test {
 protected:
  // GoogleTest runs this even after a failed ASSERT, so a Spanish table cannot leak into the next
  // test.
  void TearDown() override { Localized::clearTable(); }
};

// A plain placeholder takes the next argument, a numbered one counts from 1 and may repeat:
// "%1$lld/%1$lld" with 7 gives "7/7". A placeholder without an argument stays in the text as
// written, and so does a lone percent sign. The argument's own type decides how it prints, so
// "%lld" accepts a string.
TEST_F(LocalizedTest, FillsPlaceholdersInOrder) {
  struct Case {
    const char* pattern;
    std::vector<Localized::Argument> arguments;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"Ran %@", {std::string("ls -la")}, "Ran ls -la"},
      {"%lld files in %@", {12LL, std::string("src")}, "12 files in src"},
      {"%lld%% done", {-3LL}, "-3% done"},
      {"100%%", {}, "100%"},
      {"%@ and %@", {std::string("%@"), std::string("x")}, "%@ and x"},  // values are not re-read
      {"%2$@ before %1$@", {std::string("a"), std::string("b")}, "b before a"},
      {"%1$lld/%1$lld", {7LL}, "7/7"},
      {"missing %@ and %lld", {std::string("one")}, "missing one and %lld"},
      {"odd % sign, %d stays, trailing %", {}, "odd % sign, %d stays, trailing %"},
      {"%lld as text", {std::string("many")}, "many as text"},
      {"caf\u00e9 %@", {std::string("\u00f1")}, "caf\u00e9 \u00f1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Localized::fill(c.pattern, c.arguments), c.expected) << c.pattern;
  }
}

// With one argument, the English text is itself the key; with two, the key comes first and the
// English text second, as the answer when the key has no translation.
TEST_F(LocalizedTest, EnglishWhenThereIsNoTranslation) {
  EXPECT_EQ(Localized::currentLanguage(), "en");
  EXPECT_EQ(Localized::text("Asking in its terminal instead"), "Asking in its terminal instead");
  EXPECT_EQ(Localized::text("tool.read.base", "Reading %@"), "Reading %@");
  EXPECT_EQ(Localized::formatDefault("tool.read.base", "Reading %@", {std::string("a.txt")}), "Reading a.txt");
  EXPECT_EQ(Localized::format("%lld sessions", {3LL}), "3 sessions");
}

TEST_F(LocalizedTest, UsesTheCurrentTable) {
  Localized::setTable("es", {{"%lld sessions", "%lld sesiones"}, {"tool.read.base", "Leyendo %@"},
                             {"%@ in %@", "en %2$@: %1$@"}});
  EXPECT_EQ(Localized::currentLanguage(), "es");
  EXPECT_EQ(Localized::format("%lld sessions", {3LL}), "3 sesiones");
  EXPECT_EQ(Localized::formatDefault("tool.read.base", "Reading %@", {std::string("a.txt")}), "Leyendo a.txt");
  // Numbered placeholders let a translation change the order: x is argument 1 and y is argument 2,
  // so "en %2$@: %1$@" gives "en y: x".
  EXPECT_EQ(Localized::format("%@ in %@", {std::string("x"), std::string("y")}), "en y: x");
  // A table in use need not be complete; a key it lacks falls back to English on its own.
  EXPECT_EQ(Localized::text("Untranslated"), "Untranslated");
  EXPECT_EQ(Localized::text("tool.write.base", "Writing %@"), "Writing %@");
  Localized::clearTable();
  EXPECT_EQ(Localized::format("%lld sessions", {3LL}), "3 sessions");
  EXPECT_EQ(Localized::currentLanguage(), "en");
}

// One thread swaps the table 500 times while this one reads; a reader may see the old or the new
// text, but nothing in between.
TEST_F(LocalizedTest, TableSwapsAreSafeWhileOthersRead) {
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; i < 500; ++i) {
      Localized::setTable("es", {{"Done", "Hecho"}});
      Localized::clearTable();
    }
    // Set after the last swap, so the reading loop goes on for as long as the table is changing.
    stop = true;
  });
  while (!stop) {
    // Read once into a local string, because two separate lookups could fall on either side of a
    // swap.
    const std::string t = Localized::text("Done");
    ASSERT_TRUE(t == "Done" || t == "Hecho") << t;
  }
  writer.join();
}

}  // namespace
}  // namespace vantrel

namespace vantrel {
namespace {

// kept returns a reference rather than a fresh string, so this covers both which text it refers to
// and how long that text stays valid.
TEST_F(LocalizedTest, KeptTextsFollowTheTable) {
  const std::string& before = Localized::kept("Calls");
  EXPECT_EQ(before, "Calls");
  // Comparing addresses shows that the second call returns the same stored string, not an equal
  // copy.
  EXPECT_EQ(&Localized::kept("Calls"), &before);  // looked up once
  EXPECT_EQ(Localized::kept("calls.title", "All calls"), "All calls");

  Localized::setTable("es", {{"Calls", "Llamadas"}, {"calls.title", "Todas las llamadas"}});
  EXPECT_EQ(Localized::kept("Calls"), "Llamadas");
  EXPECT_EQ(Localized::kept("calls.title", "All calls"), "Todas las llamadas");
  EXPECT_EQ(before, "Calls");  // a text handed out earlier stays as it was, and valid

  Localized::clearTable();
  EXPECT_EQ(Localized::kept("Calls"), "Calls");
}

TEST_F(LocalizedTest, KeptTextsFromManyThreads) {
  // The table is set before the threads start and stays put while they run, so each lookup has one
  // right answer.
  Localized::setTable("es", {{"Calls", "Llamadas"}});
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&wrong, t] {
      for (int i = 0; i < 200; ++i) {
        // Seven keys are shared by four threads, each starting at another one, so first lookups
        // and repeats overlap: i = 5 in thread 3 asks for "key 1". None is in the table, so each
        // must come back as itself.
        const std::string key = "key " + std::to_string((i + t) % 7);
        if (Localized::kept(key) != key || Localized::kept("Calls") != "Llamadas") ++wrong;
      }
    });
  }
  // Joining first makes the count final before it is checked.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

using Variables = std::map<std::string, std::string>;

Localized::Environment environmentOf(Variables variables) {
  return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
    // The map's default comparison takes no string_view, hence the conversion.
    const auto found = variables.find(std::string(name));
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

// LANGUAGE is split at colons and comes first, then LC_MESSAGES before LANG. Encodings and "@"
// modifiers are cut off, C and POSIX name no language, and empty or repeated entries are dropped:
// "es::es" with LANG "es" leaves a single "es".
TEST(LocalizedLanguages, SystemLanguagesFromTheEnvironment) {
  using List = std::vector<std::string>;
  const std::vector<std::pair<Variables, List>> cases = {
      {{}, {}},
      {{{"LANG", "es_ES.UTF-8"}}, {"es-ES"}},
      {{{"LANGUAGE", "fr:es_MX:en"}, {"LANG", "de_DE.UTF-8"}}, {"fr", "es-MX", "en", "de-DE"}},
      {{{"LC_ALL", "C"}, {"LC_MESSAGES", "en_GB.UTF-8"}, {"LANG", "es_ES.UTF-8"}}, {"en-GB", "es-ES"}},
      {{{"LANGUAGE", ""}, {"LC_MESSAGES", "POSIX"}, {"LANG", "C.UTF-8"}}, {}},
      {{{"LC_ALL", "ca_ES@valencia"}}, {"ca-ES"}},
      {{{"LANGUAGE", "es::es"}, {"LANG", "es"}}, {"es"}},
  };
  for (const auto& [variables, languages] : cases) {
    SCOPED_TRACE(::testing::PrintToString(variables));
    EXPECT_EQ(Localized::systemLanguages(environmentOf(variables)), languages);
  }
}

// Each tag is reduced to its language and kept if it is English or Spanish, in the order given and
// without repeats; English is the answer when nothing is left. So "fr-FR", "es-MX", "en" gives
// "es", "en".
TEST(LocalizedLanguages, PreferredLocalizationsAreEnglishOrSpanish) {
  using List = std::vector<std::string>;
  const std::vector<std::pair<List, List>> cases = {
      {{"fr-FR", "es-MX", "en"}, {"es", "en"}},
      {{"es-419", "es-ES"}, {"es"}},
      {{"ES_es"}, {"es"}},
      {{"eu-ES"}, {"en"}},  // Basque is no localisation of the app, even in Spain
      {{"fr"}, {"en"}},
      {{}, {"en"}},
      {{"", "!!!"}, {"en"}},
  };
  for (const auto& [languages, preferred] : cases) {
    SCOPED_TRACE(::testing::PrintToString(languages));
    EXPECT_EQ(Localized::preferredLocalizations(languages), preferred);
  }
}

TEST(LocalizedLanguages, TheArgumentDomainComesBeforeTheEnvironment) {
  // A Spanish system makes the fallback recognisable, since "es-ES" appears in no launch list
  // below.
  const auto spanishSystem = environmentOf({{"LANG", "es_ES.UTF-8"}});
  const std::vector<std::pair<std::optional<JsonValue>, std::vector<std::string>>> cases = {
      {JsonValue::array({"en-GB", "fr"}), {"en-GB", "fr"}},
      {JsonValue::array({"fr"}), {"fr"}},   // given at launch: used even without a localisation
      {JsonValue::array(), {"es-ES"}},      // an empty list gives nothing
      {JsonValue::array({"en", 1}), {"es-ES"}},  // not a list of texts
      {JsonValue("en"), {"es-ES"}},
      {std::nullopt, {"es-ES"}},
  };
  for (const auto& [given, languages] : cases) {
    SCOPED_TRACE(given ? given->dump() : "absent");
    ArgumentDomain arguments;
    // The absent case leaves the key unset rather than storing a null value under it.
    if (given) arguments.set("AppleLanguages", *given);
    EXPECT_EQ(Localized::appLanguages(arguments, spanishSystem), languages);
  }
  // The launch list replaces the system's instead of joining it: French has no localisation, so
  // the result is English although the system asks for Spanish.
  ArgumentDomain french({{"AppleLanguages", JsonValue::array({"fr"})}});
  EXPECT_EQ(Localized::preferredLocalizations(Localized::appLanguages(french, spanishSystem)),
            std::vector<std::string>{"en"});
}

}  // namespace
}  // namespace vantrel
