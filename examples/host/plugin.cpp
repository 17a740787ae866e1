// Calls the host's plugin (a shared library with the policy engine inside)
// and judges three commands through it; links nothing of Vantrel itself.
// Exit status 0 when each verdict is the expected one.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "TemporaryFolder.hpp"
#include "judge.hpp"

int main() {
  const TemporaryFolder folder("vantrel-host-plugin");
  const std::string file = (folder.path / "policy.yaml").string();
  std::ofstream(file) << "version: 1\nallow:\n  - Bash(git status)\ndeny:\n  - Bash(curl *)\n";

  struct Case {
    std::string command;
    std::string expected;
  };
  const Case cases[] = {{"git status", "allow"}, {"curl https://example.com", "deny"}, {"make", "ask"}};
  int failures = 0;
  for (const Case& each : cases) {
    const std::string verdict = host::judge(file, each.command);
    std::cout << "plugin  " << each.command << ": " << verdict << "\n";
    if (verdict != each.expected) {
      std::cerr << "expected " << each.expected << "\n";
      ++failures;
    }
  }
  return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
