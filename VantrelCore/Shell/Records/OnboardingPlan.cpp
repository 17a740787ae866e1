/*
 * Keeps a page position inside the fixed list of setup steps and converts steps to and from their
 * text. The constructor, advance and retreat each bound the index, and step() relies on that
 * because it reads allSteps without a check.
 */
#include "VantrelCore/Shell/Records/OnboardingPlan.hpp"

#include <algorithm>

namespace vantrel {

OnboardingPlan::OnboardingPlan(int index) : index(std::clamp(index, 0, stepCount - 1)) {}

OnboardingPlan OnboardingPlan::resumingAt(const std::optional<std::string_view>& raw) {
  const auto step = raw ? stepFromRawValue(*raw) : std::nullopt;
  return OnboardingPlan(step ? static_cast<int>(*step) : 0);
}

OnboardingPlan::Step OnboardingPlan::step() const { return allSteps[static_cast<std::size_t>(index)]; }

void OnboardingPlan::advance() { index = std::min(index + 1, stepCount - 1); }
void OnboardingPlan::retreat() { index = std::max(index - 1, 0); }
// The cast works only while Step is declared in the same order as allSteps; resumingAt depends on
// this too.
void OnboardingPlan::jump(Step to) { index = static_cast<int>(to); }

bool OnboardingPlan::shouldPresent(bool hasCompletedSetup, const std::vector<HookInstallStatus>& hookStatuses,
                                   bool leftHalfway) {
  if (hasCompletedSetup) return false;
  // Tested before the hooks, so a setup left halfway returns even when hooks are already
  // installed.
  if (leftHalfway) return true;
  return std::none_of(hookStatuses.begin(), hookStatuses.end(),
                      [](const HookInstallStatus& status) { return status.isInstalled(); });
}

std::string_view OnboardingPlan::rawValue(Step step) {
  switch (step) {
    case Step::welcome: return "welcome";
    case Step::agents: return "agents";
    case Step::features: return "features";
    case Step::permissions: return "permissions";
    case Step::finish: return "finish";
  }
  return "welcome";
}

// Searches through rawValue, so both directions share one table; the match is exact and
// case-sensitive.
std::optional<OnboardingPlan::Step> OnboardingPlan::stepFromRawValue(std::string_view raw) {
  for (const Step step : allSteps) {
    if (rawValue(step) == raw) return step;
  }
  return std::nullopt;
}

}  // namespace vantrel
