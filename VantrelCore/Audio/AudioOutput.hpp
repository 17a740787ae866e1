#pragma once
// Sound output devices as the platform's audio system reports them: how each
// is attached (from its four-character transport code) and the symbol drawn
// for it, which uids are internal aggregate devices rather than the user's,
// the device menu cut into shown entries and an overflow, and the output
// level: when it counts as silent, how it is spoken and which level an
// unmute restores.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

struct AudioOutputDevice {
  // How a device is attached. The raw value is the platform's
  // four-character transport code as text; `unknown`'s is empty.
  enum class Transport {
    builtIn,
    aggregate,
    virtual_,  // the raw value "virt"
    pci,
    usb,
    fireWire,
    bluetooth,
    bluetoothLE,
    hdmi,
    displayPort,
    airPlay,
    avb,
    thunderbolt,
    continuityWired,
    continuityWireless,
    continuity,
    unknown,
  };
  static const std::array<Transport, 17> allTransports;  // in declared order

  std::string uid{};  // the device's unique id; its identity
  std::string name{};
  Transport transport = Transport::unknown;

  const std::string& id() const { return uid; }
  // The symbol of the device's transport.
  std::string_view symbol() const { return symbolOf(transport); }
  bool operator==(const AudioOutputDevice&) const = default;

  // "bltn", "grup", "virt", "pci ", "usb ", "1394", "blue", "blea", "hdmi",
  // "dprt", "airp", "eavb", "thun", "ccwd", "ccwl", "ccap", "" (note the
  // trailing spaces of pci and usb).
  static std::string_view rawValue(Transport transport);
  // The transport whose raw value is exactly `raw`; nothing otherwise.
  static std::optional<Transport> transportFromRawValue(std::string_view raw);
  // The code's four bytes, high byte first, as text when every byte is
  // printable ASCII (32...126); the transport with that raw value, else
  // `unknown` (also for 0 and any unprintable code).
  static Transport transportFromCode(std::uint32_t fourCharCode);
  // The symbol drawn for a transport; one table, shared with the compact island.
  static std::string_view symbolOf(Transport transport);

  // The uid of an internal aggregate device: the system's default-device
  // aggregate or one of the app's own (case-sensitive prefixes).
  static bool isInternalUID(std::string_view uid);
};

namespace AudioOutputMenu {

struct Layout {
  std::vector<AudioOutputDevice> shown;
  std::vector<AudioOutputDevice> overflow;
  std::size_t hidden() const { return overflow.size(); }
  bool operator==(const Layout&) const = default;
};

// The current device (the first with that uid) moved to the front, the rest
// in order; the first `limit` shown, the others in the overflow. A limit below
// 1 shows nothing.
Layout layout(const std::vector<AudioOutputDevice>& devices, const std::optional<std::string>& currentUID, int limit);

}  // namespace AudioOutputMenu

namespace OutputMute {

// Below this linear volume (0...1) the output counts as silent.
inline constexpr float silenceThreshold = 0.01f;

// Muted, or a volume below the threshold; false without a volume.
bool isSilent(std::optional<float> volume, bool isMuted);
// "muted", "muted, 40 percent" or "40 percent", the percent being the volume
// times 100 in 32-bit float rounded half away from zero (0.005 gives 1).
// Looked up with "%lld" for the number. A volume that is not finite counts
// as 0.
std::string spokenLevel(float volume, bool isMuted);
// The remembered level when the reported one is below the threshold and the
// remembered one is not; otherwise nothing (the current level stands).
std::optional<float> levelToRestore(std::optional<float> reported, std::optional<float> remembered);

}  // namespace OutputMute

}  // namespace vantrel
