/*
 * Checks how a registry finds integrations by source text and by agent kind, and what happens when
 * two share a source. Made-up integrations cover replacement; the shared registry is checked for
 * its two built-in entries. Lookups that find nothing give a null pointer, so callers must test
 * before use.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "VantrelCore/Integrations/AgentRegistry.hpp"

namespace vantrel {
namespace {

// A stand-in integration that only has a kind and a source.
class NamedIntegration final : public AgentIntegration {
 public:
  // Kind and source are set apart, which lets a test give two kinds the same source.
  NamedIntegration(AgentKind kind, std::string source) : kind_(kind), source_(std::move(source)) {}
  AgentKind kind() const override { return kind_; }
  std::string source() const override { return source_; }
  std::vector<AgentEvent> decodeEvents(std::string_view, const HookContext&) const override { return {}; }
  std::unique_ptr<HookInstaller> installer() const override { return nullptr; }

 private:
  AgentKind kind_;
  std::string source_;
};

// Sources are unique and the last one given wins. The replaced integration is gone from the lookup
// by kind too: claudeCode finds nothing, although first is still alive here.
TEST(AgentRegistry, ALaterIntegrationWithTheSameSourceReplacesTheEarlier) {
  auto first = std::make_shared<NamedIntegration>(AgentKind::claudeCode, "claude-code");
  auto second = std::make_shared<NamedIntegration>(AgentKind::cursor, "claude-code");
  const AgentRegistry registry({first, second});
  EXPECT_EQ(registry.bySource.size(), 1u);
  EXPECT_EQ(registry.integration("claude-code"), second);
  EXPECT_EQ(registry.integration(AgentKind::claudeCode), nullptr);
  EXPECT_EQ(registry.integration(AgentKind::cursor), second);
  EXPECT_FALSE(first->matchesProcess("claude"));  // the shared default
}

TEST(AgentRegistry, EmptyRegistryFindsNothing) {
  const AgentRegistry registry;
  EXPECT_EQ(registry.integration("claude-code"), nullptr);
  EXPECT_EQ(registry.integration(AgentKind::codex), nullptr);
  EXPECT_TRUE(registry.all().empty());
}

TEST(AgentRegistry, SharedHoldsClaudeCodeAndCodex) {
  const AgentRegistry& shared = AgentRegistry::shared();
  // Compares addresses: repeated calls must return the same registry, not an equal copy.
  EXPECT_EQ(&shared, &AgentRegistry::shared());
  // The ASSERT checks come before each first use of a pointer, so a missing entry fails the test
  // instead of crashing it.
  ASSERT_NE(shared.integration("claude-code"), nullptr);
  EXPECT_EQ(shared.integration("claude-code")->kind(), AgentKind::claudeCode);
  ASSERT_NE(shared.integration("codex"), nullptr);
  EXPECT_EQ(shared.integration("codex")->kind(), AgentKind::codex);
  // Sources are matched with their case, so a capital is enough to miss.
  EXPECT_EQ(shared.integration("CLAUDE-CODE"), nullptr);
  EXPECT_EQ(shared.integration("Codex"), nullptr);
  ASSERT_NE(shared.integration(AgentKind::claudeCode), nullptr);
  EXPECT_EQ(shared.integration(AgentKind::claudeCode)->source(), "claude-code");
  EXPECT_EQ(shared.integration(AgentKind::codex)->source(), "codex");
  EXPECT_EQ(shared.integration(AgentKind::cursor), nullptr);
  EXPECT_EQ(shared.integration(AgentKind::unknown), nullptr);
  EXPECT_EQ(shared.all().size(), 2u);
}

}  // namespace
}  // namespace vantrel
