#pragma once
// Naming the voices of a call. So far the writing of the chosen names into a
// notes text: "Person 2", "Them" or an owner "Someone" read as the name the
// user gave that voice, and a voice marked as the user reads as "You".
#include <string>
#include <string_view>

#include "VantrelCore/Meetings/MeetingRecord.hpp"

namespace vantrel::MeetingNaming {

// The text with the call's voice labels written as the record's voice names.
// With no voice names the text comes back unchanged. Never fails.
std::string apply(std::string_view text, const MeetingRecord& to);

// "You" when a label after `before` opens a sentence, a list item, a to-do or
// an owner; "you" inside a sentence.
std::string you(std::string_view before);

}  // namespace vantrel::MeetingNaming
