/*
 * Turns meeting records into timelines and checks the result: speech, notes jotted by hand, pauses
 * and language dividers in one order. Most tests build a MeetingRecord from literal fields, pass
 * it through TL::entries and flatten the result with picture, so that one comparison covers kind,
 * text and order; the divider test looks at start times alone. The remaining tests cover cutting
 * long turns for display, finding the turn for a moment in time, and label wording. The label test
 * changes process-wide state, the localisation table and a launch argument, so its clean-up
 * matters to tests that run later.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Meetings/MeetingTimeline.hpp"
#include "VantrelCore/Platform/ArgumentDomain.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "support/MeetingSegments.hpp"

using namespace vantrel;
namespace TL = MeetingTimeline;

namespace {

using vantrel::testing::me;
using vantrel::testing::them;
MeetingListening listening(MeetingSpeaker speaker, double from, std::string language) {
  return MeetingListening{speaker, from, std::move(language)};
}

// Keeps only the start times, so the cases below check which switches count as dividers and not
// which language each divider carries.
std::vector<double> dividerTimes(std::vector<MeetingListening> listenings) {
  std::vector<double> times;
  for (const auto& d : TL::dividers(MeetingRecord({.listenings = std::move(listenings)}))) times.push_back(d.from);
  return times;
}

// A short picture of a timeline: "S:text", "S*:text" for a marked turn, "J:text", "P:start", "L:language".
std::vector<std::string> picture(const std::vector<TL::Entry>& entries) {
  // An entry's value holds one alternative at a time, so each entry adds at most one string and
  // the output keeps the entries' order. A new kind of entry needs a line here, or it would be
  // missing from the picture without any sign.
  std::vector<std::string> out;
  for (const auto& entry : entries) {
    if (const auto* s = std::get_if<TL::Speech>(&entry.value)) out.push_back((s->marked ? "S*:" : "S:") + s->segment.text);
    if (const auto* j = std::get_if<TL::Jot>(&entry.value)) out.push_back("J:" + j->jot.text);
    if (const auto* p = std::get_if<TL::Pause>(&entry.value)) out.push_back("P:" + MeetingFiles::clock(p->pause.start));
    if (const auto* l = std::get_if<TL::Language>(&entry.value)) out.push_back("L:" + l->listening.language);
  }
  return out;
}


}  // namespace

// A switch is compared with the last divider by language without region, so es-ES and es-MX match,
// and so do en-US and en_GB. In the final case the other side's empty identifier at 10 makes a
// divider, the user's empty one at 20 matches it, and "-US" at 30 differs as a whole string, which
// leaves 10 and 30.
TEST(MeetingTimeline, Dividers) {
  const auto me = MeetingSpeaker::me;
  const auto them = MeetingSpeaker::them;
  // Only the other side's switch is a divider; the user's switch to the same language is not.
  EXPECT_EQ(dividerTimes({listening(me, 0, "en-US"), listening(them, 0, "en-US"), listening(them, 300, "es-ES"),
                          listening(me, 310, "es-MX")}),
            (std::vector<double>{300}));
  // Switching back is.
  EXPECT_EQ(dividerTimes({listening(me, 0, "en-US"), listening(them, 0, "en-US"), listening(them, 300, "es-ES"),
                          listening(me, 310, "es-ES"), listening(them, 600, "en-US")}),
            (std::vector<double>{300, 600}));
  // A side's first listening never sets the last divider's key.
  EXPECT_EQ(dividerTimes({listening(them, 0, "en-US"), listening(them, 100, "en-GB")}), (std::vector<double>{100}));
  // Only the region changes after a divider in that language: no new divider.
  EXPECT_EQ(dividerTimes({listening(them, 0, "es-ES"), listening(them, 100, "en-US"), listening(them, 200, "en_GB")}),
            (std::vector<double>{100}));
  // Identifiers without a language compare as they are.
  EXPECT_EQ(dividerTimes({listening(them, 0, "en"), listening(them, 10, ""), listening(me, 0, "x"), listening(me, 20, ""),
                          listening(me, 30, "-US")}),
            (std::vector<double>{10, 30}));
}

// Equal times settle the tie order: at 10 the divider comes before the turn, at 20 the turn before
// the jot, and at 50 the jot before the pause. The user's turns at 20 and 21.5 join into one,
// while the two turns around the switch at 42 stay apart with the divider between them.
TEST(MeetingTimeline, EntriesMergeEverythingInTimeOrder) {
  MeetingRecord record({
      .segments = {them(10, 12, "A divider and a turn at one second"), me(20, 21, "a turn and a jot"),
                   me(21.5, 22, "joined to the turn before"), them(30, 31, "yes"), me(31, 32, "yes"),
                   them(40, 41, "before the switch"), them(42, 43, "after the switch")},
      .jots = {{20, "jot at 20"}, {50, "jot at 50"}},
      .pauses = {MeetingPause(50, 55)},
      .listenings = {listening(MeetingSpeaker::them, 0, "en-US"), listening(MeetingSpeaker::them, 10, "de-DE"),
                     listening(MeetingSpeaker::them, 42, "en-US")},
  });
  EXPECT_EQ(picture(TL::entries(record, std::nullopt)),
            (std::vector<std::string>{"L:de-DE", "S:A divider and a turn at one second", "S:a turn and a jot joined to the turn before",
                                      "J:jot at 20", "S:yes", "S:before the switch", "L:en-US", "S:after the switch",
                                      "J:jot at 50", "P:0:50"}));
  // The user's echo ("yes") is left out; the stored record keeps it.
  EXPECT_EQ(record.segments().size(), 7u);
}

// A mark counts for a turn if it is not before the turn's start and at most 30 seconds after its
// end. Mark 20 is 10 past the end at 10 and counts; 241 is 31 past the end at 210 and does not;
// 299 comes one second before the turn that starts at 300.
TEST(MeetingTimeline, MarksReachThirtySecondsBackFromTheTurnsEnd) {
  MeetingRecord record({.segments = {them(0, 10, "marked ten after"), them(100, 110, "marked inside", 1),
                                     them(200, 210, "mark 31 after", 2), them(300, 310, "mark before start", 3)}});
  record.mark(20);
  record.mark(105);
  record.mark(241);
  record.mark(299);
  EXPECT_EQ(picture(TL::entries(record, std::nullopt)),
            (std::vector<std::string>{"S*:marked ten after", "S*:marked inside", "S:mark 31 after",
                                      "S:mark before start"}));
}

// The text is 400 times 5 characters, 2000 in all, which is over the 1500 limit and so gives two
// pieces. The cut belongs to the display form: TL::entries still returns the same turn whole.
TEST(MeetingTimeline, ShownCutsLongTurns) {
  std::string words;
  for (int i = 0; i < 400; ++i) words += "word ";  // 2000 characters
  MeetingRecord record({.segments = {me(0, 100, words)}});
  const auto shown = TL::shown(record);
  ASSERT_EQ(shown.size(), 2u);
  // std::get throws for another kind of entry, so this loop also proves that both pieces are
  // speech.
  for (const auto& entry : shown) EXPECT_LE(std::get<TL::Speech>(entry.value).segment.text.size(), 1500u);
  EXPECT_EQ(TL::entries(record, std::nullopt).size(), 1u);
}

// The result is an index into the whole timeline, so the jot at index 0 is counted but not chosen.
// A time before the first turn falls to that turn, as 5 does; from 20 on the second turn is the
// answer. A timeline without speech gives no index.
TEST(MeetingTimeline, Spoken) {
  MeetingRecord record({.segments = {them(12.7, 14, "first", 1), them(20, 22, "second", 2)}, .jots = {{1, "early jot"}}});
  const auto timeline = TL::entries(record, std::nullopt);
  ASSERT_EQ(timeline.size(), 3u);
  EXPECT_EQ(TL::spoken(12, timeline), 1u);
  EXPECT_EQ(TL::spoken(5, timeline), 1u);
  EXPECT_EQ(TL::spoken(25, timeline), 2u);
  EXPECT_EQ(TL::spoken(20, timeline), 2u);
  EXPECT_EQ(TL::spoken(5, TL::entries(MeetingRecord({.jots = {{1, "j"}}}), std::nullopt)), std::nullopt);
  EXPECT_TRUE(timeline[1].isSpeech());
  EXPECT_FALSE(timeline[0].isSpeech());
  EXPECT_EQ(timeline[0].at(), 1);
}

TEST(MeetingTimeline, Labels) {
  // Declared first so that it lives until the test ends, after the table set below; this test
  // makes no clearTable call of its own.
  vantrel::testing::LocalizedTableGuard guard;
  const TL::Clock clock = MeetingFiles::clock;
  EXPECT_EQ(TL::pauseLabel(MeetingPause(65, std::nullopt), clock), "Paused from 1:05");
  // 65 seconds is 1:05 and 130 is 2:10. A pause with no end yet gets the "from" wording above
  // instead of a range.
  EXPECT_EQ(TL::pauseLabel(MeetingPause(65, 130), clock), "Paused 1:05\u20132:10");
  EXPECT_EQ(TL::languageLabel(listening(MeetingSpeaker::them, 300, "es-ES"), clock), "Spanish from 5:00");
  // A code without a known language name is shown as it stands. An empty one leaves the label with
  // a leading space.
  EXPECT_EQ(TL::languageLabel(listening(MeetingSpeaker::them, 300, "qqq"), clock), "qqq from 5:00");
  EXPECT_EQ(TL::languageLabel(listening(MeetingSpeaker::them, 300, ""), clock), " from 5:00");

  // The name is in the interface language: the app's first preferred localisation.
  Localized::setTable("es", {{"%@ from %@", "%@ desde %@"}});
  // The table alone would translate the pattern; this argument is what makes Spanish the preferred
  // language, so that the language's own name turns Spanish too.
  ArgumentDomain::process().set("AppleLanguages", JsonValue::array({"es-ES"}));
  EXPECT_EQ(TL::languageLabel(listening(MeetingSpeaker::them, 3600, "de-DE"), clock), "Alem\u00E1n desde 1:00:00");
  // EXPECT_EQ does not end a test, so this line is reached even after a mismatch. Left set, the
  // argument would still be there for later tests in the same process.
  ArgumentDomain::process().remove("AppleLanguages");
}
