/*
 * Picks the calendar event for a call in one pass, keeping the best candidate so far with its
 * distance and whether its link fits the call's service.
 */
#include "VantrelCore/Calls/CallEventPick.hpp"

#include <cmath>

namespace vantrel::CallEventMatch {

std::optional<MeetingEvent> pick(const std::vector<Candidate>& candidates, Date callStart,
                                 std::optional<MeetingLink::Provider> site) {
  const Candidate* best = nullptr;
  double bestDistance = 0;
  bool bestOnSite = false;
  for (const auto& candidate : candidates) {
    const double distance = std::fabs(candidate.start - callStart);
    // Written so that a start that is not a number is out of reach too.
    if (candidate.isAllDay || !(distance <= reach) || (!candidate.link && candidate.invited < 2)) continue;
    // Without the test of `site`, an event with no link would equal an unknown service and count
    // as a match.
    const bool onSite = site && candidate.link == site;
    if (!best || (onSite && !bestOnSite) || (onSite == bestOnSite && distance < bestDistance)) {
      best = &candidate;
      bestDistance = distance;
      bestOnSite = onSite;
    }
  }
  if (!best) return std::nullopt;
  return MeetingEvent{.title = best->title, .start = best->start, .attendees = best->others};
}

}  // namespace vantrel::CallEventMatch
