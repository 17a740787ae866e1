#pragma once
// A bitmap in memory: what a view renders to and what an image view shows.
// Immutable once made; copies share the pixels.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "VantrelCore/Platform/Geometry.hpp"

namespace vantrel::Kit {

// Drawing failures: a size the drawing library cannot hold, its own errors
// (named in the message), a picture that cannot be encoded.
struct RenderError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct PictureData;  // the pixels; private to the kit

class Picture {
 public:
  explicit Picture(std::shared_ptr<const PictureData> data);

  int pixelWidth() const;
  int pixelHeight() const;
  // Pixels per point.
  double scale() const;
  // The size in points.
  Size size() const;

  // One pixel with straight (not premultiplied) channels out of 255.
  // Coordinates outside the picture give a clear pixel.
  struct Pixel {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
    bool operator==(const Pixel&) const = default;
  };
  Pixel pixel(int x, int y) const;

  // The picture as PNG bytes. Throws RenderError when it cannot be encoded.
  std::string png() const;

  const std::shared_ptr<const PictureData>& data() const { return data_; }

 private:
  std::shared_ptr<const PictureData> data_;
};

}  // namespace vantrel::Kit
