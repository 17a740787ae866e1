#pragma once
// A join link found on a calendar event, with the meeting service it belongs
// to, and the words the host app shows next to it. Finding links and the
// host table are MeetingLinks'.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

struct MeetingLink {
  // Stored and coded as the case name; any other text is no provider.
  // `unknown`: a link that looks like a meeting room on a host that no known
  // service owns.
  enum class Provider { zoom, googleMeet, teams, webex, whereby, around, jitsi, blueJeans, discord, unknown };
  static constexpr std::array<Provider, 10> allProviders{
      Provider::zoom,   Provider::googleMeet, Provider::teams,     Provider::webex,   Provider::whereby,
      Provider::around, Provider::jitsi,      Provider::blueJeans, Provider::discord, Provider::unknown};

  Provider provider = Provider::unknown;
  std::string url{};

  bool operator==(const MeetingLink&) const = default;

  static std::optional<Provider> providerFrom(std::string_view raw);
  // The service's name as people know it ("Google Meet"); nothing for `unknown`.
  static std::optional<std::string> displayName(Provider provider);
  // The short name for buttons ("Meet"); nothing for `unknown`.
  static std::optional<std::string> shortName(Provider provider);

  // The address that opens the meeting in the service's desktop app: Zoom
  // and Teams links only (MeetingLinks::zoomAppURL, teamsAppURL).
  std::optional<std::string> appURL() const;

  // Localised texts, the English form being the key.
  // "Join Meet"; "Join" for an unknown service.
  std::string buttonTitle() const;
  // "Join the Google Meet call"; "Join the call at HOST" for an unknown service.
  std::string joinDescription() const;
  // "Google Meet call"; "call at HOST" for an unknown service.
  std::string callSummary() const;
};

std::string_view rawValue(MeetingLink::Provider provider);

}  // namespace vantrel

template <>
struct std::hash<vantrel::MeetingLink> {
  // The provider's raw value, then the address.
  std::size_t operator()(const vantrel::MeetingLink& link) const noexcept {
    const std::size_t provider = std::hash<std::string_view>{}(vantrel::rawValue(link.provider));
    return provider ^ (std::hash<std::string>{}(link.url) + 0x9e3779b97f4a7c15ULL + (provider << 6) + (provider >> 2));
  }
};
