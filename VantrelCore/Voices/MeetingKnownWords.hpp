#pragma once
// The user's known words and their respelling in transcripts. So far only the
// comparison key by which two spellings count as the same word.
#include <string>
#include <string_view>

namespace vantrel::MeetingKnownWords {

// The text folded for case and diacritics, keeping only letters, marks and
// numbers: "Data-Hub", "data hub" and "DATAHUB" all give "datahub".
std::string key(std::string_view text);

}  // namespace vantrel::MeetingKnownWords
