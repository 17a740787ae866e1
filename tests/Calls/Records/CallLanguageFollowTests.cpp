#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "VantrelCore/Calls/Records/CallLanguage.hpp"
#include "VantrelCore/Calls/Records/CallLanguageFollow.hpp"

using namespace vantrel;
using namespace vantrel::CallLanguageFollow;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Watch watchOf(std::string own, const std::vector<std::string>& languages) {
  Watch watch{std::move(own), {}};
  double at = 0;
  for (const auto& language : languages) watch.add(language, at++);
  return watch;
}

Hearing heard(Module module, long long words, std::optional<double> confidence = std::nullopt) {
  return {module, words, confidence};
}

Timed timed(std::string text, std::optional<double> start, std::optional<double> end) {
  return {std::move(text), start, end};
}

}  // namespace

TEST(CallLanguageFollow, WatchKeepsTheLastTwelveLines) {
  Watch watch = watchOf("en", {"en", "es", "en", "en", "en", "en", "en", "en", "en", "en", "en", "en"});
  ASSERT_EQ(watch.lines.size(), 12u);
  watch.add("fr", 12);
  EXPECT_EQ(watch.lines.size(), 12u);
  EXPECT_EQ(watch.lines.front(), (Watch::Line{"es", 1}));  // the oldest went
  EXPECT_EQ(watch.lines.back(), (Watch::Line{"fr", 12}));
  const Watch before = watch;
  watch.add(std::nullopt, 13);  // a line that was not read
  EXPECT_EQ(watch, before);
  EXPECT_EQ(watch.count("en"), 10u);
  EXPECT_EQ(watch.count("EN"), 0u);

  watch.forget(5);  // a line starting exactly then stays
  EXPECT_EQ(watch.lines.front().start, 5);
  EXPECT_EQ(watch.lines.size(), 8u);
}

TEST(CallLanguageFollow, WatchNamesTheOtherLanguage) {
  const std::vector<std::pair<std::vector<std::string>, std::optional<std::string>>> cases{
      {{"es", "es", "fr", "es", "fr", "fr"}, "fr"},        // three each: fr was heard last
      {{"es", "es", "fr", "fr", "fr", "es"}, "es"},
      {{"es", "es"}, std::nullopt},                        // too few
      {{"en", "en", "en", "es", "es", "de"}, std::nullopt},  // its own language never counts
      {{"es", "es", "es", "es", "fr", "fr", "fr"}, "es"},  // most lines
      {{}, std::nullopt},
  };
  for (const auto& [languages, other] : cases) {
    EXPECT_EQ(watchOf("en", languages).other(), other) << testing::PrintToString(languages);
  }
}

TEST(CallLanguageFollow, RefusalsAllowAnotherTryAfterFiveMinutes) {
  Refusals refusals;
  EXPECT_TRUE(refusals.allows("es", 0));
  refusals.refuse("es", 100);
  EXPECT_FALSE(refusals.allows("es", 399.9));
  EXPECT_TRUE(refusals.allows("es", 400));
  EXPECT_TRUE(refusals.allows("fr", 101));
  refusals.refuse("es", 500);  // a later refusal replaces the earlier one
  EXPECT_FALSE(refusals.allows("es", 700));
  EXPECT_FALSE(refusals.allows("es", kNaN));
}

TEST(CallLanguageFollow, ShadowSaysTheCallWentBack) {
  const std::vector<std::pair<std::vector<std::string>, bool>> cases{
      {{"en", "en", "en", "en", "en", "en", "en", "es"}, true},   // 8 lines, one in the winner's language
      {{"en", "en", "en", "en", "en", "en", "es", "es"}, false},  // two of them
      {{"en", "en", "en", "en", "en", "en", "en"}, false},        // only 7 lines
  };
  for (const auto& [languages, back] : cases) {
    EXPECT_EQ(shadowSaysBack(watchOf("en", languages), "es"), back) << testing::PrintToString(languages);
  }
}

TEST(CallLanguageFollow, HearingOverAStretch) {
  // Half of a 10-word piece lies in the stretch.
  EXPECT_EQ(hearing({{10, 20, 10, 0, 0}}, Module::speech, 15, 30), heard(Module::speech, 5));
  // A piece without duration counts whole when it starts inside.
  EXPECT_EQ(hearing({{10, 10, 3, 0, 0}}, Module::dictation, 10, 11), heard(Module::dictation, 3));
  EXPECT_EQ(hearing({{10, 10, 3, 0, 0}}, Module::speech, 9, 10), heard(Module::speech, 0));
  EXPECT_EQ(hearing({{10, 10, 3, 0, 0}}, Module::speech, 10.5, 20), heard(Module::speech, 0));
  // A piece inside counts whole; one outside counts nothing.
  EXPECT_EQ(hearing({{12, 18, 4, 3.6, 4}, {200, 300, 50, 40, 50}}, Module::speech, 10, 20),
            heard(Module::speech, 4, 0.9));
  // Confidences are the weighted mean of the words that carry one.
  const auto mixed = hearing({{0, 10, 4, 2.0, 4}, {10, 20, 6, 0, 0}}, Module::speech, 0, 20);
  EXPECT_EQ(mixed.words, 10);
  EXPECT_DOUBLE_EQ(*mixed.confidence, 0.5);
  // Halves round away from zero.
  EXPECT_EQ(hearing({{0, 10, 5, 0, 0}}, Module::speech, 5, 10).words, 3);
  EXPECT_EQ(hearing({{0, 10, 3, 0, 0}}, Module::speech, 5, 10).words, 2);
}

TEST(CallLanguageFollow, HearingOfTimesThatAreNotNumbers) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Said> said{{kNaN, 10, 5, 1, 1}, {0, kNaN, 5, 1, 1}, {0, inf, 5, 1, 1}, {-inf, 5, 5, 1, 1}};
  EXPECT_EQ(hearing(said, Module::speech, 0, 10), heard(Module::speech, 0));
  EXPECT_EQ(hearing({{0, 10, 5, 1, 1}}, Module::speech, kNaN, kNaN), heard(Module::speech, 0));
  // A word sum beyond the integer range saturates instead of wrapping.
  const long long most = std::numeric_limits<long long>::max();
  EXPECT_EQ(hearing({{0, 1, most, 0, 0}, {0, 1, most, 0, 0}}, Module::speech, 0, 1).words, most);
}

TEST(CallLanguageFollow, Confirming) {
  struct Case {
    std::string why;
    Hearing challenger;
    Hearing incumbent;
    bool confirmed;
  };
  const std::vector<Case> cases{
      {"the challenger heard nothing", heard(Module::speech, 0), heard(Module::speech, 0), false},
      {"only the challenger heard words", heard(Module::speech, 5), heard(Module::speech, 0), true},
      {"110 against 100 words", heard(Module::speech, 110), heard(Module::speech, 100), true},
      {"109 against 100 words", heard(Module::speech, 109), heard(Module::speech, 100), false},
      {"a dictation challenger lifted by 0.2", heard(Module::dictation, 50, 0.7), heard(Module::speech, 50, 0.7),
       true},
      {"two speech listeners alike", heard(Module::speech, 50, 0.7), heard(Module::speech, 50, 0.7), false},
      {"a difference just below 0.1 in doubles", heard(Module::dictation, 50, 0.75),
       heard(Module::speech, 50, 0.85), false},
      {"an unsure incumbent, the same coverage", heard(Module::speech, 90), heard(Module::speech, 100, 0.89), true},
      {"an unsure incumbent, less coverage", heard(Module::speech, 89), heard(Module::speech, 100, 0.5), false},
      {"a sure incumbent", heard(Module::speech, 200), heard(Module::speech, 100, 0.9), false},
      {"a lifted incumbent is sure", heard(Module::speech, 200), heard(Module::dictation, 100, 0.75), false},
      {"a sure challenger", heard(Module::speech, 10, 0.9), heard(Module::speech, 100), true},
      {"an unsure challenger covering as much", heard(Module::speech, 100, 0.5), heard(Module::speech, 90), false},
      {"an unsure challenger covering more", heard(Module::speech, 100, 0.5), heard(Module::speech, 89), true},
  };
  for (const auto& c : cases) EXPECT_EQ(confirms(c.challenger, c.incumbent), c.confirmed) << c.why;
  EXPECT_DOUBLE_EQ(lifted(0.5, Module::dictation), 0.7);
  EXPECT_DOUBLE_EQ(lifted(0.5, Module::speech), 0.5);
}

// One side of a call switches from English to Spanish and back, as the host
// app strings the steps together.
TEST(CallLanguageFollow, SwitchScripts) {
  Watch watch{"en", {}};
  Refusals refusals;
  for (double at : {10.0, 20.0, 30.0}) watch.add("en", at);
  watch.add("es", 40);
  watch.add("es", 50);
  EXPECT_EQ(watch.other(), std::nullopt);
  watch.add("es", 60);
  ASSERT_EQ(watch.other(), "es");

  // The first challenger hears no better: refused, and not tried again
  // within five minutes.
  ASSERT_TRUE(refusals.allows("es", 60));
  const Hearing poor = hearing({{0, 60, 40, 20, 40}}, Module::speech, 0, 60);
  const Hearing incumbent = hearing({{0, 60, 60, 48, 60}}, Module::speech, 0, 60);
  EXPECT_FALSE(confirms(poor, incumbent));
  refusals.refuse("es", 240);
  EXPECT_FALSE(refusals.allows("es", 500));

  // Retried after 300 s, the challenger hears clearly more: confirmed.
  ASSERT_TRUE(refusals.allows("es", 540));
  const Hearing clear = hearing({{450, 540, 90, 81, 90}}, Module::speech, 450, 540);
  const Hearing muddled = hearing({{450, 540, 70, 35, 70}}, Module::speech, 450, 540);
  EXPECT_TRUE(confirms(clear, muddled));
  // The transcript switches at the first Spanish line heard again.
  watch.add("es", 470);
  EXPECT_EQ(seam(watch, "es", {455, 470}, 540 - replay), 470);

  // The shadow keeps listening in English; once eight of its lines are
  // heard and hardly any reads Spanish, the call went back.
  Watch shadow{"es", {}};
  for (int k = 0; k < 7; ++k) shadow.add("en", 600 + k);
  EXPECT_FALSE(shadowSaysBack(shadow, "es"));
  shadow.add("es", 610);
  EXPECT_TRUE(shadowSaysBack(shadow, "es"));
}

TEST(CallLanguageFollow, Seams) {
  const Watch watch{"en", {{"es", 10}, {"en", 20}, {"es", 30}, {"es", 40}}};
  EXPECT_EQ(seam(watch, "es", {25, 35}, 15), 30);
  EXPECT_EQ(seam(watch, "fr", {35, 25, 5}, 15), 25);  // the earliest line start after the replay's start
  EXPECT_EQ(seam(watch, "fr", {5, 14.9}, 15), std::nullopt);
  EXPECT_EQ(seam(watch, "fr", {kNaN}, 15), std::nullopt);

  using L = OwnLine;
  // The trailing run of other known languages, lines not read passed over.
  EXPECT_EQ(seamFromOwnLines({{10, "es"}, {20, "en"}, {30, std::nullopt}, {40, "en"}}, "es", 0), 20);
  EXPECT_EQ(seamFromOwnLines({{10, "en"}, {20, "en"}}, "es", 15), 20);  // stops before `after`
  EXPECT_EQ(seamFromOwnLines({{10, "en"}, {20, "es"}}, "es", 0), std::nullopt);
  EXPECT_EQ(seamFromOwnLines(std::vector<L>{}, "es", 0), std::nullopt);
  EXPECT_EQ(seamFromOwnLines({{10, std::nullopt}}, "es", 0), std::nullopt);

  EXPECT_EQ(snap(12, {{10, 20}}), 10);
  EXPECT_EQ(snap(15, {{10, 20}}), 10);  // exactly half way
  EXPECT_EQ(snap(16, {{10, 20}}), 16);
  EXPECT_EQ(snap(20, {{10, 20}}), 20);  // the span's end is outside it
  EXPECT_EQ(snap(12, {{10, 20}, {11, 13}}), 11);  // the last span holding it decides
  EXPECT_TRUE(std::isnan(snap(kNaN, {{10, 20}})));
  EXPECT_EQ(snap(12, {{20, 10}, {kNaN, kNaN}}), 12);

  EXPECT_TRUE(challengerPlacesTheSeam(Module::speech, Module::dictation));
  EXPECT_FALSE(challengerPlacesTheSeam(Module::speech, Module::speech));
  EXPECT_FALSE(challengerPlacesTheSeam(Module::dictation, Module::dictation));
  EXPECT_FALSE(challengerPlacesTheSeam(Module::dictation, Module::speech));
}

TEST(CallLanguageFollow, TimedPieces) {
  // A pause cuts; the one-word last piece joins the previous one.
  EXPECT_EQ(pieces({timed(" Hello", 0, 0.4), timed(" there", 0.5, 0.8), timed(" ok", 2.0, 2.2)}, pieceGap),
            (std::vector<Timed>{timed("Hello there ok", 0, 2.2)}));
  // A pause of exactly the gap cuts.
  EXPECT_EQ(pieces({timed("one two", 0, 1), timed(" three four", 1.5, 2)}, 0.5),
            (std::vector<Timed>{timed("one two", 0, 1), timed("three four", 1.5, 2)}));
  // A word without a start never cuts; a piece without an end is never cut after.
  EXPECT_EQ(pieces({timed("one two", 0, 1), timed(" three four", std::nullopt, 9)}, 0.5),
            (std::vector<Timed>{timed("one two three four", 0, 9)}));
  EXPECT_EQ(pieces({timed("one two", 0, std::nullopt), timed(" three four", 5, 6)}, 0.5),
            (std::vector<Timed>{timed("one two three four", 0, 6)}));
  // A short piece in the middle joins the nearer neighbour.
  EXPECT_EQ(pieces({timed("a b", 0, 1), timed(" c", 2, 2.5), timed(" d e", 5, 6)}, 0.5),
            (std::vector<Timed>{timed("a b c", 0, 2.5), timed("d e", 5, 6)}));
  EXPECT_EQ(pieces({timed("a b", 0, 1), timed(" c", 4, 4.5), timed(" d e", 5, 6)}, 0.5),
            (std::vector<Timed>{timed("a b", 0, 1), timed("c d e", 4, 6)}));
  // Blank pieces go with their times; a single short piece stays.
  EXPECT_EQ(pieces({timed("  ", 0, 1), timed(" \n", 3, 4), timed(" hi ", 9, 10)}, 0.5),
            (std::vector<Timed>{timed("hi", 9, 10)}));
  EXPECT_TRUE(pieces({}, 0.5).empty());
  // A piece's times come from its first start and its latest end.
  EXPECT_EQ(pieces({timed("a", std::nullopt, 3), timed(" b", 1, 2), timed(" c", 1.5, std::nullopt)}, 0.5),
            (std::vector<Timed>{timed("a b c", 1, 3)}));
}

TEST(CallLanguageFollow, TimedPiecesWithTimesThatAreNotNumbers) {
  const auto result = pieces({timed("a b", kNaN, kNaN), timed(" c", 5, 4), timed(" d", kNaN, 1), timed(" e f", 0, 1)},
                             0.5);
  std::string all;
  for (const auto& piece : result) all += piece.text + "|";
  EXPECT_EQ(all, "a b c d e f|");
}

TEST(CallLanguageFollow, Words) {
  EXPECT_EQ(words(""), 0u);
  EXPECT_EQ(words("  ,, "), 0u);
  EXPECT_EQ(words("Hello, world!"), 2u);
  EXPECT_EQ(words("don't stop"), 2u);
}

TEST(CallLanguageFollow, ModulesAsStored) {
  EXPECT_EQ(toJson(Module::dictation), JsonValue("dictation"));
  EXPECT_EQ(moduleFromJson(JsonValue("speech")), Module::speech);
  EXPECT_EQ(moduleFrom("Speech"), std::nullopt);
  EXPECT_THROW(moduleFromJson(JsonValue("Speech")), DecodingError);
  EXPECT_THROW(moduleFromJson(JsonValue(1)), DecodingError);
  EXPECT_EQ((Listener{"es-MX", Module::dictation}).code(), "es");
  EXPECT_EQ((Listener{"", Module::speech}).code(), std::nullopt);
  EXPECT_NE(std::hash<Listener>{}({"es-MX", Module::speech}), std::hash<Listener>{}({"es-MX", Module::dictation}));
}

TEST(CallLanguageFollow, NearestRegionalForm) {
  const std::vector<std::string> spanish{"es-US", "", "es-MX", "es-ES", "en-US"};
  struct Case {
    std::string why;
    std::vector<std::string> near;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases{
      {"the person's own region", {"en-US"}, "es-US"},
      {"a region written with the language comes first", {"en-GB", "es-MX"}, "es-MX"},
      {"same continent: Germany and Spain are in different parts of Europe", {"de-DE"}, "es-ES"},
      {"same containing region: Guatemala lies in Central America with Mexico", {"en-GT"}, "es-MX"},
      {"nothing near: the language's own region", {"ja-JP"}, "es-ES"},
      {"no locales: the language's own region", {}, "es-ES"},
      {"locales without regions", {"en", "", "fr"}, "es-ES"},
  };
  for (const auto& c : cases) EXPECT_EQ(nearest("es", spanish, c.near), c.expected) << c.why;

  EXPECT_EQ(nearest("fr", spanish, {"fr-FR"}), std::nullopt);
  EXPECT_EQ(nearest("es", {}, {"es-ES"}), std::nullopt);
  // No form in the language's own region: the first in plain text order.
  EXPECT_EQ(nearest("es", {"es-US", "es-MX"}, {"ja-JP"}), "es-MX");
  EXPECT_EQ(nearest("es", {"es", "es-419"}, {"ja-JP"}), "es");
  // A language whose likely form has no region (or only the world's).
  EXPECT_EQ(nearest("qaa", {"qaa-DE", "qaa-AT"}, {"ja-JP"}), "qaa-AT");
  EXPECT_EQ(nearest("qaa", {"qaa-DE", "qaa-AT"}, {"de-CH"}), "qaa-AT");  // both in Western Europe: first sorted
  EXPECT_EQ(nearest("eo", {"eo-FR", "eo"}, {"ja-JP"}), "eo");
}

TEST(CallLanguageFollow, ChoosingAListener) {
  const std::vector<std::string> speech{"es-ES", "en-US"};
  const std::vector<std::string> dictation{"es-MX", "fr-FR"};
  // The speech module wins when it has the language at all.
  EXPECT_EQ(listener("es", speech, dictation, {"es-MX"}), (Listener{"es-ES", Module::speech}));
  EXPECT_EQ(listener("fr", speech, dictation, {"en-US"}), (Listener{"fr-FR", Module::dictation}));
  EXPECT_EQ(listener("de", speech, dictation, {"de-DE"}), std::nullopt);
  EXPECT_EQ(listener("", speech, dictation, {}), std::nullopt);
}

TEST(CallLanguageFollow, LanguageOfAShortText) {
  const TableLanguageGuesser guesser({
      {"uno dos tres", {{"es", 0.9}}},
      {"hola a todos y gracias", {{"es", 0.6}, {"pt", 0.3}}},
      {"\u4F60\u597D \u4E16\u754C \u6211\u4EEC \u5F00\u59CB", {{"zh", 0.9}}},
      {"mmm hmm mmm hmm", {{"und", 0.9}}},
  });
  EXPECT_EQ(language("uno dos tres", {}, guesser), std::nullopt);  // three words
  EXPECT_EQ(language("hola a todos y gracias", {}, guesser), "es");
  EXPECT_EQ(language("hola a todos y gracias", {"en", "pt"}, guesser), "pt");
  EXPECT_EQ(language("hola a todos y gracias", {"en"}, guesser), std::nullopt);
  EXPECT_EQ(language("\u4F60\u597D \u4E16\u754C \u6211\u4EEC \u5F00\u59CB", {"en", "zh"}, guesser), "zh");
  EXPECT_EQ(language("mmm hmm mmm hmm", {}, guesser), std::nullopt);  // undetermined
  EXPECT_EQ(language("not in the table at all", {}, guesser), std::nullopt);
}

TEST(CallLanguageFollow, ShownListener) {
  const std::string english = "so let us go over the plan for today";
  const std::string spanish = "bueno vamos a repasar el plan de hoy";
  const TableLanguageGuesser guesser({{english, {{"en", 0.9}}}, {spanish, {{"es", 0.9}}}});
  const Shown en{"en-US", "en", english};
  const Shown es{"es-ES", "es", spanish};
  const Shown esHearingEnglish{"es-ES", "es", english};
  const Shown enHearingSpanish{"en-US", "en", spanish};
  struct Case {
    std::string why;
    std::vector<Shown> listeners;
    std::string showing;
    std::string expected;
  };
  const std::vector<Case> cases{
      {"the shown one still reads as its own", {en, es}, "es-ES", "es-ES"},
      {"it stopped; a later one does", {enHearingSpanish, es}, "en-US", "es-ES"},
      {"the first that reads as its own", {en, es}, "fr-FR", "en-US"},
      {"none does", {enHearingSpanish, esHearingEnglish}, "en-US", "en-US"},
      {"a single listener not reading as its own", {esHearingEnglish}, "fr-FR", "fr-FR"},
      {"no listeners", {}, "en-US", "en-US"},
  };
  for (const auto& c : cases) EXPECT_EQ(shown(c.listeners, c.showing, guesser), c.expected) << c.why;

  // Only the last 20 words count, rejoined with single spaces.
  const std::string twenty = "one two three four five six seven eight nine ten "
                             "one two three four five six seven eight nine ten";
  const TableLanguageGuesser last({{twenty, {{"en", 0.9}}}});
  const Shown late{"en-US", "en", "palabras de antes\n y   mas\t" + twenty};
  EXPECT_EQ(shown({late}, "es-ES", last), "en-US");
}

TEST(CallLanguageFollow, PlatformGuesserTellsSpanishFromEnglish) {
  const Cld2LanguageGuesser guesser;
  const std::string spanish = "Bueno, vamos a repasar el plan de lanzamiento y el presupuesto del trimestre";
  EXPECT_EQ(language(spanish, {"en", "es"}, guesser), "es");
  EXPECT_EQ(language("We will go through the launch plan and the budget for the quarter", {"en", "es"}, guesser),
            "en");
}
