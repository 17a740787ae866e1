#include "VantrelCore/Notes/Records/MeetingText.hpp"

#include "VantrelCore/Platform/Regex.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::MeetingText {

std::string oneLine(std::string_view text) { return Text::join(Text::splitWhitespace(text), " "); }

std::string clean(std::string_view text) {
  static const Regex citation(
      "\\s*[\\[(]\\s*[Ss]\\d+(\\s*[,;\\u2013-]\\s*[Ss]?\\d+)*\\s*[\\])]");
  std::string result = oneLine(citation.replacingAll(text, ""));
  for (;;) {
    const std::string first = Text::characterPrefix(result, 1);
    if (first != "-" && first != "\u2022" && first != "*") break;
    result = Text::trimHorizontalWhitespace(std::string_view(result).substr(first.size()));
  }
  for (std::string_view box : {"[ ] ", "[x] ", "[X] "}) {
    if (Text::startsWith(result, box)) result.erase(0, box.size());
  }
  return Text::trimWhitespaceAndNewlines(result);
}

}  // namespace vantrel::MeetingText
