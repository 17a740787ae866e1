#include <gtest/gtest.h>

#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Shell/FirstSteps.hpp"

namespace vantrel {
namespace {

constexpr Date kStart = 1'750'000'000;
const std::set<FirstStep> kEvery(FirstStepKinds::all.begin(), FirstStepKinds::all.end());
const Json::Choices kIso{Json::DateStyle::iso8601};

TEST(FirstStepsTest, NothingIsNotedBeforeTheStartOrOnceHidden) {
  FirstSteps steps;
  for (const FirstStep step : FirstStepKinds::all) EXPECT_FALSE(steps.note(step));
  EXPECT_EQ(steps, FirstSteps{});
  EXPECT_FALSE(steps.isShowing(kEvery, kStart));
  FirstSteps hidden{.startedAt = kStart, .hidden = true};
  EXPECT_FALSE(hidden.note(FirstStep::dictate));
  EXPECT_TRUE(hidden.done.empty());
}

TEST(FirstStepsTest, CopyTwiceNeedsTwoCopies) {
  FirstSteps steps{.startedAt = kStart};
  EXPECT_TRUE(steps.note(FirstStep::copyTwice));
  EXPECT_EQ(steps.copies, 1);
  EXPECT_FALSE(steps.done.contains(FirstStep::copyTwice));
  EXPECT_TRUE(steps.note(FirstStep::copyTwice));
  EXPECT_EQ(steps.copies, 2);
  EXPECT_TRUE(steps.done.contains(FirstStep::copyTwice));
  EXPECT_FALSE(steps.note(FirstStep::copyTwice));
  EXPECT_EQ(steps.copies, 2);
  EXPECT_TRUE(steps.note(FirstStep::dropFile));
  EXPECT_FALSE(steps.note(FirstStep::dropFile));
}

TEST(FirstStepsTest, ShowsForFourteenDaysWhileAListedStepIsOpen) {
  const FirstSteps steps{.startedAt = kStart, .done = {FirstStep::dictate}};
  const std::set<FirstStep> some = {FirstStep::dictate, FirstStep::joinMeeting};
  EXPECT_TRUE(steps.isShowing(some, kStart + FirstSteps::lastsFor - 1));
  EXPECT_FALSE(steps.isShowing(some, kStart + FirstSteps::lastsFor));
  EXPECT_TRUE(steps.isShowing(some, kStart - 86400));  // a clock set back
  EXPECT_FALSE(steps.isShowing({}, kStart));
  EXPECT_FALSE(steps.isShowing({FirstStep::dictate}, kStart));  // only done steps listed
  EXPECT_EQ(steps.steps({FirstStep::joinMeeting, FirstStep::dictate}),
            (std::vector{FirstStep::dictate, FirstStep::joinMeeting}));
  EXPECT_TRUE(steps.steps({}).empty());
}

TEST(FirstStepsTest, JsonRoundTripAndRequiredKeys) {
  const FirstSteps steps{.startedAt = kStart, .done = {FirstStep::joinMeeting, FirstStep::copyTwice}, .copies = 2};
  const JsonValue json = steps.toJson(kIso);
  EXPECT_EQ(Json::write(json), R"({"copies":2,"done":["copyTwice","joinMeeting"],"hidden":false,"startedAt":"2025-06-15T15:06:40Z"})");
  EXPECT_EQ(FirstSteps::fromJson(json, kIso), steps);

  EXPECT_EQ(FirstSteps::fromJson(Json::parse(R"({"done":[],"copies":0,"hidden":false})"), kIso), FirstSteps{});
  EXPECT_EQ(FirstSteps::fromJson(Json::parse(R"({"done":[],"copies":0,"hidden":false,"startedAt":null})"), kIso),
            FirstSteps{});
  for (const std::string_view bad : {R"({"copies":0,"hidden":false})", R"({"done":[],"hidden":false})",
                                     R"({"done":[],"copies":0})", R"({"done":["fly"],"copies":0,"hidden":false})",
                                     R"({"done":{},"copies":0,"hidden":false})", R"({"done":[],"copies":"2","hidden":false})",
                                     R"([])", R"("done")"}) {
    EXPECT_THROW(FirstSteps::fromJson(Json::parse(bad), kIso), DecodingError) << bad;
  }
}

}  // namespace
}  // namespace vantrel
