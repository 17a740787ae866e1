/*
 * Checks what a meeting record calls the speaker of each line: a fixed word, a person number, the
 * calendar attendee or a name given by hand. callWith and roomWith build the two kinds of record,
 * a call and an in-person room, which follow different rules for unnumbered lines. A typical test
 * reads the labels, changes names through give or replaceNames, and reads them again from the same
 * record, because names apply to lines already stored. The last tests cover showing stored labels
 * in the interface language and naming the call itself.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Meetings/MeetingRecord.hpp"
#include "VantrelCore/Calls/Records/OngoingCall.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "support/MeetingSegments.hpp"

using namespace vantrel;

namespace {

using vantrel::testing::me;
using vantrel::testing::them;

// The event brings the attendee list. Without one, or with several attendees, the other side has
// no name of its own and the group rules apply.
MeetingRecord callWith(std::vector<MeetingSegment> segments, std::optional<MeetingEvent> event = std::nullopt) {
  return MeetingRecord(
      {.bundleID = "com.microsoft.teams2", .appName = "Microsoft Teams", .segments = std::move(segments), .event = event});
}
MeetingRecord roomWith(std::vector<MeetingSegment> segments) {
  return MeetingRecord({.bundleID = OngoingCall::inPersonBundleID, .appName = "In person", .segments = std::move(segments)});
}

// Each use also compares the one-by-one labels with the bulk call. That check is an EXPECT, so on
// a mismatch the labels are still returned and the caller's comparison runs too.
std::vector<std::string> allLabels(const MeetingRecord& record) {
  std::vector<std::string> labels;
  for (const auto& segment : record.segments()) labels.push_back(record.label(segment));
  EXPECT_EQ(record.labels(record.segments()), labels);  // the bulk form agrees line by line
  return labels;
}


}  // namespace

// With a single attendee the whole other side is voice 0, even the line that carries number 2, so
// both lines get one name. Spaces and the line break around the attendee's name are trimmed. The
// user's own line has no voice.
TEST(MeetingVoices, AOneToOneCallNamesTheOtherSideAfterItsAttendee) {
  MeetingRecord record = callWith({me(0, "hi"), them(1, "hello", 2), them(2, "how are you")},
                                  MeetingEvent{"1:1", 0, {"  Ana Ruiz \n"}});
  EXPECT_EQ(record.otherName(), "Ana Ruiz");
  EXPECT_EQ(allLabels(record), (std::vector<std::string>{"You", "Ana Ruiz", "Ana Ruiz"}));
  EXPECT_EQ(record.voice(record.segments()[1]), 0);
  EXPECT_EQ(record.voice(record.segments()[0]), std::nullopt);
  EXPECT_EQ(record.voices(), (std::vector<int>{0}));
  EXPECT_EQ(record.label(MeetingSpeaker::them), "Ana Ruiz");
  EXPECT_EQ(record.voiceLabel(record.segments()[1]), "Ana Ruiz");

  // A name given to voice 0 takes the place of the attendee's name, for the lines and for the
  // side's label.
  record.give(0, "Ana", false, false);
  EXPECT_EQ(allLabels(record), (std::vector<std::string>{"You", "Ana", "Ana"}));
  EXPECT_EQ(record.label(MeetingSpeaker::them), "Ana");
}

TEST(MeetingVoices, AGroupCallNumbersItsPersons) {
  // Both rounds must give the same labels: no event and an event with two attendees are equally
  // unable to name the other side.
  for (const auto& event : std::vector<std::optional<MeetingEvent>>{std::nullopt, MeetingEvent{"t", 0, {"A", "B"}}}) {
    MeetingRecord record = callWith({them(0, "one", 3), me(1, "mine"), them(2, "unnumbered"), them(3, "two", 1),
                                     them(4, "three", 3)},
                                    event);
    EXPECT_EQ(record.otherName(), std::nullopt);
    EXPECT_EQ(allLabels(record), (std::vector<std::string>{"Person 3", "You", "Them", "Person 1", "Person 3"}));
    // Voices come in order of first appearance, each once: 3 speaks first, then the unnumbered
    // line as voice 0, then 1. The user's line adds nothing.
    EXPECT_EQ(record.voices(), (std::vector<int>{3, 0, 1}));
    EXPECT_EQ(record.lastPerson(), 3);

    // A name for voice 0 covers the unnumbered lines and the side, not the numbered lines.
    record.give(0, "The board", false, false);
    record.give(3, "Cy", false, false);
    EXPECT_EQ(allLabels(record), (std::vector<std::string>{"Cy", "You", "The board", "Person 1", "Cy"}));
    EXPECT_EQ(record.label(MeetingSpeaker::them), "The board");
    EXPECT_EQ(record.label(MeetingSpeaker::me), "You");
    // These two report only what was given. Voice 1 has no given name, so givenLabel is empty,
    // while its line still falls back to "Person 1".
    EXPECT_EQ(record.givenLabel(3), "Cy");
    EXPECT_EQ(record.givenLabel(1), std::nullopt);
    EXPECT_EQ(record.givenName(3), MeetingVoiceName(3, "Cy", false, false));
  }
}

// Without any numbered line a room cannot tell who is speaking, so even the user's line reads
// "Someone" and not "You". The unnumbered lines of the other side form voice 0, the only voice
// listed.
TEST(MeetingVoices, AOneVoiceRoom) {
  MeetingRecord record = roomWith({me(0, "mine"), them(1, "theirs"), them(2, "more")});
  EXPECT_TRUE(record.isInPerson());
  EXPECT_TRUE(record.isOneVoiceRoom());
  EXPECT_EQ(record.otherName(), std::nullopt);
  EXPECT_EQ(allLabels(record), (std::vector<std::string>{"Someone", "Someone", "Someone"}));
  EXPECT_EQ(record.voices(), (std::vector<int>{0}));
  EXPECT_EQ(record.label(MeetingSpeaker::me), "Someone");
  EXPECT_EQ(record.label(MeetingSpeaker::them), "Someone");

  // The name reaches the lines on the other side only; the first line, on the user's side, keeps
  // "Someone".
  record.give(0, "Everyone", false, false);
  EXPECT_EQ(allLabels(record), (std::vector<std::string>{"Someone", "Everyone", "Everyone"}));
  EXPECT_EQ(record.label(MeetingSpeaker::them), "Everyone");

  // A room with no lines at all counts as one voice.
  EXPECT_TRUE(roomWith({}).isOneVoiceRoom());
}

// One numbered line is enough to end the one-voice rule. Unnumbered lines then belong to no voice,
// unlike in a group call, where they are voice 0.
TEST(MeetingVoices, ARoomWithNumberedVoices) {
  MeetingRecord record = roomWith({them(0, "numbered", 2), them(1, "unnumbered"), me(2, "mine")});
  EXPECT_FALSE(record.isOneVoiceRoom());
  EXPECT_EQ(record.voice(record.segments()[1]), std::nullopt);
  EXPECT_EQ(allLabels(record), (std::vector<std::string>{"Person 2", "Someone", "Someone"}));
  EXPECT_EQ(record.voices(), (std::vector<int>{2}));

  // Voice 0 has no lines in this room, so this name changes no label. The next call marks voice 2
  // as the user, which turns "Person 2" into "You"; the unnumbered line on the user's side still
  // reads "Someone".
  record.give(0, "Nobody in particular", false, false);
  record.give(2, std::nullopt, true, false);
  EXPECT_EQ(allLabels(record), (std::vector<std::string>{"You", "Someone", "Someone"}));
  EXPECT_EQ(record.label(MeetingSpeaker::them), "Someone");

  // A user line carrying a number still makes the room more than one voice.
  EXPECT_FALSE(roomWith({MeetingSegment(MeetingSpeaker::me, 0, 1, "x", 1), them(1, "y")}).isOneVoiceRoom());
}

// The echo filter leaves only the first line in spokenSegments. Number 4 sits on the dropped line,
// yet lastPerson and isOneVoiceRoom read the full list and see it. The room therefore has more
// than one voice, the remaining unnumbered line belongs to none, and voices is empty.
TEST(MeetingVoices, LastPersonAndOneVoiceRoomSeeEchoLinesButVoicesDoNot) {
  // The user's line echoes the other side and carries a number of its own.
  MeetingRecord record = roomWith({them(10, "ship it"), MeetingSegment(MeetingSpeaker::me, 10.5, 11, "ship it", 4)});
  EXPECT_EQ(record.spokenSegments().size(), 1u);
  EXPECT_EQ(record.lastPerson(), 4);
  EXPECT_FALSE(record.isOneVoiceRoom());
  EXPECT_TRUE(record.voices().empty());
  // With no lines the last person is 0.
  EXPECT_EQ(callWith({}).lastPerson(), 0);
}

TEST(MeetingVoices, ReplaceNames) {
  MeetingRecord call = callWith({});
  call.give(7, "Old", false, false);
  // The new list replaces the old one whole, so voice 7 goes. For a repeated voice the later entry
  // wins: voice 2 ends as "Second Name" with its spaces tidied, and the blank second entry removes
  // voice 3. Entries 4 and 5 mark the user, and a call keeps no such marks.
  call.replaceNames({MeetingVoiceName(2, "First", false, false), MeetingVoiceName(2, " Second  Name ", false, false),
                     MeetingVoiceName(3, "Three", false, false), MeetingVoiceName(3, "   ", false, false),
                     MeetingVoiceName(4, "Me", true, true), MeetingVoiceName(5, "", true, false)});
  EXPECT_EQ(call.names(), (std::vector<MeetingVoiceName>{MeetingVoiceName(2, "Second Name", false, false)}));

  MeetingRecord room = roomWith({});
  // Entries built by hand may hold a name beside the mark; the mark wins in the room.
  MeetingVoiceName marked(4, "", true, false);
  marked.name = "ignored";
  // Entry 4 marks the user with its last flag false, and that pushes out the marks on 1 and 3,
  // whose last flag is true. The ordinary name for voice 2 is untouched, and the text beside mark
  // 4 is emptied.
  room.replaceNames({MeetingVoiceName(1, "", true, true), MeetingVoiceName(2, "Bo", false, false),
                     MeetingVoiceName(3, "", true, true), marked});
  EXPECT_EQ(room.names(), (std::vector<MeetingVoiceName>{MeetingVoiceName(2, "Bo", false, false),
                                                         MeetingVoiceName(4, "", true, false)}));
  // With no mark of the other sort in the list, both flagged marks stay. Bo is gone because this
  // list replaces the earlier one.
  room.replaceNames({MeetingVoiceName(1, "", true, true), MeetingVoiceName(3, "", true, true)});
  EXPECT_EQ(room.names(), (std::vector<MeetingVoiceName>{MeetingVoiceName(1, "", true, true),
                                                         MeetingVoiceName(3, "", true, true)}));
}

TEST(MeetingVoices, ShownLabels) {
  vantrel::testing::LocalizedTableGuard guard;
  EXPECT_EQ(MeetingRecord::personLabel(12), "Person 12");
  Localized::setTable("es", {{"You", "Tú"}, {"Them", "Ellos"}, {"Someone", "Alguien"}, {"Person %lld", "Persona %lld"}});
  // Stored labels are the English forms. "Person " must be followed by one whole number that fits
  // 64 bits: a sign is accepted and 007 becomes 7, but a second space, a trailing letter or a
  // twenty-digit value leaves the label as it was. Matching respects case, so "you" is taken for a
  // name.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"You", "Tú"},          {"Them", "Ellos"},         {"Someone", "Alguien"},     {"Person 3", "Persona 3"},
      {"Person +3", "Persona 3"}, {"Person -2", "Persona -2"}, {"Person 007", "Persona 7"},
      {"Person ", "Person "}, {"Person Ana", "Person Ana"}, {"Person 3a", "Person 3a"}, {"Person  3", "Person  3"},
      {"Person 99999999999999999999", "Person 99999999999999999999"}, {"you", "you"}, {"Ana Ruiz", "Ana Ruiz"},
  };
  for (const auto& [stored, shown] : cases) EXPECT_EQ(MeetingRecord::shownLabel(stored), shown) << stored;
  // Clearing by hand lets the next two lines check the English fallback while the guard is still
  // in scope.
  Localized::clearTable();
  EXPECT_EQ(MeetingRecord::shownLabel("Person 3"), "Person 3");
  EXPECT_EQ(MeetingRecord::shownLabel("Someone"), "Someone");
}

TEST(MeetingVoices, CallName) {
  MeetingRecord record = callWith({});
  EXPECT_EQ(record.callName(), "Microsoft Teams");
  record.appName = "Google Chrome";
  // An unknown site says nothing about the service, so the app's name stays. In the loop below a
  // known site wins over "Google Chrome".
  record.site = MeetingLink::Provider::unknown;
  EXPECT_EQ(record.callName(), "Google Chrome");
  const std::vector<std::pair<MeetingLink::Provider, std::string>> cases{
      {MeetingLink::Provider::zoom, "Zoom"},       {MeetingLink::Provider::googleMeet, "Google Meet"},
      {MeetingLink::Provider::teams, "Microsoft Teams"}, {MeetingLink::Provider::webex, "Webex"},
      {MeetingLink::Provider::whereby, "Whereby"}, {MeetingLink::Provider::around, "Around"},
      {MeetingLink::Provider::jitsi, "Jitsi Meet"}, {MeetingLink::Provider::blueJeans, "BlueJeans"},
      {MeetingLink::Provider::discord, "Discord"},
  };
  for (const auto& [site, name] : cases) {
    record.site = site;
    EXPECT_EQ(record.callName(), name);
    // The raw value must lead back to the same provider. The display name is a different text,
    // which is why "Zoom" finds nothing below.
    EXPECT_EQ(MeetingLink::providerFrom(rawValue(site)), site);
  }
  EXPECT_EQ(MeetingLink::providerFrom("Zoom"), std::nullopt);
}
