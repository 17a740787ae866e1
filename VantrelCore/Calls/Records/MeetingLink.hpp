#pragma once
// The meeting service of a call or of a join link. Only the provider list and
// its names live here so far; finding links in calendar texts comes later.
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

struct MeetingLink {
  // Stored and coded as the case name; any other text is no provider.
  enum class Provider { zoom, googleMeet, teams, webex, whereby, around, jitsi, blueJeans, discord, unknown };

  Provider provider = Provider::unknown;
  std::string url{};

  bool operator==(const MeetingLink&) const = default;

  static std::optional<Provider> providerFrom(std::string_view raw);
  // The service's name as people know it; nothing for `unknown`.
  static std::optional<std::string> displayName(Provider provider);
};

std::string_view rawValue(MeetingLink::Provider provider);

}  // namespace vantrel
