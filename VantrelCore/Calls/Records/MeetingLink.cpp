/*
 * Ties each meeting service to its stored name and its shown names through one table, and builds
 * the join texts and the app address from a link. Lookups by provider and by stored text walk the
 * same rows. An empty name in a row becomes nullopt, and that is what sends the text builders to
 * the wording that shows the link's host instead of a service.
 */
#include "VantrelCore/Calls/Records/MeetingLink.hpp"

#include "VantrelCore/Calls/Records/MeetingLinks.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Url.hpp"

namespace vantrel {

namespace {
struct ProviderRow {
  MeetingLink::Provider provider;
  std::string_view raw;
  std::string_view displayName;  // empty: none
  std::string_view shortName;    // empty: none
};
// The `unknown` row has to stay at index 9, because row() falls back to that index; a row added
// before it means changing the index too.
constexpr ProviderRow kProviders[] = {
    {MeetingLink::Provider::zoom, "zoom", "Zoom", "Zoom"},
    {MeetingLink::Provider::googleMeet, "googleMeet", "Google Meet", "Meet"},
    {MeetingLink::Provider::teams, "teams", "Microsoft Teams", "Teams"},
    {MeetingLink::Provider::webex, "webex", "Webex", "Webex"},
    {MeetingLink::Provider::whereby, "whereby", "Whereby", "Whereby"},
    {MeetingLink::Provider::around, "around", "Around", "Around"},
    {MeetingLink::Provider::jitsi, "jitsi", "Jitsi Meet", "Jitsi"},
    {MeetingLink::Provider::blueJeans, "blueJeans", "BlueJeans", "BlueJeans"},
    {MeetingLink::Provider::discord, "discord", "Discord", "Discord"},
    {MeetingLink::Provider::unknown, "unknown", "", ""},
};

const ProviderRow& row(MeetingLink::Provider provider) {
  for (const auto& r : kProviders)
    if (r.provider == provider) return r;
  // Reached when the value matches no row, such as an enumerator added without one; it then reads
  // as `unknown`.
  return kProviders[9];
}

std::optional<std::string> nonEmpty(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

// The host of an address of an unknown service, else the whole address.
std::string placeOf(const std::string& url) {
  const auto parsed = Url::parse(url);
  if (parsed && parsed->host && !parsed->host->empty()) return *parsed->host;
  return url;
}
}  // namespace

// The match is exact and case-sensitive: "googlemeet" gives nullopt. The text "unknown" is a row
// of its own, so it gives Provider::unknown and not nullopt.
std::optional<MeetingLink::Provider> MeetingLink::providerFrom(std::string_view raw) {
  for (const auto& r : kProviders)
    if (r.raw == raw) return r.provider;
  return std::nullopt;
}

std::optional<std::string> MeetingLink::displayName(Provider provider) { return nonEmpty(row(provider).displayName); }

std::optional<std::string> MeetingLink::shortName(Provider provider) { return nonEmpty(row(provider).shortName); }

// A Zoom or Teams link can still give nullopt when its path lacks the shape the helper looks for,
// so a caller needs `url` to fall back on.
std::optional<std::string> MeetingLink::appURL() const {
  switch (provider) {
    case Provider::zoom:
      return MeetingLinks::zoomAppURL(url);
    case Provider::teams:
      return MeetingLinks::teamsAppURL(url);
    default:
      return std::nullopt;
  }
}

std::string MeetingLink::buttonTitle() const {
  if (const auto name = shortName(provider)) return Localized::format("Join %@", {*name});
  return Localized::text("Join");
}

std::string MeetingLink::joinDescription() const {
  if (const auto name = displayName(provider)) return Localized::format("Join the %@ call", {*name});
  return Localized::format("Join the call at %@", {placeOf(url)});
}

std::string MeetingLink::callSummary() const {
  if (const auto name = displayName(provider)) return Localized::format("%@ call", {*name});
  return Localized::format("call at %@", {placeOf(url)});
}

std::string_view rawValue(MeetingLink::Provider provider) { return row(provider).raw; }

}  // namespace vantrel
