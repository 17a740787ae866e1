/*
 * Checks the small record of a question that was not answered in the app: its JSON form, the exact
 * spelling of its reason, and the title shown for each reason.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Agents/QuestionReceipt.hpp"

namespace vantrel {
namespace {

TEST(QuestionReceiptTest, RoundTripWithAndWithoutHeader) {
  // The unset header leaves no key behind, and the time is written in milliseconds, so the half
  // second becomes 500.
  const QuestionReceipt bare{"Which one?", std::nullopt, QuestionReceipt::Reason::ignored, 1765940000.5};
  EXPECT_EQ(Json::write(bare.toJson()), R"({"at":1765940000500,"question":"Which one?","reason":"ignored"})");
  EXPECT_EQ(QuestionReceipt::fromJson(Json::parse(Json::write(bare.toJson()))), bare);

  const QuestionReceipt headed{"Which one?", "Pick", QuestionReceipt::Reason::agentExited, 2.0};
  EXPECT_EQ(QuestionReceipt::fromJson(Json::parse(Json::write(headed.toJson()))), headed);
}

TEST(QuestionReceiptTest, ReasonMustBeARawValue) {
  // Another letter case, an underscore or an empty text is no reason; the lookup returns nothing
  // and the decoder throws.
  for (const char* reason : {"Ignored", "agent_exited", "agentexited", ""}) {
    const std::string text = std::string(R"({"question":"q","reason":")") + reason + R"(","at":1})";
    EXPECT_THROW(QuestionReceipt::fromJson(Json::parse(text)), DecodingError) << reason;
    EXPECT_FALSE(QuestionReceipt::reasonFromRawValue(reason).has_value());
  }
  // These three inputs leave out the reason, the time and the question in turn, and each is
  // required.
  EXPECT_THROW(QuestionReceipt::fromJson(Json::parse(R"({"question":"q","at":1})")), DecodingError);
  EXPECT_THROW(QuestionReceipt::fromJson(Json::parse(R"({"question":"q","reason":"ignored"})")), DecodingError);
  EXPECT_THROW(QuestionReceipt::fromJson(Json::parse(R"({"reason":"ignored","at":1})")), DecodingError);
}

TEST(QuestionReceiptTest, Titles) {
  QuestionReceipt receipt{"q", std::nullopt, QuestionReceipt::Reason::ignored, 0};
  EXPECT_EQ(receipt.title(), "Asked in its terminal instead");
  receipt.reason = QuestionReceipt::Reason::agentExited;
  EXPECT_EQ(receipt.title(), "Exited before you answered");
}

}  // namespace
}  // namespace vantrel
