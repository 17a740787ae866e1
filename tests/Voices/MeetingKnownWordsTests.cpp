// The known-words engine: which heard runs are respelled, and which are not.
#include <gtest/gtest.h>

#include "VantrelCore/Voices/MeetingKnownWords.hpp"

using namespace vantrel;

namespace {

using Words = std::vector<std::string>;
using Pairs = std::vector<MeetingKnownWords::Replacement>;

// Ignores its argument, so a row that passes it shows which rewrites the predicate can stop
// ("kiwo", "wifi") and which it can't: "wi fi" still becomes "Wi-Fi".
bool sparesEverything(const std::string&) { return true; }

// Rows are filled by position, so the field order is part of the table. spare comes last with a
// default, which lets a row that doesn't need it stop at written.
struct RespellCase {
  const char* name;
  Words typed;
  Words names;
  Pairs replacements;
  const char* heard;
  const char* written;
  bool spare = false;  // the sparing predicate spares every single word
};

}  // namespace

// Two length rules meet here: a lone word needs a key of at least four letters, a join of several
// words at least five, so "kiwo" is re-cased while "ki wo" stays. Punctuation may trail a run but
// not sit inside it. Spacing is lost only when an entry is written in: "Zendo  works" comes back
// with one space, while "DataHub  now", already spelled right, keeps its two.
TEST(MeetingKnownWords, Respelled) {
  const std::vector<RespellCase> cases = {
      {"joined", {"DataHub"}, {}, {}, "we pushed it to data hub yesterday", "we pushed it to DataHub yesterday"},
      {"joined keeps trail", {"DataHub"}, {}, {}, "data hub, then", "DataHub, then"},
      {"a comma inside the run", {"DataHub"}, {}, {}, "data, hub", "data, hub"},
      {"a lead inside the run", {"DataHub"}, {}, {}, "data (hub", "data (hub"},
      {"four-letter key re-cased", {"Kiwo"}, {}, {}, "a kiwo b", "a Kiwo b"},
      {"four-letter key spared", {"Kiwo"}, {}, {}, "a kiwo b", "a kiwo b", true},
      {"joining needs five letters", {"Kiwo"}, {}, {}, "ki wo", "ki wo"},
      {"three-letter key", {"eXo"}, {}, {}, "exo", "exo"},
      {"two words never spared", {"Wi-Fi"}, {}, {}, "wi fi", "Wi-Fi", true},
      {"one word joined", {"Wi-Fi"}, {}, {}, "wifi", "Wi-Fi"},
      {"one word spared", {"Wi-Fi"}, {}, {}, "wifi", "wifi", true},
      {"capital of the heard word", {"zendo"}, {}, {}, "Zendo  works", "Zendo works"},
      {"name never re-cases", {}, {"Zaviera"}, {}, "zaviera", "zaviera"},
      {"name joins", {}, {"McTavor"}, {}, "Mc Tavor", "McTavor"},
      {"name with accents joins", {}, {"Mac\u00C9ire"}, {}, "ask mac eire now", "ask Mac\u00C9ire now"},
      {"two-word name never re-accented", {}, {"Ana Luc\u00EDa"}, {}, "ana lucia", "ana lucia"},
      {"replacement", {}, {}, {{"gonna", "going to"}}, "I'm gonna go.", "I'm going to go."},
      {"replacement at a sentence start", {}, {}, {{"gonna", "going to"}}, "Gonna try.", "Going to try."},
      {"replacement of four words ignored", {}, {}, {{"a b c d", "x"}}, "a b c d", "a b c d"},
      {"replacement over a typed word", {"Gonna"}, {}, {{"gonna", "going to"}}, "gonna", "going to"},
      {"spelled as heard", {"DataHub"}, {}, {}, "DataHub  now", "DataHub  now"},
      {"nothing known here", {"DataHub"}, {}, {}, "  plain\ttext  ", "  plain\ttext  "},
      {"longest first", {"Visual Studio Code", "Studio"}, {}, {}, "visual studio code", "Visual Studio Code"},
      {"four words never one entry", {}, {}, {{"one two three", "123"}}, "zero one two three", "zero 123"},
      {"ligature folds", {"Filename"}, {}, {}, "\uFB01lename", "Filename"},
      {"sharp s folds", {"Stra\u00DFe"}, {}, {}, "STRASSE", "Stra\u00DFe"},
  };
  // A new engine for each row keeps one row's entries from taking a key that another row tests.
  for (const auto& c : cases) {
    const MeetingKnownWords words(c.typed, c.names, c.replacements);
    // Both arms become a std::function, so without spare the engine gets an empty one. It has to
    // treat that as "spare nothing" and not call it, since calling an empty std::function throws.
    const auto sparing = c.spare ? std::function<bool(const std::string&)>(sparesEverything) : nullptr;
    EXPECT_EQ(words.respelled(c.heard, sparing), c.written) << c.name;
  }
}

// "cube control", "Cube-Control" and "cube-control" all fold to the key cubecontrol, so three
// sources compete for one entry.
TEST(MeetingKnownWords, FirstEntryOfAKeyWins) {
  // Replacements, then typed words, then names.
  const MeetingKnownWords words({"cube-control", "Velorum"}, {"VELORUM", "Cube Kontrol"},
                                {{"cube control", "CubeControl"}, {"Cube-Control", "Other"}});
  // Stops the test here if the key is absent, because at() below would throw instead of failing
  // with a message.
  ASSERT_TRUE(words.entries.contains("cubecontrol"));
  // The 2 counts the pieces of the heard side, "cube control"; the written "CubeControl" would be
  // one piece. The last flag is what sets a replacement apart from a typed word such as Velorum
  // below.
  EXPECT_EQ(words.entries.at("cubecontrol"), (MeetingKnownWords::Entry{"CubeControl", 2, true, true}));
  EXPECT_EQ(words.entries.at("velorum"), (MeetingKnownWords::Entry{"Velorum", 1, true, false}));
  // "Other" is missing because its key was already taken. A name of several words also adds its
  // longer words by themselves: "Kontrol" is listed, the four-letter "Cube" is not.
  EXPECT_EQ(words.spellings, (Words{"CubeControl", "Velorum", "Cube Kontrol", "Kontrol"}));
}

TEST(MeetingKnownWords, NamesAndTheirWords) {
  // Of the three words only "Tessaro" is long enough to stand alone; "Mira" and "Lon" are known
  // only as part of the full name.
  const MeetingKnownWords words({}, {"Mira Lon Tessaro"}, {});
  EXPECT_EQ(words.spellings, (Words{"Mira Lon Tessaro", "Tessaro"}));

  // Addresses are skipped without counting; of 160 names the last 10 are not looked at.
  Words names{"dana@example.com"};
  // Two letters counted in base 26 keep all 160 names distinct: i = 149 gives "Nameft", i = 150
  // gives "Namefu". Repeated keys would merge and spoil the size check.
  for (int i = 0; i < 160; ++i) names.push_back("Name" + std::string(1, static_cast<char>('a' + i / 26)) +
                                                std::string(1, static_cast<char>('a' + i % 26)));
  const MeetingKnownWords many({}, names, {});
  EXPECT_EQ(many.entries.size(), 150u);
  // names[0] is the address, so names[150] is the 150th real name and the last one taken.
  EXPECT_TRUE(many.entries.contains(MeetingKnownWords::key(names[150])));
  EXPECT_FALSE(many.entries.contains(MeetingKnownWords::key(names[151])));  // the 151st invitee
  EXPECT_FALSE(many.entries.contains("danaexamplecom"));
}

// The expected order is typed words, this record's voice names, names from earlier records, then
// invitees. The blank invitee and the voice with an empty name add nothing.
TEST(MeetingKnownWords, ForMeetingTakesVoiceNamesAndInvitees) {
  MeetingRecord record({.bundleID = "us.zoom.xos",
                        .segments = {MeetingSegment(MeetingSpeaker::them, 1, 2, "ask ingrid sol about it", 1)},
                        .event = MeetingEvent{"Planning", 0, {"Bartholomew Quist", "  "}}});
  record.name(1, "Ingrid Sol", false);
  MeetingRecord earlier({.bundleID = "com.vantrel.in-person"});
  earlier.name(1, "Ramona Vex", false);
  earlier.name(2, "", true);
  const auto words = MeetingKnownWords::forMeeting(record, {"DataHub"}, {earlier}, {});
  EXPECT_EQ(words.spellings,
            (Words{"DataHub", "Ingrid Sol", "Ingrid", "Ramona Vex", "Ramona", "Bartholomew Quist", "Bartholomew",
                   "Quist"}));

  // The record's own event only: an earlier event's invitees are not taken.
  MeetingRecord withEvent({.bundleID = "x", .event = MeetingEvent{"Old", 0, {"Quentin Marlowe"}}});
  // The earlier record has an event but no voice names, so nothing is left to collect and the
  // engine is empty.
  const auto noEvent = MeetingKnownWords::forMeeting(MeetingRecord({.bundleID = "x"}), {}, {withEvent}, {});
  EXPECT_TRUE(noEvent.isEmpty());
}

// RecordRewrite holds the number of segments changed and whether anything in the record changed,
// shadow lines included.
TEST(MeetingKnownWords, RespellReportsSegmentsAndShadowChanges) {
  const MeetingKnownWords words({"DataHub"}, {}, {});
  MeetingRecord record({.bundleID = "b",
                        .segments = {MeetingSegment(MeetingSpeaker::me, 5, 6, "data hub"),
                                     MeetingSegment(MeetingSpeaker::me, 5, 7, "plain"),
                                     MeetingSegment(MeetingSpeaker::them, 1, 2, "nothing")},
                        .shadow = {{MeetingSegment(MeetingSpeaker::me, 3, 4, "el data hub"), "es-ES"}}});
  EXPECT_EQ(words.respell(record), (RecordRewrite{1, true}));
  EXPECT_EQ(record.segments()[1].text, "DataHub");  // ordered by start, equal starts keep their order
  EXPECT_EQ(record.segments()[2].text, "plain");
  EXPECT_EQ(record.shadow()[0].segment.text, "el DataHub");

  // Only a shadow line left to change: no segment counted, but the record changed.
  MeetingRecord shadowOnly({.bundleID = "b",
                            .segments = {MeetingSegment(MeetingSpeaker::me, 1, 2, "nothing")},
                            .shadow = {{MeetingSegment(MeetingSpeaker::me, 3, 4, "data hub"), "es-ES"}}});
  EXPECT_EQ(words.respell(shadowOnly), (RecordRewrite{0, true}));
  // A second pass finds the text already spelled as the entry has it, so respelling twice is
  // harmless and reports no change.
  EXPECT_EQ(words.respell(shadowOnly), (RecordRewrite{0, false}));
  EXPECT_EQ(MeetingKnownWords().respell(record), (RecordRewrite{0, false}));
}

TEST(MeetingKnownWords, ComparisonRules) {
  // Case, spaces, hyphens and accents all drop out of the key, which is why one entry can match
  // several ways of hearing a word.
  for (const char* same : {"Data-Hub", "data hub", "DATAHUB", "d\u00E0ta h\u00FAb"}) {
    EXPECT_EQ(MeetingKnownWords::key(same), "datahub") << same;
  }
  EXPECT_EQ(MeetingKnownWords::key("Stra\u00DFe"), MeetingKnownWords::key("STRASSE"));
  EXPECT_EQ(MeetingKnownWords::key("--"), "");
  // Pieces are split at spaces and punctuation, not at capitals: "DataHub" is one, "don't" is two.
  // Text without letters has none.
  for (const auto& [text, pieces] : std::vector<std::pair<const char*, int>>{
           {"DataHub", 1}, {"data hub", 2}, {"Wi-Fi", 2}, {"don't", 2}, {"", 0}, {"?!", 0}}) {
    EXPECT_EQ(MeetingKnownWords::pieces(text), pieces) << text;
  }
  // Entries are compared by key and the first spelling stays, so "data-hub" gives way to "Data
  // Hub". "--" has an empty key and is dropped.
  EXPECT_EQ(MeetingKnownWords::tidied({"  Data   Hub ", "data-hub", "--", "", "Wi-Fi"}), (Words{"Data Hub", "Wi-Fi"}));
}

// New words go after the existing ones, and input is split at commas, semicolons and line breaks.
// A word whose key is already listed is skipped without touching the stored spelling.
TEST(MeetingKnownWords, EditingTheTypedList) {
  EXPECT_EQ(MeetingKnownWords::adding("alpha, beta;gamma", {"Delta"}), (Words{"Delta", "alpha", "beta", "gamma"}));
  EXPECT_EQ(MeetingKnownWords::adding("datahub\nNew", {"DataHub"}), (Words{"DataHub", "New"}));
  Words full;
  for (int i = 0; i < 200; ++i) full.push_back("word" + std::to_string(i));
  // At 200 words the list is full, and adding returns it unchanged.
  EXPECT_EQ(MeetingKnownWords::adding("another", full), full);
  // Removal also goes by key, so "Data-Hub" takes out "DataHub".
  EXPECT_EQ(MeetingKnownWords::removing("Data-Hub", {"Wi-Fi", "DataHub", "Zed"}), (Words{"Wi-Fi", "Zed"}));
}
