// Who took part: built from records, the people line, the names a check may
// answer with, owner resolution and the heard test.
#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "VantrelCore/Notes/MeetingPeople.hpp"

namespace vantrel {
namespace {

// Builds small meeting records and checks what MeetingPeople makes of them: how many voices it
// counts, the sentence it writes about who was there, and which person a written owner stands for.
// There are two ways in, a whole record or a direct list of invitees with a voice count and an
// in-the-room flag. Owner resolution and the heard test form a chain: owner turns free text into a
// name or a voice label, and isHeard then looks for that result in the cited turns.
MeetingSegment them(double start, std::string text, std::optional<int> person) {
  return MeetingSegment(MeetingSpeaker::them, start, start + 1, std::move(text), person);
}

// With the default bundle the record is a call. The in-person bundle makes the same segments a
// meeting in the room, where nobody is "You".
MeetingRecord call(std::vector<MeetingSegment> segments, std::optional<MeetingEvent> event,
                   std::string bundle = "us.zoom.xos") {
  return MeetingRecord(
      MeetingRecord::Fields{.bundleID = std::move(bundle), .segments = std::move(segments), .event = std::move(event)});
}

// The id is fixed at 1 because these cases differ in speaker, label and text alone.
NumberedTranscript::Turn turn(MeetingSpeaker speaker, std::string label, std::string text) {
  return NumberedTranscript::Turn{.id = 1, .speaker = speaker, .label = std::move(label), .text = std::move(text)};
}

// A single invitee settles who the other side is, so the three person numbers in the record are
// dropped and voices is 0. The padded name must come out trimmed, since it is printed in the line.
TEST(MeetingPeople, AOneToOneCallNeedsNoVoiceNumbers) {
  const MeetingPeople people(
      call({them(0, "a", 1), them(10, "b", 2), them(20, "c", 3)}, MeetingEvent{.attendees = {" Maria Lopez "}}));
  EXPECT_EQ(people.voices, 0);
  EXPECT_EQ(people.oneToOne(), "Maria Lopez");
  EXPECT_FALSE(people.callsThem());
  EXPECT_EQ(people.promptLine(), "People on the call: You, and Maria Lopez (the other side).");
}

// Person 1 speaks twice and counts once, and the number 5 on the user's own segment is left out,
// which makes two voices.
TEST(MeetingPeople, VoicesAreTheOtherSidesDistinctPersonNumbers) {
  const MeetingPeople two(call({them(0, "a", 1), them(10, "b", 2), them(20, "c", 1),
                                MeetingSegment(MeetingSpeaker::me, 30, 31, "mine", 5)},
                               std::nullopt));
  EXPECT_EQ(two.voices, 2);
  EXPECT_EQ(two.voiceLabels(), (std::vector<std::string>{"Person 1", "Person 2"}));
  // Two voices are joined with "and"; from three on the range is written "Person 1 to Person 3",
  // as the people line below shows.
  EXPECT_EQ(two.voiceRange(), "Person 1 and Person 2");

  // One distinct number tells nobody apart, so it counts as 0 voices and the other side is called
  // Them.
  const MeetingPeople one(call({them(0, "a", 1), them(10, "b", 1)}, std::nullopt));
  EXPECT_EQ(one.voices, 0);
  EXPECT_TRUE(one.callsThem());
  EXPECT_EQ(one.promptLine(), "People on the call: You, and Them (everyone else on the call).");
}

TEST(MeetingPeople, InviteesAreCleaned) {
  // The first spelling of a name wins and a repeat in another case is dropped. The address, "ROOM
  // 4B" and the empty entry go too, while a name with an accented letter stays.
  const MeetingPeople people({"  Ana Ruiz ", "ana ruiz", "ana@example.com", "ROOM 4B", "", "Zoë"}, 0, false);
  EXPECT_EQ(people.others, (std::vector<std::string>{"Ana Ruiz", "Zoë"}));
}

TEST(MeetingPeople, ThePeopleLine) {
  std::vector<std::string> fifteen;
  // Adding i to 'A' starts the list at NameB, so the twelfth name is NameM and the fifteenth is
  // NameP.
  for (int i = 1; i <= 15; ++i) fifteen.push_back("Name" + std::string(1, static_cast<char>('A' + i)));
  struct Case {
    MeetingPeople people;
    std::string line;
  };
  // The second and fourth rows share one invitee and three voices. On a call that invitee is the
  // other side and the voices are ignored; in the room the invite can't tell whose voice is whose,
  // so the voices stay and Ana is only listed as invited.
  const std::vector<Case> cases{
      {MeetingPeople({}, 0, true),
       "This was a meeting in the room, heard through one microphone. Every line is Someone: who said what is not "
       "known, and nobody here is \"You\"."},
      {MeetingPeople({"Ana"}, 3, true),
       "This was a meeting in the room, heard through one microphone. People heard: Person 1 to Person 3 (voices "
       "told apart by sound only: which one is the person the notes are for, or which invited person each one is, "
       "is not known). Nobody here is \"You\". Invited: Ana."},
      {MeetingPeople({"Ana", "Luis"}, 3, false),
       "People on the call: You, and Person 1 to Person 3 (other voices, told apart by sound only: which invited "
       "person each one is, is not known). Invited: Ana, Luis."},
      {MeetingPeople({"Ana"}, 3, false), "People on the call: You, and Ana (the other side)."},
  };
  for (const auto& c : cases) EXPECT_EQ(c.people.promptLine(), c.line);

  const MeetingPeople many(fifteen, 0, false);
  // The line lists twelve invitees: NameM is followed by the closing full stop and NameN is left
  // out.
  EXPECT_NE(many.promptLine().find("NameM."), std::string::npos);
  EXPECT_EQ(many.promptLine().find("NameN"), std::string::npos);
  // The limit counts invitees and not "You", which gives 1 + 12 names here and 1 + 15 with the
  // largest limit. In the room there is no "You", but the voice labels are added.
  EXPECT_EQ(many.names(12).size(), 13u);
  EXPECT_EQ(many.names(std::numeric_limits<long long>::max()).size(), 16u);
  EXPECT_EQ(MeetingPeople({"Ana"}, 2, true).names(12), (std::vector<std::string>{"Ana", "Person 1", "Person 2"}));
}

TEST(MeetingPeople, ResolvesOwners) {
  const MeetingPeople call({"Maria Lopez", "Maria Ruiz", "Luis Gomez"}, 2, false);
  const MeetingPeople room({"Maria Lopez"}, 2, true);
  struct Case {
    const MeetingPeople* people;
    std::string written;
    std::optional<std::string> owner;
  };
  // Case, accents and surrounding punctuation are ignored, and "You" has no owner in the room. A
  // voice number must lie from 1 to the two voices present. A first name that fits one invitee
  // gives the full name, while "Maria" fits two and so stays as the bare first name instead of
  // picking one of them.
  const std::vector<Case> cases{
      {&call, "You", "You"},           {&call, "Tú.", "You"},            {&call, "USTED", "You"},
      {&room, "you", std::nullopt},    {&call, "Them", std::nullopt},    {&call, "nobody", std::nullopt},
      {&call, "UNKNOWN", std::nullopt}, {&call, "Everyone", std::nullopt}, {&call, "Person 2", "Person 2"},
      {&call, "persona 2", "Person 2"}, {&call, "Person 3", std::nullopt}, {&call, "Person 0", std::nullopt},
      {&call, "Person two", std::nullopt},  // not a number: tried on the invitees
      {&call, "Person 99999999999999", std::nullopt},
      {&call, "luis", "Luis Gomez"},   {&call, "Maria", "Maria"},        {&call, "\"Maria!\"", "Maria"},
      {&call, "Pedro", std::nullopt},  {&call, "", std::nullopt},        {&call, "...", std::nullopt},
      {&call, "María López", "Maria Lopez"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.people->owner(c.written), c.owner) << c.written;
  // Every written word has to fit the invitee: "Soto" is not in "Ana Ruiz", so the longer name
  // finds nobody.
  EXPECT_EQ(MeetingPeople({"Ana Ruiz"}, 0, false).owner("Ana Ruiz Soto"), std::nullopt);
  EXPECT_EQ(MeetingPeople({}, 0, false).owner("Ana"), std::nullopt);
}

TEST(MeetingPeople, AVoiceNamedFromItsIntroductionIsAKnownOwner) {
  // Three invitees keep this from being a one-to-one call, so the person numbers survive and can
  // carry names.
  MeetingRecord record = call({them(0, "Hi, I'm Ana", 1), them(10, "Hello", 2), them(20, "Right", 3)},
                              MeetingEvent{.attendees = {"Ana Ruiz", "Luis Gomez", "Marta Vidal"}});
  record.name(1, "Ana", false);
  const MeetingPeople people(record);
  EXPECT_EQ(people.named, (std::map<int, std::string>{{1, "Ana"}}));
  EXPECT_EQ(people.promptLine(),
            "People on the call: You, and Person 1 to Person 3 (other voices, told apart by sound: Person 1 is Ana; "
            "which invited person each other one is, is not known). Invited: Ana Ruiz, Luis Gomez, Marta Vidal.");
  // The voice's name stands for its label, which the transcript's turns
  // carry and the page writes with the name; an invitee's name still
  // resolves as before.
  EXPECT_EQ(people.owner("Ana"), "Person 1");
  // A voice's name is matched like an invitee's, without regard to case or closing punctuation.
  EXPECT_EQ(people.owner("ana."), "Person 1");
  EXPECT_EQ(people.owner("Person 1"), "Person 1");
  EXPECT_EQ(people.owner("Luis"), "Luis Gomez");
  EXPECT_EQ(people.owner("Bea"), std::nullopt);
  // The turn never says "Ana". It is heard because owner gives the label "Person 1", which is the
  // label of the turn.
  EXPECT_TRUE(people.isHeard(*people.owner("Ana"), {turn(MeetingSpeaker::them, "Person 1", "I'll send it")}));

  // Every voice named: nothing is left unknown.
  record.name(2, "Ben", false);
  record.name(3, "Cleo", false);
  EXPECT_EQ(MeetingPeople(record).promptLine(),
            "People on the call: You, and Person 1 to Person 3 (other voices, told apart by sound: Person 1 is Ana, "
            "Person 2 is Ben, Person 3 is Cleo). Invited: Ana Ruiz, Luis Gomez, Marta Vidal.");
  // In the room the user may still be any voice left unnamed.
  MeetingRecord room = call({them(0, "Hi, I'm Ana", 1), them(10, "Hello", 2)}, std::nullopt, "com.vantrel.in-person");
  // One of two voices is named, so the line must keep both doubts: which voice is the user, and
  // who the other one is.
  room.name(1, "Ana", false);
  EXPECT_EQ(MeetingPeople(room).promptLine(),
            "This was a meeting in the room, heard through one microphone. People heard: Person 1 and Person 2 "
            "(voices told apart by sound: Person 1 is Ana; which one is the person the notes are for, or which "
            "invited person each other one is, is not known). Nobody here is \"You\".");
  EXPECT_EQ(MeetingPeople(room).owner("Ana"), "Person 1");
  // Without names the line and the owners are as before.
  EXPECT_NE(MeetingPeople(record), people);
}

// "You" needs a turn by the user among the cited ones, and a voice needs a turn with its label,
// whatever the text says. An invitee is heard when a word of the name is spoken, as "maria" is for
// Maria Lopez. With no cited turns nobody is heard.
TEST(MeetingPeople, HeardNearTheCitedLines) {
  const MeetingPeople people({"Maria Lopez"}, 0, false);
  const std::vector<NumberedTranscript::Turn> theirs{turn(MeetingSpeaker::them, "Them", "I will ask maria today")};
  EXPECT_FALSE(people.isHeard("You", theirs));
  EXPECT_TRUE(people.isHeard("You", {turn(MeetingSpeaker::them, "Them", "x"), turn(MeetingSpeaker::me, "You", "y")}));
  EXPECT_TRUE(people.isHeard("Maria Lopez", theirs));
  EXPECT_TRUE(people.isHeard("Person 2", {turn(MeetingSpeaker::them, "Person 2", "nothing here")}));
  EXPECT_FALSE(people.isHeard("Luis", theirs));
  EXPECT_FALSE(people.isHeard("Maria", {}));
}

TEST(MeetingPeople, WordsKeepHyphensAndPlainApostrophes) {
  // A straight apostrophe or a hyphen inside a word keeps it whole, while the curly apostrophe and
  // the at sign split it. Digits count as part of a word.
  EXPECT_EQ(MeetingPeople::words("aujourd'hui, follow-up: l’autre a@b 3rd"),
            (std::vector<std::string>{"aujourd'hui", "follow-up", "l", "autre", "a", "b", "3rd"}));
  EXPECT_TRUE(MeetingPeople::words(" .,;").empty());
}

}  // namespace
}  // namespace vantrel
