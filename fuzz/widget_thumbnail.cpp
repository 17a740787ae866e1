// Any bytes as a widget thumbnail: the header check and the decode never
// crash or throw; a picture comes back only when the header names a size
// within the pixel cap, and then it has exactly that size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "VantrelWidgets/Kit/Thumbnails.hpp"

using namespace vantrel::Kit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Small caps so that big claims are refused quickly.
  const Thumbnails::Limits limits{.maxBytes = 1u << 20, .maxPixels = 256u * 256u};
  const std::optional<Thumbnails::PngSize> header = Thumbnails::pngSize(bytes);
  const std::optional<Picture> picture = Thumbnails::decode(bytes, limits, 2);
  if (picture) {
    if (!header) std::abort();
    if (static_cast<std::uint64_t>(header->width) * header->height > limits.maxPixels) std::abort();
    if (picture->pixelWidth() != static_cast<int>(header->width) ||
        picture->pixelHeight() != static_cast<int>(header->height)) {
      std::abort();
    }
    (void)picture->pixel(0, 0);
  }
  return 0;
}
