#pragma once
// Small judgements around a hold, each a pure function over facts the host
// app reads from the system: whether its event tap on the hold key works and
// why not; whether the focused element can take typed text and whether a
// password field has the focus; which microphone to capture from; the level
// meter; when a just-started microphone may stop; why a capture heard nothing.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "VantrelCore/Platform/Date.hpp"

namespace vantrel {

// One event tap as the host app sees it.
struct EventTapFacts {
  bool isEnabled = false;
  // Bit n stands for event type n, as in the platform's event mask.
  std::uint64_t eventsOfInterest = 0;
  bool operator==(const EventTapFacts&) const = default;
};

struct EventTapHealth {
  // Taps listen to some requested events, but none is enabled and covers all.
  struct Inert {
    bool isEnabled = false;            // the chosen tap's flag
    std::uint64_t missingEvents = 0;   // the requested events it lacks
    bool operator==(const Inert&) const = default;
  };
  // An enabled tap covers every requested event.
  struct Live {
    bool operator==(const Live&) const = default;
  };
  // No tap listens to any requested event.
  struct Absent {
    bool operator==(const Absent&) const = default;
  };
  std::variant<Inert, Live, Absent> value;

  bool operator==(const EventTapHealth&) const = default;
  bool isLive() const { return std::holds_alternative<Live>(value); }
};

// Why the hold key is not noticed.
enum class HoldKeyFault {
  notGranted,         // the permission to listen to key events is not given
  grantIsNotWorking,  // it is given, but the tap does not work
};

namespace EventTapCheck {
// Live when an enabled kept tap covers every requested bit; absent when no
// tap shares a bit; else inert with the best tap (enabled first, then most
// requested bits covered, the earlier on a tie).
EventTapHealth health(const std::vector<EventTapFacts>& of, std::uint64_t requested);
// None for a live tap; else notGranted or grantIsNotWorking by the grant.
std::optional<HoldKeyFault> fault(const EventTapHealth& health, bool isListenEventGranted);
}  // namespace EventTapCheck

struct FocusTarget {
  // An accessibility snapshot of one element and, below it, its children.
  struct Snapshot {
    std::string role{};                      // "AXTextField", …
    bool isEnabled = false;
    std::optional<bool> declaresEditable{};  // none when the element says nothing
    bool valueIsSettable = false;
    bool hasSelectedTextRange = false;
    bool isFocused = false;                 // on the path of focused elements
    std::vector<Snapshot> children{};        // in the order the host read them
    bool operator==(const Snapshot&) const = default;
  };

  static constexpr int maximumDepth = 6;
  static constexpr const char* secureRole = "AXSecureTextField";
  static const std::set<std::string>& editableRoles();

  // The element alone: enabled, and a password field, or as it declares, or
  // settable, or an editable role with a selected range.
  static bool isEditable(const Snapshot& snapshot);
  // The element, or a focused child's tree down to `depth` more levels.
  // Unfocused children are never searched; a disabled element still is.
  static bool containsEditableTarget(const Snapshot& snapshot, int depth);
  // A password field (enabled or not) here or along focused children.
  static bool containsPasswordField(const Snapshot& snapshot, int depth);
};

// One microphone offered for choice (identified by `uid`).
struct AudioInputDevice {
  std::string uid{};
  std::string name{};
  int channels = 0;
  bool operator==(const AudioInputDevice&) const = default;
};

struct AudioInputSelection {
  struct Device {
    AudioInputDevice device;
    bool operator==(const Device&) const = default;
  };
  // The chosen microphone is not connected.
  struct Unavailable {
    std::string uid;
    bool operator==(const Unavailable&) const = default;
  };
  struct SystemDefault {
    bool operator==(const SystemDefault&) const = default;
  };
  struct Resolution {
    std::variant<Device, Unavailable, SystemDefault> value;
    bool operator==(const Resolution&) const = default;
    std::optional<AudioInputDevice> device() const;
  };

  // The saved choice trimmed of horizontal white space: empty gives the
  // system default; else the first device with that uid, or unavailable.
  static Resolution resolve(const std::string& preferredUID, const std::vector<AudioInputDevice>& available);
};

namespace MicLevel {
inline constexpr double floorDecibels = -50;
inline constexpr double ceilingDecibels = -12;
// A linear level as a meter position 0…1: -50 dB at 0, -12 dB at 1; a level
// not above 0, infinite or NaN gives 0.
double scale(float level);
// The last `rings` values newest first (padded with 0), mirrored round the
// newest: 2 × rings − 1 values; empty for rings < 1.
std::vector<double> ripple(const std::vector<double>& recent, int rings);
}  // namespace MicLevel

namespace MicrophoneSettle {
inline constexpr double ceiling = 1;
// At once after the first buffer; otherwise once `ceiling` has passed.
bool mayStop(Date startedAt, bool heardFirstBuffer, Date now, double ceiling = MicrophoneSettle::ceiling);
}  // namespace MicrophoneSettle

enum class SilentCapture { tooShort, inputProducedNothing };

namespace SilentCaptureCheck {
inline constexpr float silenceFloor = 0.001f;
inline constexpr double inputSettle = 1;
// None when the peak reached the silence floor.
std::optional<SilentCapture> diagnose(float peak, double listenedFor);
}  // namespace SilentCaptureCheck

}  // namespace vantrel
