// "meeting.json": the record written as golden files, read back and written
// again byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "VantrelCore/Meetings/MeetingRecord.hpp"
#include "VantrelCore/Calls/Records/OngoingCall.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "support/MeetingSegments.hpp"
#include "support/FileHelpers.hpp"

using namespace vantrel;

namespace {

using vantrel::testing::kRecordStart;

// Golden files are kept under "meetings/", so a test passes only the bare file name.
std::string fixture(const std::string& name) { return vantrel::testing::readFixture("meetings/" + name); }

using vantrel::testing::me;
using vantrel::testing::them;

// A call with every field of the record and its parts set.
MeetingRecord fullCall() {
  // The values are chosen to catch slips in writing: a text with accents and escaped quotes, a
  // whole and a fractional time, one closed pause and one without an end, and a numbered as well
  // as an unnumbered speaker. A change to a value here must be matched in full-call.json, since
  // the test compares bytes.
  MeetingRecord record({
      .bundleID = "us.zoom.xos",
      .appName = "zoom.us",
      .site = MeetingLink::Provider::zoom,
      .startedAt = kRecordStart,
      .endedAt = kRecordStart + 1830,
      .languages = {"en-US", "es-ES"},
      .segments = {me(0.5, 3.25, "Hola, ¿qué tal?"), them(4, 9.75, "Fine, the Q3/Q4 \"plan\" is ready.", 2)},
      .event = MeetingEvent{"Q3 / Q4 planning", kRecordStart - 300, {"Ana Ruiz", "Bo Chen"}},
      .jots = {{12, "Send the deck"}},
      .marks = {30, 95.5},
      .pauses = {MeetingPause(100, 160), MeetingPause(900, std::nullopt)},
      .listenings = {{MeetingSpeaker::me, 0, "en-US"}, {MeetingSpeaker::them, 300, "es-ES"}},
      .shadow = {{them(310, 315.5, "hello again", 1), "en-US"}},
      .droppedAt = kRecordStart + 4000,
      .names = {MeetingVoiceName(2, "Ana Ruiz", false, false), MeetingVoiceName(0, "The team", false, false)},
      .recording = std::nullopt,
      .notesWriter = MeetingNotesWriter(MeetingNotesWriter::Place::mac, "apple-on-device", kRecordStart + 1900, true, 2,
                                        MeetingNotesWriter::NoNotesYet::failed, kRecordStart + 5500,
                                        MeetingNotesWriter::MacWhy::serviceDown, true,
                                        OwnKeyNotes::Problem::noCredit),
      .topic = "Q3 planning",
  });
  // The title is set on the finished record, not through the initialiser. Its outer spaces are
  // deliberate: they must reach the file as they stand, unlike the topic, which is cleaned.
  record.givenTitle = "  Planning with Ana ";
  return record;
}

// A meeting in the room, imported from a sound file, with a guessed mark of the user's voice.
MeetingRecord importedRoom() {
  // The in-person bundle ID decides how the names are treated. Voice 1 is a guessed mark of the
  // user, and such a mark is held only by a record in the room; with another bundle ID it would be
  // dropped and the golden file would no longer match.
  return MeetingRecord({
      .bundleID = OngoingCall::inPersonBundleID,
      .appName = "In person",
      .startedAt = kRecordStart,
      .endedAt = kRecordStart + 62,
      .segments = {them(1, 2, "Buenos días", 1), them(2.5, 4, "Good morning")},
      .names = {MeetingVoiceName(1, "", true, true), MeetingVoiceName(3, "Dee", false, false)},
      .recording = MeetingRecording("Team_sync 2025.m4a", 61.75),
      .notesWriter = MeetingNotesWriter::online("gpt-notes-2", kRecordStart + 70),
  });
}

}  // namespace

// Both directions are checked against the same golden text, because a key that is neither written
// nor read would slip through a plain write-and-read comparison.
TEST(MeetingRecordJson, GoldenFilesRoundTripByteForByte) {
  struct Case {
    const char* file;
    MeetingRecord record;
  };
  for (const auto& c : std::vector<Case>{{"full-call.json", fullCall()}, {"imported-room.json", importedRoom()}}) {
    // Names the fixture in the output of a failure, as the checks below are the same for both
    // cases.
    SCOPED_TRACE(c.file);
    const std::string golden = fixture(c.file);
    EXPECT_EQ(c.record.jsonFileText(), golden);
    // The record is compared before it is written again, so a failure shows whether reading or
    // writing went astray.
    const MeetingRecord read = MeetingRecord::fromJsonFileText(golden);
    EXPECT_EQ(read, c.record);
    EXPECT_EQ(read.jsonFileText(), golden);
  }
}

// Only bundleID, appName and startedAt are required. Reading and writing are not mirror images
// here: lists that are absent in the input come out as empty ones, which is why the expected
// output is a second fixture.
TEST(MeetingRecordJson, AMinimalFileReadsWithEmptyListsAndWritesEveryListKey) {
  const MeetingRecord record = MeetingRecord::fromJsonFileText(fixture("minimal.json"));
  EXPECT_EQ(record, MeetingRecord({.bundleID = "com.apple.FaceTime", .appName = "FaceTime", .startedAt = kRecordStart}));
  EXPECT_EQ(record.jsonFileText(), fixture("minimal-written.json"));
}

// Reading forgives some odd values in optional places, and the record then puts itself in order.
// The text written afterwards therefore differs from the input and has its own fixture.
TEST(MeetingRecordJson, LenientFieldsAndNormalisationOnReading) {
  const MeetingRecord record = MeetingRecord::fromJsonFileText(fixture("lenient.json"));

  // The notes writer's widened fields read as absent or their defaults.
  ASSERT_TRUE(record.notesWriter);
  // The reference is valid only because the assertion above stops the test when there is no notes
  // writer.
  const MeetingNotesWriter& writer = *record.notesWriter;
  EXPECT_EQ(writer.place, MeetingNotesWriter::Place::mac);
  EXPECT_EQ(writer.why, std::nullopt);
  EXPECT_EQ(writer.noNotesYet, std::nullopt);
  EXPECT_EQ(writer.ownKeyProblem, std::nullopt);
  EXPECT_FALSE(writer.ownKey);
  EXPECT_EQ(writer.onlineTries, 0);
  EXPECT_FALSE(writer.waitsForOnline);

  // Null keys read as absent, a blank topic as none, the given title as stored.
  EXPECT_EQ(record.site, std::nullopt);
  EXPECT_EQ(record.endedAt, std::nullopt);
  EXPECT_EQ(record.topic, std::nullopt);
  EXPECT_EQ(record.givenTitle, "  Kept as typed  ");
  EXPECT_TRUE(record.languages.empty());

  // The initialiser runs again: lists sorted, voice names applied again (the
  // later name of voice 2 wins, a user mark in a call is dropped), segments as stored.
  ASSERT_EQ(record.segments().size(), 3u);
  EXPECT_EQ(record.segments()[0].text, "A");
  EXPECT_EQ(record.segments()[1].text, "B");
  // Reading does not trim, in contrast to add(), so stored spaces survive a round trip.
  EXPECT_EQ(record.segments()[2].text, "  late, untrimmed ");
  EXPECT_EQ(record.segments()[2].end, 3);
  // One entry per voice remains. A user mark is kept only in the room, so in this call it leaves
  // no entry behind.
  EXPECT_EQ(record.names(), (std::vector<MeetingVoiceName>{MeetingVoiceName(2, "Ana Ruiz", false, false)}));
  EXPECT_EQ(record.marks(), (std::vector<double>{1, 2.5}));

  EXPECT_EQ(record.jsonFileText(), fixture("lenient-written.json"));
}

// An offset is resolved while reading and is not remembered. Writing gives the UTC form, so the
// text changes although the instants stay equal.
TEST(MeetingRecordJson, DatesWrittenWithAnOffsetReadAsTheSameInstantsAndAreWrittenBackInUtc) {
  const MeetingRecord record = MeetingRecord::fromJsonFileText(fixture("offset-dates.json"));
  constexpr Date start = 1741075500;  // 2025-03-04T08:05:00Z
  EXPECT_EQ(record.startedAt, start);
  // Every expected value is counted in seconds from the start: 1830 seconds after 08:05:00Z is
  // 08:35:30Z, and the event's 300 seconds before it is 08:00:00Z.
  EXPECT_EQ(record.endedAt, start + 1830);
  EXPECT_EQ(record.droppedAt, start + 2400);
  ASSERT_TRUE(record.event);
  EXPECT_EQ(record.event->start, start - 300);
  ASSERT_TRUE(record.notesWriter);
  EXPECT_EQ(record.notesWriter->writtenAt, start + 2100);
  EXPECT_EQ(record.notesWriter->notBefore, start + 6900);
  EXPECT_EQ(record.jsonFileText(), fixture("offset-dates-written.json"));
}

// The counterpart to the lenient file, where a user mark in a call is dropped. Here the bundle ID
// says the meeting was in the room, so applying the names again on reading must leave the guess in
// place.
TEST(MeetingRecordJson, AGuessedMarkOfTheUserSurvivesReadingInTheRoom) {
  const MeetingRecord record = MeetingRecord::fromJsonFileText(fixture("imported-room.json"));
  // front() on an empty list is undefined, so the test has to stop here if the name was lost.
  ASSERT_FALSE(record.names().empty());
  EXPECT_EQ(record.names().front(), MeetingVoiceName(1, "", true, true));
}

TEST(MeetingRecordJson, BadFilesFailToReadAsAWhole) {
  // The three required keys without their braces, so that a case can add one bad key to an
  // otherwise valid record. The failure can then come only from that key.
  const std::string base = R"("bundleID":"b","appName":"a","startedAt":"2026-01-02T03:04:05Z")";
  const auto with = [&](const std::string& extra) { return "{" + base + "," + extra + "}"; };
  // A wrong value in an optional key is an error, not an absent key. The number 1767323045 is the
  // same instant as the text date used here, so that case is refused for its type alone. Dates
  // with a fraction of a second are refused too.
  const std::vector<std::pair<const char*, std::string>> cases{
      {"missing bundleID", R"({"appName":"a","startedAt":"2026-01-02T03:04:05Z"})"},
      {"missing appName", R"({"bundleID":"b","startedAt":"2026-01-02T03:04:05Z"})"},
      {"missing startedAt", R"({"bundleID":"b","appName":"a"})"},
      {"null startedAt", R"({"bundleID":"b","appName":"a","startedAt":null})"},
      {"startedAt as a number", R"({"bundleID":"b","appName":"a","startedAt":1767323045})"},
      {"startedAt with a fraction", R"({"bundleID":"b","appName":"a","startedAt":"2026-01-02T03:04:05.5Z"})"},
      {"bundleID as a number", R"({"bundleID":7,"appName":"a","startedAt":"2026-01-02T03:04:05Z"})"},
      {"unknown site", with(R"("site":"skype")")},
      {"site as a number", with(R"("site":3)")},
      {"endedAt not ISO", with(R"("endedAt":"2026-01-02")")},
      {"segments not a list", with(R"("segments":{})")},
      {"a bad segment", with(R"("segments":[{"speaker":"me","start":1,"end":2}])")},
      {"a language as a number", with(R"("languages":["en",3])")},
      {"a mark as text", with(R"("marks":["5"])")},
      {"a bad jot", with(R"("jots":[{"at":"1","text":"x"}])")},
      {"a bad pause", with(R"("pauses":[{"end":1}])")},
      {"a bad listening", with(R"("listenings":[{"speaker":"us","from":1,"language":"en"}])")},
      {"a bad shadow line", with(R"("shadow":[{"language":"en"}])")},
      {"a bad voice name", with(R"("names":[{"name":"A","isYou":false}])")},
      {"an event without attendees", with(R"("event":{"title":"t","start":"2026-01-02T03:04:05Z"})")},
      {"a bad recording", with(R"("recording":{"fileName":"a.m4a","seconds":"long"})")},
      {"a bad notes writer", with(R"("notesWriter":{"place":"moon","writtenAt":"2026-01-02T03:04:05Z"})")},
      {"topic as a number", with(R"("topic":5)")},
      {"givenTitle as a list", with(R"("givenTitle":["x"])")},
      {"not an object", R"(["b","a"])"},
      {"not JSON", R"({"bundleID":"b",)"},
  };
  // One bad entry deep in a list fails the whole read, so a caller gets either a full record or a
  // DecodingError, never a partly filled one.
  for (const auto& [what, text] : cases) EXPECT_THROW(MeetingRecord::fromJsonFileText(text), DecodingError) << what;
}

TEST(MeetingRecordJson, AnOptionalKeyHeldNullReadsAsAbsent) {
  // Null is accepted only where the key may be missing: a null startedAt throws in the test above.
  // For a list such as segments, null gives an empty list.
  const MeetingRecord record = MeetingRecord::fromJsonFileText(
      R"({"bundleID":"b","appName":"a","startedAt":"2026-01-02T03:04:05Z","site":null,"event":null,)"
      R"("recording":null,"notesWriter":null,"segments":null,"droppedAt":null,"givenTitle":null})");
  // The equality also ties kRecordStart to 2026-01-02T03:04:05Z, so the text and the constant must
  // change together.
  EXPECT_EQ(record, MeetingRecord({.bundleID = "b", .appName = "a", .startedAt = kRecordStart}));
}

TEST(MeetingRecordJson, ATimeThatIsNotANumberCannotBeWritten) {
  MeetingRecord record({.bundleID = "b", .appName = "a", .startedAt = kRecordStart});
  // mark() takes the value without complaint. JSON has no form for infinity, so the failure
  // surfaces only when the record is written, and a caller that saves must be ready for the throw.
  record.mark(std::numeric_limits<double>::infinity());
  EXPECT_THROW(record.jsonFileText(), DecodingError);
}
