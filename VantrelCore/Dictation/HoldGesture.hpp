#pragma once
// One hold of the dictation key. The host app feeds the key's downs and ups,
// regular ticks (with the key's physical state read from the keyboard, so a
// lost key-up is noticed) and three findings of its own; each step returns at
// most one effect for the host app to carry out. A tap shorter than the floor
// may lock the capture on; a locked capture ends at the next full press and
// release. Two ceilings end a capture that runs too long.
//
// `HoldInterruption` and `HoldInterruptions` judge a scroll, key, click or
// modifier that arrives during a hold.
//
// Plain values owned by the caller, who applies events one at a time in the
// order they happened; every instant is an argument (seconds since 1970).
#include <optional>
#include <string_view>
#include <variant>

#include "VantrelCore/Platform/Date.hpp"

namespace vantrel {

class HoldGesture {
 public:
  static constexpr double minimumHold = 0.375;  // published for the host; no rule here reads it
  static constexpr double blindHold = 1;        // published for the host; no rule here reads it
  static constexpr double maximumHold = 300;
  static constexpr double maximumLocked = 600;
  static constexpr double strayLockWindow = 15;

  struct KeyDown {
    Date at = 0;
    bool operator==(const KeyDown&) const = default;
  };
  struct KeyUp {
    Date at = 0;
    bool operator==(const KeyUp&) const = default;
  };
  struct Tick {
    Date at = 0;
    bool isPhysicallyDown = false;
    bool operator==(const Tick&) const = default;
  };
  // The host app abandons the hold.
  struct Cancel {
    bool operator==(const Cancel&) const = default;
  };
  // The current press of the key no longer counts as a dictation press.
  struct PressAbandoned {
    bool operator==(const PressAbandoned&) const = default;
  };
  // The host app found nothing to type into.
  struct NowhereToType {
    bool operator==(const NowhereToType&) const = default;
  };
  using Event = std::variant<KeyDown, KeyUp, Tick, Cancel, PressAbandoned, NowhereToType>;

  enum class Finish { released, releaseLost, reachedLimit };
  enum class Discard { tooShort, cancelled };
  struct StartCapture {
    bool operator==(const StartCapture&) const = default;
  };
  struct Lock {
    bool operator==(const Lock&) const = default;
  };
  // finish: stop and deliver; discard: stop and drop; startCapture; lock: keep
  // capturing with the key up.
  using Effect = std::variant<Finish, Discard, StartCapture, Lock>;

  HoldGesture(std::optional<Date> startedAt, double floor, bool locksOnTap)
      : startedAt_(startedAt), floor_(floor), locksOnTap_(locksOnTap) {}

  bool operator==(const HoldGesture&) const = default;

  // The key-down that started the running capture; none while idle.
  const std::optional<Date>& startedAt() const { return startedAt_; }
  // The shortest hold that counts as dictation.
  double floor() const { return floor_; }
  bool locksOnTap() const { return locksOnTap_; }
  bool isLocked() const { return isLocked_; }
  bool isRecording() const { return startedAt_.has_value(); }
  // `maximumLocked` while locked, else `maximumHold`.
  double limit() const { return isLocked_ ? maximumLocked : maximumHold; }
  // The limit in whole minutes, as the notice after a capture that reached it tells.
  int limitMinutes() const;
  // Seconds from `startedAt` to `at`, never below 0; 0 while idle.
  double heldFor(Date at) const;

  // One step; none means nothing to do.
  std::optional<Effect> apply(const Event& event);

  // A locked capture that ran at least `strayLockWindow` with no word heard
  // and its peak below the voice level looks like a lock nobody meant.
  static bool lockLooksStray(double runningFor, bool heardWords, float peak);

 private:
  void reset();

  std::optional<Date> startedAt_;
  double floor_ = 0;
  bool locksOnTap_ = false;
  bool isLocked_ = false;
  // While locked: the key went down again and its release finishes.
  bool isStopping_ = false;
  // While holding: the press also serves something else, so a short release may not lock.
  bool isShared_ = false;
};

enum class HoldInterruption { scroll, keyOrClick, modifier };

namespace HoldInterruptionRules {
inline constexpr double chordWindow = 1.5;
inline constexpr float voiceLevel = 0.02f;

enum class Verdict { carryOn, carryOnThenCopy, discard };

// "scroll", "keyOrClick", "modifier"; every case in that order.
std::string_view rawValue(HoldInterruption interruption);
std::optional<HoldInterruption> fromRawValue(std::string_view raw);
inline constexpr HoldInterruption allCases[] = {HoldInterruption::scroll, HoldInterruption::keyOrClick,
                                                HoldInterruption::modifier};

// Words heard, or held at least `chordWindow` with a peak at the voice level.
bool soundsLikeTalking(bool heardWords, double heldFor, float peak);
// A scroll carries on; a key, click or modifier ends by copying once words
// were heard, and drops the hold before.
Verdict verdict(HoldInterruption interruption, bool heardWords);
}  // namespace HoldInterruptionRules

// The interruptions seen during one hold; a new value for each hold.
struct HoldInterruptions {
  bool scrolled = false;
  // A key, click or modifier came after words were heard: the hold ends by copying.
  bool copiesInstead = false;

  bool operator==(const HoldInterruptions&) const = default;

  // A hold that was scrolled through ends quietly when it caught nothing.
  bool endsQuietlyWhenSilent() const { return scrolled; }
  // Records the interruption and gives its verdict; flags are never cleared.
  HoldInterruptionRules::Verdict note(HoldInterruption interruption, bool heardWords);
};

}  // namespace vantrel
