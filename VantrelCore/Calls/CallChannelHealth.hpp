#pragma once
// Small judges of a call's two capture channels, consulted at the host app's
// regular looks: yours (the microphone) and theirs (the call tap); an
// in-person meeting has the room's microphone only.
//
// - CallChannelHealth: a channel gone missing while the other party talks,
//   and a call tap that evidently is not allowed to capture.
// - MicRestart: when to restart a stalled microphone stream, backing off.
// - CallStartCheck: the check shown when a call's notes begin.
// - OtherSideHistory: whether capturing the other side worked on the last call.
//
// Plain values owned by the caller; every instant is an argument, every
// duration seconds.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Defaults.hpp"

namespace vantrel {

struct CallChannelHealth {
  static constexpr double quietLimit = 3;       // s without input: missing; how recent speech must be
  static constexpr double permissionLimit = 45;  // s of their channel without any sound: not allowed
  static constexpr float speechLevel = 0.01f;   // the lowest level that counts as speech
  static constexpr double roomLimit = 10;        // s without input from the room's microphone: missing

  // The timing facts of one channel.
  struct Side {
    std::optional<Date> since{};       // when its capture started; absent while not running
    std::optional<Date> lastInput{};   // for the microphone: microphoneInput
    std::optional<Date> lastSpeech{};
    bool heardAnything = false;        // any sound since it started
    bool operator==(const Side&) const = default;
  };

  bool yoursMissing = false;      // your channel gives nothing while the call goes on
  bool theirsMissing = false;     // their channel gives nothing while you talk
  bool theirsNotAllowed = false;  // their channel ran long without any sound

  bool operator==(const CallChannelHealth&) const = default;

  // A call with two channels. A missing channel is reported once the other
  // party's speech in the last 3 s proves the call goes on, and the report
  // stands until the channel comes back (or, for yours, you mute).
  void update(const Side& yours, const Side& theirs, bool youAreMuted, Date now);
  // An in-person meeting: the room's microphone alone.
  void update(const Side& room, Date now);

  // The microphone's last input: a fresh stream counts only once it has
  // delivered sound; from then on every buffer, silent ones too, counts.
  static std::optional<Date> microphoneInput(std::optional<Date> lastBuffer, std::optional<Date> lastSound,
                                             std::optional<Date> streamStartedAt);
  // At least `speechLevel` (0.01 counts).
  static bool isSpeech(float level);
  // The root mean square of the samples, summed in single precision; 0 for
  // none. A 16-bit sample is divided by 32767 first.
  static float level(std::span<const float> samples);
  static float level(std::span<const std::int16_t> samples);
};

// When to restart a microphone stream that has stalled: at once, then after
// 2, 4, 8, 16, 30, 30, ... seconds while it stays stalled.
struct MicRestart {
  static constexpr double stallLimit = 2;   // s without input: stalled
  static constexpr double firstWait = 2;    // s, after a reset
  static constexpr double longestWait = 30;

  bool operator==(const MicRestart&) const = default;

  // Whether to restart the stream now. `startedAt` is absent when no stream
  // runs; a changed input device restarts at once, whatever the back-off.
  bool shouldRestart(Date now, std::optional<Date> startedAt, std::optional<Date> lastInput, bool deviceChanged);

 private:
  std::optional<Date> lastTry_{};
  double wait_ = firstWait;
};

// The check shown when a call's notes begin: a mark for you and one for them,
// hidden 5 s after both were heard, or after 30 s; shown while a refusal lasts.
struct CallStartCheck {
  static constexpr double allGoodFor = 5;
  static constexpr double giveUpAfter = 30;

  enum class Mark { waiting, heard, refused };

  // `them` is none for an in-person meeting: there is no other side.
  explicit CallStartCheck(bool inPerson);

  bool operator==(const CallStartCheck&) const = default;

  // `lastCallRefused`: OtherSideHistory reads `refused`.
  void update(bool micHeard, bool micRefused, bool theirsHeard, bool theirsNotAllowed, bool lastCallRefused,
              Date now);

  Mark you() const { return you_; }
  std::optional<Mark> them() const { return them_; }
  bool isShowing() const { return isShowing_; }
  bool hasRefusal() const { return you_ == Mark::refused || them_ == Mark::refused; }

 private:
  Mark you_ = Mark::waiting;
  std::optional<Mark> them_{};
  bool isShowing_ = true;
  std::optional<Date> startedAt_{};
  std::optional<Date> allGoodAt_{};
  bool finished_ = false;
};

// Whether capturing the other side worked on the last call, kept across
// calls in the user defaults.
struct OtherSideHistory {
  enum class Value { worked, refused };  // stored as "worked" and "refused"
  static constexpr std::string_view key = "callNotes.otherSide";

  static std::string_view rawValue(Value value);
  // Nothing for a text that names no case.
  static std::optional<Value> from(std::string_view raw);
  // Nothing when the key holds no text or a text naming no case.
  static std::optional<Value> read(const Defaults& defaults);
  static void save(Value value, Defaults& defaults);
};

}  // namespace vantrel
