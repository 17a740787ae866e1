/*
 * Checks the small value types a meeting record is built from, on two separate paths. Constructors
 * adjust what they are given, such as an end before its start, while fromJson stores values as
 * read and throws DecodingError when a key is missing or has the wrong type. The JSON tests parse
 * a literal, build the part and often write it back, so they also fix key order and which optional
 * keys are left out. The tests share no state but one constant and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "VantrelCore/Meetings/MeetingRecordParts.hpp"

using namespace vantrel;

namespace {

// Every ordered comparison with NaN is false, so a constructor that compares carelessly would let
// it through.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(MeetingRecordParts, SegmentConstructorNeverEndsBeforeItStarts) {
  struct Case {
    double start, end, expectedEnd;
  };
  // The end is raised to the start when it is smaller: 12 to 9 becomes 12 to 12, while 12 to 15
  // stays. A NaN end also falls back to the start, so the segment gets zero length.
  for (const Case& c : std::vector<Case>{{12, 9, 12}, {12, 15, 15}, {12, 12, 12}, {12, kNaN, 12}}) {
    const MeetingSegment segment(MeetingSpeaker::them, c.start, c.end, "hi", 2);
    EXPECT_EQ(segment.start, c.start);
    EXPECT_EQ(segment.end, c.expectedEnd) << c.start << "–" << c.end;
    EXPECT_EQ(segment.person, 2);
  }
  // A field changed afterwards is stored as given.
  MeetingSegment changed(MeetingSpeaker::me, 5, 6, "x");
  changed.end = 1;
  EXPECT_EQ(changed.end, 1);
}

// Adjustments made by the constructors alone. A pause without an end is still open and must stay
// so, while an end of 3 for a start of 5 is raised to 5.
TEST(MeetingRecordParts, PauseRecordingAndVoiceNameConstructorsAdjust) {
  EXPECT_EQ(MeetingPause(5, std::nullopt).end, std::nullopt);
  EXPECT_EQ(MeetingPause(5, 3).end, 5);
  EXPECT_EQ(MeetingPause(5, 8).end, 8);

  EXPECT_EQ(MeetingRecording("a.m4a", -2).seconds, 0);
  // NaN must become 0 as a negative length does, although it is not less than 0.
  EXPECT_EQ(MeetingRecording("a.m4a", kNaN).seconds, 0);
  EXPECT_EQ(MeetingRecording("a.m4a", 0).seconds, 0);
  EXPECT_EQ(MeetingRecording("a.m4a", 61.5).seconds, 61.5);

  // An entry is either the user or a named voice. Marking it as the user clears the name, and the
  // guess is kept because it qualifies that mark.
  const MeetingVoiceName you(2, "Ana Ruiz", true, true);
  EXPECT_EQ(you.name, "");
  EXPECT_TRUE(you.isYou);
  EXPECT_TRUE(you.guessed);
  // With isYou false there is no mark to be unsure of, so guessed falls back to false.
  const MeetingVoiceName named(2, "Ana Ruiz", false, true);
  EXPECT_EQ(named.name, "Ana Ruiz");
  EXPECT_FALSE(named.isYou);
  EXPECT_FALSE(named.guessed);
}

TEST(MeetingRecordParts, EventNameAndOneToOne) {
  MeetingEvent event{" \n Weekly sync \t", 0, {"  Ana Ruiz  "}};
  EXPECT_EQ(event.name(), "Weekly sync");
  EXPECT_EQ(event.oneToOne(), "Ana Ruiz");

  // name() works from the current title at each call, so changing the field is enough. A title of
  // white space counts as no name, not as an empty one.
  event.title = " \n ";
  EXPECT_EQ(event.name(), std::nullopt);
  // The answer exists only for exactly one attendee with a name that isn't blank. The three lists
  // have 0, 2 and 1 entries, so the size printed on failure tells them apart.
  for (const auto& attendees : std::vector<std::vector<std::string>>{{}, {"Ana", "Bo"}, {"   "}}) {
    event.attendees = attendees;
    EXPECT_EQ(event.oneToOne(), std::nullopt) << attendees.size();
  }
}

TEST(MeetingRecordParts, RecordingTitleComesFromItsFileName) {
  // The title drops the folder and the extension, here in capitals, and turns the underscore into
  // a space.
  EXPECT_EQ(MeetingRecording("/Users/ana/Team_sync 2025.M4A", 10).title(), "Team sync 2025");
}

TEST(MeetingRecordParts, SpeakerStrings) {
  EXPECT_EQ(meetingSpeakerFrom("me"), MeetingSpeaker::me);
  EXPECT_EQ(meetingSpeakerFrom("them"), MeetingSpeaker::them);
  // Matching is exact, so a capital letter makes the text unknown. The labels "You" and "Them" are
  // for display and are not what is stored.
  EXPECT_EQ(meetingSpeakerFrom("Me"), std::nullopt);
  EXPECT_EQ(meetingSpeakerFrom(""), std::nullopt);
  EXPECT_EQ(rawValue(MeetingSpeaker::them), "them");
  EXPECT_EQ(plainLabel(MeetingSpeaker::me), "You");
  EXPECT_EQ(plainLabel(MeetingSpeaker::them), "Them");
}

// --- JSON -----------------------------------------------------------------

TEST(MeetingRecordPartsJson, OptionalKeysAreLeftOutAndReadAsAbsent) {
  const auto segment = MeetingSegment::fromJson(Json::parse(R"({"speaker":"me","start":1,"end":2.5,"text":"hi"})"));
  EXPECT_EQ(segment, MeetingSegment(MeetingSpeaker::me, 1, 2.5, "hi"));
  // Keys are written in alphabetical order, not in the order they were read, and the whole number
  // 1 has no decimal point. Golden files depend on both.
  EXPECT_EQ(Json::write(segment.toJson()), R"({"end":2.5,"speaker":"me","start":1,"text":"hi"})");

  const auto numbered = MeetingSegment::fromJson(
      Json::parse(R"({"speaker":"them","start":1,"end":2,"text":"hi","person":3,"extra":true})"));
  // An unknown key is ignored on reading and is gone after writing.
  EXPECT_EQ(numbered.person, 3);
  EXPECT_EQ(Json::write(numbered.toJson()), R"({"end":2,"person":3,"speaker":"them","start":1,"text":"hi"})");

  // A missing end and a null end both mean a pause that is still open, and both are written as a
  // missing key.
  for (const char* text : {R"({"start":5})", R"({"start":5,"end":null})"}) {
    const auto pause = MeetingPause::fromJson(Json::parse(text));
    EXPECT_EQ(pause.start, 5);
    EXPECT_EQ(pause.end, std::nullopt);
    EXPECT_EQ(Json::write(pause.toJson()), R"({"start":5})");
  }

  const auto plain = MeetingVoiceName::fromJson(Json::parse(R"({"voice":2,"name":"Ana","isYou":false})"));
  EXPECT_FALSE(plain.guessed);
  // A guess of false is the default and is left out, so an entry without the key reads and writes
  // unchanged.
  EXPECT_EQ(Json::write(plain.toJson()), R"({"isYou":false,"name":"Ana","voice":2})");
}

// Code that takes parts straight from fromJson can't rely on what the constructors guarantee: the
// segment below ends at 3 though it starts at 5.
TEST(MeetingRecordPartsJson, ValuesAreStoredAsReadWithoutTheConstructorsAdjustments) {
  const auto segment = MeetingSegment::fromJson(Json::parse(R"({"speaker":"me","start":5,"end":3,"text":"  x "})"));
  EXPECT_EQ(segment.start, 5);
  EXPECT_EQ(segment.end, 3);
  EXPECT_EQ(segment.text, "  x ");

  // The constructor would clear guessed for this entry, as isYou is false. Here the combination is
  // kept, and it is left to the record to apply the names again.
  const auto voice =
      MeetingVoiceName::fromJson(Json::parse(R"({"voice":1,"name":"Ana","isYou":false,"guessed":true})"));
  EXPECT_EQ(voice.name, "Ana");
  EXPECT_FALSE(voice.isYou);
  EXPECT_TRUE(voice.guessed);

  const auto recording = MeetingRecording::fromJson(Json::parse(R"({"fileName":"a.wav","seconds":-4})"));
  EXPECT_EQ(recording.seconds, -4);

  const auto pause = MeetingPause::fromJson(Json::parse(R"({"start":9,"end":2})"));
  EXPECT_EQ(pause.end, 2);
}

TEST(MeetingRecordPartsJson, BadPartsFailToRead) {
  struct Case {
    const char* what;
    // The read is wrapped in a function so that it runs, and throws, inside EXPECT_THROW and not
    // while the list is being built.
    std::function<void()> read;
  };
  // The inner lambda outlives this call, so it copies the pointer. That is enough because the
  // texts are string literals, which last for the whole program.
  const auto segment = [](const char* text) { return [=] { MeetingSegment::fromJson(Json::parse(text)); }; };
  // Null is refused for a required key such as start, and a person of 2.5 is refused, not rounded.
  // A shadow line fails with the segment inside it.
  const std::vector<Case> cases{
      {"unknown speaker", segment(R"({"speaker":"you","start":1,"end":2,"text":"a"})")},
      {"missing text", segment(R"({"speaker":"me","start":1,"end":2})")},
      {"null start", segment(R"({"speaker":"me","start":null,"end":2,"text":"a"})")},
      {"start as text", segment(R"({"speaker":"me","start":"1","end":2,"text":"a"})")},
      {"text as number", segment(R"({"speaker":"me","start":1,"end":2,"text":4})")},
      {"person as text", segment(R"({"speaker":"them","start":1,"end":2,"text":"a","person":"2"})")},
      {"person not whole", segment(R"({"speaker":"them","start":1,"end":2,"text":"a","person":2.5})")},
      {"not an object", segment(R"(["me",1,2,"a"])")},
      {"jot without text", [] { MeetingJot::fromJson(Json::parse(R"({"at":1})")); }},
      {"pause end as text", [] { MeetingPause::fromJson(Json::parse(R"({"start":1,"end":"2"})")); }},
      {"listening without language",
       [] { MeetingListening::fromJson(Json::parse(R"({"speaker":"me","from":1})")); }},
      {"shadow with a bad segment",
       [] { MeetingShadowLine::fromJson(Json::parse(R"({"segment":{"speaker":"x","start":1,"end":1,"text":"a"},"language":"en"})")); }},
      {"voice name without isYou", [] { MeetingVoiceName::fromJson(Json::parse(R"({"voice":1,"name":"A"})")); }},
      {"guessed as text",
       [] { MeetingVoiceName::fromJson(Json::parse(R"({"voice":1,"name":"A","isYou":true,"guessed":"yes"})")); }},
      {"event date as number",
       [] { MeetingEvent::fromJson(Json::parse(R"({"title":"A","start":1700000000,"attendees":[]})")); }},
      {"event date not ISO",
       [] { MeetingEvent::fromJson(Json::parse(R"({"title":"A","start":"yesterday","attendees":[]})")); }},
      {"attendee as number",
       [] { MeetingEvent::fromJson(Json::parse(R"({"title":"A","start":"2026-01-02T03:04:05Z","attendees":[1]})")); }},
      {"recording without seconds", [] { MeetingRecording::fromJson(Json::parse(R"({"fileName":"a"})")); }},
  };
  for (const auto& c : cases) EXPECT_THROW(c.read(), DecodingError) << c.what;
}

TEST(MeetingRecordPartsJson, EventDatesAreIso8601) {
  // 1767323045 seconds is 2026-01-02 at 03:04:05 UTC, the text expected below.
  const MeetingEvent event{"Sync", 1767323045, {"Ana", "Bo"}};
  const std::string text = Json::write(event.toJson());
  EXPECT_EQ(text, R"({"attendees":["Ana","Bo"],"start":"2026-01-02T03:04:05Z","title":"Sync"})");
  EXPECT_EQ(MeetingEvent::fromJson(Json::parse(text)), event);
}
