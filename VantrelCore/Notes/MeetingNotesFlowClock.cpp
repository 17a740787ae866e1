// The flow's clock: a recording ends by itself when its call went away and did
// not come back within a hold, or when nothing was said for a long time.
#include <cmath>

#include "VantrelCore/Notes/MeetingNotesFlow.hpp"

namespace vantrel {

std::vector<MeetingNotesFlow::Effect> MeetingNotesFlow::look(const Tick& tick, const OngoingCall& call, Date since) {
  const Date now = tick.now;

  // Watch the call while it is away.
  if (ending_ && tick.callOnMic) {
    if (*tick.callOnMic) {
      ending_ = Ending{};  // back on the microphone, still watched
    } else if (!ending_->micLetGo) {
      ending_->micLetGo = now;
    }
  }

  // The call went away: finish once the hold is over and the other side is
  // quiet, measuring the notes up to the moment the call went away.
  if (ending_ && ending_->micLetGo) {
    const Date letGo = *ending_->micLetGo;
    const Date holdEnds = ending_->quitAt ? *ending_->quitAt + quitHold : letGo + micHold;
    const Date deadline = std::fmax(holdEnds, since + shortestNotes);
    const bool talking = tick.theirLastSpeech && now - *tick.theirLastSpeech < MeetingNotesFlow::stillTalking &&
                         now - letGo < talkingLimit;
    if (now >= deadline && !talking) return finishAutomatically(call, letGo);
  }

  // Silence. A paused recording never ends by silence.
  if (pausedSince_) return {};
  const Date lastSign = std::fmax(std::fmax(tick.lastSpeech.value_or(since), resumedAt_.value_or(since)), since);
  if (now - lastSign >= silenceLimit) return finishAutomatically(call, now);
  return {};
}

}  // namespace vantrel
