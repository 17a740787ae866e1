/*
 * Checks how a call's mute state is read from button labels and then kept as stretches of time.
 * The CallMuteLabels tests run tables of labels or page addresses through static functions that
 * share no state, so their rows can stand in any order. The MuteTimeline tests work the other way:
 * each look builds on the ones before it, so moving or removing one observe call changes the
 * stretches expected further down.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Calls/CallMute.hpp"

namespace vantrel {
namespace {

using Family = CallMuteLabels::Family;

TEST(CallMuteLabels, Normalizing) {
  // Lower case, no accents, single spaces and no closing colon or full stop make up the normal
  // form. The cut begins at the first closed group, which is why "Mute (a) (b)" leaves "mute" and
  // a label that is nothing but a group leaves an empty string.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"Unmute (⌘⇧A)", "unmute"},
      {"\u200EDesactivar micr\u00F3fono", "desactivar microfono"},  // a direction mark before it
      {"Mute microphone:", "mute microphone"},
      {"  Turn  OFF\tmicrophone.  ", "turn off microphone"},
      {"Mute (ctrl+D) now", "mute"},                // the group and what follows it go
      {"Mute (a) (b)", "mute"},
      {"Mute (a (b)", "mute (a"},                   // only a closed group is cut
      {"Mute (", "mute ("},
      {"Mute )(", "mute )("},
      {"REACTIVAR MI MICR\u00D3FONO", "reactivar mi microfono"},
      {"Reactivar mi micro\u0301fono", "reactivar mi microfono"},  // a combining accent
      {"\u2066Mute\u2069", "mute"},
      {"", ""},
      {"(Unmute)", ""},
  };
  for (const auto& [label, normal] : cases) EXPECT_EQ(CallMuteLabels::normalized(label), normal) << label;
}

TEST(CallMuteLabels, ReadingTheMicrophoneButton) {
  // The family decides how much a short label proves. "Mute" and "Unmute" alone are enough in an
  // app, but in a browser they give no answer, while a label that names the microphone is read in
  // both. A toggle that is on turns an unmuted label into muted: "Mute" with checked true gives
  // true.
  struct Case {
    std::string label;
    std::optional<bool> checked;
    Family family;
    std::optional<bool> muted;
  };
  const std::vector<Case> cases{
      {"Unmute (\u2318\u21E7A)", std::nullopt, Family::app, true},
      {"Unmute (\u2318\u21E7A)", std::nullopt, Family::browser, std::nullopt},
      {"Mute", true, Family::app, true},
      {"Mute", std::nullopt, Family::app, false},
      {"Mute", false, Family::browser, std::nullopt},
      {"Desactivar micr\u00F3fono", false, Family::browser, false},
      {"Desactivar micr\u00F3fono", std::nullopt, Family::app, false},
      {"Desactivar micr\u00F3fono", true, Family::browser, true},
      {"Turn on microphone", false, Family::browser, true},  // a muted label wins over the toggle
      {"\u200FActivar el micr\u00F3fono:", std::nullopt, Family::browser, true},
      {"Silenciarme", std::nullopt, Family::app, false},
      {"Dejar de silenciar", std::nullopt, Family::app, true},
      {"Turn on camera", std::nullopt, Family::app, std::nullopt},
      {"Unmute everyone", std::nullopt, Family::app, std::nullopt},
      {"", std::nullopt, Family::app, std::nullopt},
  };
  // Optionals are compared, so unmuted (false) and unreadable (nullopt) are different answers:
  // "Mute" in an app gives false, "Turn on camera" gives nullopt.
  for (const auto& c : cases) EXPECT_EQ(CallMuteLabels::isMuted(c.label, c.checked, c.family), c.muted) << c.label;
}

// The shortcut is what identifies the button, so it has to be there, name the D key and end the
// label. Modifier spelling, letter case and odd spaces inside the group do not matter, and both
// "on" and "off" match because the mute state is not asked here.
TEST(CallMuteLabels, GoogleMeetsMicrophoneButton) {
  const std::vector<std::pair<std::string, bool>> cases{
      {"Turn off microphone (\u2318 + d)", true},
      {"Turn on microphone (CTRL + D)", true},
      {"Turn off microphone (cmd+d)", true},
      {"Turn off microphone\u00A0(Control\u2003+ D)", true},
      {"Turn off microphone (ctrl + d) ", true},
      {"Turn off camera (ctrl + e)", false},
      {"Turn off microphone (ctrl + d) now", false},
      {"Turn off microphone", false},
  };
  for (const auto& [label, mic] : cases) EXPECT_EQ(CallMuteLabels::looksLikeMeetMicButton(label), mic) << label;
}

// Hosts match on whole dot-separated parts in either case: app.ZOOM.com belongs to zoom.com,
// notzoom.com does not. A path that merely says "meet" counts for nothing.
TEST(CallMuteLabels, CallPages) {
  const std::vector<std::pair<std::string, bool>> cases{
      {"https://meet.google.com/abc-defg-hij", true},
      {"meet.google.com", true},             // a bare host
      {"meet.google.com/abc-defg-hij", false},  // taken whole as the host
      {"https://app.zoom.us/wc/123/join", true},
      {"https://zoom.com/wc/join", true},
      {"https://app.ZOOM.com/wc/join", true},
      {"https://teams.cloud.microsoft/v2/", true},
      {"https://teams.microsoft.com/_#/calendar", true},
      {"https://app.whereby.com/room", true},
      {"https://discord.com/channels/1/2", false},
      {"https://discord.gg/x", false},
      {"https://notzoom.com/x", false},
      {"https://zoom.us@evil.example/j/1", false},  // user information is not the host
      {"https://www.example.org/meet", false},
      {"", false},
      {"https://", false},
  };
  for (const auto& [address, page] : cases) EXPECT_EQ(CallMuteLabels::isCallPage(address), page) << address;
}

TEST(MuteTimeline, StretchesFromLooks) {
  MuteTimeline timeline;
  timeline.observe(true, 100);  // no earlier look: starts at this look
  EXPECT_TRUE(timeline.isMuted());
  timeline.observe(std::nullopt, 105);  // unknown: neither closes nor splits
  timeline.observe(true, 110);
  timeline.observe(false, 120);
  EXPECT_FALSE(timeline.isMuted());
  timeline.observe(false, 125);
  // Changes no state but still counts as the latest look, which is why the next stretch starts at
  // 130 and not at 125.
  timeline.observe(std::nullopt, 130);
  timeline.observe(true, 140);  // the gap since the look at 130 counts as muted
  EXPECT_EQ(timeline.stretches(), (std::vector<MuteTimeline::Stretch>{{100, 120}, {130, std::nullopt}}));

  // Stretches include their start and exclude their end, so 100 is muted and 120 is not. The open
  // stretch from 130 has no end and covers even 1e9.
  EXPECT_TRUE(timeline.isMuted(100));
  EXPECT_TRUE(timeline.isMuted(119.9));
  EXPECT_FALSE(timeline.isMuted(120));
  EXPECT_FALSE(timeline.isMuted(99.9));
  EXPECT_TRUE(timeline.isMuted(1e9));

  // A look dated before the previous one starts its stretch at itself.
  MuteTimeline backwards;
  backwards.observe(false, 50);
  backwards.observe(true, 40);
  EXPECT_EQ(backwards.stretches(), (std::vector<MuteTimeline::Stretch>{{40, std::nullopt}}));
}

TEST(MuteTimeline, ForgettingKeepsOpenAndLaterStretches) {
  MuteTimeline timeline;
  timeline.observe(true, 0);
  timeline.observe(false, 10);
  timeline.observe(true, 20);
  timeline.observe(false, 30);
  timeline.observe(true, 40);
  // Each muting look counts the gap since the look before it.
  EXPECT_EQ(timeline.stretches(), (std::vector<MuteTimeline::Stretch>{{0, 10}, {10, 30}, {30, std::nullopt}}));
  // A stretch goes only if it ended before the given time: {0, 10} is dropped, {10, 30} ends
  // exactly at 30 and stays.
  timeline.forget(30);
  EXPECT_EQ(timeline.stretches(), (std::vector<MuteTimeline::Stretch>{{10, 30}, {30, std::nullopt}}));
  // The open stretch survives however late the time is; without it the timeline would forget that
  // the microphone is muted now.
  timeline.forget(1000);
  EXPECT_EQ(timeline.stretches(), (std::vector<MuteTimeline::Stretch>{{30, std::nullopt}}));
  EXPECT_TRUE(timeline.isMuted());
}

}  // namespace
}  // namespace vantrel
