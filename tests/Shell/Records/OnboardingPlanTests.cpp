#include <gtest/gtest.h>

#include "VantrelCore/Shell/Records/DiagnosticsReport.hpp"
#include "VantrelCore/Shell/Records/OnboardingPlan.hpp"

namespace vantrel {
namespace {

using Step = OnboardingPlan::Step;

TEST(OnboardingPlanTest, PositionsFromIndexAndFromAStoredPage) {
  struct Case {
    OnboardingPlan plan;
    int index;
  };
  const std::vector<Case> cases = {
      {OnboardingPlan(9), 4},
      {OnboardingPlan(-2), 0},
      {OnboardingPlan(2), 2},
      {OnboardingPlan::resumingAt("permissions"), 3},
      {OnboardingPlan::resumingAt("Permissions"), 0},
      {OnboardingPlan::resumingAt("finish "), 0},
      {OnboardingPlan::resumingAt(std::nullopt), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.plan.index, c.index);
  const auto resumed = OnboardingPlan::resumingAt("permissions");
  EXPECT_EQ(resumed.position(), 4);
  EXPECT_EQ(resumed.step(), Step::permissions);
}

TEST(OnboardingPlanTest, MovesStayWithinTheFivePages) {
  OnboardingPlan plan;
  EXPECT_TRUE(plan.isFirst());
  plan.retreat();
  EXPECT_EQ(plan.step(), Step::welcome);
  plan.jump(Step::finish);
  EXPECT_TRUE(plan.isLast());
  plan.advance();
  EXPECT_EQ(plan.step(), Step::finish);
  plan.retreat();
  EXPECT_EQ(plan.step(), Step::permissions);
  EXPECT_EQ(OnboardingPlan::stepCount, 5);
}

TEST(OnboardingPlanTest, PresentsOnlyWithoutFinishedSetupAndWithoutHooks) {
  const HookInstallStatus installed = HookInstallStatus::Installed{};
  const HookInstallStatus conflict = HookInstallStatus::Conflict{"other lines"};
  const HookInstallStatus missing = HookInstallStatus::NotInstalled{};
  EXPECT_FALSE(OnboardingPlan::shouldPresent(true, {}, true));
  EXPECT_TRUE(OnboardingPlan::shouldPresent(false, {}, false));
  EXPECT_TRUE(OnboardingPlan::shouldPresent(false, {missing, conflict}, false));
  EXPECT_FALSE(OnboardingPlan::shouldPresent(false, {installed, conflict}, false));
  EXPECT_TRUE(OnboardingPlan::shouldPresent(false, {installed}, true));
}

TEST(OnboardingPlanTest, RawValuesAreTheCaseNames) {
  for (const Step step : OnboardingPlan::allSteps) {
    EXPECT_EQ(OnboardingPlan::stepFromRawValue(OnboardingPlan::rawValue(step)), step);
  }
  EXPECT_EQ(OnboardingPlan::rawValue(Step::features), "features");
}

TEST(DiagnosticsReportTest, PermissionStatesKeepTheSharedOrderAndLabels) {
  using P = DiagnosticsReport::PermissionState;
  const std::vector<std::pair<P, std::string_view>> cases = {
      {P::allowed, "allowed"},       {P::notAllowed, "not allowed"},
      {P::notAsked, "not asked"},    {P::restricted, "restricted"},
      {P::asksOnFirstUse, "asks on first use"}, {P::notWorking, "on, but not working"}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(static_cast<std::size_t>(cases[i].first), i);
    EXPECT_EQ(DiagnosticsReport::label(cases[i].first), cases[i].second);
  }
}

TEST(DiagnosticsReportTest, HookStateDropsTheConflictText) {
  using H = DiagnosticsReport::HookState;
  EXPECT_EQ(DiagnosticsReport::hookState(HookInstallStatus::Installed{}), H::installed);
  EXPECT_EQ(DiagnosticsReport::hookState(HookInstallStatus::NotInstalled{}), H::notInstalled);
  EXPECT_EQ(DiagnosticsReport::hookState(HookInstallStatus::Conflict{"x"}), H::conflict);
  EXPECT_EQ(DiagnosticsReport::label(DiagnosticsReport::UpdaterState::Configured{true}),
            "configured, automatic checks on");
  EXPECT_EQ(DiagnosticsReport::label(DiagnosticsReport::UpdaterState::NotBundled{}),
            "not applicable (running from source)");
  EXPECT_EQ(DiagnosticsReport::label(DiagnosticsReport::SecureInputState::On{"Terminal"}),
            "ON, held by Terminal \u2014 key chords are invisible to the hold monitor");
}

}  // namespace
}  // namespace vantrel
