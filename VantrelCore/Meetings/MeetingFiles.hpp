#pragma once
// The names, layout and texts of a meeting folder's files. So far: the clock
// text of a time within a meeting and the joining of lines into speaker turns,
// which every text view of a meeting uses.
#include <optional>
#include <string>
#include <vector>

#include "VantrelCore/Meetings/MeetingRecordParts.hpp"

namespace vantrel::MeetingFiles {

// Seconds from the meeting's start as "m:ss" below an hour, else "h:mm:ss";
// the fraction is cut off and a negative time counts as 0.
std::string clock(double seconds);

// Joins consecutive lines of one speaker and person into turns: at most 8 s
// apart and with no break time after the turn's start and at or before the
// line's start. With `longest`, lines are first cut into pieces of at most that
// many characters (at spaces where possible) and no turn grows past it.
std::vector<MeetingSegment> turns(const std::vector<MeetingSegment>& segments, const std::vector<double>& breakingAt,
                                  std::optional<int> longest);

}  // namespace vantrel::MeetingFiles
