#pragma once
// The language decision of a whole meeting record, for the log.
#include "VantrelCore/Calls/Records/CallLanguage.hpp"
#include "VantrelCore/Meetings/MeetingRecord.hpp"

namespace vantrel::CallLanguage {

// The record's spoken transcript (echoes of the other side left out) joined
// with single spaces and read, then decided against the record's recogniser
// languages. The record is only read.
Check check(const MeetingRecord& record, const LanguageGuesser& guesser);

}  // namespace vantrel::CallLanguage
