#include "VantrelCore/Calls/Records/CallEventMatch.hpp"

#include <algorithm>
#include <utility>

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::CallEventMatch {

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
    if (Text::isLowerCase(character)) return false;
    numeric = numeric || Text::isNumber(std::string_view(character));
  }
  return numeric;
}

}  // namespace vantrel::CallEventMatch
