// What the flow shows: the hand button, the pill mark and the wait for a call
// to come back.
#include <gtest/gtest.h>

#include "VantrelCore/Notes/MeetingNotesFlow.hpp"

namespace vantrel {
namespace {

using Flow = MeetingNotesFlow;
using Phase = Flow::Phase;
using Event = Flow::Event;
using Mark = Flow::PillMark;
using Button = Flow::HandButton;

constexpr Date T = 1'750'000'000;
constexpr Flow::Switches kOn{.enabled = true, .autoStart = false};
constexpr Flow::Switches kAuto{.enabled = true, .autoStart = true};

OngoingCall zoom() { return OngoingCall{.bundleID = "us.zoom.xos", .appName = "zoom.us", .startedAt = T}; }

// Puts a flow straight into a phase without replaying events; pausedSince turns a recording into a
// paused one.
Flow shown(Phase phase, std::optional<Date> pausedSince = std::nullopt) {
  return Flow::previewing(std::move(phase), pausedSince, false);
}

TEST(MeetingNotesFlowMarks, EachPhaseShowsItsButtonAndMark) {
  struct Case {
    std::string name;
    Flow flow;
    bool muted;
    Button button;
    Mark mark;
  };
  // Paused wins over muted, and muted shows only while recording: writing and idle are passed
  // muted too and still give no mark. A previewed offer was never asked, so it shows Offer at
  // once.
  const std::vector<Case> cases{
      {"offering, never asked", shown(Phase::Offering{zoom()}), false, Button::takeNotesOfCall, Mark::Offer{}},
      {"starting soon", shown(Phase::StartingSoon{zoom(), T + 3}), false, Button::takeNotesOfCall,
       Mark::StartingSoon{T + 3}},
      {"recording", shown(Phase::Recording{zoom(), T}), false, Button::stop, Mark::Recording{}},
      {"recording, muted", shown(Phase::Recording{zoom(), T}), true, Button::stop, Mark::Muted{}},
      {"paused and muted", shown(Phase::Recording{zoom(), T}, T + 5), true, Button::stop, Mark::Paused{}},
      {"writing", shown(Phase::Writing{zoom()}), true, Button::busy, Mark::None{}},
      {"ready", shown(Phase::Ready{"Standup", zoom()}), false, Button::takeNotes, Mark::None{}},
      {"failed", shown(Phase::Failed{"Boom"}), false, Button::takeNotes, Mark::None{}},
      {"idle", shown(Phase::Idle{}), true, Button::takeNotes, Mark::None{}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.flow.handButton(), c.button) << c.name;
    // T + 60 lies past the countdown's T + 3, yet the mark stays StartingSoon, since reading a
    // mark does not move the flow on.
    EXPECT_EQ(c.flow.pillMark(T + 60, c.muted), c.mark) << c.name;
  }
}

TEST(MeetingNotesFlowMarks, ANewOfferAsksForTenSeconds) {
  Flow flow(Flow::shortestKept);
  flow.apply(Event::CallStarted{zoom(), T}, kOn);
  // The asking span includes its start and excludes its end: Ask from T up to, but not at, T + 10.
  // A clock reading before the offer gives Offer, not Ask.
  const std::vector<std::pair<Date, Mark>> cases{
      {T - 1, Mark::Offer{}},  {T, Mark::Ask{}},         {T + 9.9, Mark::Ask{}},
      {T + 10, Mark::Offer{}}, {T + 600, Mark::Offer{}},
  };
  for (const auto& [now, mark] : cases) EXPECT_EQ(flow.pillMark(now, false), mark) << now - T;
}

TEST(MeetingNotesFlowMarks, ADeclinedCountdownOffersAtOnce) {
  Flow flow(Flow::shortestKept);
  // With autoStart on, the same call begins a 3 s countdown to T + 3 instead of an offer.
  flow.apply(Event::CallStarted{zoom(), T}, kAuto);
  EXPECT_EQ(flow.pillMark(T + 100, false), Mark(Mark::StartingSoon{T + 3}));
  flow.apply(Event::Decline{}, kAuto);
  // T + 1 is within the ten seconds in which a new offer would ask, so this shows that declining
  // skips the asking.
  EXPECT_EQ(flow.pillMark(T + 1, false), Mark(Mark::Offer{}));
}

TEST(MeetingNotesFlowMarks, WaitingForTheCallToComeBack) {
  Flow flow(Flow::shortestKept);
  flow.apply(Event::CallStarted{zoom(), T}, kOn);
  flow.apply(Event::Accept{T}, kOn);
  EXPECT_FALSE(flow.isWaitingForCallBack());
  flow.apply(Event::CallEnded{T + 600}, kOn);
  EXPECT_TRUE(flow.isWaitingForCallBack());
  // Being back on the microphone does not end the watch; it only clears the let-go time of T +
  // 600.
  flow.apply(Flow::Tick{.now = T + 601, .callOnMic = true, .lastSpeech = T + 600}, kOn);
  EXPECT_TRUE(flow.isWaitingForCallBack());
  // The hold starts again at T + 602, so the next tick, 5 s later at T + 607, finishes the notes.
  // At about 600 s they are long enough to keep, hence the busy button while they are written.
  flow.apply(Flow::Tick{.now = T + 602, .callOnMic = false, .lastSpeech = T + 600}, kOn);
  flow.apply(Flow::Tick{.now = T + 607, .lastSpeech = T + 600}, kOn);
  EXPECT_FALSE(flow.isWaitingForCallBack());
  EXPECT_EQ(flow.handButton(), Button::busy);

  // Stopping and failing must both end the watch, each tried on a fresh flow because the first
  // event would already have left the recording.
  for (const Event& stopOrFail : {Event(Event::Stop{}), Event(Event::Failed{"Boom"})}) {
    Flow watched(Flow::shortestKept);
    watched.apply(Event::CallStarted{zoom(), T}, kOn);
    watched.apply(Event::Accept{T}, kOn);
    watched.apply(Event::AppQuit{"us.zoom.xos", T + 600}, kOn);
    // Without this the last check could pass on a flow that had never been waiting.
    ASSERT_TRUE(watched.isWaitingForCallBack());
    watched.apply(stopOrFail, kOn);
    EXPECT_FALSE(watched.isWaitingForCallBack());
  }
}

}  // namespace
}  // namespace vantrel
