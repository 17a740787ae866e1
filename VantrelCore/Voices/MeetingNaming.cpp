#include "VantrelCore/Voices/MeetingNaming.hpp"

#include <array>
#include <functional>

#include "VantrelCore/Platform/Regex.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::MeetingNaming {

namespace {

constexpr std::string_view kBoundaryOpen = "(?<![\\p{L}\\p{N}])(?:";
constexpr std::string_view kBoundaryClose = ")(?![\\p{L}\\p{N}])";

std::string wholeWord(std::string_view pattern) {
  return std::string(kBoundaryOpen) + std::string(pattern) + std::string(kBoundaryClose);
}

std::string voicePattern(int voice) {
  return "(?<![\\p{L}\\p{N}])[Pp]ersona? " + std::to_string(voice) + "(?![\\p{N}])";
}

// Replaces every match of the pattern; the replacement of a match may look at
// the text before it. A pattern that cannot be built or run leaves the text.
std::string replacing(const std::string& text, const std::string& pattern, RegexOptions options,
                      const std::function<std::string(std::string_view before)>& replacement) {
  try {
    const Regex regex(pattern, options);
    const auto matches = regex.allMatches(text);
    if (matches.empty()) return text;
    std::string result;
    result.reserve(text.size());
    std::size_t copied = 0;
    for (const auto& match : matches) {
      const auto& range = match.range();
      result.append(text, copied, range.location - copied);
      result += replacement(std::string_view(text).substr(0, range.location));
      copied = range.location + range.length;
    }
    result.append(text, copied, std::string::npos);
    return result;
  } catch (const RegexError&) {
    return text;
  }
}

std::string literal(const std::string& text, const std::string& pattern, bool caseInsensitive,
                    const std::string& with) {
  return replacing(text, pattern, RegexOptions{.caseInsensitive = caseInsensitive},
                   [&](std::string_view) { return with; });
}

std::string lastLine(std::string_view before) {
  const auto feed = before.rfind('\n');
  return std::string(feed == std::string_view::npos ? before : before.substr(feed + 1));
}

}  // namespace

std::string you(std::string_view before) {
  const std::string raw = lastLine(before);
  const std::string line = Text::trimWhitespace(raw);
  if (line.empty() || line == "-" || Text::endsWith(line, "[ ]") || Text::endsWith(line, "[x]")) return "You";
  if (Text::endsWith(line, ",")) {
    constexpr std::string_view dash = " \u2014 ";
    if (const auto at = raw.rfind(dash); at != std::string::npos) {
      if (!Text::startsWith(std::string_view(raw).substr(at + dash.size()), "_")) return "You";
    }
  }
  static constexpr std::array<std::string_view, 15> kOpeners{
      ".", "!", "?", ":", "\u2014", "\u2013", "-", "*", "_", "(", "\"", "\u201C", "\u00AB", "\u00BF", "\u00A1"};
  for (const auto opener : kOpeners) {
    if (Text::endsWith(line, opener)) return "You";
  }
  return "you";
}

std::string apply(std::string_view text, const MeetingRecord& to) {
  std::string result(text);
  if (to.names().empty()) return result;
  const bool inPerson = to.isInPerson();
  for (const auto& entry : to.names()) {
    if (entry.voice != MeetingRecord::otherSide) {
      const std::string pattern = wholeWord(voicePattern(entry.voice));
      if (!entry.isYou) {
        result = literal(result, pattern, true, entry.name);
      } else {
        result = replacing(result, pattern, RegexOptions{.caseInsensitive = true},
                           [](std::string_view before) { return you(before); });
      }
      continue;
    }
    if (inPerson) {
      // Only the owner column of a to-do: "— Someone" before " · " or the line's end.
      const std::string owner = wholeWord("(?<= \u2014 )" + Regex::escapedPattern("Someone") + "(?= \u00B7 |$)");
      result = replacing(result, owner, RegexOptions{.caseInsensitive = true, .multiline = true},
                         [&](std::string_view) { return entry.isYou ? std::string("You") : entry.name; });
      continue;
    }
    if (entry.isYou) continue;
    // "Them" with its capital only, so the pronoun stays.
    result = literal(result, wholeWord("Them"), false, entry.name);
    if (const auto partner = to.otherName()) {
      result = literal(result, wholeWord(Regex::escapedPattern(*partner)), true, entry.name);
    }
  }
  return result;
}

}  // namespace vantrel::MeetingNaming
