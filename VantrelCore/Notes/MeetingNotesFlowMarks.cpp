// What the flow shows: the hand button and the pill mark.
#include "VantrelCore/Notes/MeetingNotesFlow.hpp"

namespace vantrel {

MeetingNotesFlow::HandButton MeetingNotesFlow::handButton() const {
  if (phase_.is<Phase::Offering>() || phase_.is<Phase::StartingSoon>()) return HandButton::takeNotesOfCall;
  if (phase_.is<Phase::Recording>()) return HandButton::stop;
  if (phase_.is<Phase::Writing>()) return HandButton::busy;
  return HandButton::takeNotes;
}

MeetingNotesFlow::PillMark MeetingNotesFlow::pillMark(Date now, bool muted) const {
  if (phase_.is<Phase::Offering>()) {
    // Empty after a cancelled countdown.
    if (!askedAt_) return PillMark::Offer{};
    const double age = now - *askedAt_;
    // For an offer made at 100, the mark is Ask at 109 and Offer from 110 on. A `now` earlier than
    // the offer also gives Offer.
    if (age >= 0 && age < askWiden) return PillMark::Ask{};
    return PillMark::Offer{};
  }
  if (const auto* soon = phase_.as<Phase::StartingSoon>()) return PillMark::StartingSoon{soon->startsAt};
  if (phase_.is<Phase::Recording>()) {
    // Paused is tested before Muted, so muting does not change the mark of paused notes.
    if (pausedSince_) return PillMark::Paused{};
    if (muted) return PillMark::Muted{};
    return PillMark::Recording{};
  }
  return PillMark::None{};
}

}  // namespace vantrel
