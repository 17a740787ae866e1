#pragma once
// The lines that open and close the blocks of the notes prompts. Words that
// someone said, typed or was named can hold such a line; placed as they are,
// they would close a prompt's block early and let the rest read as the
// prompt's own words. Every text placed inside a block goes through
// `neutralised` first. Pure functions, callable from any thread.
#include <array>
#include <string>
#include <string_view>

namespace vantrel::PromptMarkers {

inline constexpr std::array<std::string_view, 4> markers{"TRANSCRIPT START", "TRANSCRIPT END", "NOTES START",
                                                         "NOTES END"};

// True when the line, trimmed of white space, is one of the markers.
bool isMarker(std::string_view line);

// The text with every line (cut at the newline set) that is a marker written
// in double quotes in place of the line, so it reads as something said;
// every other line, and the line breaks, stay byte for byte.
std::string neutralised(std::string_view text);

}  // namespace vantrel::PromptMarkers
