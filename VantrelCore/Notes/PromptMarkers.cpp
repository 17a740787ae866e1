#include "VantrelCore/Notes/PromptMarkers.hpp"

#include <algorithm>

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::PromptMarkers {

namespace {

// The byte length of the newline (of Text's newline set) that starts at
// `at`, or 0. UTF-8 never holds these byte runs inside another scalar.
std::size_t newlineAt(std::string_view text, std::size_t at) {
  const std::string_view rest = text.substr(at);
  const unsigned char byte = static_cast<unsigned char>(rest[0]);
  if (byte >= 0x0A && byte <= 0x0D) return 1;
  if (rest.starts_with("\xC2\x85")) return 2;
  if (rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9")) return 3;
  return 0;
}

}  // namespace

bool isMarker(std::string_view line) {
  // Cheap guard first: a marker has at least 9 bytes.
  if (line.size() < 9) return false;
  const std::string trimmed = Text::trimWhitespace(line);
  return std::find(markers.begin(), markers.end(), trimmed) != markers.end();
}

std::string neutralised(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  std::size_t lineStart = 0;
  const auto place = [&](std::size_t lineEnd) {
    const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    if (isMarker(line)) {
      result += '"';
      result += Text::trimWhitespace(line);
      result += '"';
    } else {
      result += line;
    }
  };
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t width = newlineAt(text, at);
    if (width == 0) {
      ++at;
      continue;
    }
    place(at);
    result += text.substr(at, width);
    at += width;
    lineStart = at;
  }
  place(text.size());
  return result;
}

}  // namespace vantrel::PromptMarkers
