/*
 * Judges from times and sound levels whether each side of a call is being heard, when the
 * microphone should be restarted and how long the check at the start of a call stays visible.
 * Sample blocks are reduced to a level that is compared with the speech threshold; the times of
 * input and speech then drive the warnings. The caller passes the current time to every timed
 * rule, and the flags, waits and marks carry over from one update to the next.
 */
#include "VantrelCore/Calls/CallChannelHealth.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace vantrel {

namespace {

// The later of `since` and `lastInput`, when the channel runs.
std::optional<Date> lastSign(const CallChannelHealth::Side& side) {
  // Counting from the later time gives a channel that has just started again its full limit, even
  // when its last input is old.
  if (!side.since) return std::nullopt;
  return side.lastInput ? std::max(*side.since, *side.lastInput) : *side.since;
}

bool isMissing(const CallChannelHealth::Side& side, Date now, double limit) {
  const auto sign = lastSign(side);
  return sign && now - *sign >= limit;
}

bool spokeRecently(const CallChannelHealth::Side& side, Date now) {
  return side.lastSpeech && now - *side.lastSpeech < CallChannelHealth::quietLimit;
}

template <class Sample, class Level>
float rootMeanSquare(std::span<const Sample> samples, Level levelOf) {
  if (samples.empty()) return 0;
  float sum = 0;
  for (const Sample sample : samples) {
    const float level = levelOf(sample);
    sum += level * level;
  }
  return std::sqrt(sum / static_cast<float>(samples.size()));
}

}  // namespace

void CallChannelHealth::update(const Side& yours, const Side& theirs, bool youAreMuted, Date now) {
  // Silence alone raises no warning: the other side must have spoken within quietLimit. When
  // neither condition holds the flag keeps its value, so a warning stays up through a pause in the
  // talk until input returns or you mute.
  if (youAreMuted || !isMissing(yours, now, quietLimit)) {
    yoursMissing = false;
  } else if (spokeRecently(theirs, now)) {
    yoursMissing = true;
  }
  if (!isMissing(theirs, now, quietLimit)) {
    theirsMissing = false;
  } else if (spokeRecently(yours, now)) {
    theirsMissing = true;
  }
  theirsNotAllowed = theirs.since && !theirs.heardAnything && now - *theirs.since >= permissionLimit;
}

void CallChannelHealth::update(const Side& room, Date now) {
  // A room has one channel and no other side to compare with, so silence for roomLimit is enough.
  yoursMissing = isMissing(room, now, roomLimit);
  theirsMissing = false;
  theirsNotAllowed = false;
}

std::optional<Date> CallChannelHealth::microphoneInput(std::optional<Date> lastBuffer, std::optional<Date> lastSound,
                                                       std::optional<Date> streamStartedAt) {
  if (!streamStartedAt) return lastSound;
  if (!lastSound) return std::nullopt;
  // Buffers count as input only once this stream has delivered sound. Example: for a stream
  // started at 100 with a buffer at 105, a last sound at 90 gives 90, but one at 101 gives 105.
  if (*lastSound < *streamStartedAt) return lastSound;
  return lastBuffer && *lastBuffer > *lastSound ? lastBuffer : lastSound;
}

bool CallChannelHealth::isSpeech(float level) { return level >= speechLevel; }

float CallChannelHealth::level(std::span<const float> samples) {
  return rootMeanSquare(samples, [](float sample) { return sample; });
}

float CallChannelHealth::level(std::span<const std::int16_t> samples) {
  return rootMeanSquare(samples, [](std::int16_t sample) { return static_cast<float>(sample) / 32767.0f; });
}

bool MicRestart::shouldRestart(Date now, std::optional<Date> startedAt, std::optional<Date> lastInput,
                               bool deviceChanged) {
  if (deviceChanged) {
    wait_ = firstWait;
    lastTry_ = now;
    return true;
  }
  if (startedAt) {
    const std::optional<Date> input = lastInput && *lastInput >= *startedAt ? lastInput : std::nullopt;
    if (now - input.value_or(*startedAt) < stallLimit) {
      // Only real input resets the wait. A restarted stream that is still silent keeps it, so
      // failed restarts go on spacing out.
      if (input) {
        wait_ = firstWait;
        lastTry_.reset();
      }
      return false;
    }
  }
  // The first stall restarts at once; later tries wait at least firstWait, then twice and four
  // times that, up to longestWait. Answering true records the try, so the caller must act on it.
  if (lastTry_) {
    if (now - *lastTry_ < wait_) return false;
    wait_ = std::min(wait_ * 2, longestWait);
  }
  lastTry_ = now;
  return true;
}

CallStartCheck::CallStartCheck(bool inPerson) {
  if (!inPerson) them_ = Mark::waiting;
}

void CallStartCheck::update(bool micHeard, bool micRefused, bool theirsHeard, bool theirsNotAllowed,
                            bool lastCallRefused, Date now) {
  if (!startedAt_) startedAt_ = now;
  you_ = micRefused ? Mark::refused : (micHeard ? Mark::heard : Mark::waiting);
  if (them_) {
    // Sound heard now outweighs a refusal here, whereas for the microphone a refusal outweighs
    // sound.
    them_ = theirsHeard ? Mark::heard : (theirsNotAllowed || lastCallRefused ? Mark::refused : Mark::waiting);
  }
  // A refusal shows the check even after it had finished, and restarts the time that all must be
  // good.
  if (hasRefusal()) {
    allGoodAt_.reset();
    isShowing_ = true;
    return;
  }
  const bool allGood = micHeard && (!them_ || *them_ == Mark::heard);
  if (allGood) {
    if (!allGoodAt_) allGoodAt_ = now;
    if (now - *allGoodAt_ >= allGoodFor) finished_ = true;
  } else if (now - *startedAt_ >= giveUpAfter) {
    finished_ = true;
  }
  isShowing_ = !finished_;
}

std::string_view OtherSideHistory::rawValue(Value value) {
  return value == Value::worked ? "worked" : "refused";
}

std::optional<OtherSideHistory::Value> OtherSideHistory::from(std::string_view raw) {
  // These words must match those of rawValue, or saved values would read back as absent.
  if (raw == "worked") return Value::worked;
  if (raw == "refused") return Value::refused;
  return std::nullopt;
}

std::optional<OtherSideHistory::Value> OtherSideHistory::read(const Defaults& defaults) {
  const auto stored = defaults.string(key);
  return stored ? from(*stored) : std::nullopt;
}

void OtherSideHistory::save(Value value, Defaults& defaults) { defaults.set(key, std::string(rawValue(value))); }

}  // namespace vantrel
