// Where notes are written, and which app hand-started notes are credited to.
#include <gtest/gtest.h>

#include "VantrelCore/Meetings/HandNotesSource.hpp"
#include "VantrelCore/Meetings/NotesPlace.hpp"

using namespace vantrel;

namespace {
const ModelAvailability kReady{ModelAvailability::Ready{}};
const ModelAvailability kNoDevice{ModelAvailability::DeviceNotEligible{}};
const ModelAvailability kDownloading{ModelAvailability::ModelNotReady{}};
const ModelAvailability kNeedsAI{ModelAvailability::NeedsAppleIntelligence{}};
const ModelAvailability kUnknown{ModelAvailability::Unknown{"odd"}};
// kOn and kOff differ in the second flag, kOn and kBlocked in the third. In the cases below kOn
// writes online, kOff falls back to the Mac and may suggest the switch, and kBlocked falls back
// without that suggestion.
const NotesPlace::Online kOn{true, true, false};
const NotesPlace::Online kOff{true, false, false};
const NotesPlace::Online kBlocked{true, true, true};
}  // namespace

TEST(NotesPlace, Places) {
  struct Case {
    NotesPlace::Online online;
    ModelAvailability availability;
    NotesPlace expected;
    std::string offer;
    std::string settings;
  };
  // Writing online comes first where it is possible; the Mac's model then only sets the flag in
  // WrittenOnline, which changes the settings line but not the offer. Otherwise the model decides:
  // ready or unknown gives the Mac, Apple Intelligence switched off asks for it, and an ineligible
  // device leaves the transcript. Only kOff adds the hint to switch on, because there the switch
  // would help.
  const std::vector<Case> cases{
      {kOn, kNoDevice, {NotesPlace::WrittenOnline{false}},
       "Words only, no audio kept. Notes are written online; nothing said is kept there.",
       "Written online, or once you're back online"},
      {kOn, kDownloading, {NotesPlace::WrittenOnline{true}},
       "Words only, no audio kept. Notes are written online; nothing said is kept there.",
       "Written online, or on your Mac without internet"},
      {kBlocked, kReady, {NotesPlace::Mac{}}, "Words only, written on this Mac. No audio is kept.",
       "Written on your Mac"},
      {kBlocked, kNeedsAI, {NotesPlace::NeedsAppleIntelligence{}},
       "Words only, no audio kept. Turn on Apple Intelligence for notes and to-dos.",
       "Turn on Apple Intelligence for notes; until then, the transcript only"},
      {kOff, kNoDevice, {NotesPlace::TranscriptOnly{NotesPlace::Hint::switchOn}},
       "Words only, no audio kept. Switch on Write notes online in Settings for notes.",
       "This Mac keeps the transcript; switch on Write notes online for notes"},
      {NotesPlace::Online::none(), kNoDevice, {NotesPlace::TranscriptOnly{NotesPlace::Hint::none}},
       "Words only, no audio kept. This Mac keeps the transcript.", "This Mac keeps the transcript"},
      {kBlocked, kNoDevice, {NotesPlace::TranscriptOnly{NotesPlace::Hint::none}},
       "Words only, no audio kept. This Mac keeps the transcript.", "This Mac keeps the transcript"},
      {kOff, kUnknown, {NotesPlace::Mac{}}, "Words only, written on this Mac. No audio is kept.",
       "Written on your Mac"},
  };
  for (const auto& c : cases) {
    const NotesPlace place = NotesPlace::of(c.online, c.availability);
    // The settings line is printed on failure to help find the case; a few cases share the same
    // line.
    EXPECT_EQ(place, c.expected) << c.settings;
    EXPECT_EQ(place.offerLine(), c.offer);
    EXPECT_EQ(place.settingsLine(), c.settings);
  }
}

// The app in front is picked only if it is among the players; otherwise the list is ordered by
// name, so Music comes before Zoom whatever the input order. Capitals sort before small letters,
// and equal names are settled by identifier, a.one before b.two. An empty list gives nothing, even
// with an app in front.
TEST(HandNotesSource, PicksTheAppInFrontOrTheFirstByName) {
  using HandNotesSource::Player;
  const Player zoom{"us.zoom.xos", "Zoom"};
  const Player music{"com.apple.Music", "Music"};
  const Player small{"a.small", "music"};
  EXPECT_EQ(HandNotesSource::app({zoom, music}, std::nullopt), music);
  EXPECT_EQ(HandNotesSource::app({zoom, music}, "us.zoom.xos"), zoom);
  EXPECT_EQ(HandNotesSource::app({zoom, music}, "com.other"), music);
  EXPECT_EQ(HandNotesSource::app({small, music}, std::nullopt), music);  // capitals first
  EXPECT_EQ(HandNotesSource::app({Player{"b.two", "Same"}, Player{"a.one", "Same"}}, std::nullopt),
            (Player{"a.one", "Same"}));
  EXPECT_EQ(HandNotesSource::app({}, "us.zoom.xos"), std::nullopt);
}
