#pragma once
// The network readout of the notch panel: the link the current path uses and
// its qualities, worded as one status line with a symbol. The host app reads
// the path, the Wi-Fi radio and the signal; texts are looked up in the current
// string table, English as key and fallback, each piece on its own.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

struct NetworkStatus {
  // Declared in this order; the raw value is the case name.
  enum class Link { wifi, wired, cellular, other, none };
  enum class Signal { strong, fair, weak };

  Link link = Link::none;
  bool isSatisfied = false;    // the path reaches the network
  bool isExpensive = false;    // metered (a phone's hotspot)
  bool isConstrained = false;  // Low Data Mode
  std::optional<Signal> signal{};

  bool operator==(const NetworkStatus&) const = default;

  // Link none, nothing satisfied, expensive or constrained, no signal.
  static const NetworkStatus unknown;

  static std::string_view rawValue(Link link);
  // The link whose raw value is exactly `raw`; nothing otherwise.
  static std::optional<Link> linkFromRawValue(std::string_view raw);
  // strong from -55 dBm, fair from -70 to -56, weak below -70.
  static Signal signalFromRSSI(std::int64_t rssi);

  // "Checking…" before the first path; when satisfied the link's name with
  // "metered", "Low Data Mode", "Wi-Fi on but unused" (wired, radio on) and
  // "weak signal" as they apply, joined by " · "; otherwise "Wi-Fi is on, but
  // nothing is reachable" or "Wi-Fi is off" by the radio.
  std::string line(bool radioOn, bool hasResolved) const;
  // The symbol beside the line.
  std::string_view symbol(bool radioOn, bool hasResolved) const;
};

inline const NetworkStatus NetworkStatus::unknown{};

}  // namespace vantrel
