#pragma once
// The user's microphone can pick up the other side and transcribe its words
// again at about the same moment. These rules find such echo lines among the
// user's lines and leave them out whenever the transcript is read; the stored
// record keeps every line.
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Meetings/MeetingRecordParts.hpp"

namespace vantrel::MeetingEcho {

// How near (seconds) an other-side line must be for a short user line, and how
// far the estimated time of a matching word pair may be from its start.
inline constexpr double window = 2.5;
// How near (seconds) an other-side line must be for a long user line.
inline constexpr double sameMoment = 1;
// Lines with fewer words are short and matched word by word.
inline constexpr int shortLine = 3;
// The share of a long line's word pairs that must occur on the other side.
inline constexpr double pairsNeeded = 0.4;

// The lines in their order without the user's lines that echo the other side.
std::vector<MeetingSegment> removingEchoes(const std::vector<MeetingSegment>& from);

// Whether the line echoes the given other-side lines.
bool isEcho(const MeetingSegment& segment, const std::vector<MeetingSegment>& of);

// The text's words, folded for case and accents, split at every character
// that is not a letter, mark or digit.
std::vector<std::string> words(std::string_view text);

}  // namespace vantrel::MeetingEcho
