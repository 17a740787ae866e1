/*
 * Decides from player readings and heard silence whether the tap starts, stops or holds. The two
 * entry points share one state: listened() puts the tap to rest with a report of what played, and
 * evaluate() compares later readings with that report before it starts the tap again. They only
 * return an action; the caller carries it out and passes the outcome back as `isRunning`.
 */
#include "VantrelCore/Audio/PlaybackTap.hpp"

#include <algorithm>

namespace vantrel {

TapLifecycle::Action TapLifecycle::evaluate(bool enabled, bool isPlaying, bool isRunning,
                                            const std::optional<std::vector<std::string>>& track) {
  if (!enabled) {
    *this = TapLifecycle{};
    return isRunning ? Action::stop : Action::hold;
  }
  if (!resting) {
    if (isPlaying) {
      missedReads = 0;
      if (isRunning) return Action::hold;
      onTrial = false;
      return Action::start;
    }
    if (!isRunning) {
      missedReads = 0;
      return Action::hold;
    }
    return missedRead();
  }
  if (!isRunning) {
    const Report atRest = *resting;
    // The report is renewed at each reading, so a pause is recorded and the same track played
    // after it counts as a change.
    resting = Report{isPlaying, track};
    if (!isPlaying) return Action::hold;
    // The same item still playing: the silence that stopped the tap goes on.
    if (atRest.isPlaying && atRest.track == track) return Action::hold;
    resting.reset();
    onTrial = true;
    missedReads = 0;
    return Action::start;
  }
  resting.reset();
  if (isPlaying) {
    missedReads = 0;
    return Action::hold;
  }
  return missedRead();
}

TapLifecycle::Action TapLifecycle::listened(std::optional<double> quietFor, bool isPlaying,
                                            const std::optional<std::vector<std::string>>& track) {
  // Sound ends the trial, so the next silence gets the full 180 s again.
  if (!quietFor) {
    onTrial = false;
    return Action::hold;
  }
  if (*quietFor >= (onTrial ? silenceBeforeStoppingAgain : silenceBeforeStopping)) {
    missedReads = 0;
    onTrial = false;
    resting = Report{isPlaying, track};
    return Action::stop;
  }
  return Action::hold;
}

TapLifecycle::Action TapLifecycle::missedRead() {
  if (++missedReads < missedReadsBeforeStopping) return Action::hold;
  missedReads = 0;
  onTrial = false;
  return Action::stop;
}

FrameAccumulator::FrameAccumulator(std::int64_t frameCount)
    : pending_(static_cast<std::size_t>(std::max<std::int64_t>(1, frameCount)), 0.0f) {}

}  // namespace vantrel
