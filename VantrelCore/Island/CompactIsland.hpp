#pragma once
// What the closed notch shows on each side of the camera: the host app fills
// one input record with the state of the other features and the time, and
// the selection picks the leading (left) and trailing (right) slot, whether
// the closed island has anything worth showing, and each slot's spoken label.
// Pure: "now" is in the record, and every window is half-open and measured
// from it (a stamp t counts for a window L while 0 <= now - t < L; a stamp
// later than now never counts). The caller re-evaluates when the record
// changes or a window may have run out.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "VantrelCore/Audio/AudioOutput.hpp"
#include "VantrelCore/Calls/Records/OngoingCall.hpp"
#include "VantrelCore/Integrations/UsageAlert.hpp"
#include "VantrelCore/Platform/Date.hpp"

namespace vantrel {

// The state of a call's notes to glance at.
struct CallNotesGlance {
  struct Ready {  // notes are written, with this many to-dos found
    long long todos = 0;
    bool operator==(const Ready&) const = default;
  };
  struct Writing {
    bool operator==(const Writing&) const = default;
  };
  struct TooLittleSaid {  // too short or too quiet for notes
    bool operator==(const TooLittleSaid&) const = default;
  };
  struct Later {  // the call is saved, notes come later
    bool operator==(const Later&) const = default;
  };

  std::variant<Ready, Writing, TooLittleSaid, Later> value;

  CallNotesGlance(Ready v) : value(v) {}
  CallNotesGlance(Writing v) : value(v) {}
  CallNotesGlance(TooLittleSaid v) : value(v) {}
  CallNotesGlance(Later v) : value(v) {}
  bool operator==(const CallNotesGlance&) const = default;

  bool isWriting() const { return std::holds_alternative<Writing>(value); }
};

// The drop box making a new file for the shelf, or just done with it.
enum class DropWorkGlance { working, done };

struct CompactIslandInput {
  bool agentsEnabled = false;
  long long attentionCount = 0;  // agent sessions waiting for the person's answer
  long long sessionCount = 0;
  bool anyRunning = false;      // at least one agent session is working
  bool completionTick = false;  // an agent session has just finished
  bool hasMedia = false;        // a now-playing item is known
  bool mediaPlaying = false;
  bool meetingSoon = false;  // a calendar meeting is about to start
  Date now = 0;
  std::optional<Date> outputChangedAt{};  // the output device's last change
  std::optional<float> outputLevel{};     // 0 to 1
  bool outputMuted = false;
  std::optional<std::string> outputDeviceName{};
  AudioOutputDevice::Transport outputTransport = AudioOutputDevice::Transport::unknown;
  std::optional<Date> mediaPausedAt{};  // nothing while playing or never paused
  bool batteryCritical = false;
  std::optional<long long> batteryMinutesRemaining{};
  long long shelfCount = 0;
  bool keepingAwake = false;
  std::optional<Date> keepAwakeStoppedAt{};  // keep awake last stopped itself on a low battery
  long long keepAwakeCutoff = 0;             // the battery percentage it stopped below
  std::optional<UsageAlert::Notice> usageNotice{};
  std::optional<Date> usageNoticeAt{};
  std::optional<OngoingCall> call{};
  std::optional<CallNotesGlance> callNotes{};
  std::optional<Date> callNotesAt{};  // when `callNotes` last changed
  bool fileInHand = false;            // a file being dragged could be dropped on the notch
  std::optional<DropWorkGlance> dropWork{};

  bool operator==(const CompactIslandInput&) const = default;

  // Agents are enabled, or one waits for an answer.
  bool showsAgents() const;
  // The output device changed less than 2 s ago.
  bool acknowledgingRoute() const;
  // Keep awake stopped itself less than 30 s ago.
  bool acknowledgingKeepAwakeStop() const;
  // The usage notice while it is less than 30 s old; a notice without a time never shows.
  std::optional<UsageAlert::Notice> showingUsageNotice() const;
  // Writing, whatever its time; any other state while less than 8 s old.
  std::optional<CallNotesGlance> showingCallNotes() const;
  // Paused for 900 s or more; a pause stamped in the future does not retire.
  bool mediaRetired() const;
  // Media is known and not retired, playing or not.
  bool showsMedia() const;
};

// What one side of the closed island shows.
struct CompactSlot {
  struct AgentLamp {  // needs an answer, working or idle
    bool attention = false;
    bool working = false;
    bool operator==(const AgentLamp&) const = default;
  };
  struct OutputRoute {  // a just-changed output device
    std::optional<std::string> name{};
    AudioOutputDevice::Transport transport = AudioOutputDevice::Transport::unknown;
    std::optional<float> level{};
    bool muted = false;
    bool operator==(const OutputRoute&) const = default;
  };
  struct BatteryCritical {
    std::optional<long long> minutes{};  // left, when known
    bool operator==(const BatteryCritical&) const = default;
  };
  struct KeepAwakeStopped {
    long long cutoff = 0;  // the battery percentage keep awake stopped below
    bool operator==(const KeepAwakeStopped&) const = default;
  };
  struct UsageNotice {
    UsageAlert::Notice notice;
    bool operator==(const UsageNotice&) const = default;
  };
  struct ShelfCount {
    long long count = 0;
    bool operator==(const ShelfCount&) const = default;
  };
  struct Call {
    OngoingCall call;
    bool operator==(const Call&) const = default;
  };
  struct CallNotes {
    CallNotesGlance glance;
    bool operator==(const CallNotes&) const = default;
  };
  struct DropWork {
    DropWorkGlance glance = DropWorkGlance::working;
    bool operator==(const DropWork&) const = default;
  };
  // The cases without a payload.
  struct Empty {  // nothing, trailing side
    bool operator==(const Empty&) const = default;
  };
  struct Idle {  // nothing, leading side
    bool operator==(const Idle&) const = default;
  };
  struct AttentionDot {
    bool operator==(const AttentionDot&) const = default;
  };
  struct CompletionTick {
    bool operator==(const CompletionTick&) const = default;
  };
  struct Artwork {  // the media's artwork
    bool operator==(const Artwork&) const = default;
  };
  struct Wave {  // the live audio wave of playing media
    bool operator==(const Wave&) const = default;
  };
  struct MeetingCountdown {
    bool operator==(const MeetingCountdown&) const = default;
  };
  struct MeetingIcon {
    bool operator==(const MeetingIcon&) const = default;
  };
  struct KeepingAwake {
    bool operator==(const KeepingAwake&) const = default;
  };
  struct DropHere {  // the invitation to drop the dragged file
    bool operator==(const DropHere&) const = default;
  };

  using Value = std::variant<AgentLamp, OutputRoute, BatteryCritical, KeepAwakeStopped, UsageNotice, ShelfCount, Call,
                             CallNotes, DropWork, Empty, Idle, AttentionDot, CompletionTick, Artwork, Wave,
                             MeetingCountdown, MeetingIcon, KeepingAwake, DropHere>;
  Value value;

  template <typename Case>
    requires std::is_constructible_v<Value, Case>
  CompactSlot(Case v) : value(std::move(v)) {}
  bool operator==(const CompactSlot&) const = default;

  template <typename Case>
  bool is() const {
    return std::holds_alternative<Case>(value);
  }

  // The slot's spoken label, looked up in the current table; nothing for
  // empty, idle and the meeting countdown.
  std::optional<std::string> accessibilityLabel() const;
  // For an output route: "speaker.slash.fill" when muted, else the symbol of
  // its transport. Nothing for every other slot.
  std::optional<std::string_view> outputRouteSymbol() const;

  // "off", the short word that goes with keep awake having stopped.
  static const std::string& keepAwakeStoppedWord();
};

namespace CompactIsland {

// Seconds.
inline constexpr double routeAcknowledgement = 2;  // a change of output device shows
inline constexpr double keepAwakeStopNotice = 30;  // keep awake having stopped shows
inline constexpr double usageNoticeDuration = 30;  // a usage notice shows
inline constexpr double notesReadyDuration = 8;    // a finished call-notes state shows
inline constexpr double mediaRetirement = 900;     // paused media stops showing
// A finished drop-box work is to show this long; the selection applies no
// window to `dropWork`, so the caller clears it once this time has passed.
inline constexpr double dropWorkDoneDuration = 3;

// The agents first (a finished tick, then the lamp, needing an answer or
// with sessions; with agents off only when one needs an answer), then paused
// media's artwork, then a meeting icon when a meeting is soon and the battery
// critical, else idle.
CompactSlot leading(const CompactIslandInput& input);
// The first of: an answer needed, a dragged file, the drop box's work, a
// just-changed output, keep awake just stopped, a usage notice, a critical
// battery, a call, call notes, a meeting soon, playing media, keep awake,
// files on the shelf; else empty.
CompactSlot trailing(const CompactIslandInput& input);
// The trailing slot counts down to a meeting or the leading one shows its icon.
bool showsMeeting(const CompactIslandInput& input);
// Media shows (playing or paused and not retired), or the leading slot shows
// something, or the trailing one shows more than the shelf count or the
// keep-awake sign.
bool hasContent(const CompactIslandInput& input);

}  // namespace CompactIsland

}  // namespace vantrel
