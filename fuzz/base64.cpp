// Any bytes: decoding never crashes, and whatever decodes encodes back to the
// very same text (strict Base64 has one spelling per byte string). Any bytes
// also encode and decode back to themselves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "VantrelCore/Platform/Base64.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  if (const auto decoded = vantrel::Base64::decode(input)) {
    if (vantrel::Base64::encode(*decoded) != input) std::abort();
  }

  const std::string encoded = vantrel::Base64::encode(input);
  if (encoded.size() % 4 != 0) std::abort();
  const auto back = vantrel::Base64::decode(encoded);
  if (!back || *back != input) std::abort();
  return 0;
}
