#include "VantrelCore/Calls/Records/MeetingLink.hpp"

namespace vantrel {

namespace {
struct ProviderRow {
  MeetingLink::Provider provider;
  std::string_view raw;
  std::string_view displayName;  // empty: none
};
constexpr ProviderRow kProviders[] = {
    {MeetingLink::Provider::zoom, "zoom", "Zoom"},
    {MeetingLink::Provider::googleMeet, "googleMeet", "Google Meet"},
    {MeetingLink::Provider::teams, "teams", "Microsoft Teams"},
    {MeetingLink::Provider::webex, "webex", "Webex"},
    {MeetingLink::Provider::whereby, "whereby", "Whereby"},
    {MeetingLink::Provider::around, "around", "Around"},
    {MeetingLink::Provider::jitsi, "jitsi", "Jitsi Meet"},
    {MeetingLink::Provider::blueJeans, "blueJeans", "BlueJeans"},
    {MeetingLink::Provider::discord, "discord", "Discord"},
    {MeetingLink::Provider::unknown, "unknown", ""},
};

const ProviderRow& row(MeetingLink::Provider provider) {
  for (const auto& r : kProviders)
    if (r.provider == provider) return r;
  return kProviders[9];
}
}  // namespace

std::optional<MeetingLink::Provider> MeetingLink::providerFrom(std::string_view raw) {
  for (const auto& r : kProviders)
    if (r.raw == raw) return r.provider;
  return std::nullopt;
}

std::optional<std::string> MeetingLink::displayName(Provider provider) {
  const auto& r = row(provider);
  if (r.displayName.empty()) return std::nullopt;
  return std::string(r.displayName);
}

std::string_view rawValue(MeetingLink::Provider provider) { return row(provider).raw; }

}  // namespace vantrel
