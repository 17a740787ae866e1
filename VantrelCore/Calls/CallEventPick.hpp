#pragma once
// Which calendar event is the call that just started, so that the meeting
// record carries its title, start and attendees. The rest of the matching
// (the service of an app, titles, meeting codes) is in
// Calls/Records/CallEventMatch.hpp.
#include <optional>
#include <string>
#include <vector>

#include "VantrelCore/Calls/Records/CallEventMatch.hpp"
#include "VantrelCore/Calls/Records/MeetingLink.hpp"
#include "VantrelCore/Meetings/MeetingRecordParts.hpp"
#include "VantrelCore/Platform/Date.hpp"

namespace vantrel::CallEventMatch {

// How far, in seconds, an event's start may lie from the call's start,
// either way (exactly this far still counts).
inline constexpr double reach = 900;

// One calendar event offered for matching, as the host app read it.
struct Candidate {
  std::string title{};
  Date start = 0;
  Date end = 0;
  bool isAllDay = false;
  std::optional<MeetingLink::Provider> link{};  // the service of its join link
  int invited = 0;                              // people invited
  std::vector<std::string> others{};            // the other attendees' names

  bool operator==(const Candidate&) const = default;
};

// The event of a call that started at `callStart` in `site` (when known).
// All-day events, events starting beyond `reach` and events with neither a
// link nor at least two invited are left out; of the rest, one whose link is
// the call's service wins, then the nearest start, then the earlier in the
// list. Nothing when none is left.
std::optional<MeetingEvent> pick(const std::vector<Candidate>& candidates, Date callStart,
                                 std::optional<MeetingLink::Provider> site);

}  // namespace vantrel::CallEventMatch
