#pragma once
// The eight picture formats of the shelf, with their labels, type
// identifiers, file extensions and whether they keep transparency, and the
// rules that recognise a format from an extension or a type identifier.
#include <array>
#include <optional>
#include <string_view>

namespace vantrel {

enum class PictureFormat { jpeg, png, heic, webp, avif, tiff, gif, bmp };

namespace PictureFormats {

inline constexpr std::array<PictureFormat, 8> all = {PictureFormat::jpeg, PictureFormat::png,  PictureFormat::heic,
                                                     PictureFormat::webp, PictureFormat::avif, PictureFormat::tiff,
                                                     PictureFormat::gif,  PictureFormat::bmp};

// The case name ("jpeg", "png", ...).
std::string_view rawValue(PictureFormat format);
// Exactly one of the raw values; nothing otherwise.
std::optional<PictureFormat> fromRawValue(std::string_view raw);
// "JPG", "PNG", "HEIC", "WebP", "AVIF", "TIFF", "GIF", "BMP" (not localised).
std::string_view label(PictureFormat format);
// "public.jpeg", "public.png", "public.heic", "org.webmproject.webp",
// "public.avif", "public.tiff", "com.compuserve.gif", "com.microsoft.bmp".
std::string_view typeIdentifier(PictureFormat format);
// "jpg", "png", "heic", "webp", "avif", "tiff", "gif", "bmp".
std::string_view fileExtension(PictureFormat format);
// All but JPEG.
bool keepsTransparency(PictureFormat format);

// The extension in lower case, exactly: jpg jpeg jpe, png, heic heif hif,
// tif tiff, gif, webp, avif, bmp dib.
std::optional<PictureFormat> ofFileExtension(std::string_view extension);
// Exact and case-sensitive ("PUBLIC.PNG" is none); "public.heif" is HEIC, and
// "com.google.webp" and "public.webp" are WebP too.
std::optional<PictureFormat> ofTypeIdentifier(std::string_view identifier);

}  // namespace PictureFormats

}  // namespace vantrel
