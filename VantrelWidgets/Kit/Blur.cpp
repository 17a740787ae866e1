#include "VantrelWidgets/Kit/Blur.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <vector>

namespace vantrel::Kit {

namespace {

// Where the alpha byte of a native-endian 32-bit ARGB pixel lies in memory.
constexpr std::size_t kAlpha = std::endian::native == std::endian::little ? 3 : 0;

// Box radii whose three passes match a Gaussian of `sigma` in variance.
std::array<int, 3> boxRadii(double sigma) {
  constexpr int passes = 3;
  const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
  int lower = static_cast<int>(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const double m = (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4.0 * lower - 4);
  const long lowerCount = std::lround(m);
  std::array<int, 3> radii{};
  for (int i = 0; i < passes; ++i) radii[static_cast<std::size_t>(i)] = ((i < lowerCount ? lower : upper) - 1) / 2;
  return radii;
}

// One channel as floats, row after row. Every pass works on floats and the
// result is rounded once, so the passes neither lose coverage nor favour one
// direction through rounding.
struct Plane {
  int width = 0, height = 0;
  std::vector<float> values;
  std::vector<float> spare;

  float* row(int y) { return values.data() + static_cast<std::ptrdiff_t>(y) * width; }

  void boxAcross(int radius) {
    std::vector<float> line(static_cast<std::size_t>(width));
    const double span = 2.0 * radius + 1;
    for (int y = 0; y < height; ++y) {
      float* r = row(y);
      std::copy(r, r + width, line.begin());
      double sum = 0;
      for (int x = 0; x <= std::min(radius, width - 1); ++x) sum += line[static_cast<std::size_t>(x)];
      for (int x = 0; x < width; ++x) {
        r[x] = static_cast<float>(sum / span);
        if (x + radius + 1 < width) sum += line[static_cast<std::size_t>(x + radius + 1)];
        if (x - radius >= 0) sum -= line[static_cast<std::size_t>(x - radius)];
      }
    }
  }

  // Down the columns, a whole row at a time so memory is read in order.
  void boxDown(int radius) {
    spare.resize(values.size());  // every value is written below
    std::vector<double> sums(static_cast<std::size_t>(width), 0);
    const double span = 2.0 * radius + 1;
    auto add = [&](int y, double sign) {
      const float* r = row(y);
      for (int x = 0; x < width; ++x) sums[static_cast<std::size_t>(x)] += sign * r[x];
    };
    for (int y = 0; y <= std::min(radius, height - 1); ++y) add(y, 1);
    for (int y = 0; y < height; ++y) {
      float* out = spare.data() + static_cast<std::ptrdiff_t>(y) * width;
      for (int x = 0; x < width; ++x) out[x] = static_cast<float>(sums[static_cast<std::size_t>(x)] / span);
      if (y + radius + 1 < height) add(y + radius + 1, 1);
      if (y - radius >= 0) add(y - radius, -1);
    }
    values.swap(spare);
  }
};

unsigned char toByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return static_cast<unsigned char>(v + 0.5f);
}

}  // namespace

void blurPixels(unsigned char* data, int width, int height, int stride, double sigma, BlurChannels channels) {
  if (!(sigma >= 1.0 / 3.0) || width <= 0 || height <= 0) return;
  const std::array<int, 3> radii = boxRadii(sigma);
  const bool alphaOnly = channels == BlurChannels::alphaOnly;
  std::vector<std::size_t> blurred;
  if (alphaOnly) {
    blurred = {kAlpha};
  } else {
    blurred = {0, 1, 2, 3};
  }
  Plane plane;
  plane.width = width;
  plane.height = height;
  plane.values.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::size_t channel : blurred) {
    for (int y = 0; y < height; ++y) {
      const unsigned char* from = data + static_cast<std::ptrdiff_t>(y) * stride + channel;
      float* to = plane.row(y);
      for (int x = 0; x < width; ++x) to[x] = from[static_cast<std::ptrdiff_t>(x) * 4];
    }
    for (int radius : radii) {
      if (radius <= 0) continue;
      plane.boxAcross(radius);
      plane.boxDown(radius);
    }
    for (int y = 0; y < height; ++y) {
      unsigned char* to = data + static_cast<std::ptrdiff_t>(y) * stride + channel;
      const float* from = plane.row(y);
      for (int x = 0; x < width; ++x) to[static_cast<std::ptrdiff_t>(x) * 4] = toByte(from[x]);
    }
  }
  if (!alphaOnly) {
    // Colour never exceeds coverage, so the pixels stay validly premultiplied.
    for (int y = 0; y < height; ++y) {
      unsigned char* r = data + static_cast<std::ptrdiff_t>(y) * stride;
      for (int x = 0; x < width; ++x) {
        unsigned char* pixel = r + static_cast<std::ptrdiff_t>(x) * 4;
        for (std::size_t c = 0; c < 4; ++c) {
          if (c != kAlpha) pixel[c] = std::min(pixel[c], pixel[kAlpha]);
        }
      }
    }
  }
}

}  // namespace vantrel::Kit
