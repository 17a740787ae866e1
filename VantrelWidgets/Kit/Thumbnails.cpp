/*
 * Turns PNG bytes, or a file holding them, into a Picture within the caller's limits. load reads
 * the file up to a cap and passes the bytes to decode, which takes the dimensions from the header
 * and checks them before Cairo allocates any pixels. Cairo then pulls the bytes through a Reader,
 * and the surface is brought to ARGB32 for makePicture. Rejected input gives nullopt.
 */
#include "VantrelWidgets/Kit/Thumbnails.hpp"

#include <algorithm>
#include <cstring>

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelWidgets/Kit/CairoSupport.hpp"

namespace vantrel::Kit::Thumbnails {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t bigEndian(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  // The cast stops bytes above 0x7F from sign-extending over the others; 00 00 01 00 reads as 256.
  // Callers ensure four bytes exist at the offset.
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

struct Reader {
  std::string_view bytes;
  std::size_t position = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<Reader*>(closure);
  // position never passes the size, so the subtraction cannot wrap. A short remainder is an error,
  // not a partial read.
  if (reader->bytes.size() - reader->position < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes.data() + reader->position, length);
  reader->position += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::optional<PngSize> pngSize(std::string_view bytes) {
  // Signature, then the first chunk: length 13, type "IHDR", width, height.
  if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) return std::nullopt;
  if (bigEndian(bytes, 8) != 13 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
  const PngSize size{bigEndian(bytes, 16), bigEndian(bytes, 20)};
  constexpr std::uint32_t largest = 0x7FFFFFFFu;
  if (size.width == 0 || size.height == 0 || size.width > largest || size.height > largest) return std::nullopt;
  return size;
}

std::optional<Picture> decode(std::string_view bytes, const Limits& limits, double scale) {
  // Negated so that a NaN scale is refused as well.
  if (bytes.size() > limits.maxBytes || !(scale > 0)) return std::nullopt;
  const std::optional<PngSize> size = pngSize(bytes);
  if (!size) return std::nullopt;
  if (size->width > kMaximumPixelSide || size->height > kMaximumPixelSide) return std::nullopt;
  // Widened first, because 65,536 × 65,536 would wrap to 0 in 32 bits.
  if (static_cast<std::uint64_t>(size->width) * size->height > limits.maxPixels) return std::nullopt;
  Reader reader{bytes};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readBytes, &reader);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_image_surface_get_width(surface) != static_cast<int>(size->width) ||
      cairo_image_surface_get_height(surface) != static_cast<int>(size->height)) {
    // Cairo returns a surface object even on failure, so it still has to be destroyed.
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  // Every picture the kit draws is 32-bit with alpha.
  if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
    // Cairo loads an opaque PNG as RGB24, for example; painting it onto a new surface adds the
    // alpha channel.
    cairo_surface_t* converted = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(size->width),
                                                            static_cast<int>(size->height));
    cairo_t* cr = cairo_create(converted);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS || cairo_surface_status(converted) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(converted);
      return std::nullopt;
    }
    surface = converted;
  }
  try {
    return makePicture(surface, scale);
  } catch (const RenderError&) {
    return std::nullopt;
  }
}

std::optional<Picture> load(const std::filesystem::path& path, const Limits& limits, double scale) {
  // One byte past the cap tells a file that is too large from one that fits.
  const std::size_t cap = limits.maxBytes < SIZE_MAX ? limits.maxBytes + 1 : limits.maxBytes;
  const std::optional<std::string> bytes = Files::readOutside(path, cap);
  if (!bytes) return std::nullopt;
  return decode(*bytes, limits, scale);
}

}  // namespace vantrel::Kit::Thumbnails
