/*
 * These tests pin how a call's language gets decided: identifiers are cut to language codes, a
 * guesser's hypotheses over a text become a reading, and that reading is weighed against the
 * engine's locales to name the language or to pick one for hearing the call again. A table-backed
 * guesser answers for one exact text in nearly all of them, so thresholds can be set to the digit;
 * the last test runs the platform guesser on real paragraphs. The tests of shown names also write
 * to the process-wide argument domain, which has to be cleared again afterwards.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Calls/Records/CallLanguage.hpp"
#include "VantrelCore/Calls/Records/CallLanguageFollow.hpp"
#include "VantrelCore/Platform/ArgumentDomain.hpp"
#include "VantrelCore/Platform/Localized.hpp"

using namespace vantrel;

namespace {

using Source = CallLanguage::Decision::Source;
using Hypotheses = std::vector<LanguageHypothesis>;

// A text of `characters` characters that the fake guesser reads as `hypotheses`.
CallLanguage::Reading readingOf(std::size_t characters, const Hypotheses& hypotheses) {
  // Only the length of this filler matters. The same string is the table's key and the text being
  // read, so the guesser is certain to find it and return the given hypotheses.
  const std::string text(characters, 'a');
  const TableLanguageGuesser guesser({{text, hypotheses}});
  return CallLanguage::reading(text, guesser);
}

CallLanguage::Decision decision(std::string code, std::string name, Source source) {
  return {std::move(code), std::move(name), source};
}

}  // namespace

TEST(CallLanguage, LanguageCodesOfIdentifiers) {
  // The code is what stands before the first hyphen or underscore, so script and region both drop
  // out. An identifier with nothing before its separator, such as "-US", gives no code rather than
  // an empty one.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
      {"es-ES", "es"}, {"es_ES", "es"}, {"en", "en"}, {"zh-Hans-CN", "zh"}, {"", std::nullopt}, {"-US", std::nullopt},
  };
  for (const auto& [identifier, code] : cases) EXPECT_EQ(CallLanguage::code(identifier), code) << identifier;
  // The explicit length keeps the NUL inside the string; built from a plain literal it would end
  // at "en" and yield a valid code.
  EXPECT_EQ(CallLanguage::code(std::string("en\0x", 4)), std::nullopt);
}

TEST(CallLanguage, Names) {
  EXPECT_EQ(CallLanguageFollow::name("es-ES"), "Spanish");
  EXPECT_EQ(CallLanguageFollow::name("ca"), "Catalan");
  EXPECT_EQ(CallLanguageFollow::name(""), std::nullopt);
  // A well-formed code for which no English name is known gives nothing, so the bare code never
  // passes for a name here.
  EXPECT_EQ(CallLanguageFollow::name("qqq"), std::nullopt);
  EXPECT_EQ(CallLanguageFollow::name("-US"), std::nullopt);

  // The interface language is the app's first preferred localisation.
  ArgumentDomain::process().set("AppleLanguages", JsonValue::array({"en-GB"}));
  EXPECT_EQ(CallLanguageFollow::shownName("de-DE"), "German");
  // French is preferred but the app has no such localisation, so the second entry decides and the
  // name comes out in Spanish.
  ArgumentDomain::process().set("AppleLanguages", JsonValue::array({"fr-FR", "es-ES"}));
  EXPECT_EQ(CallLanguageFollow::shownName("de-DE"), "Alem\u00E1n");  // "alemán", first letter upper-cased
  EXPECT_EQ(CallLanguageFollow::name("de-DE"), "German");               // the stored name stays English
  ArgumentDomain::process().set("AppleLanguages", JsonValue::array({"fr-FR"}));
  EXPECT_EQ(CallLanguageFollow::shownName("es-ES"), "Spanish");  // no French localisation: English
  // The override holds for the whole process, so leaving it set would change the interface
  // language seen by tests that run later.
  ArgumentDomain::process().remove("AppleLanguages");
  EXPECT_EQ(CallLanguageFollow::shownName("qqq"), std::nullopt);
}

TEST(CallLanguage, ShownNamesInAFrenchInterface) {
  // French writes language names in lower case; the screen shows a capital.
  EXPECT_EQ(CallLanguageFollow::shownName("es-MX", "fr"), "Espagnol");
  // Passing the interface language explicitly gives French names even though the app itself has no
  // French localisation. Underscore identifiers and a regional "fr-FR" work as well.
  EXPECT_EQ(CallLanguageFollow::shownName("en_US", "fr-FR"), "Anglais");
  EXPECT_EQ(CallLanguageFollow::shownName("de", "es"), "Alem\u00E1n");
  EXPECT_EQ(CallLanguageFollow::shownName("", "fr"), std::nullopt);
  EXPECT_EQ(CallLanguageFollow::shownName("qqq-FR", "fr"), std::nullopt);  // no name, only the code
}

TEST(CallLanguage, WantedLanguages) {
  using Wanted = CallLanguage::Wanted;
  // The arguments are the first and second call language, then the first and second dictation
  // language. The last field of the result tells whether the dictation pair was used.
  EXPECT_EQ(CallLanguage::wanted("es-ES", "en-US", "de-DE", "fr-FR"), (Wanted{"es-ES", "en-US", false}));
  // The pairs are never mixed: once a first call language is set, an empty second one stays empty
  // instead of being filled with "fr-FR".
  EXPECT_EQ(CallLanguage::wanted("es-ES", "", "de-DE", "fr-FR"), (Wanted{"es-ES", "", false}));
  // No call language: the dictation pair, whatever the second call language says.
  EXPECT_EQ(CallLanguage::wanted("", "en-US", "de-DE", "fr-FR"), (Wanted{"de-DE", "fr-FR", true}));
  EXPECT_EQ(CallLanguage::wanted("", "", "", ""), (Wanted{"", "", true}));
  EXPECT_EQ(CallLanguage::primaryKey, "meetings.locale");
  EXPECT_EQ(CallLanguage::secondaryKey, "meetings.locale.secondary");
}

TEST(CallLanguage, ReadingSumsScriptsAndSkipsWhatHasNoLanguage) {
  // Characters are counted as a reader sees them: two ideographs, a space and the accented e make
  // 4, although the string holds five code points and ten UTF-8 bytes.
  const std::string text = "\u4F60\u597D e\u0301";  // four characters, the last with a combining accent
  const TableLanguageGuesser guesser(
      {{text, {{"zh-Hant", 0.4}, {"zh-Hans", 0.3}, {"und", 0.2}, {"", 0.05}, {"ja", 0.05}}}});
  const auto read = CallLanguage::reading(text, guesser);
  // The two Chinese scripts merge into zh with 0.4 + 0.3 = 0.7, while "und" and the empty code are
  // dropped. What remains is not scaled back up to 1, so ja keeps its 0.05.
  ASSERT_EQ(read.hypotheses.size(), 2u);
  EXPECT_DOUBLE_EQ(read.hypotheses.at("zh"), 0.7);
  EXPECT_DOUBLE_EQ(read.hypotheses.at("ja"), 0.05);
  EXPECT_EQ(read.characters, 4);
  ASSERT_TRUE(read.top());
  EXPECT_EQ(read.top()->code, "zh");

  // Nothing to read: no hypotheses, no top.
  const auto empty = CallLanguage::reading("", guesser);
  EXPECT_TRUE(empty.hypotheses.empty());
  EXPECT_EQ(empty.characters, 0);
  EXPECT_EQ(empty.top(), std::nullopt);
}

TEST(CallLanguage, TopOfEqualProbabilitiesIsTheFirstCode) {
  // nl is listed first, yet de wins the tie, so the result depends on code order and not on the
  // order of the hypotheses. The second reading shows that code order matters only when the
  // probabilities are equal.
  const CallLanguage::Reading tie{{{"nl", 0.5}, {"de", 0.5}}, 10};
  EXPECT_EQ(tie.top(), (CallLanguage::Reading::Top{"de", 0.5}));
  const CallLanguage::Reading clear{{{"nl", 0.5}, {"de", 0.49}}, 10};
  EXPECT_EQ(clear.top(), (CallLanguage::Reading::Top{"nl", 0.5}));
}

TEST(CallLanguage, Deciding) {
  struct Case {
    std::string why;
    std::vector<std::string> engine;
    std::size_t characters;
    Hypotheses hypotheses;
    std::optional<CallLanguage::Decision> expected;
  };
  const auto english = decision("en", "English", Source::engine);
  // The rules apply in order. A text of at least 200 characters with a top of at least 0.8 wins if
  // its language has an English name. Otherwise the engine language with the highest probability
  // in the text is taken, the earlier one on a tie. Only when no engine identifier yields a code
  // does the text decide alone, from 0.5 up and at any length. That is why "qqq-US" with French at
  // 0.7 gives nothing: an engine language exists, so the last rule is not reached.
  const std::vector<Case> cases{
      {"no text, one engine locale", {"en-US"}, 0, {}, english},
      {"no text, no engine", {}, 0, {}, std::nullopt},
      {"199 characters are not enough for the text alone", {"en-US"}, 199, {{"fr", 0.99}}, english},
      {"200 characters at exactly 0.8 decide", {"en-US"}, 200, {{"fr", 0.8}}, decision("fr", "French", Source::text)},
      {"200 characters just under 0.8 do not", {"en-US"}, 200, {{"fr", 0.79}}, english},
      {"the engine language the text supports most", {"en-US", "es-ES"}, 50, {{"es", 0.6}, {"en", 0.3}},
       decision("es", "Spanish", Source::engine)},
      {"equal support keeps the first listed", {"en-US", "es-ES"}, 50, {{"en", 0.4}, {"es", 0.4}}, english},
      {"a missing code counts 0", {"es-ES", "en-US"}, 50, {{"en", 0.1}}, english},
      {"repeats of a language count once", {"en-US", "en-GB", "", "es-ES", "en"}, 50, {{"es", 0.2}},
       decision("es", "Spanish", Source::engine)},
      {"identifiers without a language are no engine", {"", "-US"}, 50, {{"de", 0.5}},
       decision("de", "German", Source::text)},
      {"without engine, the text at 0.5", {}, 10, {{"de", 0.5}}, decision("de", "German", Source::text)},
      {"without engine, the text under 0.5", {}, 10, {{"de", 0.49}}, std::nullopt},
      {"a sure text without an English name leaves it to the engine", {"en-US"}, 500, {{"qqq", 0.95}}, english},
      {"an engine language without an English name decides nothing", {"qqq-US"}, 100, {{"fr", 0.7}},
       std::nullopt},
      {"nor does the unnamed text", {}, 500, {{"qqq", 0.95}}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CallLanguage::decide(c.engine, readingOf(c.characters, c.hypotheses)), c.expected) << c.why;
  }
}

TEST(CallLanguage, HearingAgain) {
  // The transparent comparator is part of the set's type, and it allows lookups by string view
  // without building a string.
  const std::set<std::string, std::less<>> known{"en", "es"};
  struct Case {
    std::string why;
    std::string heardIn;
    std::size_t characters;
    Hypotheses hypotheses;
    std::optional<std::string> expected;
  };
  // Four conditions must hold together: at least 40 characters, a top probability of at least 0.5,
  // a top code other than that of the identifier heard in, and that code being among the known
  // ones. Regions play no part, so "es-MX" already counts as Spanish.
  const std::vector<Case> cases{
      {"heard in English, reads Spanish", "en-US", 40, {{"es", 0.5}}, "es"},
      {"39 characters", "en-US", 39, {{"es", 0.9}}, std::nullopt},
      {"under 0.5", "en-US", 40, {{"es", 0.49}}, std::nullopt},
      {"the language it was heard in", "es-MX", 100, {{"es", 0.9}}, std::nullopt},
      {"a language it cannot be heard in", "en-US", 100, {{"fr", 0.9}}, std::nullopt},
      {"an empty identifier differs from every code", "", 40, {{"en", 0.6}}, "en"},
      {"nothing read", "en-US", 100, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CallLanguage::hearAgain(c.heardIn, readingOf(c.characters, c.hypotheses), known), c.expected) << c.why;
  }
}

TEST(CallLanguage, LogLines) {
  // A default check still gives a complete line, with "none" standing in for the missing engine
  // and the missing top.
  EXPECT_EQ(CallLanguage::logLine({}), "language check: engine none, text none over 0 chars \u2192 not named");
  CallLanguage::Check check;
  check.engine = {"en-US", "es-ES"};
  // Only the top hypothesis reaches the log line, so en at 0.125 does not appear in it. The
  // character count is printed without digit grouping.
  check.reading.hypotheses = {{"es", 0.8}, {"en", 0.125}};
  check.reading.characters = 12345;
  check.decision = decision("es", "Spanish", Source::text);
  EXPECT_EQ(CallLanguage::logLine(check),
            "language check: engine en-US + es-ES, text es 0.80 over 12345 chars \u2192 Spanish, from the text");
  CallLanguage::Check engine;
  engine.engine = {"en-US"};
  // 0.125 is exact in binary and lies half way between two hundredths; it is expected as 0.12, the
  // even neighbour, not 0.13.
  engine.reading.hypotheses = {{"en", 0.125}};
  engine.reading.characters = 7;
  engine.decision = decision("en", "English", Source::engine);
  EXPECT_EQ(CallLanguage::logLine(engine),
            "language check: engine en-US, text en 0.12 over 7 chars \u2192 English, from the engine");
}

TEST(CallLanguage, SourcesAsStored) {
  EXPECT_EQ(CallLanguage::rawValue(Source::text), "text");
  EXPECT_EQ(CallLanguage::rawValue(Source::engine), "engine");
  // Parsing is case-sensitive and has no default, so an unknown stored value gives nothing instead
  // of a wrong source.
  EXPECT_EQ(CallLanguage::sourceFrom("engine"), Source::engine);
  EXPECT_EQ(CallLanguage::sourceFrom("Engine"), std::nullopt);
  EXPECT_EQ(CallLanguage::sourceFrom(""), std::nullopt);
}

// The platform's own guesser on plain paragraphs: its probabilities differ
// from the fake's, but a plain paragraph reads clearly.
TEST(CallLanguage, PlainParagraphsThroughThePlatformGuesser) {
  const Cld2LanguageGuesser guesser;
  const std::string english =
      "Thanks everyone for joining today. Let's go through the launch plan first, then the budget for next quarter, "
      "and we will finish with the hiring update from the design team before the end of the hour.";
  const std::string spanish =
      "Gracias a todos por venir hoy. Primero vamos a revisar el plan de lanzamiento, despu\u00E9s el presupuesto del "
      "pr\u00F3ximo trimestre, y terminaremos con las novedades de contrataci\u00F3n del equipo de dise\u00F1o.";
  const auto readEnglish = CallLanguage::reading(english, guesser);
  ASSERT_TRUE(readEnglish.top());
  EXPECT_EQ(readEnglish.top()->code, "en");
  // The paragraph is just under 200 characters, so the rule for long texts does not apply. With no
  // engine listed, a top of 0.5 is enough for the text to decide.
  EXPECT_EQ(CallLanguage::decide({}, readEnglish), decision("en", "English", Source::text));
  const auto readSpanish = CallLanguage::reading(spanish, guesser);
  // At 195 characters this text cannot decide alone either. It picks between the two engine
  // languages, and es-ES has to win although en-US is listed first.
  const auto spanishCall = CallLanguage::decide({"en-US", "es-ES"}, readSpanish);
  ASSERT_TRUE(spanishCall);
  EXPECT_EQ(spanishCall->name, "Spanish");
  EXPECT_EQ(CallLanguage::hearAgain("en-US", readSpanish, {"en", "es"}), "es");
}
