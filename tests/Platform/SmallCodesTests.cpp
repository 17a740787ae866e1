/*
 * Checks three small codings against known results: the order of version texts, four characters
 * packed into a 32-bit number and back, and a 64-bit FNV-1a hash with its hex form. The tests
 * share no state, and each row stands alone.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Platform/SmallCodes.hpp"

namespace vantrel {
namespace {

// Reduces a result to -1, 0 or 1, so the table tests the direction of compare and not its size.
int sign(int value) { return (value > 0) - (value < 0); }

TEST(SmallCodesTest, VersionOrderComparesDigitRunsByValue) {
  struct Case {
    std::string a;
    std::string b;
    int order;
  };
  // Leading zeros in a digit run carry no weight, so "1.01" and "1.1" compare as 0 although their
  // texts differ: equal order does not mean equal text.
  const std::vector<Case> cases = {
      {"1.0.9", "1.0.10", -1},
      {"1.0.10", "1.0.9", 1},
      {"1.0", "1.0", 0},
      {"1.0", "1.0.1", -1},
      {"1.0.0", "1.0", 1},  // a longer text with the same start comes after
      {"1.01", "1.1", 0},
      {"10", "9", 1},
      {"2.0b1", "2.0b2", -1},
      {"2.0b10", "2.0b9", 1},
      {"1.a", "1.0", 1},  // bytes outside digit runs compare by value
      {"", "1", -1},
      {"99999999999999999999999", "100000000000000000000000", -1},  // beyond 64 bits
      {"1.2.3", "1.2.3", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sign(VersionOrder::compare(c.a, c.b)), c.order) << c.a << " vs " << c.b;
    EXPECT_EQ(VersionOrder::less(c.a, c.b), c.order < 0) << c.a << " vs " << c.b;
  }
}

TEST(SmallCodesTest, FourCharacterCodesPackHighByteFirst) {
  struct Case {
    std::string code;
    std::optional<std::uint32_t> packed;
  };
  // The trailing space in "pci " is a real fourth character and becomes the low byte 0x20. Shorter
  // texts are not padded and longer ones not cut; both give no value.
  const std::vector<Case> cases = {
      {"blue", 0x626C7565u}, {"pci ", 0x70636920u}, {"1394", 0x31333934u}, {"logo", 0x6C6F676Fu},
      {"shut", 0x73687574u}, {"abc", std::nullopt}, {"abcde", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FourCC::pack(c.code), c.packed) << c.code;
    if (c.packed) {
      EXPECT_EQ(FourCC::text(*c.packed), c.code);
    }
  }
  // Zero bytes are kept, so the text still has length four. The expected value needs the count
  // constructor, as a literal would end at its first null.
  EXPECT_EQ(FourCC::text(0), std::string(4, '\0'));
}

TEST(SmallCodesTest, Fnv1aKnownValues) {
  struct Case {
    std::string bytes;
    std::string hex;
  };
  const std::vector<Case> cases = {
      {"", "cbf29ce484222325"},
      {"a", "af63dc4c8601ec8c"},
      {"Logo.svg|1700000000.0|14336", "77ff0312c5b268cf"},
      {"Logo.svg|1700000000.25|14336", "5b23e89d26c2c8ee"},
  };
  for (const Case& c : cases) EXPECT_EQ(Fnv1a::hex64(c.bytes), c.hex) << c.bytes;
  EXPECT_EQ(Fnv1a::hash64("a"), 0xaf63dc4c8601ec8cULL);
  // The explicit length 3 keeps the null inside the string; a hash that stopped there would see
  // only "a".
  EXPECT_NE(Fnv1a::hash64(std::string("a\0b", 3)), Fnv1a::hash64("ab"));  // every byte counts
}

}  // namespace
}  // namespace vantrel
