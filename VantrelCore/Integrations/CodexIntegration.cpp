#include "VantrelCore/Integrations/CodexIntegration.hpp"

#include <array>

#include "VantrelCore/Integrations/ClaudeStyleHookDecoder.hpp"
#include "VantrelCore/Integrations/CodexHookInstaller.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

constexpr std::array<std::string_view, 3> launcherWords = {"node", "bun", "deno"};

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

// Words between single spaces, empty pieces dropped.
std::vector<std::string_view> spaceWords(std::string_view command) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (start <= command.size()) {
    std::size_t end = command.find(' ', start);
    if (end == std::string_view::npos) end = command.size();
    if (end > start) words.push_back(command.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

}  // namespace

bool CodexIntegration::isBlocking(const std::optional<std::string>&) const { return false; }

std::vector<AgentEvent> CodexIntegration::decodeEvents(std::string_view payload, const HookContext& context) const {
  return ClaudeStyleHookDecoder::decode(payload, context, AgentKind::codex, false);
}

std::optional<std::string> CodexIntegration::directiveOutput(const HookDirective&, const std::optional<std::string>&,
                                                             const std::optional<std::string>&) const {
  return std::nullopt;
}

bool CodexIntegration::matchesProcess(std::string_view command) const {
  const std::vector<std::string_view> words = spaceWords(command);
  auto base = [&](std::size_t index) { return index < words.size() ? baseName(words[index]) : std::string(); };
  const std::string first = base(0);
  if (first == "codex" || Text::startsWith(first, "codex-")) return true;
  for (std::string_view launcher : launcherWords) {
    if (first == launcher) return base(1) == "codex";
  }
  return false;
}

std::unique_ptr<HookInstaller> CodexIntegration::installer() const {
  return std::make_unique<CodexHookInstaller>();
}

}  // namespace vantrel
