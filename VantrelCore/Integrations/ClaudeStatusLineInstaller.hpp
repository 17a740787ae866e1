#pragma once
// Points Claude Code's status line at the hook program's status-line mode, so
// that the system sees the agent's rate-limit readings, while keeping the
// person's own status-line command: it rides along Base64-encoded after
// "--chain-b64", the hook program runs it and shows its output, and uninstall
// puts it back.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

class ClaudeStatusLineInstaller {
 public:
  // Without a location: ".claude/settings.json" in the home folder.
  explicit ClaudeStatusLineInstaller(std::optional<std::filesystem::path> configURL = std::nullopt);

  std::filesystem::path configURL;

  // Sets "statusLine" to this system's command, chaining the earlier command
  // (or, over our own command, the chain it carries). Throws read and write errors.
  void install(const std::string& bridgeBinaryPath) const;
  // Puts the chained command back, or removes "statusLine" when there was
  // none; writes nothing when the status line is not ours.
  void uninstall() const;
  // "statusLine" holds our command. Never throws.
  bool isInstalled() const;

  // "'PATH' --statusline", then " --chain-b64 VALUE" when there is a chain.
  static std::string commandLine(std::string_view bridgeBinaryPath, const std::optional<std::string>& chain);
  // Holds "--statusline" and a word naming the hook program (either name).
  static bool isOurCommand(std::string_view command);
  // The word after the first "--chain-b64" (words split at single spaces).
  static std::optional<std::string> chainArgument(std::string_view command);
  // How many bytes longer `settings` get when uninstall puts the person's
  // command back in place of ours (0 when it would not grow them). Every edit
  // that adds to the file leaves this room below the reader's cap, so that
  // the file can always be read again and restored.
  static std::size_t restoreGrowth(const JsonValue& settings);
};

}  // namespace vantrel
