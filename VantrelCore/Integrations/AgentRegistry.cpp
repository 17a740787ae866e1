/*
 * Keeps the integrations in a map keyed by source word and answers lookups from it. A lookup by
 * source uses the key, while one by kind walks the table and asks each integration.
 */
#include "VantrelCore/Integrations/AgentRegistry.hpp"

#include "VantrelCore/Integrations/ClaudeCodeIntegration.hpp"
#include "VantrelCore/Integrations/CodexIntegration.hpp"

namespace vantrel {

AgentRegistry::AgentRegistry(const std::vector<IntegrationRef>& integrations) {
  for (const IntegrationRef& integration : integrations) {
    // Null pointers are left out here, since the lookup by kind calls through each stored pointer
    // unchecked.
    if (integration) bySource.insert_or_assign(integration->source(), integration);
  }
}

AgentRegistry::IntegrationRef AgentRegistry::integration(std::string_view source) const {
  const auto found = bySource.find(source);
  return found == bySource.end() ? nullptr : found->second;
}

AgentRegistry::IntegrationRef AgentRegistry::integration(AgentKind kind) const {
  // The map is sorted by source word, so if two integrations share a kind, the one whose word
  // sorts first is returned, whatever the list order was.
  for (const auto& [source, integration] : bySource) {
    if (integration->kind() == kind) return integration;
  }
  return nullptr;
}

std::vector<AgentRegistry::IntegrationRef> AgentRegistry::all() const {
  std::vector<IntegrationRef> list;
  list.reserve(bySource.size());
  for (const auto& [source, integration] : bySource) list.push_back(integration);
  return list;
}

const AgentRegistry& AgentRegistry::shared() {
  // A function-local static is initialised once, safely across threads.
  static const AgentRegistry registry({std::make_shared<ClaudeCodeIntegration>(), std::make_shared<CodexIntegration>()});
  return registry;
}

}  // namespace vantrel
