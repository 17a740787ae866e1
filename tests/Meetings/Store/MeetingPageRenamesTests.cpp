// Voice names carried into an edited notes page.
#include <gtest/gtest.h>

#include "VantrelCore/Calls/Records/OngoingCall.hpp"
#include "VantrelCore/Meetings/Store/MeetingPageRenames.hpp"

using namespace vantrel;

namespace {

// Builds records that differ only in their voice names and bundle ID. The bundle ID matters to the
// swaps below, because it decides what an unnamed voice 0 is called on the page.
MeetingRecord callWith(std::vector<MeetingVoiceName> names, std::string bundleID = "us.zoom.xos") {
  return MeetingRecord({.bundleID = std::move(bundleID), .appName = "zoom.us", .startedAt = 1000, .names = names});
}

}  // namespace

// The page is compared with the written notes after the record's names are put in, not with the
// raw text.
TEST(MeetingPageEdit, HasEdits) {
  const MeetingRecord named = callWith({MeetingVoiceName(2, "Jordi", false, false)});
  const std::string written = "Person 2 sends the deck.";
  EXPECT_FALSE(MeetingPageEdit::hasEdits("Jordi sends the deck.", written, named));
  // The raw "Person 2" counts as an edit here, since with voice 2 named the page should read
  // "Jordi".
  EXPECT_TRUE(MeetingPageEdit::hasEdits("Person 2 sends the deck.", written, named));
  // With no written notes there is nothing to compare against, so no edit is reported.
  EXPECT_FALSE(MeetingPageEdit::hasEdits("anything", std::nullopt, named));
}

// Voice 0 has no name in either record, so "Them" must come through unchanged.
TEST(MeetingPageEdit, RenamedKeepsTheUsersLines) {
  const std::string written = "## Summary\nPerson 2 sends the deck.\nAsk Them.\n";
  const MeetingRecord before = callWith({MeetingVoiceName(2, "Jo", false, false)});
  const MeetingRecord after = callWith({MeetingVoiceName(2, "Irene", false, false)});

  // An unedited page becomes the written notes with the new names.
  EXPECT_EQ(MeetingPageEdit::renamed("## Summary\nJo sends the deck.\nAsk Them.\n", written, before, after),
            "## Summary\nIrene sends the deck.\nAsk Them.\n");
  // An edited page keeps the user's lines; whole words only.
  EXPECT_EQ(MeetingPageEdit::renamed("## Summary\nJo sends the deck.\nJo and Jordan met.\nMine\n", written, before,
                                     after),
            "## Summary\nIrene sends the deck.\nIrene and Jordan met.\nMine\n");
}

// Each pair runs from the name shown before to the one shown after. Voice 3 keeps "Same" and
// yields no pair, while a voice that loses its name falls back to its label.
TEST(MeetingPageEdit, Swaps) {
  const MeetingRecord before = callWith({MeetingVoiceName(2, "Jo", false, false), MeetingVoiceName(0, "Team", false, false),
                                        MeetingVoiceName(3, "Same", false, false)});
  const MeetingRecord after = callWith({MeetingVoiceName(3, "Same", false, false)});
  EXPECT_EQ(MeetingPageEdit::swaps(before, after),
            (std::vector<std::pair<std::string, std::string>>{{"Jo", "Person 2"}, {"Team", "Them"}}));

  // In person, an unnamed voice 0 falls back to "Someone" instead of "Them".
  const MeetingRecord roomBefore =
      callWith({MeetingVoiceName(0, "Nuria", false, false)}, OngoingCall::inPersonBundleID);
  // Here the name is empty and the first flag is set, which makes the voice read "You".
  const MeetingRecord roomAfter = callWith({MeetingVoiceName(0, "", true, false)}, OngoingCall::inPersonBundleID);
  EXPECT_EQ(MeetingPageEdit::swaps(roomBefore, callWith({}, OngoingCall::inPersonBundleID)),
            (std::vector<std::pair<std::string, std::string>>{{"Nuria", "Someone"}}));
  EXPECT_EQ(MeetingPageEdit::swaps(roomBefore, roomAfter),
            (std::vector<std::pair<std::string, std::string>>{{"Nuria", "You"}}));
}
