/*
 * Runs hook upgrades over made-up installers and checks that each one yields its own outcome, in
 * the order given. An outcome carries the agent, the names added and, if the upgrade threw, the
 * error text. No config file is touched, since these installers do nothing on install or
 * uninstall.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VantrelCore/Integrations/AgentIntegration.hpp"

namespace vantrel {
namespace {

// An installer whose upgrade adds the given names, or throws the given text.
class ScriptedInstaller final : public HookInstaller {
 public:
  // Without a failure text the upgrade succeeds and returns the names.
  explicit ScriptedInstaller(std::vector<std::string> added, std::optional<std::string> failure = std::nullopt)
      : added_(std::move(added)), failure_(std::move(failure)) {}
  std::string configPath() const override { return "/tmp/none"; }
  void install(const std::string&) const override {}
  HookInstallStatus status() const override { return HookInstallStatus::NotInstalled{}; }
  void uninstall() const override {}
  std::vector<std::string> upgrade() const override {
    // The failure wins over the names, so a throwing installer reports nothing as added.
    if (failure_) throw std::runtime_error(*failure_);
    return added_;
  }

 private:
  std::vector<std::string> added_;
  std::optional<std::string> failure_;
};

// An installer that keeps the shared default upgrade.
class PlainInstaller final : public HookInstaller {
 public:
  std::string configPath() const override { return "/tmp/none"; }
  void install(const std::string&) const override {}
  HookInstallStatus status() const override { return HookInstallStatus::Installed{}; }
  void uninstall() const override {}
};

// The failing installer comes first on purpose: if its exception escaped, the two after it would
// give no outcome. The plain one shows that the default upgrade adds nothing and does not fail.
TEST(HookUpgrade, OneFailureDoesNotStopTheOthers) {
  const auto outcomes = HookUpgrade::run({
      {AgentKind::codex, std::make_shared<ScriptedInstaller>(std::vector<std::string>{}, "config is not UTF-8")},
      {AgentKind::claudeCode, std::make_shared<ScriptedInstaller>(std::vector<std::string>{"Stop", "SessionEnd"})},
      {AgentKind::cursor, std::make_shared<PlainInstaller>()},
  });
  EXPECT_EQ(outcomes, (std::vector<HookUpgrade::Outcome>{
                          {AgentKind::codex, {}, "config is not UTF-8"},
                          {AgentKind::claudeCode, {"Stop", "SessionEnd"}, std::nullopt},
                          {AgentKind::cursor, {}, std::nullopt},
                      }));
}

TEST(HookUpgrade, NothingToUpgradeGivesNothing) { EXPECT_TRUE(HookUpgrade::run({}).empty()); }

TEST(HookContext, OnlySourceAndTimeLeavesTheRestAbsent) {
  const HookContext context{"codex", {}, {}, {}, 12.5};
  EXPECT_FALSE(context.cwd.has_value());
  EXPECT_FALSE(context.terminal.has_value());
  EXPECT_FALSE(context.agentPID.has_value());
  // 12.5 is exact in binary, so comparing with == is sound.
  EXPECT_EQ(context.receivedAt, 12.5);
}

}  // namespace
}  // namespace vantrel
