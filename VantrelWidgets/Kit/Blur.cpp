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

// Box widths whose three passes match a Gaussian of `sigma` in variance.
std::array<int, 3> boxWidths(double sigma) {
  constexpr int passes = 3;
  const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
  int lower = static_cast<int>(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const double m = (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4.0 * lower - 4);
  const int lowerCount = static_cast<int>(std::lround(m));
  std::array<int, 3> widths{};
  for (int i = 0; i < passes; ++i) widths[static_cast<std::size_t>(i)] = i < lowerCount ? lower : upper;
  return widths;
}

// One box pass over `count` samples `step` floats apart, in place.
void boxPass(float* first, int count, std::ptrdiff_t step, int radius, std::vector<float>& scratch) {
  scratch.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) scratch[static_cast<std::size_t>(i)] = first[i * step];
  const double width = 2.0 * radius + 1;
  double sum = 0;
  for (int i = 0; i <= std::min(radius, count - 1); ++i) sum += scratch[static_cast<std::size_t>(i)];
  for (int i = 0; i < count; ++i) {
    first[i * step] = static_cast<float>(sum / width);
    const int entering = i + radius + 1;
    const int leaving = i - radius;
    if (entering < count) sum += scratch[static_cast<std::size_t>(entering)];
    if (leaving >= 0) sum -= scratch[static_cast<std::size_t>(leaving)];
  }
}

}  // namespace

void blurPixels(unsigned char* data, int width, int height, int stride, double sigma) {
  if (!(sigma >= 1.0 / 3.0) || width <= 0 || height <= 0) return;
  // Every pass works on floats and the result is rounded once, so the passes
  // neither lose coverage nor favour one direction through rounding.
  const std::size_t rowLength = static_cast<std::size_t>(width) * 4;
  std::vector<float> values(rowLength * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (std::size_t i = 0; i < rowLength; ++i) values[static_cast<std::size_t>(y) * rowLength + i] = row[i];
  }
  std::vector<float> scratch;
  for (int box : boxWidths(sigma)) {
    const int radius = std::max(0, (box - 1) / 2);
    if (radius == 0) continue;
    for (int y = 0; y < height; ++y) {
      float* row = values.data() + static_cast<std::ptrdiff_t>(y) * static_cast<std::ptrdiff_t>(rowLength);
      for (int channel = 0; channel < 4; ++channel) boxPass(row + channel, width, 4, radius, scratch);
    }
    for (int x = 0; x < width; ++x) {
      float* column = values.data() + static_cast<std::ptrdiff_t>(x) * 4;
      for (int channel = 0; channel < 4; ++channel) {
        boxPass(column + channel, height, static_cast<std::ptrdiff_t>(rowLength), radius, scratch);
      }
    }
  }
  for (int y = 0; y < height; ++y) {
    unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    const float* from = values.data() + static_cast<std::ptrdiff_t>(y) * static_cast<std::ptrdiff_t>(rowLength);
    for (std::size_t i = 0; i < rowLength; i += 4) {
      auto byte = [](float v) { return static_cast<unsigned char>(std::clamp(std::lround(v), 0L, 255L)); };
      const unsigned char alpha = byte(from[i + kAlpha]);
      for (std::size_t c = 0; c < 4; ++c) row[i + c] = c == kAlpha ? alpha : std::min(byte(from[i + c]), alpha);
    }
  }
}

}  // namespace vantrel::Kit
