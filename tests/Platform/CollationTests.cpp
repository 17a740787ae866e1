/*
 * Compares and sorts names by the rules of a locale, ignoring case but not accents. An empty or
 * unknown locale still gives an order.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "VantrelCore/Platform/Collation.hpp"

namespace vantrel {
namespace {

// Only the direction of a comparison is checked, so its size is reduced to -1, 0 or 1; -7 gives 0
// - 1 = -1.
int sign(int value) { return (value > 0) - (value < 0); }

TEST(CollationTest, CaseIgnoredAccentsAndLocaleCount) {
  struct Case {
    std::string a;
    std::string b;
    std::string locale;
    int order;
  };
  const std::vector<Case> cases = {
      {"apple", "Apple", "en_US", 0},
      {"APPLE", "apple", "en-US", 0},
      {"apple", "Banana", "en_US", -1},  // bytes would put "B" first
      {"resume", "r\u00E9sum\u00E9", "en_US", -1},  // accents count
      {"r\u00E9sum\u00E9", "R\u00C9SUM\u00C9", "en_US", 0},
      {"e\u0301", "\u00E9", "en_US", 0},  // canonically equal forms
      {"\u00E4pple", "Zebra", "de_DE", -1},
      {"\u00E4pple", "Zebra", "sv-SE", 1},  // Swedish puts ä after z
      {"file10", "file9", "en_US", -1},  // collation, not numeric order
      {"", "a", "", -1},
      {"b", "A", "no-such-locale", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sign(Collation::compareIgnoringCase(c.a, c.b, c.locale)), c.order)
        << c.a << " vs " << c.b << " in " << c.locale;
  }
}

TEST(CollationTest, SortsNamesAsAPersonExpects) {
  std::vector<std::string> names = {"banana", "Apple", "cherry", "apple", "\u00C9clair", "Zoo"};
  // "Apple" and "apple" compare as equal, so their order comes from the stable sort, which keeps
  // "Apple" first as in the input. A plain sort could swap them and fail the test.
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return Collation::lessIgnoringCase(a, b, "en_US"); });
  EXPECT_EQ(names, (std::vector<std::string>{"Apple", "apple", "banana", "cherry", "\u00C9clair", "Zoo"}));
}

}  // namespace
}  // namespace vantrel
