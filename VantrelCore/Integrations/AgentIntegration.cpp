/*
 * Holds the defaults that integrations and installers inherit, the splitting of command lines, and
 * the upgrade pass, which turns a thrown error into text in that entry's outcome.
 */
#include "VantrelCore/Integrations/AgentIntegration.hpp"

#include <exception>
#include <stdexcept>

namespace vantrel {

std::vector<std::string> HookInstaller::upgrade() const { return {}; }

bool AgentIntegration::matchesProcess(std::string_view) const { return false; }

std::vector<std::string_view> AgentIntegration::commandWords(std::string_view command) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  // At `start == size` nothing is added and the loop then ends, so an empty command gives no
  // words. The words are views into `command`, which must outlive them.
  while (start <= command.size()) {
    std::size_t end = command.find(' ', start);
    if (end == std::string_view::npos) end = command.size();
    if (end > start) words.push_back(command.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

bool AgentIntegration::isLauncher(std::string_view baseName) {
  return baseName == "node" || baseName == "bun" || baseName == "deno";
}

std::vector<HookUpgrade::Outcome> HookUpgrade::run(const std::vector<Entry>& entries) {
  std::vector<Outcome> outcomes;
  outcomes.reserve(entries.size());
  for (const Entry& entry : entries) {
    Outcome outcome{entry.agent, {}, std::nullopt};
    try {
      // Thrown inside the try block, so an entry without an installer becomes a failed outcome and
      // the pass goes on.
      if (!entry.installer) throw std::invalid_argument("no installer");
      outcome.added = entry.installer->upgrade();
    } catch (const std::exception& error) {
      outcome.added.clear();
      outcome.failure = error.what();
    } catch (...) {
      outcome.added.clear();
      outcome.failure = "unknown error";
    }
    outcomes.push_back(std::move(outcome));
  }
  return outcomes;
}

}  // namespace vantrel
