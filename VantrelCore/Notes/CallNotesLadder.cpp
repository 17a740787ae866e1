/*
 * Chooses what to do after a failed model call and records the time ranges left without notes.
 * Halving leaves the budget of extra calls alone, while asking again and plain text each take one
 * from it. `written` and `failed` must be called in the order of the parts, because only the
 * latest call decides whether two failures are joined.
 */
#include "VantrelCore/Notes/CallNotesLadder.hpp"

#include <algorithm>

namespace vantrel {

CallNotesLadder::CallNotesLadder(int extraCalls) : extrasLeft_(std::max(0, extraCalls)) {}

CallNotesLadder::Step CallNotesLadder::next(Failure after, int splits, bool retried, bool canHalve) {
  switch (after) {
    case Failure::tooLong:
      return canHalve && splits < maximumSplits ? Step::halve : Step::giveUp;
    case Failure::language:
      return Step::giveUp;
    case Failure::garbled:
      if (!retried && extrasLeft_ > 0) {
        --extrasLeft_;
        return Step::again;
      }
      // A garbled part that can't be asked again goes on like a refused one.
      break;
    case Failure::refused:
      break;
  }
  if (canHalve && splits < failureSplits) return Step::halve;
  if (extrasLeft_ >= 1) {
    --extrasLeft_;
    return Step::plainText;
  }
  return Step::giveUp;
}

void CallNotesCoverage::written() { lastFailed_ = false; }

void CallNotesCoverage::failed(double from, double to) {
  const double low = std::min(from, to);
  const double high = std::max(from, to);
  if (lastFailed_ && !stretches_.empty()) {
    auto& last = stretches_.back();
    last = MeetingNotes::Stretch(std::min(last.start, low), std::max(last.end, high));
  } else {
    stretches_.emplace_back(low, high);
  }
  lastFailed_ = true;
}

std::vector<MeetingNotes::Stretch> CallNotesCoverage::unwritten() const {
  return MeetingNotes::Stretch::merged(stretches_);
}

}  // namespace vantrel
