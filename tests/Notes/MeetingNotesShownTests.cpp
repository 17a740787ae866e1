// The page's own lines shown in the user's language: recognised lines
// translated, everything else as stored.
#include <gtest/gtest.h>

#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Notes/MeetingNotesShown.hpp"
#include "VantrelCore/Notes/Records/OwnKeyNotes.hpp"
#include "VantrelCore/Platform/ArgumentDomain.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {
namespace {

// Serves both as a key of the Spanish table and as the tail of the stored footers below. The two
// have to be the same text to the letter, because the table is looked up by the English sentence.
const std::string kShownFooterEnd =
    "No audio was kept. The summary is written by AI and can be wrong; check the transcript before relying on it.";

// A Spanish table and interface for one test; English again afterwards.
class SpanishShown {
 public:
  // Keys are the English texts and %@ marks where a value goes. The table and the language setting
  // are reached through static calls, so they hold for every lookup in the process while the
  // object lives, not just for the one test's own objects.
  SpanishShown() {
    Localized::setTable("es", {
                                  {"To-dos", "Tareas"},
                                  {"No notes yet.", "Aún no hay notas."},
                                  {MeetingFiles::noNotesOfflineLine,
                                   "Aún no hay notas. Se escribirán en línea cuando vuelvas a estar conectado."},
                                  {MeetingFiles::transcriptLine, "La transcripción completa está en la pestaña."},
                                  {MeetingFiles::appleIntelligenceOffLine, "Apple Intelligence está desactivado."},
                                  {"Written on your Mac.", "Escrito en tu Mac."},
                                  {kShownFooterEnd, "No se guardó audio."},
                                  {"Written online by Vantrel, with %@.", "Escrito en línea por Vantrel, con %@."},
                                  {"%@ or %@", "%@ o %@"},
                                  {"Written from a %@ version of the call, because Apple Intelligence can't read %@ "
                                   "yet.",
                                   "Escrito a partir de la versión en %@, porque Apple Intelligence aún no lee %@."},
                                  {"Couldn't write notes for %@\u2013%@. The transcript has it all.",
                                   "Sin notas de %@ a %@."},
                              });
    ArgumentDomain::process().set("AppleLanguages", JsonValue::array({"es"}));
  }
  // Undoes both settings even when a failed ASSERT leaves the test early. Without it a later test
  // expecting English would meet Spanish. Two such objects must not overlap, since the first one
  // to go clears the table for both.
  ~SpanishShown() {
    Localized::clearTable();
    ArgumentDomain::process().remove("AppleLanguages");
  }
};

// Runs without the Spanish object, so no table is set. The lines cover footers with and without
// underscores, a line of two bare underscores and a to-do, and each has to come back unchanged.
TEST(MeetingNotesShown, EnglishShowsEveryLineAsStored) {
  const std::vector<std::string> lines{
      "_" + std::string(MeetingFiles::noNotesOfflineLine) + "_",
      MeetingFiles::transcriptLine,
      "No summary this time.",
      "_Written on your Mac. " + kShownFooterEnd + "_",
      "Written by Claude Opus, with your own Anthropic key. " + kShownFooterEnd,
      std::string(OwnKeyNotes::line(OwnKeyNotes::Problem::busy)),
      "Written from a Catalan version of the call, because Apple Intelligence can't read Catalan or Basque yet.",
      "__",
      "- [ ] a to-do",
  };
  for (const auto& line : lines) EXPECT_EQ(MeetingNotesShown::line(line), line);
  EXPECT_EQ(MeetingNotesShown::heading("Summary"), "Summary");
}

TEST(MeetingNotesShown, SpanishTranslatesTheSystemsOwnLines) {
  // Needs a name: an unnamed temporary would be destroyed at the end of this statement, and
  // everything after it would run in English.
  const SpanishShown spanish;
  struct Case {
    std::string stored;
    std::string shown;
  };
  // Stored lines are taken apart before the lookup. Enclosing underscores are set aside and put
  // back, and a footer is matched as a writer sentence plus the fixed ending. "Google's Gemini"
  // fills the %@ as it stands. Language names are not in the table, yet they are translated; one
  // unknown name, such as Klingonese, leaves the whole line as stored.
  const std::vector<Case> cases{
      {"_" + std::string(MeetingFiles::noNotesOfflineLine) + "_",
       "_A\u00FAn no hay notas. Se escribir\u00E1n en l\u00EDnea cuando vuelvas a estar conectado._"},
      {"_Written on your Mac. " + kShownFooterEnd + "_", "_Escrito en tu Mac. No se guard\u00F3 audio._"},
      {"Written online by Vantrel, with Google's Gemini. " + kShownFooterEnd,
       "Escrito en l\u00EDnea por Vantrel, con Google's Gemini. No se guard\u00F3 audio."},
      // A writer sentence that is not the system's: the footer stays as stored.
      {"Written by hand. " + kShownFooterEnd, "Written by hand. " + kShownFooterEnd},
      // The fallback of two lines joined by the reader, translated in halves.
      {std::string(MeetingFiles::appleIntelligenceOffLine) + " " + MeetingFiles::transcriptLine,
       "Apple Intelligence est\u00E1 desactivado. La transcripci\u00F3n completa est\u00E1 en la pesta\u00F1a."},
      {"No summary this time: busy", "No summary this time: busy"},
      {"Written from a Catalan version of the call, because Apple Intelligence can't read Catalan or Basque or "
       "Galician yet.",
       "Escrito a partir de la versi\u00F3n en catal\u00E1n, porque Apple Intelligence a\u00FAn no lee catal\u00E1n, "
       "euskera o gallego."},
      {"Written from a Klingonese version of the call, because Apple Intelligence can't read Catalan yet.",
       "Written from a Klingonese version of the call, because Apple Intelligence can't read Catalan yet."},
      {"__", "__"},
  };
  for (const auto& c : cases) EXPECT_EQ(MeetingNotesShown::line(c.stored), c.shown) << c.stored;
  EXPECT_EQ(MeetingNotesShown::heading("To-dos"), "Tareas");
  // A heading that is already Spanish matches no key and passes through, so translating twice does
  // no harm.
  EXPECT_EQ(MeetingNotesShown::heading("Tareas"), "Tareas");
  // The table has no entry for this sentence alone. The expected text is the Spanish
  // noNotesOfflineLine without its opening, which is the translation of "No notes yet.", so the
  // two Spanish entries have to begin alike.
  EXPECT_EQ(MeetingNotesShown::afterNoNotesYet("They'll be written online once you're back online."),
            "Se escribir\u00E1n en l\u00EDnea cuando vuelvas a estar conectado.");
  EXPECT_EQ(MeetingNotesShown::afterNoNotesYet("Something else."), "Something else.");
  const auto clock = [](double s) { return std::to_string(static_cast<int>(s)); };
  // The two placeholders are filled in order, start before end.
  EXPECT_EQ(MeetingNotesShown::unwritten(MeetingNotes::Stretch(5, 9), clock), "Sin notas de 5 a 9.");
}

}  // namespace
}  // namespace vantrel
