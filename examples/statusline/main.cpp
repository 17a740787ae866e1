// The status-line half of the hook program, which hands Claude Code's status
// line over to it ("vantrel-hook --statusline [--chain-b64 <value>]"): it
// keeps the agent's rate-limit figures and the session's name for the host
// app and prints what the person's own earlier status-line command prints.
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Integrations/StatusLineBridge.hpp"
#include "VantrelCore/Integrations/UsageSnapshot.hpp"
#include "VantrelCore/Sessions/SessionNames.hpp"

namespace {

// Claude Code redraws the status line often; a chained command that hangs
// must not leave it blank for long.
constexpr double kChainTimeout = 5;

std::string standardInput() {
  std::string input;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got > 0) {
      input.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      return input;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> chain;
  for (int i = 1; i + 1 < argc && !chain; ++i) {
    if (std::string_view(argv[i]) == "--chain-b64") chain = argv[i + 1];
  }
  const std::string input = standardInput();
  try {
    std::cout << vantrel::StatusLineBridge::process(input, vantrel::UsageSnapshot::defaultCacheURL(),
                                                    vantrel::SessionNameCache::defaultURL(), chain, kChainTimeout)
              << std::flush;
  } catch (const std::exception&) {
    // Nothing to show beats a broken status line.
  }
  return 0;
}
