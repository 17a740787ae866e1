/*
 * Pins the SHA-256 hex digest to known values, then checks that generated identifiers have the
 * version 4 layout and that the parser turns text in either case into one upper-case form. The
 * generator and the parser are held together: an id just made must parse back to itself unchanged.
 */
#include "VantrelCore/Platform/Crypto.hpp"

#include <gtest/gtest.h>

#include <set>

namespace vantrel {
namespace {

TEST(Sha256, KnownDigests) {
  EXPECT_EQ(Sha256::hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256::hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256::hex(std::string("a\0b", 3)), Sha256::hex(std::string("a\0b", 3)));
  // The explicit length 3 keeps the zero byte and the b in the string; a digest that stopped at
  // the zero byte would equal that of "a".
  EXPECT_NE(Sha256::hex(std::string("a\0b", 3)), Sha256::hex("a"));
}

bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

TEST(Uuid, MakesUpperCaseVersionFourIds) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string id = Uuid::make();
    ASSERT_EQ(id.size(), 36u);
    for (std::size_t k = 0; k < id.size(); ++k) {
      if (k == 8 || k == 13 || k == 18 || k == 23) {
        EXPECT_EQ(id[k], '-');
      } else {
        EXPECT_TRUE(isUpperHex(id[k])) << id;
      }
    }
    EXPECT_EQ(id[14], '4') << id;
    // Index 19 opens the fourth group and holds the variant, binary 10 in its top two bits, which
    // leaves just 8, 9, A or B.
    EXPECT_NE(std::string("89AB").find(id[19]), std::string::npos) << id;
    EXPECT_EQ(Uuid::parse(id), id);
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(Uuid, ParseReadsEitherCaseAndGivesTheCanonicalText) {
  EXPECT_EQ(Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
  EXPECT_EQ(Uuid::parse("E621E1F8-c36c-495A-93fc-0C247A3E6E5F"), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
  for (const char* text : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
                           "E621E1F8-C36C-495A-93FC-0C247A3E6E5FF", "E621E1F8-C36C-495A-93FC_0C247A3E6E5F",
                           "G621E1F8-C36C-495A-93FC-0C247A3E6E5F", "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}",
                           " E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}) {
    EXPECT_FALSE(Uuid::parse(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace vantrel
