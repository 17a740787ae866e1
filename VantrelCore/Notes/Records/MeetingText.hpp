#pragma once
// Text rules shared by the meeting subsystems for lines a language model
// wrote and for transcript text. So far: one-line joining and the cleaning of
// a model-written line. Trimming spaces and tabs is Text::trimHorizontalWhitespace.
#include <string>
#include <string_view>

namespace vantrel::MeetingText {

// Cuts at every white space character (line breaks included), drops the empty
// pieces and joins the rest with one space.
std::string oneLine(std::string_view text);

// Citations of transcript lines ("[S3]", "(s3; 7)", "[S3–5]"), list bullets and
// check-box prefixes go; the result is one line with single spaces, trimmed.
std::string clean(std::string_view text);

}  // namespace vantrel::MeetingText
