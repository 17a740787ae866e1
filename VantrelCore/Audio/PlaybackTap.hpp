#pragma once
// The tap on what the Mac plays: when the host app starts, stops or leaves
// it alone (so that it does not run while nothing plays, nor while only
// silence comes through), and the gathering of tapped samples into frames of
// a fixed length. Both are mutable values that the host app owns and calls
// from one thread at a time.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vantrel {

struct TapLifecycle {
  enum class Action { start, stop, hold };

  // What the player reported at one moment.
  struct Report {
    bool isPlaying = false;
    std::optional<std::vector<std::string>> track{};  // the media item's identification, when known
    bool operator==(const Report&) const = default;
  };

  static constexpr int missedReadsBeforeStopping = 3;
  static constexpr double silenceBeforeStopping = 180;       // seconds
  static constexpr double silenceBeforeStoppingAgain = 30;   // seconds, after a restart on trial

  int missedReads = 0;              // evaluations in a row that found the tap running while nothing plays
  std::optional<Report> resting{};  // set while the tap rests for silence: what played when it stopped
  bool onTrial = false;             // restarted after resting and not yet heard sound

  bool isResting() const { return resting.has_value(); }
  bool operator==(const TapLifecycle&) const = default;

  // On each reading of the player's state. A disabled tap stops and forgets
  // everything. A running tap with nothing playing stops at the third such
  // reading in a row. A resting tap starts again, on trial, only when play
  // differs from the moment it rested: a new track, or play after a pause.
  Action evaluate(bool enabled, bool isPlaying, bool isRunning, const std::optional<std::vector<std::string>>& track);
  // With how long the tap has heard only silence (nothing when it hears
  // sound): it stops and rests after 180 s, or 30 s while on trial.
  Action listened(std::optional<double> quietFor, bool isPlaying,
                  const std::optional<std::vector<std::string>>& track);

 private:
  Action missedRead();
};

// Tapped samples gathered into frames of `frameCount()` samples; each full
// frame is handed to the caller in place. Appending never allocates.
class FrameAccumulator {
 public:
  // Frames of max(1, frameCount) samples.
  explicit FrameAccumulator(std::int64_t frameCount);

  std::int64_t frameCount() const { return static_cast<std::int64_t>(pending_.size()); }
  // Samples of the frame being filled.
  std::int64_t pendingCount() const { return static_cast<std::int64_t>(filled_); }
  // The frame being filled, all `frameCount()` values (the unfilled tail
  // holds zeros or the previous frame's samples).
  std::span<const float> pending() const { return pending_; }

  // Writes sample(0) ... sample(count - 1) in order; whenever a frame is full,
  // calls onFrame with a read-only view of it, valid only during that call
  // (the next samples overwrite it). Leftovers wait for the next call. A count
  // of 0 or less does nothing.
  template <class Sample, class OnFrame>
  void append(std::int64_t count, Sample&& sample, OnFrame&& onFrame) {
    const std::size_t length = pending_.size();
    for (std::int64_t i = 0; i < count; ++i) {
      pending_[filled_] = static_cast<float>(sample(i));
      if (++filled_ == length) {
        filled_ = 0;  // before the call: a callback that throws leaves a sound state
        onFrame(std::span<const float>(pending_));
      }
    }
  }
  // Counts the pending samples as empty.
  void reset() { filled_ = 0; }

 private:
  std::vector<float> pending_;
  std::size_t filled_ = 0;
};

}  // namespace vantrel
