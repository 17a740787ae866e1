#include "VantrelCore/Integrations/ClaudeCodeIntegration.hpp"

#include "VantrelCore/Integrations/ClaudeHookInstaller.hpp"
#include "VantrelCore/Integrations/ClaudeStyleHookDecoder.hpp"
#include "VantrelCore/Transport/AgentHooks.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// The text after the last "/", lowercased; the whole word when it holds no
// "/" or nothing but slashes. Not the path's last component: a word ending in
// "/" names a folder, never the program ("/opt/claude/" is not Claude Code).
std::string baseName(std::string_view word) {
  const std::size_t slash = word.rfind('/');
  const bool onlySlashes = word.find_first_not_of('/') == std::string_view::npos;
  if (slash == std::string_view::npos || onlySlashes) return Text::lowercased(word);
  return Text::lowercased(word.substr(slash + 1));
}

}  // namespace

std::vector<AgentEvent> ClaudeCodeIntegration::decodeEvents(std::string_view payload,
                                                            const HookContext& context) const {
  return ClaudeStyleHookDecoder::decode(payload, context, AgentKind::claudeCode, true);
}

bool ClaudeCodeIntegration::matchesProcess(std::string_view command) const {
  const std::vector<std::string_view> words = commandWords(command);
  auto base = [&](std::size_t index) { return index < words.size() ? baseName(words[index]) : std::string(); };
  const std::string first = base(0);
  if (first == "claude") return true;
  return isLauncher(first) && base(1) == "claude";
}

std::unique_ptr<HookInstaller> ClaudeCodeIntegration::installer() const {
  return std::make_unique<ClaudeHookInstaller>();
}

}  // namespace vantrel
