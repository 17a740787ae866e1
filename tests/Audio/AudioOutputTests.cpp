/*
 * Pins down how audio outputs are classified by transport, split between a menu and its overflow,
 * judged silent, and spoken as a volume level. A transport code becomes an enumerator and then a
 * symbol, and raw values must lead back to the same enumerator. The longer checks are tables run
 * through one loop, with the failing case printed. The spoken-level test also installs a
 * translation table that later tests would see, so it has to clear it at the end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "VantrelCore/Audio/AudioOutput.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/SmallCodes.hpp"

namespace vantrel::audio_output_tests {
namespace {

using Transport = AudioOutputDevice::Transport;

// Dereferences the packed result unchecked, so the text must be one that packs, such as the
// four-character literals below.
std::uint32_t code(std::string_view text) { return *FourCC::pack(text); }

TEST(AudioOutputTransport, FromCodesWithSymbols) {
  struct Case {
    std::uint32_t code;
    Transport transport;
    std::string symbol;
  };
  const Case cases[] = {
      {code("bltn"), Transport::builtIn, "laptopcomputer"},
      {code("grup"), Transport::aggregate, "hifispeaker.2.fill"},
      {code("virt"), Transport::virtual_, "waveform"},
      {code("pci "), Transport::pci, "cable.connector"},
      {code("usb "), Transport::usb, "cable.connector"},
      {code("1394"), Transport::fireWire, "cable.connector"},
      {code("blue"), Transport::bluetooth, "wave.3.right"},
      {code("blea"), Transport::bluetoothLE, "wave.3.right"},
      {code("hdmi"), Transport::hdmi, "tv"},
      {code("dprt"), Transport::displayPort, "display"},
      {code("airp"), Transport::airPlay, "airplayaudio"},
      {code("eavb"), Transport::avb, "cable.connector"},
      {code("thun"), Transport::thunderbolt, "cable.connector"},
      {code("ccwd"), Transport::continuityWired, "iphone"},
      {code("ccwl"), Transport::continuityWireless, "iphone"},
      {code("ccap"), Transport::continuity, "iphone"},
      // Near misses: a missing trailing space, upper case, unprintable bytes.
      {code("usb_"), Transport::unknown, "speaker.wave.2.fill"},
      {code("BLTN"), Transport::unknown, "speaker.wave.2.fill"},
      {0, Transport::unknown, "speaker.wave.2.fill"},
      {0x626C741F, Transport::unknown, "speaker.wave.2.fill"},   // "blt" and a control byte
      {0x626C747F, Transport::unknown, "speaker.wave.2.fill"},   // "blt" and DEL
      {0xE26C746E, Transport::unknown, "speaker.wave.2.fill"},   // a byte above 126 first
      {0xFFFFFFFF, Transport::unknown, "speaker.wave.2.fill"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    const Transport transport = AudioOutputDevice::transportFromCode(c.code);
    EXPECT_EQ(transport, c.transport);
    EXPECT_EQ(AudioOutputDevice::symbolOf(transport), c.symbol);
    // The extra parentheses keep the commas inside the braces from being taken as macro argument
    // separators.
    EXPECT_EQ((AudioOutputDevice{"uid", "name", transport}.symbol()), c.symbol);
  }
}

TEST(AudioOutputTransport, RawValuesRoundTripInDeclaredOrder) {
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < AudioOutputDevice::allTransports.size(); ++i) {
    const Transport transport = AudioOutputDevice::allTransports[i];
    // An enumerator's number is its index in allTransports, so reordering one without the other
    // fails here.
    EXPECT_EQ(static_cast<std::size_t>(transport), i);
    EXPECT_EQ(AudioOutputDevice::transportFromRawValue(AudioOutputDevice::rawValue(transport)), transport);
    // insert reports false for a duplicate; two transports sharing a raw value could not both be
    // read back.
    EXPECT_TRUE(seen.insert(AudioOutputDevice::rawValue(transport)).second);
  }
  EXPECT_EQ(AudioOutputDevice::rawValue(Transport::usb), "usb ");
  EXPECT_EQ(AudioOutputDevice::rawValue(Transport::unknown), "");
  EXPECT_EQ(AudioOutputDevice::transportFromRawValue("usb"), std::nullopt);
}

TEST(AudioOutputDevice, InternalUIDs) {
  for (const char* uid : {"CADefaultDeviceAggregate-1234-0", "com.vantrel.tap", "com.brumello.aggregate"}) {
    EXPECT_TRUE(AudioOutputDevice::isInternalUID(uid)) << uid;
  }
  // Matching is case-sensitive and anchored at the start: a known prefix further into the text
  // does not count.
  for (const char* uid : {"BuiltInSpeakerDevice", "cadefaultdeviceaggregate", "com.vantrel", "x-com.vantrel.tap", ""}) {
    EXPECT_FALSE(AudioOutputDevice::isInternalUID(uid)) << uid;
  }
}

TEST(AudioOutputMenu, Layout) {
  std::vector<AudioOutputDevice> five;
  for (const char* uid : {"a", "b", "c", "d", "e"}) five.push_back({uid, uid, Transport::usb});
  // The uids in the table are one letter long, so a list compares as one string, and its length is
  // the device count that hidden() is checked against.
  const auto uids = [](const std::vector<AudioOutputDevice>& devices) {
    std::string out;
    for (const auto& d : devices) out += d.uid;
    return out;
  };
  struct Case {
    std::optional<std::string> current;
    int limit;
    std::string shown;
    std::string overflow;
  };
  // The current device moves to the front before the list is cut: "e" with limit 3 turns abcde
  // into eabcd, shown as eab with cd left over. An absent uid leaves the order alone, and a limit
  // of zero or less shows nothing.
  const Case cases[] = {
      {"e", 3, "eab", "cd"}, {"x", 3, "abc", "de"}, {std::nullopt, 3, "abc", "de"}, {"c", 9, "cabde", ""},
      {"a", 0, "", "abcde"}, {"a", -2, "", "abcde"},
  };
  for (const auto& c : cases) {
    const auto layout = AudioOutputMenu::layout(five, c.current, c.limit);
    EXPECT_EQ(uids(layout.shown), c.shown) << c.limit;
    EXPECT_EQ(uids(layout.overflow), c.overflow) << c.limit;
    EXPECT_EQ(layout.hidden(), c.overflow.size());
  }
  // Two devices sharing the current uid: the first moves.
  std::vector<AudioOutputDevice> twins = {{"a", "1", Transport::usb}, {"b", "2", Transport::usb}, {"b", "3", Transport::hdmi}};
  EXPECT_EQ(AudioOutputMenu::layout(twins, "b", 3).shown[0].name, "2");
}

TEST(OutputMute, SilenceAndRestore) {
  // Silent means muted, or a known volume under 0.01; 0.01 itself is audible.
  EXPECT_FALSE(OutputMute::isSilent(std::nullopt, false));
  EXPECT_TRUE(OutputMute::isSilent(std::nullopt, true));
  EXPECT_TRUE(OutputMute::isSilent(0.0099f, false));
  EXPECT_FALSE(OutputMute::isSilent(0.01f, false));
  EXPECT_TRUE(OutputMute::isSilent(0.8f, true));

  // The remembered level comes back only if the present volume is known and silent and the
  // remembered one is itself audible. Restoring 0.005 would still be silence.
  EXPECT_EQ(OutputMute::levelToRestore(0.0f, 0.6f), 0.6f);
  EXPECT_EQ(OutputMute::levelToRestore(0.0f, 0.005f), std::nullopt);
  EXPECT_EQ(OutputMute::levelToRestore(0.2f, 0.6f), std::nullopt);
  EXPECT_EQ(OutputMute::levelToRestore(std::nullopt, 0.6f), std::nullopt);
  EXPECT_EQ(OutputMute::levelToRestore(0.0f, std::nullopt), std::nullopt);
  EXPECT_EQ(OutputMute::levelToRestore(0.0f, std::numeric_limits<float>::quiet_NaN()), std::nullopt);
}

TEST(OutputMute, SpokenLevel) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float volume;
    bool muted;
    std::string spoken;
  };
  // Half a percent rounds up, so 12.5 becomes 13, and a muted level that rounds to 0 drops its
  // number. 0.005f lies slightly below 0.005: times 100 in float it becomes exactly 0.5 and rounds
  // to 1, while in double it would round to 0. Infinity is held to the largest 64-bit integer.
  const Case cases[] = {
      {0.004f, true, "muted"},         {0.005f, true, "muted, 1 percent"}, {0.004f, false, "0 percent"},
      {0.005f, false, "1 percent"},    {0.125f, false, "13 percent"},       {0.5f, false, "50 percent"},
      {0.4f, true, "muted, 40 percent"}, {1.0f, false, "100 percent"},     {nan, false, "0 percent"},
      {-inf, true, "muted"}, {inf, false, "9223372036854775807 percent"},
  };
  for (const auto& c : cases) EXPECT_EQ(OutputMute::spokenLevel(c.volume, c.muted), c.spoken) << c.volume;

  // The key is the untranslated format, with the number filled in after translation. EXPECT lets
  // the test continue after a failure, so clearTable still runs.
  Localized::setTable("es", {{"muted, %lld percent", "silenciado, %lld por ciento"}});
  EXPECT_EQ(OutputMute::spokenLevel(0.4f, true), "silenciado, 40 por ciento");
  Localized::clearTable();
}

}  // namespace
}  // namespace vantrel::audio_output_tests
