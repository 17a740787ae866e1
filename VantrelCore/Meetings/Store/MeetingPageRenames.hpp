#pragma once
// The notes page editor's operations that carry the voice names of a meeting
// into its notes page. They write labels the way the voices' naming does, so
// they sit above it, beside the store that calls them.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "VantrelCore/Meetings/MeetingRecord.hpp"

namespace vantrel::MeetingPageEdit {

// The page differs from the notes as first written with the record's names.
bool hasEdits(std::string_view page, const std::optional<std::string>& written, const MeetingRecord& record);

// The page with the voice names of `to` in place of those of `from`; the
// user's own lines keep their words, only whole-word labels change.
std::string renamed(std::string_view page, std::string_view written, const MeetingRecord& from,
                    const MeetingRecord& to);

// (earlier label, new label) for each named voice of `from` whose label changes.
std::vector<std::pair<std::string, std::string>> swaps(const MeetingRecord& from, const MeetingRecord& to);

}  // namespace vantrel::MeetingPageEdit
