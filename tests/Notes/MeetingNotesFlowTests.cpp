// The notes session flow: every phase against every event, then the roads
// through it that the table alone does not show.
#include <gtest/gtest.h>

#include <map>

#include "VantrelCore/Notes/MeetingNotesFlow.hpp"

namespace vantrel {
namespace {

using Flow = MeetingNotesFlow;
using Phase = Flow::Phase;
using Event = Flow::Event;
using Effect = Flow::Effect;
using Effects = std::vector<Effect>;

// 10:00:00 of some day.
constexpr Date T = 1'750'000'000;
// Switches travel with each apply call, not with the flow, so a test may change them between two
// events. With these a detected call becomes an offer that waits for Accept; with kAuto it enters
// the countdown phase instead.
constexpr Flow::Switches kOn{.enabled = true, .autoStart = false};
constexpr Flow::Switches kAuto{.enabled = true, .autoStart = true};
constexpr Flow::Switches kOff{.enabled = false, .autoStart = false};

// The start is fixed at T, so a fresh zoom() carries the same values wherever it is built, and
// expectations can call it again instead of keeping the call they passed in.
OngoingCall zoom() { return OngoingCall{.bundleID = "us.zoom.xos", .appName = "zoom.us", .startedAt = T}; }
OngoingCall teams() { return OngoingCall{.bundleID = "com.microsoft.teams2", .appName = "Teams", .startedAt = T}; }
// Takes its call by value, so only the copy is flagged. TakeNotesOfApp events are given the plain
// call and the flow sets byHand itself; expectations therefore wrap the call here while the events
// do not.
OngoingCall byHand(OngoingCall call) {
  call.byHand = true;
  return call;
}

// A flow that recorded a detected zoom call from `since` and keeps notes of
// at least `keepsFrom` seconds.
Flow recordingZoom(Date since, double keepsFrom = Flow::shortestKept) {
  Flow flow(keepsFrom);
  // EXPECT is needed in this helper because gtest's ASSERT macros return without a value and
  // compile only in void functions. Offer and accept share one time, so the recording starts
  // exactly at `since`, and every length in the tests is counted from it.
  EXPECT_EQ(flow.apply(Event::CallStarted{zoom(), since}, kOn), Effects{});
  EXPECT_EQ(flow.apply(Event::Accept{since}, kOn), (Effects{Effect::StartNotes{zoom(), false}}));
  return flow;
}

// --- The table ------------------------------------------------------------------

const std::map<std::string, Flow>& starts() {
  // previewing puts a flow straight into a phase, so a row does not depend on the events that
  // would normally lead there. The map is built once and shared, which is why tests copy an entry
  // before applying anything to it.
  static const std::map<std::string, Flow> flows{
      {"offering", Flow::previewing(Phase::Offering{zoom()}, std::nullopt, false)},
      {"startingSoon", Flow::previewing(Phase::StartingSoon{zoom(), T + 3}, std::nullopt, false)},
      {"recording", Flow::previewing(Phase::Recording{zoom(), T}, std::nullopt, false)},
      {"recordingByHand", Flow::previewing(Phase::Recording{byHand(zoom()), T}, std::nullopt, false)},
      {"recordingInPerson", Flow::previewing(Phase::Recording{OngoingCall::inPerson(T), T}, std::nullopt, false)},
      {"writing", Flow::previewing(Phase::Writing{zoom()}, std::nullopt, false)},
      {"ready", Flow::previewing(Phase::Ready{"Standup", zoom()}, std::nullopt, false)},
      {"failed", Flow::previewing(Phase::Failed{"Disk full"}, std::nullopt, false)},
      {"idle", Flow::previewing(Phase::Idle{}, std::nullopt, false)},
  };
  return flows;
}

// One event of each kind, 600 s after the start of the recordings above; the
// call-bound ones name the recorded app, a new call is another app's.
constexpr Date kAt = T + 600;
// 600 s is long enough that a detected recording ended by one of these events is kept, so the
// table shows FinishNotes and not DropNotes. The lengths around the limit have a test of their
// own. A new event kind must be added here to be tried against the phases.
const std::vector<std::pair<std::string, Event>>& events() {
  static const std::vector<std::pair<std::string, Event>> list{
      {"callStarted", Event::CallStarted{teams(), kAt}},
      {"callEnded", Event::CallEnded{kAt}},
      {"accept", Event::Accept{kAt}},
      {"acceptAlways", Event::AcceptAlways{kAt}},
      {"takeNotesInPerson", Event::TakeNotesInPerson{kAt}},
      {"takeNotesOfApp", Event::TakeNotesOfApp{teams(), kAt}},
      {"pause", Event::Pause{kAt}},
      {"resume", Event::Resume{kAt}},
      {"saved", Event::Saved{"Standup"}},
      {"failed", Event::Failed{"Boom"}},
      {"appQuit", Event::AppQuit{"us.zoom.xos", kAt}},
      {"sleep", Event::Sleep{kAt}},
      {"tick", Flow::Tick{.now = kAt, .callOnMic = false}},
      {"decline", Event::Decline{}},
      {"stop", Event::Stop{}},
      {"dismiss", Event::Dismiss{}},
  };
  return list;
}

// Holds only what can be read off after one event. Changes outside the phase, such as a pause or
// an open watch, do not show here and are caught by comparing whole flows in the test.
struct Row {
  Phase phase;
  Effects effects;
};

// Every pair that changes the flow; every pair not listed must leave it as it
// was (acceptAlways still keeps the choice).
const std::map<std::pair<std::string, std::string>, Row>& table() {
  // Shorthands for the rows. A recording begun by an event starts at kAt, while one that merely
  // goes on keeps T. For example, accepting the zoom offer gives a recording from T + 600 although
  // the call itself still says it started at T.
  const Effects none;
  const Effects finish{Effect::FinishNotes{}};
  const Phase recordingZoomNow = Phase::Recording{zoom(), kAt};
  const Effects startZoom{Effect::StartNotes{zoom(), false}};
  const Effects alwaysZoom{Effect::RememberAlways{}, Effect::StartNotes{zoom(), false}};
  const Phase inPerson = Phase::Recording{OngoingCall::inPerson(kAt), kAt};
  const Effects startInPerson{Effect::StartNotes{OngoingCall::inPerson(kAt), false}};
  const Phase teamsByHand = Phase::Recording{byHand(teams()), kAt};
  const Effects startTeamsByHand{Effect::StartNotes{byHand(teams()), false}};
  const Phase offerTeams = Phase::Offering{teams()};

  // Pairs left out are claims too. A tick at T + 600 is long past the countdown's end at T + 3,
  // yet startingSoon has no tick row: the flow does not start by itself and needs an Accept.
  // Likewise an offer stays up when its app quits or the machine sleeps, while a countdown ends in
  // both cases.
  static const std::map<std::pair<std::string, std::string>, Row> rows{
      {{"offering", "callStarted"}, {offerTeams, none}},
      {{"offering", "callEnded"}, {Phase::Idle{}, none}},
      {{"offering", "accept"}, {recordingZoomNow, startZoom}},
      {{"offering", "acceptAlways"}, {recordingZoomNow, alwaysZoom}},
      {{"offering", "decline"}, {Phase::Idle{}, none}},

      {{"startingSoon", "callStarted"}, {offerTeams, none}},
      {{"startingSoon", "callEnded"}, {Phase::Idle{}, none}},
      {{"startingSoon", "accept"}, {recordingZoomNow, startZoom}},
      {{"startingSoon", "acceptAlways"}, {recordingZoomNow, alwaysZoom}},
      {{"startingSoon", "appQuit"}, {Phase::Idle{}, none}},
      {{"startingSoon", "sleep"}, {Phase::Idle{}, none}},
      {{"startingSoon", "decline"}, {Phase::Offering{zoom()}, none}},

      {{"recording", "callStarted"}, {offerTeams, finish}},
      {{"recording", "callEnded"}, {Phase::Recording{zoom(), T}, none}},  // opens the watch
      {{"recording", "pause"}, {Phase::Recording{zoom(), T}, {Effect::PauseNotes{}}}},
      {{"recording", "failed"}, {Phase::Failed{"Boom"}, none}},
      {{"recording", "appQuit"}, {Phase::Recording{zoom(), T}, none}},  // opens the watch
      {{"recording", "sleep"}, {Phase::Writing{zoom()}, finish}},
      {{"recording", "stop"}, {Phase::Writing{zoom()}, finish}},

      {{"recordingByHand", "pause"}, {Phase::Recording{byHand(zoom()), T}, {Effect::PauseNotes{}}}},
      {{"recordingByHand", "failed"}, {Phase::Failed{"Boom"}, none}},
      {{"recordingByHand", "appQuit"}, {Phase::Writing{byHand(zoom())}, finish}},
      {{"recordingByHand", "sleep"}, {Phase::Writing{byHand(zoom())}, finish}},
      {{"recordingByHand", "stop"}, {Phase::Writing{byHand(zoom())}, finish}},

      {{"recordingInPerson", "pause"}, {Phase::Recording{OngoingCall::inPerson(T), T}, {Effect::PauseNotes{}}}},
      {{"recordingInPerson", "failed"}, {Phase::Failed{"Boom"}, none}},
      {{"recordingInPerson", "sleep"}, {Phase::Writing{OngoingCall::inPerson(T)}, finish}},
      {{"recordingInPerson", "stop"}, {Phase::Writing{OngoingCall::inPerson(T)}, finish}},

      {{"writing", "callStarted"}, {offerTeams, none}},
      {{"writing", "saved"}, {Phase::Ready{"Standup", zoom()}, none}},
      {{"writing", "failed"}, {Phase::Failed{"Boom"}, none}},

      {{"ready", "callStarted"}, {offerTeams, none}},
      {{"ready", "takeNotesInPerson"}, {inPerson, startInPerson}},
      {{"ready", "takeNotesOfApp"}, {teamsByHand, startTeamsByHand}},
      {{"ready", "dismiss"}, {Phase::Idle{}, none}},

      {{"failed", "callStarted"}, {offerTeams, none}},
      {{"failed", "takeNotesInPerson"}, {inPerson, startInPerson}},
      {{"failed", "takeNotesOfApp"}, {teamsByHand, startTeamsByHand}},
      {{"failed", "dismiss"}, {Phase::Idle{}, none}},

      {{"idle", "callStarted"}, {offerTeams, none}},
      {{"idle", "takeNotesInPerson"}, {inPerson, startInPerson}},
      {{"idle", "takeNotesOfApp"}, {teamsByHand, startTeamsByHand}},
  };
  return rows;
}

// Nine starting phases against sixteen events make 144 pairs, of which 42 have a row and 102 must
// change nothing. The loops run over starts() and events(), so a row whose names occur in neither
// is never looked up.
TEST(MeetingNotesFlow, EveryPhaseAgainstEveryEvent) {
  for (const auto& [startName, start] : starts()) {
    for (const auto& [eventName, event] : events()) {
      SCOPED_TRACE(startName + " + " + eventName);
      // Works on a copy, because the shared start has to be unchanged for the next event and for
      // the comparisons below.
      Flow flow = start;
      const Effects effects = flow.apply(event, kOn);
      const auto row = table().find({startName, eventName});
      if (row != table().end()) {
        EXPECT_EQ(flow.phase(), row->second.phase);
        EXPECT_EQ(effects, row->second.effects);
        // Needed for rows whose phase equals the starting one. Recording plus callEnded is still
        // Recording from T with no effects, so only the comparison of whole flows shows that the
        // watch was opened.
        EXPECT_NE(flow, start);
      } else {
        // Compares the whole flow and not just its phase, so an ignored event may not leave a
        // pause, a watch or a sleep mark behind either.
        EXPECT_EQ(flow, start);
        EXPECT_EQ(effects, eventName == "acceptAlways" ? Effects{Effect::RememberAlways{}} : Effects{});
      }
    }
  }
}

TEST(MeetingNotesFlow, SwitchedOffNothingStarts) {
  for (const auto& [startName, start] : starts()) {
    // The three events that can begin something new. Accept is not among them, since it only acts
    // on a call that was let in earlier.
    for (const auto& eventName : {"callStarted", "takeNotesInPerson", "takeNotesOfApp"}) {
      SCOPED_TRACE(startName + " + " + eventName);
      Flow flow = start;
      // Each name above must match an entry of events(), because the iterator found here is
      // dereferenced directly.
      const auto event =
          std::find_if(events().begin(), events().end(), [&](const auto& e) { return e.first == eventName; });
      EXPECT_EQ(flow.apply(event->second, kOff), Effects{});
      EXPECT_EQ(flow, start);
    }
  }
  // The switch gates only starts: a recording still stops.
  Flow flow = recordingZoom(T);
  // Were the switch checked for every event, turning notes off during a call would leave a
  // recording that could not be ended.
  EXPECT_EQ(flow.apply(Event::Stop{}, kOff), Effects{Effect::FinishNotes{}});
}

// --- Detected calls ------------------------------------------------------------

TEST(MeetingNotesFlow, AnOfferedCallIsRecordedWrittenAndShown) {
  Flow flow(Flow::shortestKept);
  EXPECT_EQ(flow.apply(Event::CallStarted{zoom(), T}, kOn), Effects{});
  EXPECT_EQ(flow.phase(), Phase(Phase::Offering{zoom()}));
  // Accepting 4 s after the offer starts the recording at T + 4, not at the call's own start T.
  // Lengths are thus measured from the moment notes began.
  EXPECT_EQ(flow.apply(Event::Accept{T + 4}, kOn), (Effects{Effect::StartNotes{zoom(), false}}));
  EXPECT_EQ(flow.phase(), Phase(Phase::Recording{zoom(), T + 4}));
  EXPECT_EQ(flow.firstStarted(), T + 4);
  EXPECT_EQ(flow.apply(Event::Stop{}, kOn), Effects{Effect::FinishNotes{}});
  // The first start belongs to the recording only and is gone once writing begins. The call itself
  // lives on in the phase, which is how Ready can still name it after the save.
  EXPECT_EQ(flow.firstStarted(), std::nullopt);
  EXPECT_EQ(flow.apply(Event::Saved{"2025-06-15 Standup"}, kOn), Effects{});
  EXPECT_EQ(flow.phase(), Phase(Phase::Ready{"2025-06-15 Standup", zoom()}));
  EXPECT_EQ(flow.apply(Event::Dismiss{}, kOn), Effects{});
  EXPECT_EQ(flow.phase(), Phase(Phase::Idle{}));
}

TEST(MeetingNotesFlow, AutoStartCountsDownOnceAndStartsAtTheAccept) {
  Flow flow(Flow::shortestKept);
  EXPECT_EQ(flow.apply(Event::CallStarted{zoom(), T}, kAuto), Effects{});
  // The countdown lasts three seconds from the time in the event: T + 3 here, and T + 5 for the
  // other app's call at T + 2 below.
  EXPECT_EQ(flow.phase(), Phase(Phase::StartingSoon{zoom(), T + 3}));
  // The same app again does not restart the countdown.
  OngoingCall again = zoom();
  // Only the name differs and the bundle id stays, so this counts as the same app. The phase keeps
  // the call it first got, old name included; a restart would have moved the deadline to T + 5.
  again.appName = "Zoom Workplace";
  EXPECT_EQ(flow.apply(Event::CallStarted{again, T + 2}, kAuto), Effects{});
  EXPECT_EQ(flow.phase(), Phase(Phase::StartingSoon{zoom(), T + 3}));
  // Another app's call does.
  Flow other = flow;
  EXPECT_EQ(other.apply(Event::CallStarted{teams(), T + 2}, kAuto), Effects{});
  EXPECT_EQ(other.phase(), Phase(Phase::StartingSoon{teams(), T + 5}));

  // An Accept at 1.5 s does not wait for the deadline at T + 3, and the recording takes the exact
  // fractional time as its start.
  EXPECT_EQ(flow.apply(Event::Accept{T + 1.5}, kAuto), (Effects{Effect::StartNotes{zoom(), false}}));
  EXPECT_EQ(flow.phase(), Phase(Phase::Recording{zoom(), T + 1.5}));
}

// The limit is inclusive: with 300 s, notes of exactly 300 s are kept. The case at 299.999 s fails
// if the length is ever rounded to whole seconds before the comparison.
TEST(MeetingNotesFlow, DetectedNotesShorterThanTheLimitAreDropped) {
  struct Case {
    Date finishedAt;
    Effects effects;
    Phase phase;
  };
  const std::vector<Case> cases{
      {T + 299, {Effect::DropNotes{}}, Phase::Idle{}},
      {T + 299.999, {Effect::DropNotes{}}, Phase::Idle{}},
      {T + 300, {Effect::FinishNotes{}}, Phase::Writing{zoom()}},
      {T + 301, {Effect::FinishNotes{}}, Phase::Writing{zoom()}},
  };
  for (const auto& c : cases) {
    Flow flow = recordingZoom(T, 300);
    // Sleep is used because it carries a time, so the length can be set exactly. Stop has no time
    // in it and could not place a case just under the limit.
    EXPECT_EQ(flow.apply(Event::Sleep{c.finishedAt}, kOn), c.effects) << c.finishedAt - T;
    EXPECT_EQ(flow.phase(), c.phase) << c.finishedAt - T;
  }
}

// The limit is 300 s and the notes last 5 s, so a detected recording would be dropped here. Both
// ways of starting by hand have to escape the limit.
TEST(MeetingNotesFlow, NotesStartedByThePersonAreNeverDropped) {
  for (const Event& start : {Event(Event::TakeNotesInPerson{T}), Event(Event::TakeNotesOfApp{zoom(), T})}) {
    Flow flow(300);
    // Stops the test if nothing was started, since the checks after it would then say nothing
    // about short notes.
    ASSERT_EQ(flow.apply(start, kOn).size(), 1u);
    EXPECT_EQ(flow.apply(Event::Sleep{T + 5}, kOn), Effects{Effect::FinishNotes{}});
    EXPECT_TRUE(flow.phase().is<Phase::Writing>());
  }
  // An app's notes end with its app.
  Flow flow(300);
  flow.apply(Event::TakeNotesOfApp{zoom(), T}, kOn);
  // For notes started by hand the quit finishes at once. A detected recording only opens the watch
  // at this point and keeps recording, as the table shows.
  EXPECT_EQ(flow.apply(Event::AppQuit{"us.zoom.xos", T + 5}, kOn), Effects{Effect::FinishNotes{}});
}

TEST(MeetingNotesFlow, NotesStartedByThePersonIgnoreTheCallDetector) {
  Flow flow(Flow::shortestKept);
  ASSERT_EQ(flow.apply(Event::TakeNotesOfApp{zoom(), T}, kOn), (Effects{Effect::StartNotes{byHand(zoom()), false}}));
  // Kept to compare the whole flow after three detector events: the end of a call, another app's
  // call and the same app's call. A watch opened by the first would make the two differ.
  const Flow before = flow;
  EXPECT_EQ(flow.apply(Event::CallEnded{T + 60}, kOn), Effects{});
  EXPECT_EQ(flow.apply(Event::CallStarted{teams(), T + 70}, kOn), Effects{});
  EXPECT_EQ(flow.apply(Event::CallStarted{zoom(), T + 80}, kOn), Effects{});
  EXPECT_EQ(flow, before);
  EXPECT_FALSE(flow.isWaitingForCallBack());
}

// The old notes are measured up to the reported end, not up to the new call at T + 900. With an
// end at T + 100 they last 100 s and are dropped, though 900 s would have been enough to keep
// them.
TEST(MeetingNotesFlow, AnotherAppsCallFinishesTheOldNotesWhereTheirCallWentAway) {
  struct Case {
    Date endedAt;  // when the old call was reported over
    Flow::Switches switches;
    Effects effects;
    Phase phase;
  };
  const std::vector<Case> cases{
      {T + 400, kOn, {Effect::FinishNotes{}}, Phase::Offering{teams()}},
      {T + 400, kAuto, {Effect::FinishNotes{}}, Phase::StartingSoon{teams(), T + 903}},
      // Reported over early: the notes end there, too short to keep.
      {T + 100, kOn, {Effect::DropNotes{}}, Phase::Offering{teams()}},
  };
  for (const auto& c : cases) {
    Flow flow = recordingZoom(T);
    // Only opens the watch; the recording goes on. The finish or drop comes with the next event,
    // when the other app's call shows that the old one will not return.
    flow.apply(Event::CallEnded{c.endedAt}, kOn);
    EXPECT_EQ(flow.apply(Event::CallStarted{teams(), T + 900}, c.switches), c.effects);
    EXPECT_EQ(flow.phase(), c.phase);
  }
}

// The return at T + 402 yields no StartNotes, because the notes were never interrupted. The
// recording still counts from T, so the gap of two seconds leaves no trace in it.
TEST(MeetingNotesFlow, TheSameCallComingBackClearsTheWatch) {
  Flow flow = recordingZoom(T);
  flow.apply(Event::CallEnded{T + 400}, kOn);
  EXPECT_TRUE(flow.isWaitingForCallBack());
  EXPECT_EQ(flow.apply(Event::CallStarted{zoom(), T + 402}, kOn), Effects{});
  EXPECT_FALSE(flow.isWaitingForCallBack());
  EXPECT_EQ(flow.phase(), Phase(Phase::Recording{zoom(), T}));
  // Disabled, another app's call leaves the recording alone.
  EXPECT_EQ(flow.apply(Event::CallStarted{teams(), T + 403}, kOff), Effects{});
  EXPECT_EQ(flow.phase(), Phase(Phase::Recording{zoom(), T}));
}

// The window is inclusive: 120 s after the end still goes on, 121 s is a new offer, or a countdown
// to ended + 124 with auto start. A call dated 30 s before the end also goes on, so a negative gap
// must count as inside the window.
TEST(MeetingNotesFlow, TheSameMeetingGoesOnWithinTwoMinutes) {
  struct Case {
    Date startsAgain;
    Flow::Switches switches;
    Effects effects;
    Phase phase;
  };
  const Date ended = T + 3600;
  const std::vector<Case> cases{
      {ended + 120, kOn, {Effect::StartNotes{zoom(), true}}, Phase::Recording{zoom(), ended + 120}},
      {ended - 30, kOn, {Effect::StartNotes{zoom(), true}}, Phase::Recording{zoom(), ended - 30}},
      {ended + 121, kOn, {}, Phase::Offering{zoom()}},
      {ended + 121, kAuto, {}, Phase::StartingSoon{zoom(), ended + 124}},
  };
  for (const auto& c : cases) {
    Flow flow = recordingZoom(T);
    // Ended by Sleep on purpose. After a Stop the same call would be offered anew, and the cases
    // within the window could not pass.
    ASSERT_EQ(flow.apply(Event::Sleep{ended}, kOn), Effects{Effect::FinishNotes{}});
    EXPECT_EQ(flow.apply(Event::CallStarted{zoom(), c.startsAgain}, c.switches), c.effects);
    EXPECT_EQ(flow.phase(), c.phase);
    if (!c.effects.empty()) {
      // The phase holds the start of the new part, while firstStarted reaches back to the first
      // one. This is asked only of the cases that really went on, since an offer has no recording
      // times.
      EXPECT_EQ(flow.firstStarted(), T);
    }
  }
  // Another app is a new meeting.
  Flow flow = recordingZoom(T);
  flow.apply(Event::Sleep{ended}, kOn);
  EXPECT_EQ(flow.apply(Event::CallStarted{teams(), ended + 10}, kOn), Effects{});
  EXPECT_EQ(flow.phase(), Phase(Phase::Offering{teams()}));
}

// The first part lasts 200 s of the 300 needed and is dropped, but the flow still remembers it.
// The call at T + 250 therefore starts notes marked as a continuation, with the flag in StartNotes
// set to true.
TEST(MeetingNotesFlow, DroppedNotesStillContinueAndAreMeasuredFromTheFirstStart) {
  Flow flow = recordingZoom(T, 300);
  ASSERT_EQ(flow.apply(Event::Sleep{T + 200}, kOn), Effects{Effect::DropNotes{}});
  ASSERT_EQ(flow.apply(Event::CallStarted{zoom(), T + 250}, kOn), (Effects{Effect::StartNotes{zoom(), true}}));
  EXPECT_EQ(flow.firstStarted(), T);
  // 310 s from the first start: kept, though only 60 s of this part.
  EXPECT_EQ(flow.apply(Event::Sleep{T + 310}, kOn), Effects{Effect::FinishNotes{}});
}

// In the two roads through Sleep the new call comes 30 s after the end, well inside the two
// minutes. The offer can then only come from what happened in between: a failure, or other notes
// started by hand.
TEST(MeetingNotesFlow, StoppedFailedOrHandStartedNotesNeverContinue) {
  const Date ended = T + 3600;
  const std::vector<std::pair<std::string, std::vector<Event>>> roads{
      {"stop", {Event::Stop{}}},
      {"finish, then fail", {Event::Sleep{ended}, Event::Failed{"Model failed"}}},
      {"finish, then notes by hand",
       {Event::Sleep{ended}, Event::Saved{"x"}, Event::TakeNotesInPerson{ended + 1}, Event::Stop{}, Event::Saved{"y"}}},
  };
  for (const auto& [name, road] : roads) {
    Flow flow = recordingZoom(T);
    // Effects along the road are ignored; other tests cover them. Only the state that the road
    // leaves behind matters here.
    for (const Event& event : road) flow.apply(event, kOn);
    EXPECT_EQ(flow.apply(Event::CallStarted{zoom(), ended + 30}, kOn), Effects{}) << name;
    EXPECT_EQ(flow.phase(), Phase(Phase::Offering{zoom()})) << name;
  }
}

// Saved counts only while the phase is Writing. Here the offer for the other app has already taken
// its place, so the late save must not pull the flow back to Ready and hide the offer.
TEST(MeetingNotesFlow, ACallWhileNotesAreWrittenReplacesThePhaseAndTheSaveIsLost) {
  Flow flow = recordingZoom(T);
  flow.apply(Event::Stop{}, kOn);
  flow.apply(Event::CallStarted{teams(), T + 700}, kOn);
  EXPECT_EQ(flow.apply(Event::Saved{"Standup"}, kOn), Effects{});
  EXPECT_EQ(flow.phase(), Phase(Phase::Offering{teams()}));
}

// --- Buttons of the person ---------------------------------------------------------

TEST(MeetingNotesFlow, PauseAndResumeOnlyOnce) {
  Flow flow = recordingZoom(T);
  EXPECT_EQ(flow.apply(Event::Resume{T + 5}, kOn), Effects{});
  EXPECT_EQ(flow.apply(Event::Pause{T + 10}, kOn), Effects{Effect::PauseNotes{}});
  EXPECT_EQ(flow.apply(Event::Pause{T + 20}, kOn), Effects{});
  // The second Pause at T + 20 neither moves the start of the pause nor asks for another
  // PauseNotes. Otherwise the ten seconds already paused would be missing from it.
  EXPECT_EQ(flow.pausedSince(), T + 10);
  EXPECT_EQ(flow.apply(Event::Resume{T + 30}, kOn), Effects{Effect::ResumeNotes{}});
  EXPECT_EQ(flow.pausedSince(), std::nullopt);
  EXPECT_EQ(flow.apply(Event::Resume{T + 40}, kOn), Effects{});
}

// The first Decline refuses only the automatic start and leaves the call on offer, so the person
// can still accept it. The second one refuses the call itself.
TEST(MeetingNotesFlow, DeclineStepsBackOneStage) {
  Flow flow(Flow::shortestKept);
  flow.apply(Event::CallStarted{zoom(), T}, kAuto);
  EXPECT_EQ(flow.apply(Event::Decline{}, kAuto), Effects{});
  EXPECT_EQ(flow.phase(), Phase(Phase::Offering{zoom()}));
  EXPECT_EQ(flow.apply(Event::Decline{}, kAuto), Effects{});
  EXPECT_EQ(flow.phase(), Phase(Phase::Idle{}));
}

// Idle has no call to accept and the switch is off, yet the choice is still passed on.
// RememberAlways comes alone here; in a phase with a call on offer it precedes StartNotes.
TEST(MeetingNotesFlow, AcceptAlwaysIsKeptInEveryPhase) {
  Flow flow(Flow::shortestKept);
  EXPECT_EQ(flow.apply(Event::AcceptAlways{T}, kOff), Effects{Effect::RememberAlways{}});
  EXPECT_EQ(flow.phase(), Phase(Phase::Idle{}));
}

TEST(MeetingNotesFlow, AppQuitOfAnotherAppChangesNothing) {
  Flow flow = recordingZoom(T);
  const Flow before = flow;
  EXPECT_EQ(flow.apply(Event::AppQuit{"com.microsoft.teams2", T + 10}, kOn), Effects{});
  EXPECT_EQ(flow, before);
  // The bundle id compares as text: a decomposed form is the same app.
  Flow other(Flow::shortestKept);
  const OngoingCall cafe{.bundleID = "com.caf\u00E9.call", .appName = "Caf\u00E9"};
  // Auto start is needed for this check: a countdown goes to Idle when its app quits, whereas a
  // plain offer would stay and the match would not show. The two ids differ in their bytes, one
  // with a single accented letter, the other with a plain letter and a combining accent.
  other.apply(Event::CallStarted{cafe, T}, kAuto);
  EXPECT_EQ(other.apply(Event::AppQuit{"com.cafe\u0301.call", T + 1}, kAuto), Effects{});
  EXPECT_EQ(other.phase(), Phase(Phase::Idle{}));
}

// --- The phase setter ----------------------------------------------------------------

TEST(MeetingNotesFlow, SleepMarksTheFinishUntilTheNoticeGoes) {
  Flow flow(Flow::shortestKept);
  flow.apply(Event::TakeNotesInPerson{T}, kOn);
  EXPECT_EQ(flow.apply(Event::Sleep{T + 20}, kOn), Effects{Effect::FinishNotes{}});
  EXPECT_TRUE(flow.endedBySleep());
  flow.apply(Event::Saved{"In person"}, kOn);
  EXPECT_TRUE(flow.endedBySleep());
  flow.apply(Event::Dismiss{}, kOn);
  EXPECT_FALSE(flow.endedBySleep());

  // Dropped notes are not marked: the flow goes straight to idle.
  Flow dropped = recordingZoom(T);
  dropped.apply(Event::Sleep{T + 20}, kOn);
  EXPECT_FALSE(dropped.endedBySleep());
}

// setPhase is called directly here, without an event, so the clearing has to happen in the setter
// itself. Of the phases tried, only Recording keeps the times, and only Writing and Ready keep the
// sleep mark.
TEST(MeetingNotesFlow, SettingThePhaseClearsWhatItMust) {
  struct Case {
    Phase phase;
    bool keepsTimes;
    bool keepsSleep;
  };
  const std::vector<Case> cases{
      {Phase::Recording{zoom(), T + 50}, true, false},
      {Phase::Writing{zoom()}, false, true},
      {Phase::Ready{"x", zoom()}, false, true},
      {Phase::Offering{zoom()}, false, false},
      {Phase::StartingSoon{zoom(), T}, false, false},
      {Phase::Failed{"x"}, false, false},
      {Phase::Idle{}, false, false},
  };
  for (const auto& c : cases) {
    Flow flow = Flow::previewing(Phase::Recording{zoom(), T}, T + 10, true);
    // Both times must be present beforehand, or the cases that expect them to be gone would pass
    // without anything having been cleared.
    ASSERT_EQ(flow.pausedSince(), T + 10);
    ASSERT_EQ(flow.firstStarted(), T);
    flow.setPhase(c.phase);
    EXPECT_EQ(flow.phase(), c.phase);
    EXPECT_EQ(flow.pausedSince().has_value(), c.keepsTimes);
    EXPECT_EQ(flow.firstStarted().has_value(), c.keepsTimes);
    EXPECT_EQ(flow.endedBySleep(), c.keepsSleep);
  }
}

// A preview drops the pause given for a phase that does not record, but takes the sleep mark as it
// is. Even Idle keeps it here, although setting Idle through setPhase clears it.
TEST(MeetingNotesFlow, PreviewsKeepTheirPhaseAsGiven) {
  const Flow writing = Flow::previewing(Phase::Writing{zoom()}, T + 10, true);
  EXPECT_EQ(writing.keepsFrom(), Flow::shortestKept);
  EXPECT_EQ(writing.pausedSince(), std::nullopt);
  EXPECT_EQ(writing.firstStarted(), std::nullopt);
  EXPECT_TRUE(writing.endedBySleep());
  EXPECT_EQ(Flow::previewing(Phase::Idle{}, std::nullopt, true).endedBySleep(), true);
}

}  // namespace
}  // namespace vantrel
