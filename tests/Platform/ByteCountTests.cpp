/*
 * Compares byte counts with their texts in decimal units, where 1 KB is 1000 bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "VantrelCore/Platform/ByteCount.hpp"

namespace vantrel {
namespace {

// The one table that fixes the file-style texts.
TEST(ByteCountTest, FileStyleTexts) {
  struct Case {
    std::int64_t bytes;
    std::string text;
  };
  // The unit is chosen after rounding: 999'950'000 bytes would round to 1000.0 MB, so the text
  // moves up to "1 GB". The smallest integer has no positive counterpart, so its sign cannot come
  // off by plain negation.
  const std::vector<Case> cases = {
      {0, "Zero KB"},
      {1, "1 byte"},
      {2, "2 bytes"},
      {999, "999 bytes"},
      {1000, "1 KB"},
      {1499, "1 KB"},
      {1500, "2 KB"},
      {999'999, "1 MB"},  // never "1000 KB"
      {16'777'216, "16.8 MB"},
      {262'144'000, "262.1 MB"},
      {999'950'000, "1 GB"},
      {1'500'000'000, "1.5 GB"},
      {151'814'144, "151.8 MB"},
      {3'688'448, "3.7 MB"},
      {1'234'567'890'123, "1.23 TB"},
      {std::numeric_limits<std::int64_t>::max(), "9.22 EB"},
      {-1, "-1 byte"},
      {std::numeric_limits<std::int64_t>::min(), "-9.22 EB"},
  };
  for (const Case& c : cases) EXPECT_EQ(ByteCount::fileStyle(c.bytes), c.text) << c.bytes;
}

}  // namespace
}  // namespace vantrel
