#pragma once
// Claude Code's side of the bridge: its hook source word, which of its hooks
// wait for an answer, the decoding of its hook JSON, the recognition of its
// process, and the `hookSpecificOutput` JSON that answers its PreToolUse and
// PermissionRequest hooks.
#include "VantrelCore/Integrations/AgentIntegration.hpp"
#include "VantrelCore/Transport/AgentHooks.hpp"

namespace vantrel {

class ClaudeCodeIntegration final : public AgentIntegration {
 public:
  static constexpr std::string_view sourceWord = ClaudeCodeHooks::source;

  AgentKind kind() const override { return AgentKind::claudeCode; }
  std::string source() const override { return std::string(sourceWord); }
  // The Claude-style decoder with permission gating on.
  std::vector<AgentEvent> decodeEvents(std::string_view payload, const HookContext& context) const override;
  // "claude" as the program, or run by node, bun or deno.
  bool matchesProcess(std::string_view command) const override;
  // The hook installer for ".claude/settings.json" in the home folder.
  std::unique_ptr<HookInstaller> installer() const override;
};

}  // namespace vantrel
