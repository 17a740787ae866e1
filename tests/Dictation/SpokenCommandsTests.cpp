// Spoken punctuation, scratch that and saved texts, in English and Spanish,
// with near misses beside the hits.
#include <gtest/gtest.h>

#include "VantrelCore/Dictation/SpokenCommands.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

using namespace vantrel;

namespace {

// The functions under test take a set of languages because several can be in use at once; one
// phrase list or both may then act on the same text.
const std::set<SpokenCommands::Language> english = {SpokenCommands::Language::english};
const std::set<SpokenCommands::Language> spanish = {SpokenCommands::Language::spanish};
const std::set<SpokenCommands::Language> both = {SpokenCommands::Language::english, SpokenCommands::Language::spanish};
// The third switch governs saved texts: with it off, "my address." below comes back as dictated.
const SpokenCommands::Switches allOn{true, true, true};

}  // namespace

// Checks both when a phrase turns into a mark and when the words around it keep it as plain
// speech. The same phrase can go either way, so hits and misses share one table.
TEST(SpokenCommands, Punctuation) {
  using namespace SpokenCommands;
  struct Case {
    std::string said;
    std::set<Language> languages;
    std::string expected;
  };
  // The word before a phrase can block it: "add a comma here", "the full stop" and "one new
  // paragraph two" stay as said, while "intro new paragraph two" becomes a break. The word after
  // can block it too, as in "google punto com". A full stop, question mark or line break raises
  // the next letter, a comma or semicolon does not: "uno punto y coma dos" gives "uno; dos". A
  // mark already typed beside the phrase is not doubled, so "Hello, comma how" keeps one comma and
  // "wait exclamation mark." loses its full stop.
  const std::vector<Case> cases = {
      {"hello comma world", english, "hello, world"},
      {"hello full stop how are you", english, "hello. How are you"},
      {"Hello, comma how are you", english, "Hello, how are you"},
      {"wait exclamation mark.", english, "wait!"},
      {"first line new line second line", english, "first line\nSecond line"},
      {"new line", english, "\n"},
      {"intro new paragraph two", english, "intro\n\nTwo"},
      {"one new paragraph two", english, "one new paragraph two"},
      {"is it question mark yes", english, "is it? Yes"},
      {"add a comma here", english, "add a comma here"},
      {"the full stop", english, "the full stop"},
      {"what question mark", english, "what question mark"},
      {"commas and recomma", english, "commas and recomma"},
      {"hola coma qué tal", english, "hola coma qué tal"},
      {"hola coma qué tal", spanish, "hola, qué tal"},
      {"uno punto y coma dos", spanish, "uno; dos"},
      {"visita google punto com", spanish, "visita google punto com"},
      {"desde mi punto de vista", spanish, "desde mi punto de vista"},
      {"el punto", spanish, "el punto"},
      {"casa punto", spanish, "casa."},
      {"Nueva linea fin", spanish, "\nFin"},
      {"hola punto y aparte adiós", spanish, "hola.\nAdiós"},
      {"hello comma hola coma adiós", both, "hello, hola, adiós"},
      // Characters whose folded form is longer or shorter than themselves
      // before a phrase keep every position right.
      {"die straße comma weiter", english, "die straße, weiter"},
      {"ﬁnd it full stop ﬁne", english, "ﬁnd it. FIne"},
      {"ÆSIR comma ß full stop ß", english, "ÆSIR, ß. SS"},
      {"la calle ß coma ﬁn punto final", spanish, "la calle ß, ﬁn."},
      {"", english, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    EXPECT_EQ(punctuated(c.said, c.languages), c.expected);
  }
}

// The result pairs the remaining text with a flag that is true when a command found nothing before
// it in this text. "Hello there scratch that good morning" has words of its own to drop, so its
// flag stays false.
TEST(SpokenCommands, Scratch) {
  using namespace SpokenCommands;
  struct Case {
    std::string said;
    std::string expected;
    bool erase;
  };
  // A command removes text back to the previous sentence end or line break: "Line one\nline two
  // scratch that three" keeps the first line and raises the t of "three". In "scratch that one.
  // scratch that two" the first command has nothing before it and sets the flag, the second drops
  // "one.", and the flag stays set for the result "Two", true. Words such as "don't", "to" and
  // "no" just before the phrase make it ordinary speech.
  const std::vector<Case> cases = {
      {"scratch that", "", true},
      {"Scratch that, hello", "Hello", true},
      {"First sentence. Second one, scratch that, third one.", "First sentence. Third one.", false},
      {"I went home. Then I left scratch that", "I went home.", false},
      {"Hello there scratch that good morning", "Good morning", false},
      {"don't scratch that", "don't scratch that", false},
      {"you'll scratch that", "you'll scratch that", false},
      {"I need to scratch that itch", "I need to scratch that itch", false},
      {"scratching that", "scratching that", false},
      {"no borra eso", "no borra eso", false},
      {"Hola. Qué tal borra eso adiós", "Hola. Adiós", false},
      {"scratch that one. scratch that two", "Two", true},
      {"Line one\nline two scratch that three", "Line one\nThree", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    EXPECT_EQ(scratching(c.said, both), std::make_pair(c.expected, c.erase));
  }
  // Only the languages in use act.
  EXPECT_EQ(scratching("hola borra eso", english), std::make_pair(std::string("hola borra eso"), false));
}

// Outcome holds the erase flag, the text, and whether a saved text supplied it.
TEST(SpokenCommands, ApplyRunsTheStepsInOrder) {
  using namespace SpokenCommands;
  // Both names reduce to the same key, so the lookup has to choose; the later entry wins, which
  // the first check shows by expecting "2 Side St.".
  const std::vector<SavedText> saved = {{"A0000000-0000-4000-8000-000000000001", "My Address", "1 Main St.\n"},
                                        {"A0000000-0000-4000-8000-000000000002", "my address", "2 Side St."}};
  EXPECT_EQ(apply("my address.", allOn, saved, {"en-US"}), (Outcome{false, "2 Side St.", true}));
  EXPECT_EQ(apply("my address.", {true, true, false}, saved, {"en-US"}), (Outcome{false, "my address.", false}));
  // Commas are spoken before the command here, yet the sentence still goes as a whole. The flag is
  // false because the dropped words belonged to this dictation.
  EXPECT_EQ(apply("  hello comma world scratch that  ", allOn, {}, {"en-GB"}), (Outcome{false, "", false}));
  // French has no phrases of its own and falls back to English, so the command and the comma act.
  // The Spanish line under the same locale, two checks below, stays untouched.
  EXPECT_EQ(apply("  scratch that hello comma world ", allOn, {}, {"fr-FR"}), (Outcome{true, "Hello, world", false}));
  EXPECT_EQ(apply("hola coma mundo", allOn, {}, {"es_ES"}), (Outcome{false, "hola, mundo", false}));
  EXPECT_EQ(apply("hola coma mundo", allOn, {}, {"fr-FR"}), (Outcome{false, "hola coma mundo", false}));
  // The break made by the command survives at the end, although spaces around the dictation are
  // trimmed.
  EXPECT_EQ(apply("the end new line", allOn, {}, {"en"}), (Outcome{false, "the end\n", false}));
  EXPECT_EQ(apply("", allOn, saved, {}), (Outcome{}));
  EXPECT_EQ(apply("  words as said  ", {}, {}, {}), (Outcome{false, "words as said", false}));
}

TEST(SpokenCommands, WordFunctions) {
  using namespace SpokenCommands;
  // Positions count characters, not bytes. The curly apostrophe takes three bytes in UTF-8, so
  // byte 9 would be the c of "comma"; counted in characters, 9 lies after "co", which is what the
  // second check expects. The curly apostrophe also comes back as a straight one, so one spelling
  // of "don't" is enough for comparisons.
  EXPECT_EQ(previousWord(7, "Don\u2019t  comma"), "don't");
  EXPECT_EQ(previousWord(9, "Don\u2019t  comma"), "co");
  // A line break between the position and the neighbouring word hides that word, in both
  // directions.
  EXPECT_EQ(previousWord(5, "hi\n  x"), std::nullopt);
  // Neighbouring words are lowercased but keep their accents, unlike key(), which strips them.
  EXPECT_EQ(nextWord(5, "comma  Élan, x"), "élan");
  EXPECT_EQ(nextWord(0, " \nword"), std::nullopt);
  // The second argument is a length: 3 plus 5 ends at the full stop after "comma". From 1 in
  // "recomma" the span has letters on both sides, so it fails.
  EXPECT_TRUE(isWholeWord(3, 5, "a, comma."));
  EXPECT_FALSE(isWholeWord(1, 5, "recomma"));
  // White space and line breaks are skipped to reach the letter, and ß grows to SS. A digit ends
  // the search, so the "a" in "1a" stays small.
  EXPECT_EQ(capitalisingFirstLetter("ok.  \n ßig", 3), "ok.  \n SSig");
  EXPECT_EQ(capitalisingFirstLetter("ok. 1a", 3), "ok. 1a");
  // Trailing marks without words do not count as a sentence, and "?!" closes a single one. Without
  // an earlier sentence end the whole text goes.
  EXPECT_EQ(droppingLastSentence("Done. And then, ;"), "Done.");
  EXPECT_EQ(droppingLastSentence("One! Two?!"), "One!");
  EXPECT_EQ(droppingLastSentence("No end here"), "");
  // Tags match in either case and with a hyphen or an underscore. When no tag names a supported
  // language, or the list is empty, English is the fallback.
  EXPECT_EQ(languagesFrom({"EN-us", "es_419"}), both);
  EXPECT_EQ(languagesFrom({"de-DE"}), english);
  EXPECT_EQ(languagesFrom({}), english);
  // The key ignores case, accents, punctuation and repeated spaces, so a spoken name still finds
  // its entry when the recogniser adds a capital or a full stop.
  EXPECT_EQ(key("  My  address. "), "my address");
  EXPECT_EQ(key("Straße-Café"), "strasse cafe");
}

TEST(SavedText, AddingAndFinding) {
  using namespace SpokenCommands;
  std::vector<SavedText> list = {{"A0000000-0000-4000-8000-000000000001", "My Address", "old"}};
  // The new name has the same key as the old entry, so it replaces it rather than adding a second.
  // The entry gets a fresh id, the name is tidied, and the text keeps its final line feed.
  list = SavedText::adding("  my   address ", "new\n", list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "my address");
  EXPECT_EQ(list[0].text, "new\n");
  EXPECT_NE(list[0].id, "A0000000-0000-4000-8000-000000000001");
  // A text of white space alone, or a name that leaves an empty key, changes nothing in the list.
  EXPECT_EQ(SavedText::adding("sig", " \n ", list), list);
  EXPECT_EQ(SavedText::adding("?!", "text", list), list);

  // One entry is already there, so 100 additions would make 101. The list is held at 100 by
  // dropping from the front, which takes "my address" and leaves "name 0" first.
  for (int i = 0; i < 100; ++i) list = SavedText::adding("name " + std::to_string(i), "t", list);
  ASSERT_EQ(list.size(), 100u);
  EXPECT_EQ(list.front().name, "name 0");  // the first one went
  EXPECT_EQ(savedText("NAME 99!", list)->name, "name 99");
  EXPECT_EQ(savedText("...", list), std::nullopt);
}

TEST(SavedText, JsonAndFile) {
  using namespace SpokenCommands;
  const SavedText text{"0A1B2C3D-0000-4000-8000-00000000000F", "sig", "Best,\nAna"};
  // In the raw string \n is a backslash and an n, the JSON escape for the line feed in the text.
  // Key order and the capitals of the UUID are part of the comparison.
  const std::string golden = R"({"id":"0A1B2C3D-0000-4000-8000-00000000000F","name":"sig","text":"Best,\nAna"})";
  EXPECT_EQ(Json::write(text.toJson()), golden);
  EXPECT_EQ(SavedText::fromJson(Json::parse(golden)), text);
  // The UUID is read in either case; other keys are ignored.
  EXPECT_EQ(SavedText::fromJson(Json::parse(
                R"({"id":"0a1b2c3d-0000-4000-8000-00000000000f","name":"sig","text":"Best,\nAna","x":1})")),
            text);

  // Each entry pairs broken JSON with the key the error must name. Null and a number count as
  // broken just as a missing key does.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {R"({"name":"a","text":"b"})", "id"},
      {R"({"id":"0A1B2C3D-0000-4000-8000-00000000000F","text":"b"})", "name"},
      {R"({"id":"0A1B2C3D-0000-4000-8000-00000000000F","name":"a","text":null})", "text"},
      {R"({"id":"0A1B2C3D-0000-4000-8000-00000000000F","name":7,"text":"b"})", "name"},
  };
  for (const auto& [json, key] : bad) {
    SCOPED_TRACE(json);
    try {
      SavedText::fromJson(Json::parse(json));
      // Reached when decoding did not throw; without it a silent success would pass the loop.
      ADD_FAILURE() << "decoded";
    } catch (const DecodingError& error) {
      EXPECT_NE(std::string(error.what()).find(key), std::string::npos) << error.what();
    }
  }
  EXPECT_THROW(SavedText::fromJson(Json::parse(R"({"id":"nope","name":"a","text":"b"})")), DecodingError);

  vantrel::testing::TempFolder folder;
  const auto file = folder.path() / "saved-texts.json";
  // A file that does not exist yet is an empty list, not an error.
  EXPECT_TRUE(SavedText::load(file).empty());
  SavedText::save({text}, file);
  // Saved texts may be personal, such as an address, so the mode allows the owner alone to read
  // and write.
  EXPECT_EQ(vantrel::testing::modeOf(file), 0600u);
  EXPECT_EQ(vantrel::testing::readFile(file), "[" + golden + "]");
  EXPECT_EQ(SavedText::load(file), std::vector<SavedText>{text});

  // One entry without its text makes the whole file unreadable. Loading then gives an empty list
  // and moves the file aside with its bytes unchanged, so a later save cannot overwrite what the
  // user had.
  vantrel::testing::writeFile(file, R"([{"id":"0A1B2C3D-0000-4000-8000-00000000000F","name":"sig"}])");
  EXPECT_TRUE(SavedText::load(file).empty());
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(vantrel::testing::readFile(folder.path() / "saved-texts.json.corrupt"),
            R"([{"id":"0A1B2C3D-0000-4000-8000-00000000000F","name":"sig"}])");
}
