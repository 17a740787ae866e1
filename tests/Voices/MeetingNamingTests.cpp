// Chosen voice names written into notes, and the people of a call.
#include <gtest/gtest.h>

#include "VantrelCore/Voices/CallPeople.hpp"
#include "VantrelCore/Voices/MeetingNaming.hpp"
#include "VantrelCore/Calls/Records/OngoingCall.hpp"

using namespace vantrel;

namespace {

MeetingRecord record(std::vector<MeetingVoiceName> names, std::string bundleID = "us.zoom.xos",
                     std::optional<MeetingEvent> event = std::nullopt, std::vector<MeetingSegment> segments = {}) {
  return MeetingRecord({.bundleID = std::move(bundleID),
                        .appName = "zoom.us",
                        .startedAt = 1000,
                        .segments = std::move(segments),
                        .event = std::move(event),
                        .names = std::move(names)});
}

MeetingSegment them(std::string text, std::optional<int> person = std::nullopt) {
  return MeetingSegment(MeetingSpeaker::them, 1, 2, std::move(text), person);
}

}  // namespace

TEST(MeetingNaming, NamedVoices) {
  const MeetingRecord jordi = record({MeetingVoiceName(2, "Jordi", false, false)});
  EXPECT_EQ(MeetingNaming::apply("Person 2 will send it, person 2's slides, Persona 2 enviar\u00E1", jordi),
            "Jordi will send it, Jordi's slides, Jordi enviar\u00E1");
  EXPECT_EQ(MeetingNaming::apply("Person 21 and Person 2b stay", jordi), "Person 21 and Person 2b stay");
  EXPECT_EQ(MeetingNaming::apply("Person 2 only", record({})), "Person 2 only");

  const MeetingRecord them0 = record({MeetingVoiceName(0, "Jordi", false, false)});
  EXPECT_EQ(MeetingNaming::apply("Ask Them. Them's plan. ask them", them0), "Ask Jordi. Jordi's plan. ask them");

  const MeetingRecord oneToOne =
      record({MeetingVoiceName(0, "Iker", false, false)}, "us.zoom.xos", MeetingEvent{"", 1000, {" Iker Soto "}});
  EXPECT_EQ(MeetingNaming::apply("Iker Soto agreed", oneToOne), "Iker agreed");
}

TEST(MeetingNaming, TheUsersVoiceReadsYou) {
  const MeetingRecord mine = record({MeetingVoiceName(2, "", true, false)}, OngoingCall::inPersonBundleID);
  EXPECT_EQ(MeetingNaming::apply("Person 2 will send it.", mine), "You will send it.");
  EXPECT_EQ(MeetingNaming::apply("We asked Person 2.", mine), "We asked you.");
  EXPECT_EQ(MeetingNaming::apply("- [ ] Book the room \u2014 Person 2", mine), "- [ ] Book the room \u2014 You");
  EXPECT_EQ(MeetingNaming::apply("- [ ] Plan \u2014 Jordi, Person 2", mine), "- [ ] Plan \u2014 Jordi, You");
}

TEST(MeetingNaming, OwnersInTheRoom) {
  const MeetingRecord nuria = record({MeetingVoiceName(0, "Nuria", false, false)}, OngoingCall::inPersonBundleID);
  EXPECT_EQ(MeetingNaming::apply("- [ ] Send the plan \u2014 Someone \u00B7 Friday\nSomeone said", nuria),
            "- [ ] Send the plan \u2014 Nuria \u00B7 Friday\nSomeone said");
}

TEST(CallPeople, Counts) {
  // Numbered voices, no names, no event.
  EXPECT_EQ(CallPeople::count(record({}, "us.zoom.xos", std::nullopt, {them("a", 1), them("b", 2)})), 3);
  // Two voices given the same name count once.
  EXPECT_EQ(CallPeople::count(record({MeetingVoiceName(1, "Ana", false, false), MeetingVoiceName(2, "ana", false, false)},
                                     "us.zoom.xos", std::nullopt, {them("a", 1), them("b", 2)})),
            2);
  // Invited people with names count, blank ones do not.
  EXPECT_EQ(CallPeople::count(record({}, "us.zoom.xos", MeetingEvent{"x", 1000, {"A", "B", " "}})), 3);
  EXPECT_EQ(CallPeople::count(record({}, "us.zoom.xos", std::nullopt, {them("hi")})), 2);
  EXPECT_EQ(CallPeople::count(record({})), 1);
  // In the room: only the people heard.
  EXPECT_EQ(CallPeople::count(record({}, OngoingCall::inPersonBundleID)), 0);
  EXPECT_EQ(CallPeople::count(record({MeetingVoiceName(0, "Nuria", false, false)}, OngoingCall::inPersonBundleID,
                                     std::nullopt, {them("hola")})),
            1);
}
