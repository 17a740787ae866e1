/*
 * Pins down the lookup tables behind the faces: which expression a session status gets, which one
 * sweats, the size and pose of each pair of eyes, and the text names. Most checks loop over
 * `VavudExpressions::all`, so an expression added there is covered at once. The status table and
 * the literal poses are written out by hand and must be edited together with the code they mirror.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "VantrelCore/Vavud/VavudExpression.hpp"

namespace vantrel {
namespace {

TEST(VavudExpressionTest, StatusesMapToFourFaces) {
  struct Case {
    SessionStatus status;
    VavudExpression expression;
  };
  const std::vector<Case> cases = {
      {SessionStatus::starting, VavudExpression::attentive},
      {SessionStatus::running, VavudExpression::attentive},
      {SessionStatus::needsAttention, VavudExpression::attentive},
      {SessionStatus::waitingQuestion, VavudExpression::attentive},
      {SessionStatus::idle, VavudExpression::sleepy},
      {SessionStatus::done, VavudExpression::happy},
      {SessionStatus::error, VavudExpression::confused},
  };
  // Makes a newly added status fail here until it gets a row above.
  ASSERT_EQ(cases.size(), SessionStatuses::all.size());
  for (const Case& c : cases) {
    EXPECT_EQ(VavudExpressions::forStatus(c.status), c.expression) << SessionStatuses::rawValue(c.status);
  }
}

TEST(VavudExpressionTest, OnlyStressedSweatsAndItBorrowsScaredEyes) {
  for (VavudExpression expression : VavudExpressions::all) {
    EXPECT_EQ(VavudExpressions::sweats(expression), expression == VavudExpression::stressed)
        << VavudExpressions::rawValue(expression);
  }
  EXPECT_EQ(VavudExpressions::eyes(VavudExpression::stressed), VavudExpressions::eyes(VavudExpression::scared));
  // Apart from that pair, every mood has eyes of its own.
  std::set<std::string> seen;
  for (VavudExpression expression : VavudExpressions::all) {
    // Stressed shares the scared eyes, so its key would already be in the set or block the
    // other's.
    if (expression == VavudExpression::stressed) continue;
    const auto pair = VavudExpressions::eyes(expression);
    // Two pose offsets serve as the key; neutral gives "14.250000/-39.650000". `insert` reports
    // false when an earlier expression had the same key.
    const std::string key = std::to_string(pair.left.pose.tx) + "/" + std::to_string(pair.right.pose.ty);
    EXPECT_TRUE(seen.insert(key).second) << VavudExpressions::rawValue(expression);
  }
}

TEST(VavudExpressionTest, EyesArePillsWithTheirOwnPoses) {
  const auto neutral = VavudExpressions::eyes(VavudExpression::neutral);
  // The size comes first, then the pose, whose last two numbers are the offsets `tx` and `ty`.
  EXPECT_EQ(neutral.left, (VavudEye{{18.6, 41.2}, {0.88, -0.31, 0.42, 0.85, 14.25, -28.65}}));
  EXPECT_EQ(neutral.right, (VavudEye{{18.6, 41.2}, {0.65, -0.05, 0.42, 0.85, 50.41, -39.65}}));
  const auto confused = VavudExpressions::eyes(VavudExpression::confused);
  EXPECT_NE(confused.left.size, confused.right.size);  // one tall eye, one squint
  EXPECT_EQ(confused.right.size, (Size{28, 17}));
  for (VavudExpression expression : VavudExpressions::all) {
    const auto pair = VavudExpressions::eyes(expression);
    // The left eye is drawn left of the right one.
    EXPECT_LT(pair.left.pose.tx, pair.right.pose.tx) << VavudExpressions::rawValue(expression);
  }
}

TEST(VavudExpressionTest, NamesAreTheCaseNames) {
  EXPECT_EQ(VavudExpressions::all.front(), VavudExpression::neutral);
  EXPECT_EQ(VavudExpressions::all.back(), VavudExpression::stressed);
  for (VavudExpression expression : VavudExpressions::all) {
    // An empty optional never equals an expression, so a name that cannot be read back fails too.
    EXPECT_EQ(VavudExpressions::fromRawValue(VavudExpressions::rawValue(expression)), expression);
  }
  EXPECT_EQ(VavudExpressions::rawValue(VavudExpression::unimpressed), "unimpressed");
  // Names match by exact case, and unknown text gives an empty optional, not a default face.
  EXPECT_FALSE(VavudExpressions::fromRawValue("Happy").has_value());
  EXPECT_FALSE(VavudExpressions::fromRawValue("").has_value());
}

}  // namespace
}  // namespace vantrel
