#pragma once
// The agent integrations by hook source word: the bridge finds the
// integration of an incoming hook payload by its source, the host app finds
// an agent's integration by its kind.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Integrations/AgentIntegration.hpp"

namespace vantrel {

struct AgentRegistry {
  using IntegrationRef = std::shared_ptr<const AgentIntegration>;

  std::map<std::string, IntegrationRef, std::less<>> bySource;

  AgentRegistry() = default;
  // Each under its source, in list order; a later one with the same source
  // replaces the earlier one.
  explicit AgentRegistry(const std::vector<IntegrationRef>& integrations);

  // Exact, case-sensitive lookup; nothing when no integration has the word.
  IntegrationRef integration(std::string_view source) const;
  // The first registered integration of that kind, in the table's order.
  IntegrationRef integration(AgentKind kind) const;
  // Every registered integration, in the table's order.
  std::vector<IntegrationRef> all() const;

  // Claude Code and Codex; built once, on first use, and kept for the process.
  static const AgentRegistry& shared();
};

}  // namespace vantrel
