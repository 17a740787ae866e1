#pragma once
// Codex's side of the bridge. Codex asks for approval in its own terminal, so
// none of its hooks waits for the bridge and none gets any output; its hook
// JSON is Claude-style and decoded with permission gating off.
#include "VantrelCore/Integrations/AgentIntegration.hpp"
#include "VantrelCore/Transport/AgentHooks.hpp"

namespace vantrel {

class CodexIntegration final : public AgentIntegration {
 public:
  static constexpr std::string_view sourceWord = CodexHooks::source;

  AgentKind kind() const override { return AgentKind::codex; }
  std::string source() const override { return std::string(sourceWord); }
  // The Claude-style decoder with permission gating off.
  std::vector<AgentEvent> decodeEvents(std::string_view payload, const HookContext& context) const override;
  // "codex" or "codex-…" as the program, or "codex" run by node, bun or deno.
  bool matchesProcess(std::string_view command) const override;
  // The hook installer for ".codex/config.toml" in the home folder.
  std::unique_ptr<HookInstaller> installer() const override;
};

}  // namespace vantrel
