/*
 * Pins down number conversions at their edges: text with fixed decimals, zero padding, turning a
 * double into an integer type, and numbers spelled as words. Tables pair an input with its exact
 * result, and a trace names the row that fails. A plain C++ cast of NaN, an infinity or an
 * out-of-range double is undefined, so the saturating tests demand a definite answer for each of
 * them.
 */
#include "VantrelCore/Platform/Numbers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace vantrel {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// A double holds this power of two exactly. The largest signed 64-bit value, one less, has no
// double of its own and would round up to this number.
constexpr double kTwoTo63 = 9223372036854775808.0;

TEST(NumbersText, FixedDecimalsAsTheCLocalePrintsThem) {
  // Rounding acts on the stored binary value: 0.125 and 2.5 are exact ties and go to the even
  // digit, giving 0.12 and 2. A negative value that rounds to zero keeps its sign, and a negative
  // count of decimals acts as zero.
  const std::vector<std::tuple<double, int, std::string>> cases = {
      {0.8, 2, "0.80"},
      {0.805, 2, "0.81"},   // 0.805 is stored a little above: rounds up
      {0.125, 2, "0.12"},   // exactly half: to even, as printf
      {-1.25, 1, "-1.2"},
      {-0.001, 2, "-0.00"},
      {1e21, 2, "1000000000000000000000.00"},
      {2.5, 0, "2"},
      {3.14159, -3, "3"},
      {kNaN, 2, "nan"},
      {kInfinity, 2, "inf"},
      {-kInfinity, 2, "-inf"},
  };
  for (const auto& [value, decimals, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Numbers::fixed(value, decimals), text);
  }
  // The largest double has 309 digits before the point; the point and 30 decimals add 31. All 340
  // characters must arrive, so a small fixed buffer would not do.
  EXPECT_EQ(Numbers::fixed(std::numeric_limits<double>::max(), 30).size(), 309u + 31u);
}

TEST(NumbersText, ZeroPaddedCountsTheSign) {
  // Width is a minimum that includes the sign: -7 already fills width 2, and at width 3 one zero
  // goes in after the minus. Longer numbers are not cut. The smallest long long is a case of its
  // own because negating it overflows.
  const std::vector<std::tuple<long long, int, std::string>> cases = {
      {7, 2, "07"},
      {7, 0, "7"},
      {123, 2, "123"},
      {-7, 2, "-7"},
      {-7, 3, "-07"},
      {0, 3, "000"},
      {std::numeric_limits<long long>::min(), 2, "-9223372036854775808"},
      {5, -4, "5"},
  };
  for (const auto& [value, width, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Numbers::zeroPadded(value, width), text);
  }
}

TEST(NumbersSaturating, NaNInfinitiesAndOutOfRange) {
  using LL = long long;
  const LL big = std::numeric_limits<LL>::max();
  const LL small = std::numeric_limits<LL>::min();
  // NaN becomes 0, a value beyond either end becomes that end, and the rest are cut toward zero,
  // so -2.9 gives -2 and not -3.
  const std::vector<std::pair<double, LL>> cases = {
      {kNaN, 0},
      {kInfinity, big},
      {-kInfinity, small},
      {1e300, big},
      {-1e300, small},
      {kTwoTo63, big},                  // 2^63 is one past the largest value
      {-kTwoTo63, small},               // -2^63 is the smallest value itself
      {9223372036854774784.0, 9223372036854774784LL},  // the largest double below 2^63
      {2.9, 2},
      {-2.9, -2},
      {-0.0, 0},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(Numbers::saturating<LL>(value), expected);
  }
}

TEST(NumbersSaturating, NarrowAndUnsignedTypes) {
  EXPECT_EQ(Numbers::saturating<std::int32_t>(2147483647.9), 2147483647);
  EXPECT_EQ(Numbers::saturating<std::int32_t>(2147483648.0), 2147483647);
  // The minimum is written as a subtraction because 2147483648 does not fit a 32-bit int, so the
  // direct literal would have a wider type.
  EXPECT_EQ(Numbers::saturating<std::int32_t>(-2147483648.9), -2147483647 - 1);
  EXPECT_EQ(Numbers::saturating<std::int32_t>(-3e9), -2147483647 - 1);
  EXPECT_EQ(Numbers::saturating<std::uint64_t>(-0.5), 0u);
  EXPECT_EQ(Numbers::saturating<std::uint64_t>(-1e300), 0u);
  EXPECT_EQ(Numbers::saturating<std::uint64_t>(18446744073709551616.0), std::numeric_limits<std::uint64_t>::max());
  // 2^63 is too large for a signed 64-bit value but fits here, so the limits must be those of the
  // target type.
  EXPECT_EQ(Numbers::saturating<std::uint64_t>(kTwoTo63), 9223372036854775808ULL);
  EXPECT_EQ(Numbers::saturating<std::uint8_t>(300.0), 255);
  EXPECT_EQ(Numbers::saturating<int>(kNaN), 0);
}

TEST(NumbersSpellOut, SmallNumbersInALocale) {
  const std::vector<std::string> spanish = {"cero", "uno",  "dos",   "tres",  "cuatro", "cinco",
                                            "seis", "siete", "ocho", "nueve", "diez"};
  for (long long n = 0; n <= 10; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Numbers::spelledOut(n, "es"), spanish[static_cast<std::size_t>(n)]);
    EXPECT_EQ(Numbers::spelledOut(n, "es-ES"), spanish[static_cast<std::size_t>(n)]);
    EXPECT_EQ(Numbers::spelledOut(n, "es_MX"), spanish[static_cast<std::size_t>(n)]);
  }
  EXPECT_EQ(Numbers::spelledOut(3, "en"), "three");
  EXPECT_EQ(Numbers::spelledOut(3, "fr"), "trois");
  EXPECT_EQ(Numbers::spelledOut(3, "de"), "drei");
  EXPECT_EQ(Numbers::spelledOut(-2, "en"), "minus two");
  // A language without rules writes digits, whatever the process's language.
  EXPECT_EQ(Numbers::spelledOut(7, "xx"), "7");
  EXPECT_EQ(Numbers::spelledOut(7, ""), "7");
  // The explicit length keeps the embedded null, where a plain literal would end. Such a locale
  // gives no value instead of being read as "es".
  EXPECT_EQ(Numbers::spelledOut(3, std::string("es\0en", 5)), std::nullopt);
}

}  // namespace
}  // namespace vantrel
