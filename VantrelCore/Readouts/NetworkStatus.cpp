/*
 * Turns the state of the network path into a status text and a matching symbol. line and symbol
 * test in the same order, first whether a path is resolved, then whether it is satisfied, then the
 * link, so a change to one order needs the same change in the other.
 */
#include "VantrelCore/Readouts/NetworkStatus.hpp"

#include <array>

#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {

namespace {

// Indexed by the enumerator's value in both directions, so order and count must match Link; a case
// without an entry would make rawValue read past the end.
constexpr std::array<std::string_view, 5> linkRawValues = {"wifi", "wired", "cellular", "other", "none"};

std::string linkName(const NetworkStatus& status) {
  switch (status.link) {
    case NetworkStatus::Link::wifi:
      return Localized::text(status.isExpensive ? "Personal hotspot" : "Wi-Fi");
    case NetworkStatus::Link::wired:
      return "Ethernet";  // the same word in every language
    case NetworkStatus::Link::cellular:
      return Localized::text("Cellular");
    // Named instead of a default, so the compiler can warn when a new Link case is not handled.
    case NetworkStatus::Link::other:
    case NetworkStatus::Link::none:
      break;
  }
  return Localized::text("Connected");
}

}  // namespace

std::string_view NetworkStatus::rawValue(Link link) { return linkRawValues[static_cast<std::size_t>(link)]; }

std::optional<NetworkStatus::Link> NetworkStatus::linkFromRawValue(std::string_view raw) {
  for (std::size_t i = 0; i < linkRawValues.size(); ++i) {
    if (linkRawValues[i] == raw) return static_cast<Link>(i);
  }
  return std::nullopt;
}

NetworkStatus::Signal NetworkStatus::signalFromRSSI(std::int64_t rssi) {
  // Readings are negative and nearer 0 is stronger, so the tests run from the strongest down.
  if (rssi >= -55) return Signal::strong;
  if (rssi >= -70) return Signal::fair;
  return Signal::weak;
}

std::string NetworkStatus::line(bool radioOn, bool hasResolved) const {
  if (!hasResolved) return Localized::text("Checking\u2026");
  if (!isSatisfied) {
    return Localized::text(radioOn ? "Wi-Fi is on, but nothing is reachable" : "Wi-Fi is off");
  }
  std::string out = linkName(*this);
  const auto add = [&out](std::string_view piece) {
    out += " \u00B7 ";
    out += Localized::text(piece);
  };
  // An expensive Wi-Fi link with a weak signal reads "Personal hotspot · metered · weak signal".
  if (isExpensive) add("metered");
  if (isConstrained) add("Low Data Mode");
  if (link == Link::wired && radioOn) add("Wi-Fi on but unused");
  if (signal == Signal::weak) add("weak signal");
  return out;
}

// Each result is a string literal, so the returned view stays valid after the status is gone.
std::string_view NetworkStatus::symbol(bool radioOn, bool hasResolved) const {
  if (!hasResolved) return "wifi";
  if (!isSatisfied) return radioOn ? "wifi.exclamationmark" : "wifi.slash";
  switch (link) {
    case Link::wifi:
      return isExpensive ? "personalhotspot" : "wifi";
    case Link::wired:
      return "cable.connector";
    case Link::cellular:
      return "antenna.radiowaves.left.and.right";
    case Link::other:
    case Link::none:
      break;
  }
  return "globe";
}

}  // namespace vantrel
