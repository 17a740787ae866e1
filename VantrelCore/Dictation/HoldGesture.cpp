/*
 * Tracks the dictation key as a three-state machine: idle while startedAt_ is empty, holding once
 * it is set, locked when isLocked_ is set too. apply() moves between the states, and where an
 * event ends a capture it calls reset() before returning the effect, so the object is then ready
 * for the next key-down. Separately, verdict() judges an interruption from its kind and whether
 * words were heard, and HoldInterruptions::note() keeps what must be remembered until the hold
 * ends.
 */
#include "VantrelCore/Dictation/HoldGesture.hpp"

#include <algorithm>

#include "VantrelCore/Platform/Numbers.hpp"
#include "VantrelCore/Platform/Overloaded.hpp"

namespace vantrel {

// Gives 5 while holding (300 / 60) and 10 while locked (600 / 60). Read it before the apply() that
// may end a capture: reset() clears the lock, so afterwards a locked capture would tell 5.
int HoldGesture::limitMinutes() const { return Numbers::saturating<int>(limit() / 60); }

double HoldGesture::heldFor(Date at) const {
  if (!startedAt_) return 0;
  const double held = at - *startedAt_;
  return held > 0 ? held : 0;  // a NaN instant gives 0 too
}

// Leaves floor_ and locksOnTap_ alone, since they are settings and not part of one capture.
// Callers work out the held time first, as startedAt_ is gone afterwards.
void HoldGesture::reset() {
  startedAt_.reset();
  isLocked_ = false;
  isStopping_ = false;
  isShared_ = false;
}

std::optional<HoldGesture::Effect> HoldGesture::apply(const Event& event) {
  const bool idle = !startedAt_;
  const bool locked = !idle && isLocked_;
  return std::visit(
      Overloaded{
          [&](const KeyDown& e) -> std::optional<Effect> {
            if (idle) {
              startedAt_ = e.at;
              return StartCapture{};
            }
            // Arms the finish for the next key-up. A second key-down during a plain hold changes
            // nothing, so the first instant keeps counting.
            if (locked) isStopping_ = true;
            return std::nullopt;
          },
          [&](const KeyUp& e) -> std::optional<Effect> {
            if (idle) return std::nullopt;
            if (locked) {
              if (!isStopping_) return std::nullopt;
              reset();
              return Finish::released;
            }
            // With a floor of 0.4, down at 100 and up at 100.5 finishes; up at 100.25 is a tap,
            // which locks or is dropped.
            if (e.at - *startedAt_ >= floor_) {
              reset();
              return Finish::released;
            }
            if (locksOnTap_ && !isShared_) {
              // startedAt_ stays, so the locked ceiling counts from the first key-down and not
              // from the lock.
              isLocked_ = true;
              return Lock{};
            }
            reset();
            return Discard::tooShort;
          },
          [&](const Tick& e) -> std::optional<Effect> {
            if (idle) return std::nullopt;
            const double held = e.at - *startedAt_;
            if (locked) {
              if (held < maximumLocked) return std::nullopt;
              reset();
              return Finish::reachedLimit;
            }
            // Tested before the key's physical state, so a tick at 300 seconds with the key up
            // still reports the limit and not a lost release.
            if (held >= maximumHold) {
              reset();
              return Finish::reachedLimit;
            }
            if (e.isPhysicallyDown) return std::nullopt;
            reset();
            // A lost key-up never locks.
            if (held >= floor_) return Finish::releaseLost;
            return Discard::tooShort;
          },
          [&](const Cancel&) -> std::optional<Effect> {
            if (idle) return std::nullopt;
            reset();
            return Discard::cancelled;
          },
          [&](const PressAbandoned&) -> std::optional<Effect> {
            // A locked capture runs on, because the coming key-up no longer finds the stop armed.
            isStopping_ = false;
            if (!idle && !locked) isShared_ = true;
            return std::nullopt;
          },
          [&](const NowhereToType&) -> std::optional<Effect> {
            if (idle) return std::nullopt;
            if (locked) {
              reset();
              return Discard::tooShort;
            }
            isShared_ = true;
            return std::nullopt;
          },
      },
      event);
}

bool HoldGesture::lockLooksStray(double runningFor, bool heardWords, float peak) {
  return runningFor >= strayLockWindow && peak < HoldInterruptionRules::voiceLevel && !heardWords;
}

namespace HoldInterruptionRules {

std::string_view rawValue(HoldInterruption interruption) {
  switch (interruption) {
    case HoldInterruption::scroll: return "scroll";
    case HoldInterruption::keyOrClick: return "keyOrClick";
    case HoldInterruption::modifier: return "modifier";
  }
  // Reached only by a value outside the enum.
  return "scroll";
}

std::optional<HoldInterruption> fromRawValue(std::string_view raw) {
  for (const HoldInterruption c : allCases) {
    if (rawValue(c) == raw) return c;
  }
  return std::nullopt;
}

bool soundsLikeTalking(bool heardWords, double heldFor, float peak) {
  return heardWords || (heldFor >= chordWindow && peak >= voiceLevel);
}

Verdict verdict(HoldInterruption interruption, bool heardWords) {
  if (interruption == HoldInterruption::scroll) return Verdict::carryOn;
  return heardWords ? Verdict::carryOnThenCopy : Verdict::discard;
}

}  // namespace HoldInterruptionRules

HoldInterruptionRules::Verdict HoldInterruptions::note(HoldInterruption interruption, bool heardWords) {
  const auto result = HoldInterruptionRules::verdict(interruption, heardWords);
  if (interruption == HoldInterruption::scroll) scrolled = true;
  // A discard sets no flag, so the caller must act on the returned verdict.
  if (result == HoldInterruptionRules::Verdict::carryOnThenCopy) copiesInstead = true;
  return result;
}

}  // namespace vantrel
