// Any four-character code: a transport and a symbol always come back, a
// known transport round-trips through its code, and an unprintable byte
// always gives `unknown`.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "VantrelCore/Audio/AudioOutput.hpp"
#include "VantrelCore/Platform/SmallCodes.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::uint32_t code = (std::uint32_t{data[0]} << 24) | (std::uint32_t{data[1]} << 16) |
                             (std::uint32_t{data[2]} << 8) | std::uint32_t{data[3]};
  using Transport = AudioOutputDevice::Transport;
  const Transport transport = AudioOutputDevice::transportFromCode(code);
  if (AudioOutputDevice::symbolOf(transport).empty()) std::abort();
  if (transport != Transport::unknown) {
    if (FourCC::pack(AudioOutputDevice::rawValue(transport)) != code) std::abort();
  }
  for (std::size_t i = 0; i < 4; ++i) {
    if ((data[i] < 32 || data[i] > 126) && transport != Transport::unknown) std::abort();
  }
  return 0;
}
