#include "VantrelCore/Calls/Records/CallEventMatch.hpp"

#include <algorithm>
#include <utility>

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::CallEventMatch {

namespace {

// A lower-case character: lower-casing leaves it as it is and upper-casing
// changes it (a cased character in its lower form).
//
// The platform's text toolkit has the upper-case test but no lower-case one;
// this mirror of it cannot see the Unicode Lowercase property of a scalar
// that has no upper-case form (ª, º, ĸ, modifier letters such as ʰ), which
// therefore do not count here.
bool isLowerCase(const std::string& character) {
  return Text::canonicallyEqual(Text::lowercased(character), character) &&
         !Text::canonicallyEqual(Text::uppercased(character), character);
}

}  // namespace

std::optional<MeetingLink::Provider> provider(std::string_view ofApp) {
  using Provider = MeetingLink::Provider;
  static constexpr std::pair<std::string_view, Provider> apps[] = {
      {"us.zoom.xos", Provider::zoom},          {"com.microsoft.teams2", Provider::teams},
      {"com.microsoft.teams", Provider::teams}, {"Cisco-Systems.Spark", Provider::webex},
      {"com.cisco.webexmeetingsapp", Provider::webex}, {"com.hnc.Discord", Provider::discord},
  };
  for (const auto& [bundleID, service] : apps) {
    if (ofApp == bundleID) return service;
  }
  return std::nullopt;
}

std::optional<std::string> displayName(const std::optional<std::string>& title) {
  if (!title) return std::nullopt;
  std::string trimmed = Text::trimWhitespaceAndNewlines(*title);
  if (trimmed.empty() || trimmed.find('@') != std::string::npos || looksLikeACode(trimmed)) return std::nullopt;
  return trimmed;
}

bool looksLikeACode(std::string_view text) {
  bool numeric = false;
  for (const auto& character : Text::characters(text)) {
    if (isLowerCase(character)) return false;
    numeric = numeric || Text::isNumber(std::string_view(character));
  }
  return numeric;
}

}  // namespace vantrel::CallEventMatch
