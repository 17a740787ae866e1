#pragma once
// Thumbnail pictures named by outside input (a snapshot's thumb name): PNG
// files opened only when they are regular files, read up to a byte cap, and
// refused before decoding when the width and height in their header exceed a
// pixel cap. Any failure gives no picture; nothing is thrown or logged.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "VantrelWidgets/Kit/Picture.hpp"

namespace vantrel::Kit::Thumbnails {

struct Limits {
  std::size_t maxBytes = 8u << 20;          // the whole file
  std::uint64_t maxPixels = 4096u * 4096u;  // width × height
};

struct PngSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PngSize&) const = default;
};

// The width and height of a PNG's header chunk, or nothing when the bytes do
// not start with a PNG signature and a well-formed header (both sides from 1
// to 2^31 − 1).
std::optional<PngSize> pngSize(std::string_view bytes);

// The picture of PNG bytes within the limits, at `scale` pixels per point.
std::optional<Picture> decode(std::string_view bytes, const Limits& limits = {}, double scale = 1);

// The picture of a PNG file within the limits.
std::optional<Picture> load(const std::filesystem::path& path, const Limits& limits = {}, double scale = 1);

}  // namespace vantrel::Kit::Thumbnails
