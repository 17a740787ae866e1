// The flow's phases, events and transitions.
#include "VantrelCore/Notes/MeetingNotesFlow.hpp"

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

using Phase = MeetingNotesFlow::Phase;
using Event = MeetingNotesFlow::Event;
using Effect = MeetingNotesFlow::Effect;

// Bundle ids compare as texts: under canonical equivalence.
bool sameApp(std::string_view a, std::string_view b) { return Text::canonicallyEqual(a, b); }

// The call of the phases that carry one, and nothing for the others.
const OngoingCall* callOf(const Phase& phase) {
  return std::visit(
      [](const auto& current) -> const OngoingCall* {
        // This test runs at compile time for each phase type. Failed and Idle have no `call` and
        // give null; the others give a pointer into the variant, which dies when the phase is
        // replaced.
        if constexpr (requires { current.call; }) {
          return &current.call;
        } else {
          return nullptr;
        }
      },
      phase.value);
}

bool isOver(const Phase& phase) {
  return phase.is<Phase::Ready>() || phase.is<Phase::Failed>() || phase.is<Phase::Idle>();
}

}  // namespace

MeetingNotesFlow MeetingNotesFlow::previewing(Phase phase, std::optional<Date> pausedSince, bool endedBySleep) {
  MeetingNotesFlow flow(shortestKept);
  // Must come before the move below, since `recording` points into `phase`. In any other phase
  // `pausedSince` is ignored.
  if (const auto* recording = phase.as<Phase::Recording>()) {
    flow.pausedSince_ = pausedSince;
    flow.firstStarted_ = recording->since;
  }
  flow.phase_ = std::move(phase);
  flow.endedBySleep_ = endedBySleep;
  return flow;
}

// `lastNotes_`, `ending_` and `askedAt_` are left alone here and stay the caller's business.
// Because leaving Recording wipes `firstStarted_`, whoever still needs that time must read it
// before calling.
void MeetingNotesFlow::setPhase(Phase phase) {
  const bool recording = phase.is<Phase::Recording>();
  const bool finished = phase.is<Phase::Writing>() || phase.is<Phase::Ready>();
  if (!finished) endedBySleep_ = false;
  if (!recording) {
    pausedSince_.reset();
    resumedAt_.reset();
    firstStarted_.reset();
  }
  phase_ = std::move(phase);
}

std::vector<Effect> MeetingNotesFlow::apply(const Event& event, Switches switches) {
  return step(event.value, switches);
}

std::vector<Effect> MeetingNotesFlow::step(const Event::Value& event, Switches switches) {
  // Each branch returns when the event fits the phase; falling out of the
  // visit means it does not, and nothing changes.
  return std::visit(
      [&](const auto& e) -> std::vector<Effect> {
        using E = std::decay_t<decltype(e)>;
        // Points into `phase_` and is null outside Recording. Once setPhase has run it must not be
        // read again, so the branches below copy what they need from it first.
        const auto* recording = phase_.as<Phase::Recording>();

        if constexpr (std::is_same_v<E, Event::CallStarted>) {
          return callStarted(e.call, e.at, switches);

        } else if constexpr (std::is_same_v<E, Event::CallEnded>) {
          if (phase_.is<Phase::Offering>() || phase_.is<Phase::StartingSoon>()) {
            setPhase(Phase::Idle{});
          } else if (recording && !recording->call.isByHand()) {
            // The recording goes on; only a hold is opened, and later ticks decide in `look`. An
            // end reported at 100 finishes notes begun by 75 at the first tick from 105, unless
            // the other side is still talking.
            openEnding(e.at);
          }
          return {};

        } else if constexpr (std::is_same_v<E, Event::Accept> || std::is_same_v<E, Event::AcceptAlways>) {
          std::vector<Effect> effects;
          // Pushed before the phase is checked, so the choice is kept even when no call is on
          // offer, and it precedes StartNotes.
          if constexpr (std::is_same_v<E, Event::AcceptAlways>) effects.push_back(Effect::RememberAlways{});
          if (phase_.is<Phase::Offering>() || phase_.is<Phase::StartingSoon>()) {
            // A copy, because setPhase destroys the call that callOf points to. Both phases carry
            // a call, so the pointer is not null here.
            const OngoingCall call = *callOf(phase_);
            setPhase(Phase::Recording{call, e.at});
            firstStarted_ = e.at;
            effects.push_back(Effect::StartNotes{call, false});
          }
          return effects;

        } else if constexpr (std::is_same_v<E, Event::TakeNotesInPerson>) {
          if (!switches.enabled || !isOver(phase_)) return {};
          return startByHand(OngoingCall::inPerson(e.at), e.at);

        } else if constexpr (std::is_same_v<E, Event::TakeNotesOfApp>) {
          if (!switches.enabled || !isOver(phase_)) return {};
          OngoingCall call = e.call;
          call.byHand = true;
          return startByHand(call, e.at);

        } else if constexpr (std::is_same_v<E, Event::Pause>) {
          if (!recording || pausedSince_) return {};
          pausedSince_ = e.at;
          return {Effect::PauseNotes{}};

        } else if constexpr (std::is_same_v<E, Event::Resume>) {
          if (!recording || !pausedSince_) return {};
          pausedSince_.reset();
          // `look` counts silence from this time at the earliest, so a pause longer than the
          // 900-second limit does not end the notes on the first tick after resuming.
          resumedAt_ = e.at;
          return {Effect::ResumeNotes{}};

        } else if constexpr (std::is_same_v<E, Event::Saved>) {
          if (const auto* writing = phase_.as<Phase::Writing>()) setPhase(Phase::Ready{e.folder, writing->call});
          return {};

        } else if constexpr (std::is_same_v<E, Event::Failed>) {
          if (recording || phase_.is<Phase::Writing>()) {
            setPhase(Phase::Failed{e.message});
            lastNotes_.reset();
            ending_.reset();
          }
          return {};

        } else if constexpr (std::is_same_v<E, Event::AppQuit>) {
          if (const auto* soon = phase_.as<Phase::StartingSoon>(); soon && sameApp(soon->call.bundleID, e.bundleID)) {
            setPhase(Phase::Idle{});
          } else if (recording && sameApp(recording->call.bundleID, e.bundleID)) {
            if (recording->call.isByHand()) return finishAutomatically(recording->call, e.at);
            openEnding(e.at);
            // The hold now counts from the quit: a call gone at 100 whose app quits at 102 is held
            // until 112 instead of 105. `micLetGo` stays 100, so the notes are still measured up
            // to there.
            ending_->quitAt = e.at;
          }
          return {};

        } else if constexpr (std::is_same_v<E, Event::Sleep>) {
          if (phase_.is<Phase::StartingSoon>()) {
            setPhase(Phase::Idle{});
          } else if (recording) {
            std::vector<Effect> effects = finishAutomatically(recording->call, e.at);
            // A short recording may have been dropped to Idle instead, and then there are no notes
            // to mark.
            if (phase_.is<Phase::Writing>()) endedBySleep_ = true;
            return effects;
          }
          return {};

        } else if constexpr (std::is_same_v<E, Tick>) {
          if (!recording) return {};
          return look(e, recording->call, recording->since);

        } else if constexpr (std::is_same_v<E, Event::Decline>) {
          if (const auto* soon = phase_.as<Phase::StartingSoon>()) {
            setPhase(Phase::Offering{soon->call});
            // With no asking time, pillMark shows the plain Offer and does not ask again about a
            // countdown the person has just cancelled.
            askedAt_.reset();
          } else if (phase_.is<Phase::Offering>()) {
            setPhase(Phase::Idle{});
          }
          return {};

        } else if constexpr (std::is_same_v<E, Event::Stop>) {
          if (!recording) return {};
          // Forgetting the last notes keeps a new call of the same app from continuing, without
          // asking, what the person stopped by hand.
          lastNotes_.reset();
          ending_.reset();
          setPhase(Phase::Writing{recording->call});
          return {Effect::FinishNotes{}};

        } else {
          static_assert(std::is_same_v<E, Event::Dismiss>);
          if (isOver(phase_) && !phase_.is<Phase::Idle>()) setPhase(Phase::Idle{});
          return {};
        }
      },
      event);
}

std::vector<Effect> MeetingNotesFlow::callStarted(const OngoingCall& call, Date at, Switches switches) {
  if (!switches.enabled) return {};
  std::vector<Effect> effects;

  if (const auto* recording = phase_.as<Phase::Recording>()) {
    if (recording->call.isByHand()) return {};
    if (sameApp(recording->call.bundleID, call.bundleID)) {
      ending_.reset();  // the same call came back
      return {};
    }
    // Another app's call: the notes of this one end where its call went away.
    const Date endedAt = ending_ && ending_->micLetGo ? *ending_->micLetGo : at;
    const OngoingCall current = recording->call;
    // The phase is now Writing or Idle, so `recording` is no longer valid. `lastNotes_` names the
    // app just left, so the window test below cannot match the new call, which is offered or
    // counted down.
    effects = finishAutomatically(current, endedAt);
  }

  // A match skips both offer and countdown. Notes that ended at 1000 are continued by a call at
  // 1120, but not at 1121. The first start is carried over: with a limit of 300, a call from 0 to
  // 200 that returns from 250 to 310 counts as 310 seconds and is kept.
  if (lastNotes_ && sameApp(lastNotes_->bundleID, call.bundleID) && at - lastNotes_->endedAt <= sameMeetingWindow) {
    const Date firstStarted = lastNotes_->firstStarted.value_or(at);
    setPhase(Phase::Recording{call, at});
    firstStarted_ = firstStarted;
    effects.push_back(Effect::StartNotes{call, true});
    return effects;
  }

  if (!switches.autoStart) {
    setPhase(Phase::Offering{call});
    askedAt_ = at;
    return effects;
  }
  if (const auto* soon = phase_.as<Phase::StartingSoon>(); soon && sameApp(soon->call.bundleID, call.bundleID)) {
    return effects;  // the countdown goes on
  }
  setPhase(Phase::StartingSoon{call, at + countdown});
  return effects;
}

std::vector<Effect> MeetingNotesFlow::startByHand(const OngoingCall& call, Date at) {
  lastNotes_.reset();
  ending_.reset();
  setPhase(Phase::Recording{call, at});
  firstStarted_ = at;
  return {Effect::StartNotes{call, false}};
}

std::vector<Effect> MeetingNotesFlow::finishAutomatically(const OngoingCall& call, Date endedAt) {
  // The call may live in the phase that is about to change.
  const OngoingCall finished = call;
  ending_.reset();
  // Notes started by hand are written however short they are, and leave nothing behind for a later
  // call to continue.
  if (finished.isByHand()) {
    setPhase(Phase::Writing{finished});
    return {Effect::FinishNotes{}};
  }
  // Must precede setPhase, which clears `firstStarted_`. It is set for dropped notes too, so a
  // call that comes back in time keeps its first start.
  lastNotes_ = LastNotes{finished.bundleID, endedAt, firstStarted_};
  // With a limit of 300, notes of 299 seconds are dropped and notes of 300 are written. The span
  // includes pauses; without a first start nothing is dropped.
  if (firstStarted_ && endedAt - *firstStarted_ < keepsFrom_) {
    setPhase(Phase::Idle{});
    return {Effect::DropNotes{}};
  }
  setPhase(Phase::Writing{finished});
  return {Effect::FinishNotes{}};
}

void MeetingNotesFlow::openEnding(Date at) {
  if (!ending_) ending_ = Ending{};
  // Repeated reports keep the first time, so a later one does not stretch the measured notes.
  if (!ending_->micLetGo) ending_->micLetGo = at;
}

}  // namespace vantrel
