/*
 * Checks how one snapshot of the app's state, a CompactIslandInput, becomes the slot shown on each
 * side of the compact island, and how a slot is then spoken and drawn. The tests fill an input
 * with times set relative to a fixed clock, pass it to the leading, trailing, hasContent or
 * showsMeeting rules, and compare the result. The slot tests build slots directly and ask them for
 * a label or a symbol. Labels go through the shared Localized table, so tests that depend on it
 * have to set or clear it themselves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "VantrelCore/Island/CompactIsland.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel::compact_island_tests {
namespace {

using Slot = CompactSlot;
using Transport = AudioOutputDevice::Transport;
using Input = CompactIslandInput;

// The rules read the time from the input and not from the system clock, so ages are exact and the
// edge cases repeat on each run.
constexpr Date now = 10'000;

const OngoingCall zoomCall{.bundleID = "us.zoom.xos", .appName = "zoom.us", .startedAt = now - 600};
const UsageAlert::Notice nearLimit{UsageAlert::Notice::NearLimit{UsageAlert::Window::fiveHour, 92}};

// Every trailing rule holds at once.
Input everything() {
  // Designated initialisers must follow the order in which the fields are declared, here and in
  // the tables below. The remaining fields are assigned one by one.
  Input input{.agentsEnabled = true, .attentionCount = 1, .sessionCount = 2, .anyRunning = true, .now = now};
  input.fileInHand = true;
  input.dropWork = DropWorkGlance::working;
  // The stamps have to lie inside their display windows or the rule would not hold: 1 s of the 2 s
  // for an output change, and below, 5 s of the 30 s for the keep-awake stop and the usage notice.
  input.outputChangedAt = now - 1;
  input.outputDeviceName = "AirPods";
  input.outputTransport = Transport::bluetooth;
  input.outputLevel = 0.5f;
  input.keepAwakeStoppedAt = now - 5;
  input.keepAwakeCutoff = 20;
  input.usageNotice = nearLimit;
  input.usageNoticeAt = now - 5;
  input.batteryCritical = true;
  input.batteryMinutesRemaining = 12;
  input.call = zoomCall;
  // Notes still being written need no callNotesAt, so none is set.
  input.callNotes = CallNotesGlance::Writing{};
  input.meetingSoon = true;
  input.hasMedia = true;
  input.mediaPlaying = true;
  input.keepingAwake = true;
  input.shelfCount = 3;
  return input;
}

TEST(CompactIsland, TrailingPriority) {
  // Each row turns its own rule off; the next row's slot then shows.
  struct Row {
    Slot slot;
    std::function<void(Input&)> turnOff;
  };
  // The order of the rows is the priority order, highest first. With everything on, the attention
  // dot shows; clearing attentionCount uncovers DropHere, clearing fileInHand uncovers the drop
  // work, and so on down to Empty. A new trailing rule needs a row at its own rank and a matching
  // field in everything().
  const std::vector<Row> rows = {
      {Slot::AttentionDot{}, [](Input& i) { i.attentionCount = 0; }},
      {Slot::DropHere{}, [](Input& i) { i.fileInHand = false; }},
      {Slot::DropWork{DropWorkGlance::working}, [](Input& i) { i.dropWork.reset(); }},
      {Slot::OutputRoute{"AirPods", Transport::bluetooth, 0.5f, false}, [](Input& i) { i.outputChangedAt.reset(); }},
      {Slot::KeepAwakeStopped{20}, [](Input& i) { i.keepAwakeStoppedAt.reset(); }},
      {Slot::UsageNotice{nearLimit}, [](Input& i) { i.usageNotice.reset(); }},
      {Slot::BatteryCritical{12}, [](Input& i) { i.batteryCritical = false; }},
      {Slot::Call{zoomCall}, [](Input& i) { i.call.reset(); }},
      {Slot::CallNotes{CallNotesGlance::Writing{}}, [](Input& i) { i.callNotes.reset(); }},
      {Slot::MeetingCountdown{}, [](Input& i) { i.meetingSoon = false; }},
      {Slot::Wave{}, [](Input& i) { i.mediaPlaying = false; }},
      {Slot::KeepingAwake{}, [](Input& i) { i.keepingAwake = false; }},
      {Slot::ShelfCount{3}, [](Input& i) { i.shelfCount = 0; }},
      {Slot::Empty{}, [](Input&) {}},
  };
  // One input is shared by the whole loop, so the rules switched off add up.
  Input input = everything();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(CompactIsland::trailing(input), rows[i].slot) << "rule " << i + 1;
    // Runs after the check, so a row sees its own rule still on and those above it off.
    rows[i].turnOff(input);
  }
}

TEST(CompactIsland, TrailingWindowsAtTheirEdges) {
  struct Case {
    std::string name;
    std::function<void(Input&)> set;
    Slot slot;
  };
  // Ordered comparisons with NaN are false, so a stamp of NaN must fail the range check and show
  // nothing.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The base input gives a transport but no device name or level, so the slot carries nullopt for
  // both.
  const Slot output = Slot::OutputRoute{std::nullopt, Transport::usb, std::nullopt, false};
  const Slot stopped = Slot::KeepAwakeStopped{30};
  const Slot usage = Slot::UsageNotice{nearLimit};
  const Slot ready = Slot::CallNotes{CallNotesGlance::Ready{3}};
  // Each window includes its start and excludes its end: 2 s for an output change, 30 s for a
  // keep-awake stop or usage notice, 8 s for finished notes. An age of 1.999 s shows and exactly 2
  // s does not. A stamp ahead of the clock gives a negative age and shows nothing.
  const Case cases[] = {
      {"output changed now", [](Input& i) { i.outputChangedAt = now; }, output},
      {"output changed just under 2 s ago", [](Input& i) { i.outputChangedAt = now - 1.999; }, output},
      {"output changed exactly 2 s ago", [](Input& i) { i.outputChangedAt = now - 2; }, Slot::Empty{}},
      {"output change stamped in the future", [](Input& i) { i.outputChangedAt = now + 0.001; }, Slot::Empty{}},
      {"output change stamped NaN", [nan](Input& i) { i.outputChangedAt = nan; }, Slot::Empty{}},
      {"keep awake stopped 29.9 s ago", [](Input& i) { i.keepAwakeStoppedAt = now - 29.9; }, stopped},
      {"keep awake stopped exactly 30 s ago", [](Input& i) { i.keepAwakeStoppedAt = now - 30; }, Slot::Empty{}},
      {"keep awake stop in the future", [](Input& i) { i.keepAwakeStoppedAt = now + 1; }, Slot::Empty{}},
      {"usage notice 29.9 s old", [](Input& i) { i.usageNoticeAt = now - 29.9; }, usage},
      {"usage notice exactly 30 s old", [](Input& i) { i.usageNoticeAt = now - 30; }, Slot::Empty{}},
      {"usage notice in the future", [](Input& i) { i.usageNoticeAt = now + 1; }, Slot::Empty{}},
      {"usage notice without a time", [](Input& i) { i.usageNoticeAt.reset(); }, Slot::Empty{}},
      {"notes ready 7.9 s ago", [](Input& i) { i.callNotesAt = now - 7.9; }, ready},
      {"notes ready exactly 8 s ago", [](Input& i) { i.callNotesAt = now - 8; }, Slot::Empty{}},
      {"notes ready in the future", [](Input& i) { i.callNotesAt = now + 1; }, Slot::Empty{}},
      {"notes ready without a time", [](Input& i) { i.callNotesAt.reset(); }, Slot::Empty{}},
      {"notes writing long ago",
       [](Input& i) {
         // Writing is a state that lasts as long as the work does, so its stamp is ignored: an
         // hour old or absent, it still shows.
         i.callNotes = CallNotesGlance::Writing{};
         i.callNotesAt = now - 3600;
       },
       Slot::CallNotes{CallNotesGlance::Writing{}}},
      {"notes writing without a time",
       [](Input& i) {
         i.callNotes = CallNotesGlance::Writing{};
         i.callNotesAt.reset();
       },
       Slot::CallNotes{CallNotesGlance::Writing{}}},
  };
  for (const auto& c : cases) {
    // The cutoff, the notice and the notes are present from the start but have no stamps, which
    // keeps all three hidden. Each row then adds the one stamp it tests, so an Empty result means
    // that no other rule stepped in.
    Input input{.now = now, .outputTransport = Transport::usb};
    input.keepAwakeCutoff = 30;
    input.usageNotice = nearLimit;
    input.callNotes = CallNotesGlance::Ready{3};
    c.set(input);
    EXPECT_EQ(CompactIsland::trailing(input), c.slot) << c.name;
  }
}

TEST(CompactIsland, LeadingRules) {
  struct Case {
    std::string name;
    Input input;
    Slot slot;
  };
  // The completion tick beats the lamp, but both need agents to be shown, which takes either
  // agentsEnabled or a pending question. With agents off and nobody asking, three running sessions
  // and a tick still give Idle. Artwork is for media that is known, not playing and not retired: a
  // pause of 899 s shows it, 900 s does not, and a pause stamped ahead of the clock counts as
  // recent. The meeting icon appears only when a critical battery has taken the trailing side,
  // where the countdown would otherwise be.
  const Case cases[] = {
      {"a finished tick first",
       {.agentsEnabled = true, .attentionCount = 2, .completionTick = true, .now = now},
       Slot::CompletionTick{}},
      {"needs an answer while working",
       {.agentsEnabled = true, .attentionCount = 1, .sessionCount = 1, .anyRunning = true, .now = now},
       Slot::AgentLamp{true, true}},
      {"sessions, none asking", {.agentsEnabled = true, .sessionCount = 1, .now = now}, Slot::AgentLamp{false, false}},
      {"agents off, one asking", {.attentionCount = 1, .now = now}, Slot::AgentLamp{true, false}},
      {"agents off, one asking, just finished",
       {.attentionCount = 1, .completionTick = true, .now = now},
       Slot::CompletionTick{}},
      {"agents off: sessions and ticks alone show nothing",
       {.sessionCount = 3, .anyRunning = true, .completionTick = true, .now = now},
       Slot::Idle{}},
      {"agents on, no sessions: paused media",
       {.agentsEnabled = true, .hasMedia = true, .now = now, .mediaPausedAt = now - 899},
       Slot::Artwork{}},
      {"paused 900 s: retired", {.hasMedia = true, .now = now, .mediaPausedAt = now - 900}, Slot::Idle{}},
      {"paused in the future: not retired", {.hasMedia = true, .now = now, .mediaPausedAt = now + 60}, Slot::Artwork{}},
      {"media never paused", {.hasMedia = true, .now = now}, Slot::Artwork{}},
      {"playing media never shows artwork", {.hasMedia = true, .mediaPlaying = true, .now = now}, Slot::Idle{}},
      {"meeting soon with a critical battery",
       {.meetingSoon = true, .now = now, .batteryCritical = true},
       Slot::MeetingIcon{}},
      {"meeting soon alone", {.meetingSoon = true, .now = now}, Slot::Idle{}},
      {"nothing", {.agentsEnabled = true, .now = now}, Slot::Idle{}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompactIsland::leading(c.input), c.slot) << c.name;
  }
}

TEST(CompactIsland, BothSidesContentAndMeetings) {
  // An agent asking shows on both sides, even with agents off.
  const Input asking{.attentionCount = 1, .now = now, .fileInHand = true};
  EXPECT_EQ(CompactIsland::leading(asking), Slot(Slot::AgentLamp{true, false}));
  EXPECT_EQ(CompactIsland::trailing(asking), Slot{Slot::AttentionDot{}});

  Input meeting{.meetingSoon = true, .now = now, .batteryCritical = true};
  EXPECT_EQ(CompactIsland::trailing(meeting), Slot{Slot::BatteryCritical{}});
  // The battery holds the trailing side, so the meeting counts as shown through the icon on the
  // leading side.
  EXPECT_TRUE(CompactIsland::showsMeeting(meeting));
  meeting.batteryCritical = false;
  meeting.call = zoomCall;
  EXPECT_EQ(CompactIsland::trailing(meeting), Slot{Slot::Call{zoomCall}});
  // A call outranks the countdown, and without a critical battery there is no icon either, so
  // neither side shows the meeting.
  EXPECT_FALSE(CompactIsland::showsMeeting(meeting));
  meeting.call.reset();
  EXPECT_TRUE(CompactIsland::showsMeeting(meeting));  // the countdown

  struct Case {
    std::string name;
    Input input;
    bool hasContent;
  };
  // A shelf count and keep awake do fill a trailing slot, but neither alone nor together do they
  // count as content. Do not replace this rule with a test for a slot other than Empty. Playing
  // media counts even when hasMedia is false, while paused media stops counting at 900 s, the same
  // limit that retires the artwork.
  const Case cases[] = {
      {"nothing", {.now = now}, false},
      {"only a shelf count", {.now = now, .shelfCount = 4}, false},
      {"only keep awake", {.now = now, .keepingAwake = true}, false},
      {"shelf and keep awake", {.now = now, .shelfCount = 4, .keepingAwake = true}, false},
      {"paused media under 900 s", {.hasMedia = true, .now = now, .mediaPausedAt = now - 10}, true},
      {"paused media at 900 s", {.hasMedia = true, .now = now, .mediaPausedAt = now - 900}, false},
      {"playing media", {.hasMedia = true, .mediaPlaying = true, .now = now}, true},
      {"wave without a known item", {.mediaPlaying = true, .now = now}, true},
      {"an agent session", {.agentsEnabled = true, .sessionCount = 1, .now = now}, true},
      {"agents enabled alone", {.agentsEnabled = true, .now = now}, false},
      {"a meeting soon", {.meetingSoon = true, .now = now}, true},
      {"a drop box done", {.now = now, .dropWork = DropWorkGlance::done}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompactIsland::hasContent(c.input), c.hasContent) << c.name;
  }
}

TEST(CompactIsland, DerivedValues) {
  Input input{.now = now};
  EXPECT_FALSE(input.showsAgents());
  // A single pending question is enough to show agents, although agentsEnabled is still off.
  input.attentionCount = 1;
  EXPECT_TRUE(input.showsAgents());
  input.mediaPausedAt = now - 900;
  // Retirement looks at the pause time alone, so it holds here even though there is no media.
  EXPECT_TRUE(input.mediaRetired());
  EXPECT_FALSE(input.showsMedia());  // no media known
  input.hasMedia = true;
  // Media is known now, but the pause has reached 900 s, so it stays hidden until the stamp moves
  // to 899.9 s.
  EXPECT_FALSE(input.showsMedia());
  input.mediaPausedAt = now - 899.9;
  EXPECT_TRUE(input.showsMedia());
  input.callNotes = CallNotesGlance::Later{};
  input.callNotesAt = now;
  EXPECT_EQ(input.showingCallNotes(), CallNotesGlance{CallNotesGlance::Later{}});
  input.usageNotice = nearLimit;
  // A notice without its time is never shown; the stamp set next brings it out.
  EXPECT_EQ(input.showingUsageNotice(), std::nullopt);
  input.usageNoticeAt = now;
  EXPECT_EQ(input.showingUsageNotice(), nearLimit);
}

TEST(CompactSlot, SpokenLabels) {
  // Without a table the English source strings are returned, which the expected labels rely on. A
  // table left by another test in the same process would change them.
  Localized::clearTable();
  // An in-person meeting is also an OngoingCall, but it gets a sentence of its own instead of "On
  // a call in" with an app name.
  const OngoingCall inPerson = OngoingCall::inPerson(now);
  struct Case {
    Slot slot;
    std::optional<std::string> label;
  };
  // The level is spoken as a rounded percentage held between 0 and 100: 0.555 gives 56, 0.004
  // gives 0, 1.5 gives 100 and -0.2 gives 0. NaN has to be caught before the conversion, because
  // turning it into an integer is undefined in C++; it reads as 0%, and infinity as 100%. Muted
  // replaces the percentage, an unknown level drops it, and without a device name the label is
  // just "Output changed".
  const Case cases[] = {
      {Slot::AgentLamp{true, true}, "Agent needs an answer"},
      {Slot::AgentLamp{false, true}, "Agent working"},
      {Slot::AgentLamp{false, false}, "Agent idle"},
      {Slot::OutputRoute{"AirPods", Transport::bluetooth, 0.3f, true}, "Output: AirPods, muted"},
      {Slot::OutputRoute{"AirPods", Transport::bluetooth, std::nullopt, false}, "Output: AirPods"},
      {Slot::OutputRoute{"AirPods", Transport::bluetooth, 0.555f, false}, "Output: AirPods, 56%"},
      {Slot::OutputRoute{"AirPods", Transport::bluetooth, 0.004f, false}, "Output: AirPods, 0%"},
      {Slot::OutputRoute{"AirPods", Transport::bluetooth, 1.5f, false}, "Output: AirPods, 100%"},
      {Slot::OutputRoute{"AirPods", Transport::bluetooth, -0.2f, false}, "Output: AirPods, 0%"},
      {Slot::OutputRoute{"AirPods", Transport::bluetooth, std::numeric_limits<float>::quiet_NaN(), false},
       "Output: AirPods, 0%"},
      {Slot::OutputRoute{"AirPods", Transport::bluetooth, std::numeric_limits<float>::infinity(), false},
       "Output: AirPods, 100%"},
      {Slot::OutputRoute{"", Transport::bluetooth, 0.5f, true}, "Output changed"},
      {Slot::OutputRoute{std::nullopt, Transport::usb, std::nullopt, false}, "Output changed"},
      {Slot::BatteryCritical{12}, "Battery critical, 12 minutes left"},
      {Slot::BatteryCritical{0}, "Battery critical"},
      {Slot::BatteryCritical{std::nullopt}, "Battery critical"},
      {Slot::KeepAwakeStopped{20}, "Keep awake stopped, battery below 20%"},
      {Slot::UsageNotice{nearLimit}, nearLimit.sentence()},
      {Slot::ShelfCount{1}, "1 file on the shelf"},
      {Slot::ShelfCount{2}, "2 files on the shelf"},
      {Slot::ShelfCount{0}, "0 files on the shelf"},
      {Slot::Call{inPerson}, "Taking notes of a meeting in person"},
      {Slot::Call{zoomCall}, "On a call in zoom.us"},
      {Slot::CallNotes{CallNotesGlance::Ready{0}}, "Call notes ready"},
      {Slot::CallNotes{CallNotesGlance::Ready{-2}}, "Call notes ready"},
      {Slot::CallNotes{CallNotesGlance::Ready{1}}, "Call notes ready, 1 to-do"},
      {Slot::CallNotes{CallNotesGlance::Ready{3}}, "Call notes ready, 3 to-dos"},
      {Slot::CallNotes{CallNotesGlance::Writing{}}, "Writing call notes"},
      {Slot::CallNotes{CallNotesGlance::TooLittleSaid{}}, "Not enough was said for notes"},
      {Slot::CallNotes{CallNotesGlance::Later{}}, "Call saved, notes later"},
      {Slot::DropWork{DropWorkGlance::working}, "Making a new file for the shelf"},
      {Slot::DropWork{DropWorkGlance::done}, "New file on the shelf"},
      {Slot::AttentionDot{}, "Needs an answer"},
      {Slot::CompletionTick{}, "Session finished"},
      {Slot::Artwork{}, "Media"},
      {Slot::Wave{}, "Playing"},
      {Slot::MeetingIcon{}, "Meeting soon"},
      {Slot::KeepingAwake{}, "Keeping this Mac awake"},
      {Slot::DropHere{}, "Drop at the top of the screen to keep it on the shelf"},
      {Slot::Empty{}, std::nullopt},
      {Slot::Idle{}, std::nullopt},
      {Slot::MeetingCountdown{}, std::nullopt},
  };
  // Counts pick their wording by value: 1 file is singular, while 0 and 2 are plural. Battery
  // minutes of 0 or unknown are left out, and so is a to-do count of zero or below, so -2 is never
  // spoken. Empty, Idle and the meeting countdown return nullopt rather than a text.
  for (const auto& c : cases) {
    EXPECT_EQ(c.slot.accessibilityLabel(), c.label) << c.label.value_or("(none)");
  }
  EXPECT_EQ(CompactSlot::keepAwakeStoppedWord(), "off");
}

TEST(CompactSlot, LabelsFollowTheTable) {
  // The key is the whole English format string, so rewording it in the code silently loses the
  // translation. %@ takes the device name, %lld the number, and %% prints one percent sign; the
  // Spanish text puts a space before it.
  Localized::setTable("es", {{"Output: %@, %lld%%", "Salida: %@, %lld %%"},
                             {"Not enough was said for notes", "No se dijo lo suficiente"}});
  EXPECT_EQ(Slot(Slot::OutputRoute{"AirPods", Transport::bluetooth, 0.4f, false}).accessibilityLabel(),
            "Salida: AirPods, 40 %");
  EXPECT_EQ(Slot(Slot::CallNotes{CallNotesGlance::TooLittleSaid{}}).accessibilityLabel(), "No se dijo lo suficiente");
  // The table outlives the test, so it is cleared for those that expect English.
  Localized::clearTable();
}

TEST(CompactSlot, OutputRouteSymbols) {
  struct Case {
    Transport transport;
    std::string_view symbol;
  };
  // Wired buses share the cable symbol, both Bluetooth kinds share one, and so do the three
  // continuity kinds. An unknown transport still gets a plain speaker, so an output route is never
  // left without a symbol. The underscore in virtual_ is there because virtual is a C++ keyword.
  const Case cases[] = {
      {Transport::builtIn, "laptopcomputer"},
      {Transport::aggregate, "hifispeaker.2.fill"},
      {Transport::virtual_, "waveform"},
      {Transport::pci, "cable.connector"},
      {Transport::usb, "cable.connector"},
      {Transport::fireWire, "cable.connector"},
      {Transport::avb, "cable.connector"},
      {Transport::thunderbolt, "cable.connector"},
      {Transport::bluetooth, "wave.3.right"},
      {Transport::bluetoothLE, "wave.3.right"},
      {Transport::hdmi, "tv"},
      {Transport::displayPort, "display"},
      {Transport::airPlay, "airplayaudio"},
      {Transport::continuityWired, "iphone"},
      {Transport::continuityWireless, "iphone"},
      {Transport::continuity, "iphone"},
      {Transport::unknown, "speaker.wave.2.fill"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Slot(Slot::OutputRoute{"Out", c.transport, 0.5f, false}).outputRouteSymbol(), c.symbol) << c.symbol;
    // Muting overrides the transport, so each row must give the same crossed-out speaker.
    EXPECT_EQ(Slot(Slot::OutputRoute{"Out", c.transport, 0.5f, true}).outputRouteSymbol(), "speaker.slash.fill");
  }
  // Slots other than an output route have no such symbol and return nullopt.
  EXPECT_EQ(Slot(Slot::Wave{}).outputRouteSymbol(), std::nullopt);
  EXPECT_EQ(Slot(Slot::Empty{}).outputRouteSymbol(), std::nullopt);
}

}  // namespace
}  // namespace vantrel::compact_island_tests
