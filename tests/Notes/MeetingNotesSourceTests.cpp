// The record as the on-device model reads it: unreadable stretches replaced
// by readable shadow lines, languages reported, the "Written from" line.
#include <gtest/gtest.h>

#include <map>

#include "VantrelCore/Notes/MeetingNotesSource.hpp"

namespace vantrel {
namespace {

// Every line lasts two seconds, so lines built here differ only by speaker, start and text, and an
// expected line can be rebuilt from those three.
MeetingSegment sourceLine(MeetingSpeaker speaker, double start, std::string text) {
  return MeetingSegment(speaker, start, start + 2, std::move(text));
}
const auto kMe = MeetingSpeaker::me;
const auto kThem = MeetingSpeaker::them;

// Reads English and Spanish, and counts what it is asked.
struct LanguageReader {
  // An ordered map, so that a test can compare all identifiers and their counts in one go.
  std::map<std::string, int> asked;
  // The function returned refers to this reader and does not copy it. The reader has to outlive
  // every use of it, and the counts end up in the object the test looks at.
  MeetingNotesSource::CanRead function() {
    return [this](const std::string& identifier) {
      ++asked[identifier];
      return identifier.starts_with("en") || identifier.starts_with("es");
    };
  }
};

// Without listenings nothing says which lines are Catalan, so "Bon dia" stays among the readable
// ones. The languages are still filtered: ca-ES goes, while both English variants stay.
TEST(MeetingNotesSource, WithoutListeningsEverythingIsRead) {
  LanguageReader reader;
  const MeetingRecord record(MeetingRecord::Fields{
      .bundleID = "us.zoom.xos",
      .languages = {"ca-ES", "en-US", "en-GB"},
      .segments = {sourceLine(kThem, 10, "Bon dia"), sourceLine(kMe, 0, "Hello")}});
  const MeetingNotesSource source(record, reader.function());
  EXPECT_EQ(source.record.segments(), record.segments());
  EXPECT_EQ(source.record.languages, (std::vector<std::string>{"en-US", "en-GB"}));
  EXPECT_EQ(source.readable, record.segments());
  EXPECT_TRUE(source.unreadable.empty());
  EXPECT_EQ(source.line, std::nullopt);
  // Asked once per language code, with the first identifier met.
  EXPECT_EQ(reader.asked, (std::map<std::string, int>{{"ca-ES", 1}, {"en-US", 1}}));
}

// There is no shadow text to put in place of the Catalan, so the record keeps its lines and its
// language, and no "Written from" line is made. Both speakers used Catalan, but it is reported
// once.
TEST(MeetingNotesSource, AnUnreadableCallWithoutShadowLinesStaysAsItWas) {
  LanguageReader reader;
  const MeetingRecord record(MeetingRecord::Fields{
      .bundleID = "us.zoom.xos",
      .languages = {"ca-ES"},
      .segments = {sourceLine(kMe, 0, "Hola"), sourceLine(kThem, 5, "Bon dia")},
      .listenings = {MeetingListening{kMe, 0, "ca-ES"}, MeetingListening{kThem, 0, "ca-ES"},
                     MeetingListening{kThem, 100, "fr-FR"}}});
  const MeetingNotesSource source(record, reader.function());
  EXPECT_TRUE(source.readable.empty());
  EXPECT_EQ(source.unreadable, (std::vector<std::string>{"ca-ES"}));  // the French stretch holds no sourceLine
  EXPECT_EQ(source.record.segments(), record.segments());
  EXPECT_EQ(source.record.languages, (std::vector<std::string>{"ca-ES"}));
  EXPECT_EQ(source.line, std::nullopt);
}

// A shadow line is used only if its own language can be read, so the French one at 61 s is left
// out. The other three replace the Catalan lines, and the languages become those of the
// replacements. Two English lines against one Spanish make English the version that is named.
TEST(MeetingNotesSource, ReadableShadowLinesStandInForUnreadableStretches) {
  LanguageReader reader;
  const MeetingRecord record(MeetingRecord::Fields{
      .bundleID = "us.zoom.xos",
      .languages = {"ca-ES"},
      .segments = {sourceLine(kMe, 0, "Bon dia"), sourceLine(kThem, 5, "Com va?"), sourceLine(kThem, 60, "Adeu")},
      .listenings = {MeetingListening{kMe, 0, "ca-ES"}, MeetingListening{kThem, 0, "ca-ES"}},
      .shadow = {MeetingShadowLine{sourceLine(kMe, 0, "Good morning"), "en-US"},
                 MeetingShadowLine{sourceLine(kThem, 5, "How are you?"), "en-US"},
                 MeetingShadowLine{sourceLine(kThem, 60, "Adios"), "es-ES"},
                 MeetingShadowLine{sourceLine(kThem, 61, "Au revoir"), "fr-FR"}}});
  const MeetingNotesSource source(record, reader.function());
  const std::vector<MeetingSegment> expected{sourceLine(kMe, 0, "Good morning"), sourceLine(kThem, 5, "How are you?"),
                                             sourceLine(kThem, 60, "Adios")};
  EXPECT_EQ(source.record.segments(), expected);
  EXPECT_EQ(source.readable, expected);
  EXPECT_EQ(source.record.languages, (std::vector<std::string>{"en-US", "es-ES"}));
  EXPECT_TRUE(source.unreadable.empty());
  EXPECT_EQ(source.line,
            "Written from an English version of the call, because Apple Intelligence can't read Catalan yet.");
  // English and Catalan each turn up several times in this record, so a count of one shows that
  // the first answer was reused.
  for (const auto& [identifier, times] : reader.asked) EXPECT_EQ(times, 1) << identifier;
}

TEST(MeetingNotesSource, StretchesFollowEachSpeakersListenings) {
  LanguageReader reader;
  // The user: Catalan, then Spanish from 100 s on; the other side: German
  // from 50 s. A segment belongs where its start lies.
  const MeetingRecord record(MeetingRecord::Fields{
      .bundleID = "us.zoom.xos",
      .segments = {sourceLine(kMe, 10, "Bon dia"), sourceLine(kMe, 100, "Hola"), sourceLine(kThem, 20, "early"),
                   sourceLine(kThem, 60, "Guten Tag")},
      .listenings = {MeetingListening{kMe, 30, "ca"}, MeetingListening{kMe, 100, "es"},
                     MeetingListening{kThem, 50, "de-DE"}},
      .shadow = {MeetingShadowLine{sourceLine(kMe, 10, "Hello"), "en"}, MeetingShadowLine{sourceLine(kThem, 61, "Hi"), "en"},
                 MeetingShadowLine{sourceLine(kThem, 62, "Hola"), "es"}, MeetingShadowLine{sourceLine(kThem, 63, "Ciao"), "es"},
                 MeetingShadowLine{sourceLine(kMe, 100, "Hi again"), "en"}}});
  // The user's line at 10 s comes before the first listening at 30 s and still counts as Catalan;
  // "early" at 20 s counts as German in the same way. The line at exactly 100 s is already
  // Spanish, so it stays and its shadow "Hi again" is not used.
  const MeetingNotesSource source(record, reader.function());
  // Replacements and kept lines are merged by start time, across both speakers. One German line
  // may give way to several shadow lines, here those at 61, 62 and 63 s.
  const std::vector<MeetingSegment> expected{sourceLine(kMe, 10, "Hello"), sourceLine(kThem, 61, "Hi"), sourceLine(kThem, 62, "Hola"),
                                             sourceLine(kThem, 63, "Ciao"), sourceLine(kMe, 100, "Hola")};
  EXPECT_EQ(source.record.segments(), expected);
  // Spanish was used twice, English twice: the tie goes to the first in text order.
  EXPECT_EQ(source.line,
            "Written from an English version of the call, because Apple Intelligence can't read Catalan or German "
            "yet.");
  // The record was given no languages, so these come from the lines that ended up in it.
  EXPECT_EQ(source.record.languages, (std::vector<std::string>{"en", "es"}));
}

// "a Spanish" here against "an English" in the tests above: the article is chosen from the name
// and is not a fixed part of the sentence.
TEST(MeetingNotesSource, TheArticleFollowsTheNamesFirstLetter) {
  LanguageReader reader;
  const MeetingRecord record(MeetingRecord::Fields{
      .bundleID = "us.zoom.xos",
      .segments = {sourceLine(kMe, 0, "Bon dia")},
      .listenings = {MeetingListening{kMe, 0, "ca"}},
      .shadow = {MeetingShadowLine{sourceLine(kMe, 0, "Buenos dias"), "es"}}});
  EXPECT_EQ(MeetingNotesSource(record, reader.function()).line,
            "Written from a Spanish version of the call, because Apple Intelligence can't read Catalan yet.");
}

}  // namespace
}  // namespace vantrel
