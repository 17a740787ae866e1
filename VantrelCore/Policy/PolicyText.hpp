#pragma once
// Text rules shared by the policy file reader, the rule parser and the
// in-place editor: one definition each of "space", "line" and the whitespace
// normalisation, so that an edit sees a file exactly as the reader does.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::PolicyText {

// The scalar at byte `i` and its length in bytes; an ill-formed byte reads as
// U+FFFD of length 1 so that every byte of the input is kept.
char32_t scalarAt(std::string_view text, std::size_t i, std::size_t& length);

// Unicode space separators (general category Zs).
bool isSpaceSeparator(char32_t c);

// The text without space separators (and tabs when `tabs`) at both ends.
std::string_view trimSpaces(std::string_view text, bool tabs = false);

// One line of a policy file and the line break that ended it (empty for the
// last line). Line breaks: U+000A to U+000D, U+0085, U+2028 and U+2029.
struct Line {
  std::string_view text;
  std::string_view terminator;
};

// With `crlfTogether` false a CR LF pair ends two lines (the reader numbers
// lines that way); with it true the pair is one terminator (the editor keeps
// a file's own line endings).
std::vector<Line> splitLines(std::string_view text, bool crlfTogether);

}  // namespace vantrel::PolicyText
