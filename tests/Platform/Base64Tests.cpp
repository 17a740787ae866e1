/*
 * Checks Base64 both ways: known texts with their padding, malformed texts that must give nullopt,
 * and round trips over growing input.
 */
#include "VantrelCore/Platform/Base64.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel {
namespace {

TEST(Base64, EncodesWithPadding) {
  struct Case {
    std::string bytes;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"", ""},          {"f", "Zg=="},          {"fo", "Zm8="},
      {"foo", "Zm9v"},   {"foobar", "Zm9vYmFy"}, {std::string("\xFF\xFE\x00", 3), "//4A"},
      {"\xFB\xFF", "+/8="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64::encode(c.bytes), c.text);
    EXPECT_EQ(Base64::decode(c.text), c.bytes) << c.text;
  }
}

TEST(Base64, RejectsAnythingButStrictText) {
  // "Zm9=" and "Zh==" have the right shape but leave set bits below the last whole byte. The
  // encoder writes "Zm8=" and "Zg==" for those bytes.
  for (const char* text : {"abc", "ab=c", "YWJj\n", "YW==", "YWI=x", "YQ", "YQ=", "Y===", "====", "=YWJ",
                           "YWJj YWJj", " YWJj", "YW\nJj", "YWJ-", "YWJ_", "YWJj====", "YQ==YQ==", "YWI9\r\n",
                           "YWJ\xC3\xA9", "Zm9=", "Zh=="}) {
    EXPECT_FALSE(Base64::decode(text).has_value()) << text;
  }
  // The explicit length keeps the zero byte inside the text.
  EXPECT_FALSE(Base64::decode(std::string("YW\0j", 4)).has_value());
}

TEST(Base64, RoundTripsEveryByteAndLength) {
  std::string bytes;
  // One byte is added each time, so the lengths 1 to 256 meet every padding case.
  for (int i = 0; i < 256; ++i) {
    bytes.push_back(static_cast<char>(i));
    const auto decoded = Base64::decode(Base64::encode(bytes));
    ASSERT_TRUE(decoded.has_value()) << i;
    EXPECT_EQ(*decoded, bytes);
  }
}

}  // namespace
}  // namespace vantrel
