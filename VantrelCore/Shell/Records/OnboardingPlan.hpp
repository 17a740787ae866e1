#pragma once
// The position in the five pages of the first setup, with the rules to
// resume, move, jump and decide whether the setup is presented at all. The
// usage counts name its pages.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "VantrelCore/Agents/HookInstallStatus.hpp"

namespace vantrel {

struct OnboardingPlan {
  // Declared in this order; the raw value (and `id`) is the case name.
  enum class Step { welcome, agents, features, permissions, finish };
  static constexpr std::array<Step, 5> allSteps = {Step::welcome, Step::agents, Step::features, Step::permissions,
                                                   Step::finish};
  static constexpr int stepCount = 5;

  int index = 0;  // always 0...4

  // The index clamped to 0...4.
  explicit OnboardingPlan(int index = 0);
  // The page whose raw value is the text; `welcome` for none or an unknown text.
  static OnboardingPlan resumingAt(const std::optional<std::string_view>& raw);

  Step step() const;
  int position() const { return index + 1; }
  bool isFirst() const { return index == 0; }
  bool isLast() const { return index == stepCount - 1; }

  void advance();  // at most the last page
  void retreat();  // at least the first page
  void jump(Step to);

  // False once setup is complete; else true when the person left it halfway,
  // or when no coding agent's hooks are installed (none listed counts as none).
  static bool shouldPresent(bool hasCompletedSetup, const std::vector<HookInstallStatus>& hookStatuses,
                            bool leftHalfway);

  static std::string_view rawValue(Step step);
  static std::optional<Step> stepFromRawValue(std::string_view raw);

  bool operator==(const OnboardingPlan&) const = default;
};

}  // namespace vantrel
