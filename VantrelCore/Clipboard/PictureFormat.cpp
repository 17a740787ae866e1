/*
 * Turns a picture format into its fixed strings by indexing one constant table, and turns strings
 * back into a format by scanning for a match. The forward direction relies on the table's order
 * matching the enumeration; the reverse direction returns an empty optional when nothing matches.
 * Several spellings may lead to one format, so a round trip can change the text: "jpe" becomes
 * jpeg, whose extension is "jpg".
 */
#include "VantrelCore/Clipboard/PictureFormat.hpp"

#include <string>
#include <utility>

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::PictureFormats {

namespace {

struct Row {
  std::string_view raw;
  std::string_view label;
  std::string_view typeIdentifier;
  std::string_view fileExtension;
};

// In the order of the enumeration.
constexpr std::array<Row, 8> rows = {{
    {"jpeg", "JPG", "public.jpeg", "jpg"},
    {"png", "PNG", "public.png", "png"},
    {"heic", "HEIC", "public.heic", "heic"},
    {"webp", "WebP", "org.webmproject.webp", "webp"},
    {"avif", "AVIF", "public.avif", "avif"},
    {"tiff", "TIFF", "public.tiff", "tiff"},
    {"gif", "GIF", "com.compuserve.gif", "gif"},
    {"bmp", "BMP", "com.microsoft.bmp", "bmp"},
}};

// The enum value is the index, with no range check: webp is 3 and picks the fourth row. A new or
// moved enumerator needs the same change in the table, its size and `all`.
const Row& row(PictureFormat format) { return rows[static_cast<std::size_t>(format)]; }

constexpr std::pair<std::string_view, PictureFormat> extensions[] = {
    {"jpg", PictureFormat::jpeg},
    {"jpeg", PictureFormat::jpeg},
    {"jpe", PictureFormat::jpeg},
    {"png", PictureFormat::png},
    {"heic", PictureFormat::heic},
    {"heif", PictureFormat::heic},
    {"hif", PictureFormat::heic},
    {"tif", PictureFormat::tiff},
    {"tiff", PictureFormat::tiff},
    {"gif", PictureFormat::gif},
    {"webp", PictureFormat::webp},
    {"avif", PictureFormat::avif},
    {"bmp", PictureFormat::bmp},
    {"dib", PictureFormat::bmp},
};

constexpr std::pair<std::string_view, PictureFormat> identifiers[] = {
    {"public.jpeg", PictureFormat::jpeg},
    {"public.png", PictureFormat::png},
    {"public.heic", PictureFormat::heic},
    {"public.heif", PictureFormat::heic},
    {"public.tiff", PictureFormat::tiff},
    {"com.compuserve.gif", PictureFormat::gif},
    {"org.webmproject.webp", PictureFormat::webp},
    {"com.google.webp", PictureFormat::webp},
    {"public.webp", PictureFormat::webp},
    {"public.avif", PictureFormat::avif},
    {"com.microsoft.bmp", PictureFormat::bmp},
};

// Scans from the top and returns the first match by exact bytes. N is deduced from the array, so
// entries can be added without a count to update.
template <std::size_t N>
std::optional<PictureFormat> find(const std::pair<std::string_view, PictureFormat> (&table)[N], std::string_view key) {
  for (const auto& [text, format] : table) {
    if (text == key) return format;
  }
  return std::nullopt;
}

}  // namespace

std::string_view rawValue(PictureFormat format) { return row(format).raw; }

std::optional<PictureFormat> fromRawValue(std::string_view raw) {
  for (const PictureFormat format : all) {
    if (rawValue(format) == raw) return format;
  }
  return std::nullopt;
}

std::string_view label(PictureFormat format) { return row(format).label; }
std::string_view typeIdentifier(PictureFormat format) { return row(format).typeIdentifier; }
std::string_view fileExtension(PictureFormat format) { return row(format).fileExtension; }
bool keepsTransparency(PictureFormat format) { return format != PictureFormat::jpeg; }

std::optional<PictureFormat> ofFileExtension(std::string_view extension) {
  // Lowercasing first lets "JPG" match, as the table's keys are in lower case. The keys hold no
  // dot, so ".jpg" finds nothing.
  return find(extensions, Text::lowercased(extension));
}

std::optional<PictureFormat> ofTypeIdentifier(std::string_view identifier) { return find(identifiers, identifier); }

}  // namespace vantrel::PictureFormats
