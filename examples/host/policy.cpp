// The smallest host: one library (Vantrel::Policy) and what it links. Writes a
// policy file into a temporary folder and judges three requests against it.
// Exit status 0 when each verdict is the expected one.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <variant>

#include "TemporaryFolder.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Policy/PolicyEngine.hpp"

namespace fs = std::filesystem;
using namespace vantrel;

namespace {

// Turns a verdict into the text the cases compare. Allow and deny carry the rule that decided, so
// a case also fails when the right verdict comes from the wrong rule.
std::string verdictText(const PolicyVerdict& verdict) {
  if (const auto* allow = std::get_if<PolicyVerdict::Allow>(&verdict.value)) return "allow by \"" + allow->rule + "\"";
  if (const auto* deny = std::get_if<PolicyVerdict::Deny>(&verdict.value)) return "deny by \"" + deny->rule + "\"";
  // Ask is the alternative left; std::get would throw if the variant held anything else.
  const auto& ask = std::get<PolicyVerdict::Ask>(verdict.value);
  // The risk is optional: without one the text is the bare "ask" that the "make" case expects.
  return "ask" + (ask.risk ? " (" + *ask.risk + ")" : std::string());
}

// The command is copied into three fields, so unlike the id it is not moved.
PermissionRequest bash(std::string id, std::string command) {
  PermissionRequest request;
  request.id = std::move(id);
  request.toolName = "Bash";
  request.summary = command;
  request.command = command;
  request.target = command;
  return request;
}

}  // namespace

int main() {
  const TemporaryFolder folder("vantrel-host-policy");
  const fs::path file = folder.path / "policy.yaml";
  // Written before the engine is made from its path, so the rules are there whenever they are
  // read.
  AtomicFile::write(file, "version: 1\nallow:\n  - Bash(git status)\ndeny:\n  - Bash(curl *)\n");

  const PolicyEngine engine{PolicyStore(file)};
  struct Case {
    PermissionRequest request;
    std::string expected;
  };
  const Case cases[] = {{bash("r1", "git status"), "allow by \"Bash(git status)\""},
                        {bash("r2", "curl https://example.com"), "deny by \"Bash(curl *)\""},
                        {bash("r3", "make"), "ask"}};
  int failures = 0;
  for (const Case& each : cases) {
    const std::string verdict = verdictText(engine.plan(each.request, std::nullopt).verdict);
    // Dereferencing the optional command is sound here because bash() sets it for each case.
    std::cout << "policy  " << *each.request.command << ": " << verdict << "\n";
    if (verdict != each.expected) {
      std::cerr << "expected " << each.expected << "\n";
      // Counted rather than returned at once, so the remaining cases still run and print.
      ++failures;
    }
  }
  return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
