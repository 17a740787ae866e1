#include <gtest/gtest.h>

#include "PolicyTestSupport.hpp"
#include "VantrelCore/Policy/RuleProvenance.hpp"

namespace vantrel {
namespace {

GateRecord decided(GateOutcome outcome, Date at, const std::string& command,
                   std::optional<std::string> rule = std::nullopt) {
  return GateRecord::make(testing::bash(command), outcome, std::nullopt, std::nullopt, at, std::move(rule));
}

TEST(RuleProvenance, EmptyOrOneOffLogs) {
  EXPECT_TRUE(RuleProvenance::index(GateLog()).empty());
  const GateLog oneOffs({decided(GateOutcome::allowedOnce, 1, "a"), decided(GateOutcome::denied, 2, "a"),
                         decided(GateOutcome::deferred, 3, "a")});
  EXPECT_TRUE(RuleProvenance::index(oneOffs).empty());
  EXPECT_EQ(RuleProvenance::unrecorded(), (RuleProvenance{0, std::nullopt}));
}

TEST(RuleProvenance, AuthoredAtIsTheEarliestAlwaysAllow) {
  const GateLog log({decided(GateOutcome::alwaysAllowed, 10, "npm test"), decided(GateOutcome::alwaysAllowed, 30, "npm test"),
                     decided(GateOutcome::alwaysAllowed, 20, "npm test")});
  const auto index = RuleProvenance::index(log);
  ASSERT_EQ(index.size(), 1u);
  const RuleProvenance& p = index.at("Bash(npm test)");
  EXPECT_EQ(p, (RuleProvenance{0, 10.0}));
  EXPECT_TRUE(p.hasNeverMatched());
}

TEST(RuleProvenance, CountsAutomaticDecisions) {
  const GateLog log({decided(GateOutcome::autoAllowed, 1, "ls"), decided(GateOutcome::autoAllowed, 2, "ls"),
                     decided(GateOutcome::autoDenied, 3, "ls"), decided(GateOutcome::autoAllowed, 4, "ls")});
  EXPECT_EQ(RuleProvenance::index(log).at("Bash(ls)"), (RuleProvenance{4, std::nullopt}));
}

// A rule like "Bash(npm *)" decides many different requests: each counts for
// the rule, not for the request's own exact text.
TEST(RuleProvenance, CountsTheRuleThatDecided) {
  const GateLog log({decided(GateOutcome::autoAllowed, 3, "npm test", "Bash(npm *)"),
                     decided(GateOutcome::autoAllowed, 2, "npm ci", "Bash(npm *)"),
                     decided(GateOutcome::alwaysAllowed, 1, "npm run x", "Bash(npm *)")});
  const auto index = RuleProvenance::index(log);
  ASSERT_EQ(index.size(), 1u);
  EXPECT_EQ(index.at("Bash(npm *)"), (RuleProvenance{2, 1.0}));
  EXPECT_FALSE(index.at("Bash(npm *)").hasNeverMatched());
}

}  // namespace
}  // namespace vantrel
