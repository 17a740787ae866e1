/*
 * Decodes Codex hook payloads with the shared Claude-style decoder under Codex's agent kind, and
 * recognises a Codex process by the base names of its command's first two words.
 */
#include "VantrelCore/Integrations/CodexIntegration.hpp"

#include "VantrelCore/Integrations/ClaudeStyleHookDecoder.hpp"
#include "VantrelCore/Integrations/CodexHookInstaller.hpp"
#include "VantrelCore/Platform/PathRules.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

std::vector<AgentEvent> CodexIntegration::decodeEvents(std::string_view payload, const HookContext& context) const {
  return ClaudeStyleHookDecoder::decode(payload, context, AgentKind::codex, false);
}

bool CodexIntegration::matchesProcess(std::string_view command) const {
  const std::vector<std::string_view> words = commandWords(command);
  // A word's base name: its last path component (trailing slashes ignored), lowercased.
  auto base = [&](std::size_t index) {
    // A word that is not there gives an empty name, so an empty command or a launcher without
    // arguments does not match.
    return index < words.size() ? Text::lowercased(PathRules::lastComponent(words[index])) : std::string();
  };
  const std::string first = base(0);
  // The hyphen is part of the prefix: "/opt/Codex-cli" matches, "codexer" does not.
  if (first == "codex" || Text::startsWith(first, "codex-")) return true;
  return isLauncher(first) && base(1) == "codex";
}

std::unique_ptr<HookInstaller> CodexIntegration::installer() const {
  return std::make_unique<CodexHookInstaller>();
}

}  // namespace vantrel
