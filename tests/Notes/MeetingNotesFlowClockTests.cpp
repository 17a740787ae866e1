// The flow's clock: every limit just below, at and just above, and the watch
// of a call that went away.
#include <gtest/gtest.h>

#include <cmath>

#include "VantrelCore/Notes/MeetingNotesFlow.hpp"

namespace vantrel {
namespace {

using Flow = MeetingNotesFlow;
using Phase = Flow::Phase;
using Event = Flow::Event;
using Effect = Flow::Effect;
using Effects = std::vector<Effect>;
using Tick = Flow::Tick;

// 10:00:00 of some day.
constexpr Date T = 1'750'000'000;
// With autoStart off a detected call starts nothing by itself, so recordingZoom() needs its
// Accept, and a call beyond the continuing window returns no effects at all.
constexpr Flow::Switches kOn{.enabled = true, .autoStart = false};
const Effects kNone{};
const Effects kFinish{Effect::FinishNotes{}};
const Effects kDrop{Effect::DropNotes{}};

OngoingCall zoom() { return OngoingCall{.bundleID = "us.zoom.xos", .appName = "zoom.us", .startedAt = T}; }

// A detected zoom call recorded since 10:00:00, kept from 300 s.
Flow recordingZoom() {
  Flow flow(Flow::shortestKept);
  flow.apply(Event::CallStarted{zoom(), T}, kOn);
  flow.apply(Event::Accept{T}, kOn);
  return flow;
}

// Whether notes that finished on their own ended at `endedAt`: a call of the
// same app continues them exactly 120 s after their end, and not later.
bool endedAt(const Flow& finished, Date endedAt) {
  // apply() changes the flow it is called on, so each side of the edge gets its own copy. For
  // notes that ended at T + 1800, a call at T + 1920 must continue them and one at T + 1920.001
  // must not, which pins the end to within a millisecond.
  Flow atTheEdge = finished;
  Flow past = finished;
  return atTheEdge.apply(Event::CallStarted{zoom(), endedAt + Flow::sameMeetingWindow}, kOn) ==
             Effects{Effect::StartNotes{zoom(), true}} &&
         past.apply(Event::CallStarted{zoom(), endedAt + Flow::sameMeetingWindow + 0.001}, kOn).empty();
}

// A row that expects effects must also set endedAt, because the loop dereferences it without a
// check; rows that expect none can leave it out.
struct Case {
  std::string name;
  std::vector<Event> before;  // applied after the start of the recording
  Tick tick;
  Effects effects;
  std::optional<Date> endedAt{};  // of finished notes
};

TEST(MeetingNotesFlowClock, LimitsBelowAtAndAbove) {
  // Speech a moment ago in these two, so that silence plays no part.
  const auto quiet = [](Date now) { return Tick{.now = now, .callOnMic = false, .lastSpeech = now - 1}; };
  // Unlike quiet, this also fills theirLastSpeech, and that is the value that postpones the
  // finish: quiet reports speech one second ago as well, yet its rows finish on time.
  const auto talking = [](Date now, Date theirs) {
    return Tick{.now = now, .callOnMic = false, .lastSpeech = theirs, .theirLastSpeech = theirs};
  };
  // callOnMic stays unset, so these ticks say nothing about the microphone and the silence limit
  // is tested alone.
  const auto heard = [](Date now, Date last) { return Tick{.now = now, .lastSpeech = last}; };
  const std::vector<Event> over{Event::CallEnded{T + 1800}};
  // Two different times matter here: the hold runs 10 s from the quit, to T + 1810, but the notes
  // end when the call did, at T + 1798.
  const std::vector<Event> quit{Event::CallEnded{T + 1798}, Event::AppQuit{"us.zoom.xos", T + 1800}};
  // A 5 s hold would be over at T + 15, yet nothing may happen before T + 30. The notes are then
  // dropped, as 10 s is short of the 300 s from which they are kept.
  const std::vector<Event> early{Event::CallEnded{T + 10}};
  // The resume restarts the silence count: 1200 + 900 gives T + 2100, although the last speech at
  // T + 600 would have run out during the pause.
  const std::vector<Event> resumed{Event::Pause{T + 100}, Event::Resume{T + 1200}};
  // While paused, silence has no limit, so even a tick at T + 9000 ends nothing.
  const std::vector<Event> paused{Event::Pause{T + 100}};
  // A pause does not suspend the hold after the call's end, which still runs out at T + 1805.
  const std::vector<Event> pausedAndOver{Event::Pause{T + 100}, Event::CallEnded{T + 1800}};

  // Limits are inclusive: the row exactly at the limit already finishes. With the call over at T +
  // 1800, their speech at T + 1805.1 is 4.9 s old at T + 1810 and still holds; at T + 1805 it is 5
  // s old and does not. Talk can stretch this only to 900 s after the call, T + 2700. Notes ended
  // by silence end at the tick that noticed it, not at the last speech.
  const std::vector<Case> cases{
      {"mic hold", over, quiet(T + 1804), kNone},
      {"mic hold", over, quiet(T + 1805), kFinish, T + 1800},
      {"mic hold", over, quiet(T + 1806), kFinish, T + 1800},
      {"quit hold", quit, quiet(T + 1809.9), kNone},
      {"quit hold", quit, quiet(T + 1810), kFinish, T + 1798},
      {"quit hold", quit, quiet(T + 1811), kFinish, T + 1798},
      {"shortest notes", early, quiet(T + 29), kNone},
      {"shortest notes", early, quiet(T + 30), kDrop, T + 10},
      {"shortest notes", early, quiet(T + 31), kDrop, T + 10},
      {"still talking", over, talking(T + 1810, T + 1805.1), kNone},
      {"still talking", over, talking(T + 1810, T + 1805), kFinish, T + 1800},
      {"still talking", over, talking(T + 1810, T + 1804), kFinish, T + 1800},
      {"talking limit", over, talking(T + 2699, T + 2698), kNone},
      {"talking limit", over, talking(T + 2700, T + 2699), kFinish, T + 1800},
      {"talking limit", over, talking(T + 2701, T + 2700), kFinish, T + 1800},
      {"silence", {}, heard(T + 1499, T + 600), kNone},
      {"silence", {}, heard(T + 1500, T + 600), kFinish, T + 1500},
      {"silence", {}, heard(T + 1501, T + 600), kFinish, T + 1501},
      {"silence, nothing heard", {}, Tick{.now = T + 899}, kNone},
      {"silence, nothing heard", {}, Tick{.now = T + 900}, kFinish, T + 900},
      {"silence after a resume", resumed, heard(T + 2099, T + 600), kNone},
      {"silence after a resume", resumed, heard(T + 2100, T + 600), kFinish, T + 2100},
      {"paused", paused, heard(T + 9000, T + 10), kNone},
      {"paused, call over", pausedAndOver, quiet(T + 1805), kFinish, T + 1800},
      {"a tick that is no time", over, quiet(std::nan("")), kNone},
  };
  for (const auto& c : cases) {
    // Rows share names, so the offset from T tells which one failed.
    SCOPED_TRACE(c.name + " at +" + std::to_string(c.tick.now - T));
    Flow flow = recordingZoom();
    for (const Event& event : c.before) flow.apply(event, kOn);
    EXPECT_EQ(flow.apply(c.tick, kOn), c.effects);
    if (c.effects.empty()) {
      EXPECT_TRUE(flow.phase().is<Phase::Recording>());
    } else {
      // Holds for dropped notes too: once the flow acts, the watch for the call must be gone.
      EXPECT_FALSE(flow.isWaitingForCallBack());
      EXPECT_TRUE(endedAt(flow, *c.endedAt));
    }
  }
}

TEST(MeetingNotesFlowClock, TheCallComingBackRestartsTheHold) {
  // The first let-go at T + 1800 would run out at T + 1805. The call is back at T + 1801, so the
  // tick at T + 1900 has to start a new hold rather than finish at once.
  Flow flow = recordingZoom();
  flow.apply(Event::CallEnded{T + 1800}, kOn);
  // Back on the microphone: still watched, nothing to wait for.
  const auto tick = [](Date now, std::optional<bool> onMic) {
    return Tick{.now = now, .callOnMic = onMic, .lastSpeech = now - 1};
  };
  EXPECT_EQ(flow.apply(tick(T + 1801, true), kOn), kNone);
  EXPECT_TRUE(flow.isWaitingForCallBack());
  EXPECT_EQ(flow.apply(tick(T + 1900, false), kOn), kNone);
  // A tick that cannot tell neither clears nor moves the let-go time.
  EXPECT_EQ(flow.apply(tick(T + 1904, std::nullopt), kOn), kNone);
  EXPECT_EQ(flow.apply(tick(T + 1904.9, false), kOn), kNone);
  // Even a tick without microphone news finishes once 5 s have passed since T + 1900.
  EXPECT_EQ(flow.apply(tick(T + 1905, std::nullopt), kOn), kFinish);
  EXPECT_TRUE(endedAt(flow, T + 1900));
}

TEST(MeetingNotesFlowClock, ACallBackOnTheMicrophoneEndsOnlyBySilence) {
  Flow flow = recordingZoom();
  flow.apply(Event::AppQuit{"us.zoom.xos", T + 1800}, kOn);
  // Seeing the call on the microphone cancels the 10 s hold from the quit. Later ticks leave
  // callOnMic unset, so only silence is left: 1800 + 900 gives T + 2700, which also becomes the
  // end of the notes.
  EXPECT_EQ(flow.apply(Tick{.now = T + 1801, .callOnMic = true, .lastSpeech = T + 1800}, kOn), kNone);
  EXPECT_EQ(flow.apply(Tick{.now = T + 2699, .lastSpeech = T + 1800}, kOn), kNone);
  EXPECT_EQ(flow.apply(Tick{.now = T + 2700, .lastSpeech = T + 1800}, kOn), kFinish);
  EXPECT_TRUE(endedAt(flow, T + 2700));
}

TEST(MeetingNotesFlowClock, NotesStartedByThePersonEndOnlyBySilence) {
  // Each start is wrapped in Event so that the braced list has one element type.
  for (const Event& start : {Event(Event::TakeNotesInPerson{T}), Event(Event::TakeNotesOfApp{zoom(), T})}) {
    Flow flow(Flow::shortestKept);
    flow.apply(start, kOn);
    EXPECT_EQ(flow.apply(Event::CallEnded{T + 100}, kOn), kNone);
    // The call ended at T + 100 and the microphone is free, which would finish notes of a detected
    // call. Here only 950 + 900 = T + 1850 counts.
    EXPECT_EQ(flow.apply(Tick{.now = T + 1000, .callOnMic = false, .lastSpeech = T + 950}, kOn), kNone);
    EXPECT_EQ(flow.apply(Tick{.now = T + 1849, .callOnMic = false, .lastSpeech = T + 950}, kOn), kNone);
    EXPECT_EQ(flow.apply(Tick{.now = T + 1850, .callOnMic = false, .lastSpeech = T + 950}, kOn), kFinish);
    EXPECT_TRUE(flow.phase().is<Phase::Writing>());
  }
}

}  // namespace
}  // namespace vantrel
