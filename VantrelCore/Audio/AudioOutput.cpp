/*
 * Looks up transports in one table by enumeration index, searches the same table the other way to
 * turn platform codes into transports, cuts the device list into a menu, and works out silence,
 * the spoken level and the level an unmute restores. A code becomes text first and is then matched
 * against the raw values, so both directions read the same rows. The menu and level functions keep
 * no state: the caller passes in the current uid and the remembered level on each call.
 */
#include "VantrelCore/Audio/AudioOutput.hpp"

#include <algorithm>
#include <cmath>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Numbers.hpp"
#include "VantrelCore/Platform/SmallCodes.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

using Transport = AudioOutputDevice::Transport;

struct TransportRow {
  std::string_view raw;
  std::string_view symbol;
};

// In the order of the enumeration.
constexpr std::array<TransportRow, 17> transportRows = {{
    {"bltn", "laptopcomputer"},
    {"grup", "hifispeaker.2.fill"},
    {"virt", "waveform"},
    {"pci ", "cable.connector"},
    {"usb ", "cable.connector"},
    {"1394", "cable.connector"},
    {"blue", "wave.3.right"},
    {"blea", "wave.3.right"},
    {"hdmi", "tv"},
    {"dprt", "display"},
    {"airp", "airplayaudio"},
    {"eavb", "cable.connector"},
    {"thun", "cable.connector"},
    {"ccwd", "iphone"},
    {"ccwl", "iphone"},
    {"ccap", "iphone"},
    {"", "speaker.wave.2.fill"},
}};

// The enumerator is the row index, so a transport inserted in the enumeration but not at the same
// place in the table would shift the code and symbol of those after it.
const TransportRow& rowOf(Transport transport) { return transportRows[static_cast<std::size_t>(transport)]; }

constexpr std::array<std::string_view, 3> internalPrefixes = {"CADefaultDeviceAggregate", "com.vantrel.",
                                                              "com.brumello."};

}  // namespace

const std::array<Transport, 17> AudioOutputDevice::allTransports = [] {
  std::array<Transport, 17> all{};
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<Transport>(i);
  return all;
}();

std::string_view AudioOutputDevice::rawValue(Transport transport) { return rowOf(transport).raw; }

std::optional<Transport> AudioOutputDevice::transportFromRawValue(std::string_view raw) {
  for (const Transport transport : allTransports) {
    // An empty `raw` matches the last row, so it gives `unknown` itself and not nothing.
    if (rawValue(transport) == raw) return transport;
  }
  return std::nullopt;
}

Transport AudioOutputDevice::transportFromCode(std::uint32_t fourCharCode) {
  const std::string text = FourCC::text(fourCharCode);
  const bool printable = std::all_of(text.begin(), text.end(), [](char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value >= 32 && value <= 126;
  });
  if (!printable) return Transport::unknown;
  // 0x75736220 reads as "usb " and finds `usb` only because the table keeps the trailing space.
  return transportFromRawValue(text).value_or(Transport::unknown);
}

std::string_view AudioOutputDevice::symbolOf(Transport transport) { return rowOf(transport).symbol; }

bool AudioOutputDevice::isInternalUID(std::string_view uid) {
  return std::any_of(internalPrefixes.begin(), internalPrefixes.end(),
                     [uid](std::string_view prefix) { return Text::startsWith(uid, prefix); });
}

namespace AudioOutputMenu {

Layout layout(const std::vector<AudioOutputDevice>& devices, const std::optional<std::string>& currentUID, int limit) {
  if (limit < 1) return {{}, devices};
  std::vector<AudioOutputDevice> ordered = devices;
  if (currentUID) {
    const auto current = std::find_if(ordered.begin(), ordered.end(),
                                      [&](const AudioOutputDevice& device) { return device.uid == *currentUID; });
    // Rotating the range that ends just after the current device shifts those before it by one and
    // keeps their order: A, B, C with C current becomes C, A, B.
    if (current != ordered.end()) std::rotate(ordered.begin(), current, current + 1);
  }
  // The limit is at least 1 here, so the cast to an unsigned size cannot wrap.
  const auto shownCount = std::min(ordered.size(), static_cast<std::size_t>(limit));
  Layout out;
  out.shown.assign(ordered.begin(), ordered.begin() + static_cast<std::ptrdiff_t>(shownCount));
  out.overflow.assign(ordered.begin() + static_cast<std::ptrdiff_t>(shownCount), ordered.end());
  return out;
}

}  // namespace AudioOutputMenu

namespace OutputMute {

bool isSilent(std::optional<float> volume, bool isMuted) {
  if (isMuted) return true;
  return volume && *volume < silenceThreshold;
}

std::string spokenLevel(float volume, bool isMuted) {
  const float scaled = volume * 100.0f;
  const long long percent = Numbers::saturating<long long>(std::round(scaled));
  if (isMuted) {
    // A muted volume of 0.004 rounds to 0 percent and is spoken without a number.
    if (percent < 1) return Localized::text("muted");
    return Localized::format("muted, %lld percent", {percent});
  }
  return Localized::format("%lld percent", {percent});
}

std::optional<float> levelToRestore(std::optional<float> reported, std::optional<float> remembered) {
  // With 0.4 remembered, a reported 0 brings back 0.4, while a reported 0.01 is not below the
  // threshold and gives nothing.
  if (reported && remembered && *remembered >= silenceThreshold && *reported < silenceThreshold) return remembered;
  return std::nullopt;
}

}  // namespace OutputMute

}  // namespace vantrel
