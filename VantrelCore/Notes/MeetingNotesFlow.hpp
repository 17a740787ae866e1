#pragma once
// The notes session flow: when the notes of a call or an in-person meeting are
// offered, started, paused, resumed, finished or dropped.
//
// A plain value. The host app owns one, feeds it every event it observes (a
// call detected or over, a button pressed, the call's app quitting, the Mac
// going to sleep, a clock tick, the notes saved or failed) through `apply`,
// and carries out the returned effects in the order returned. The flow never
// reads a clock: time reaches it only inside events. An event that does not
// fit the current phase changes nothing and returns no effects (save
// `acceptAlways`, whose choice is always kept). Callers serialise their calls.
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "VantrelCore/Calls/Records/OngoingCall.hpp"
#include "VantrelCore/Platform/Date.hpp"

namespace vantrel {

struct MeetingNotesFlow {
  // --- Timing (seconds) ------------------------------------------------------
  // A detected call counts down this long before its notes start by themselves.
  static constexpr double countdown = 3;
  // An offer is new (the pill asks) for this long.
  static constexpr double askWiden = 10;
  // A call of the same app that starts this soon after its notes finished on
  // their own continues them.
  static constexpr double sameMeetingWindow = 120;
  // How long a recording waits for a call whose app let go of the microphone,
  // or that was reported over, to come back.
  static constexpr double micHold = 5;
  // How long a recording waits after the call's app quit.
  static constexpr double quitHold = 10;
  // A call-gone finish never comes earlier than this after the recording began.
  static constexpr double shortestNotes = 30;
  // A recording this long without speech finishes.
  static constexpr double silenceLimit = 900;
  // The other side heard less than this ago holds a call-gone finish ...
  static constexpr double stillTalking = 5;
  // ... until this long after the microphone was let go.
  static constexpr double talkingLimit = 900;
  // Notes of a detected call shorter than this are dropped (the preview's).
  static constexpr double shortestKept = 300;

  // --- Phases ----------------------------------------------------------------
  struct Phase {
    // A call was detected; the person is asked whether to take notes.
    struct Offering {
      OngoingCall call;
      bool operator==(const Offering&) const = default;
    };
    // Notes start by themselves at `startsAt`; the person can still decline.
    struct StartingSoon {
      OngoingCall call;
      Date startsAt = 0;
      bool operator==(const StartingSoon&) const = default;
    };
    // Notes are taken since `since` (paused while `pausedSince` is present).
    struct Recording {
      OngoingCall call;
      Date since = 0;
      bool operator==(const Recording&) const = default;
    };
    // Capture has finished; the notes are being written.
    struct Writing {
      OngoingCall call;
      bool operator==(const Writing&) const = default;
    };
    // The notes were saved into the meeting folder `folder`.
    struct Ready {
      std::string folder;
      OngoingCall call;
      bool operator==(const Ready&) const = default;
    };
    // Writing or taking the notes failed; the caller's own message.
    struct Failed {
      std::string message;
      bool operator==(const Failed&) const = default;
    };
    struct Idle {
      bool operator==(const Idle&) const = default;
    };

    using Value = std::variant<Offering, StartingSoon, Recording, Writing, Ready, Failed, Idle>;
    Value value = Idle{};

    Phase() = default;
    template <class Case>
      requires std::is_constructible_v<Value, Case>
    Phase(Case phase) : value(std::move(phase)) {}
    bool operator==(const Phase&) const = default;

    template <class Case>
    bool is() const {
      return std::holds_alternative<Case>(value);
    }
    template <class Case>
    const Case* as() const {
      return std::get_if<Case>(&value);
    }
  };

  // --- The clock tick ----------------------------------------------------------
  // What the host app sees of the call at one moment while notes are taken.
  struct Tick {
    Date now = 0;
    std::optional<bool> callOnMic{};  // absent when the caller cannot tell
    std::optional<Date> lastSpeech{};  // last speech heard in the notes
    std::optional<Date> theirLastSpeech{};  // last time the other side was heard
    bool operator==(const Tick&) const = default;
  };

  // --- Events ------------------------------------------------------------------
  struct Event {
    // The call detector settled on a call.
    struct CallStarted {
      OngoingCall call;
      Date at = 0;
      bool operator==(const CallStarted&) const = default;
    };
    // The call detector tells the call is over.
    struct CallEnded {
      Date at = 0;
      bool operator==(const CallEnded&) const = default;
    };
    // The person accepts the offer, or the countdown has run out.
    struct Accept {
      Date at = 0;
      bool operator==(const Accept&) const = default;
    };
    // The person accepts and asks to always take notes.
    struct AcceptAlways {
      Date at = 0;
      bool operator==(const AcceptAlways&) const = default;
    };
    // The person starts notes of a meeting in the room.
    struct TakeNotesInPerson {
      Date at = 0;
      bool operator==(const TakeNotesInPerson&) const = default;
    };
    // The person starts notes of an app's call.
    struct TakeNotesOfApp {
      OngoingCall call;
      Date at = 0;
      bool operator==(const TakeNotesOfApp&) const = default;
    };
    struct Pause {
      Date at = 0;
      bool operator==(const Pause&) const = default;
    };
    struct Resume {
      Date at = 0;
      bool operator==(const Resume&) const = default;
    };
    // The written notes were saved into the meeting folder `folder`.
    struct Saved {
      std::string folder;
      bool operator==(const Saved&) const = default;
    };
    // Writing or taking the notes failed, with the message to show.
    struct Failed {
      std::string message;
      bool operator==(const Failed&) const = default;
    };
    // An app quit.
    struct AppQuit {
      std::string bundleID;
      Date at = 0;
      bool operator==(const AppQuit&) const = default;
    };
    // The Mac is going to sleep.
    struct Sleep {
      Date at = 0;
      bool operator==(const Sleep&) const = default;
    };
    // The person declines the offer or cancels the countdown.
    struct Decline {
      bool operator==(const Decline&) const = default;
    };
    // The person stops the notes.
    struct Stop {
      bool operator==(const Stop&) const = default;
    };
    // The person dismisses the ready or failed notice.
    struct Dismiss {
      bool operator==(const Dismiss&) const = default;
    };

    // The periodic tick is the `Tick` record itself.
    using Value = std::variant<CallStarted, CallEnded, Accept, AcceptAlways, TakeNotesInPerson, TakeNotesOfApp, Pause,
                               Resume, Saved, Failed, AppQuit, Sleep, Tick, Decline, Stop, Dismiss>;
    Value value;

    template <class Case>
      requires std::is_constructible_v<Value, Case>
    Event(Case event) : value(std::move(event)) {}
    bool operator==(const Event&) const = default;
  };

  // --- Effects -----------------------------------------------------------------
  struct Effect {
    // Start capturing and transcribing for `call`; `continuing`: add to the
    // notes of the same meeting that finished moments before.
    struct StartNotes {
      OngoingCall call;
      bool continuing = false;
      bool operator==(const StartNotes&) const = default;
    };
    // Stop capturing and write the notes; then send `saved` or `failed`.
    struct FinishNotes {
      bool operator==(const FinishNotes&) const = default;
    };
    // Stop capturing and discard what was taken: too short to keep.
    struct DropNotes {
      bool operator==(const DropNotes&) const = default;
    };
    // Keep the person's choice to always take notes.
    struct RememberAlways {
      bool operator==(const RememberAlways&) const = default;
    };
    // Stop capturing for now, keeping the same notes.
    struct PauseNotes {
      bool operator==(const PauseNotes&) const = default;
    };
    // Capture again into the same notes.
    struct ResumeNotes {
      bool operator==(const ResumeNotes&) const = default;
    };

    using Value = std::variant<StartNotes, FinishNotes, DropNotes, RememberAlways, PauseNotes, ResumeNotes>;
    Value value;

    template <class Case>
      requires std::is_constructible_v<Value, Case>
    Effect(Case effect) : value(std::move(effect)) {}
    bool operator==(const Effect&) const = default;
  };

  // The settings that come with every event. `enabled` (call notes switched
  // on) gates only `callStarted`, `takeNotesInPerson` and `takeNotesOfApp`;
  // `autoStart` makes a detected call count down instead of being offered.
  struct Switches {
    bool enabled = false;
    bool autoStart = false;
  };

  // --- Views -------------------------------------------------------------------
  // The button with which the person starts or stops notes.
  enum class HandButton {
    takeNotes,        // ready, failed, idle: notes of a meeting in the room or an app's call
    takeNotesOfCall,  // offering, starting soon: accept the call's notes
    stop,             // recording
    busy,             // writing: nothing can be started or stopped
  };

  // The small status mark.
  struct PillMark {
    // Notes start by themselves at this date.
    struct StartingSoon {
      Date at = 0;
      bool operator==(const StartingSoon&) const = default;
    };
    struct None {
      bool operator==(const None&) const = default;
    };
    // A call is offered and the offer is new.
    struct Ask {
      bool operator==(const Ask&) const = default;
    };
    // A call is offered.
    struct Offer {
      bool operator==(const Offer&) const = default;
    };
    struct Recording {
      bool operator==(const Recording&) const = default;
    };
    // Recording while the person is muted in the call.
    struct Muted {
      bool operator==(const Muted&) const = default;
    };
    struct Paused {
      bool operator==(const Paused&) const = default;
    };

    using Value = std::variant<StartingSoon, None, Ask, Offer, Recording, Muted, Paused>;
    Value value = None{};

    PillMark() = default;
    template <class Case>
      requires std::is_constructible_v<Value, Case>
    PillMark(Case mark) : value(std::move(mark)) {}
    bool operator==(const PillMark&) const = default;
  };

  // --- The flow ----------------------------------------------------------------
  // A new flow, idle, that drops the notes of a detected call shorter than
  // `keepingFrom` seconds when they finish on their own.
  explicit MeetingNotesFlow(double keepingFrom) : keepsFrom_(keepingFrom) {}

  // A flow shown in `phase`, for previews: keeps from `shortestKept`; the
  // phase is stored without the side effects of `setPhase`; a recording takes
  // `pausedSince` and starts `firstStarted` at its `since`.
  static MeetingNotesFlow previewing(Phase phase, std::optional<Date> pausedSince, bool endedBySleep);

  // Applies one event and returns the effects to carry out, in order.
  std::vector<Effect> apply(const Event& event, Switches switches);

  const Phase& phase() const { return phase_; }
  // Sets the phase with its side effects: to recording, `endedBySleep` is
  // cleared; to writing or ready, the pause, resume and first start times
  // are; to any other phase, both.
  void setPhase(Phase phase);

  // The last recording finished because the Mac went to sleep.
  bool endedBySleep() const { return endedBySleep_; }
  // When the person paused the running notes.
  std::optional<Date> pausedSince() const { return pausedSince_; }
  // When the notes of the current meeting first started (kept across a short
  // cut of the same meeting).
  std::optional<Date> firstStarted() const { return firstStarted_; }

  HandButton handButton() const;
  // The mark at `now`; `muted`: whether the person is muted in the call.
  PillMark pillMark(Date now, bool muted) const;
  // A recorded detected call was reported over (or its app quit) and the flow
  // watches whether it comes back. Never for notes started by hand or in person.
  bool isWaitingForCallBack() const { return ending_.has_value(); }

  // Notes of a detected call shorter than this many seconds are dropped when
  // they finish on their own.
  double keepsFrom() const { return keepsFrom_; }

  bool operator==(const MeetingNotesFlow&) const = default;

 private:
  // The last notes of a detected call that finished on their own.
  struct LastNotes {
    std::string bundleID;
    Date endedAt = 0;
    std::optional<Date> firstStarted;
    bool operator==(const LastNotes&) const = default;
  };
  // A recorded detected call went away; both fields absent: it is back on the
  // microphone for now, and still watched.
  struct Ending {
    std::optional<Date> micLetGo;  // the app let go of the microphone, or the call was reported over
    std::optional<Date> quitAt;    // the app quit
    bool operator==(const Ending&) const = default;
  };

  std::vector<Effect> step(const Event::Value& event, Switches switches);
  std::vector<Effect> callStarted(const OngoingCall& call, Date at, Switches switches);
  std::vector<Effect> startByHand(const OngoingCall& call, Date at);
  std::vector<Effect> finishAutomatically(const OngoingCall& call, Date endedAt);
  // The tick's rules for recording(call, since).
  std::vector<Effect> look(const Tick& tick, const OngoingCall& call, Date since);
  // `micLetGo` keeps its value, else becomes `at`.
  void openEnding(Date at);

  double keepsFrom_;
  Phase phase_{};
  bool endedBySleep_ = false;
  std::optional<Date> pausedSince_{};
  std::optional<Date> firstStarted_{};
  std::optional<Date> resumedAt_{};  // the notes were last resumed
  std::optional<Date> askedAt_{};    // the offer of the current call began
  std::optional<LastNotes> lastNotes_{};
  std::optional<Ending> ending_{};
};

}  // namespace vantrel
