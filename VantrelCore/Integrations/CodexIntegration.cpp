#include "VantrelCore/Integrations/CodexIntegration.hpp"

#include "VantrelCore/Integrations/ClaudeStyleHookDecoder.hpp"
#include "VantrelCore/Integrations/CodexHookInstaller.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// The last non-empty piece between slashes (the whole word when there is
// none), lowercased.
std::string baseName(std::string_view word) {
  std::string_view last;
  std::size_t start = 0;
  while (start <= word.size()) {
    std::size_t end = word.find('/', start);
    if (end == std::string_view::npos) end = word.size();
    if (end > start) last = word.substr(start, end - start);
    start = end + 1;
  }
  return Text::lowercased(last.empty() ? word : last);
}

}  // namespace

std::vector<AgentEvent> CodexIntegration::decodeEvents(std::string_view payload, const HookContext& context) const {
  return ClaudeStyleHookDecoder::decode(payload, context, AgentKind::codex, false);
}

bool CodexIntegration::matchesProcess(std::string_view command) const {
  const std::vector<std::string_view> words = commandWords(command);
  auto base = [&](std::size_t index) { return index < words.size() ? baseName(words[index]) : std::string(); };
  const std::string first = base(0);
  if (first == "codex" || Text::startsWith(first, "codex-")) return true;
  return isLauncher(first) && base(1) == "codex";
}

std::unique_ptr<HookInstaller> CodexIntegration::installer() const {
  return std::make_unique<CodexHookInstaller>();
}

}  // namespace vantrel
