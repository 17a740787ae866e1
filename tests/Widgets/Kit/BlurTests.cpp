#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "VantrelWidgets/Kit/Blur.hpp"

namespace vantrel::Kit {
namespace {

// One opaque white pixel in the middle of a transparent square.
std::vector<unsigned char> dot(int side) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(side * side * 4), 0);
  const std::size_t centre = static_cast<std::size_t>((side / 2) * side + side / 2) * 4;
  for (int c = 0; c < 4; ++c) pixels[centre + static_cast<std::size_t>(c)] = 255;
  return pixels;
}

int alphaAt(const std::vector<unsigned char>& pixels, int side, int x, int y) {
  return pixels[static_cast<std::size_t>(y * side + x) * 4 + 3];
}

TEST(KitBlurTest, SpreadsEvenlyAndKeepsWhatItSpreads) {
  const int side = 41, middle = side / 2;
  std::vector<unsigned char> pixels = dot(side);
  blurPixels(pixels.data(), side, side, side * 4, 2.0);
  long total = 0;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) total += alphaAt(pixels, side, x, y);
  }
  EXPECT_NEAR(total, 255, 40);  // only rounding is lost
  EXPECT_LT(alphaAt(pixels, side, middle, middle), 255);
  EXPECT_GT(alphaAt(pixels, side, middle, middle), alphaAt(pixels, side, middle + 2, middle));
  // The same in every direction.
  EXPECT_EQ(alphaAt(pixels, side, middle - 3, middle), alphaAt(pixels, side, middle + 3, middle));
  EXPECT_EQ(alphaAt(pixels, side, middle, middle - 3), alphaAt(pixels, side, middle, middle + 3));
  EXPECT_EQ(alphaAt(pixels, side, middle - 3, middle), alphaAt(pixels, side, middle, middle - 3));
  // Colour never exceeds coverage (premultiplied pixels stay valid).
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    for (int c = 0; c < 3; ++c) ASSERT_LE(pixels[i + static_cast<std::size_t>(c)], pixels[i + 3]);
  }
  // A mask blur spreads the coverage the same way and leaves the colour bytes.
  std::vector<unsigned char> mask = dot(side);
  blurPixels(mask.data(), side, side, side * 4, 2.0, BlurChannels::alphaOnly);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) ASSERT_EQ(alphaAt(mask, side, x, y), alphaAt(pixels, side, x, y));
  }
  EXPECT_EQ(mask[static_cast<std::size_t>((middle * side + middle + 1) * 4)], 0);
}

TEST(KitBlurTest, TinyOrInvalidRadiiLeaveThePixelsAlone) {
  for (double sigma : {0.0, 0.2, -3.0, std::nan("")}) {
    std::vector<unsigned char> pixels = dot(9);
    blurPixels(pixels.data(), 9, 9, 36, sigma);
    EXPECT_EQ(pixels, dot(9)) << sigma;
  }
}

}  // namespace
}  // namespace vantrel::Kit
