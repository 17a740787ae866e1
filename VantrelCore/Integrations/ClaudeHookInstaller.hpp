#pragma once
// Keeps this system's hook entries in Claude Code's settings file: one managed
// group per hook event, each running the hook program with "--source
// claude-code --event NAME". Installs them, adds those an earlier install
// lacks, tells whether they are there and removes them, leaving every other
// group and member of the file as it was. Entries of the product's earlier
// name ("brumello-hook") count as this system's too.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Integrations/AgentIntegration.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Transport/AgentHooks.hpp"

namespace vantrel {

class ClaudeHookInstaller final : public HookInstaller {
 public:
  // The managed events, in order.
  static constexpr std::array<std::string_view, 8> events = {
      "SessionStart", "UserPromptSubmit", "PreToolUse", "PermissionRequest",
      "PostToolUse",  "Stop",             "SessionEnd", "Notification"};
  // Their hooks wait for the bridge's answer, for up to a day.
  static constexpr std::array<std::string_view, 2> blockingEvents = ClaudeCodeHooks::blockingEvents;
  static constexpr int blockingTimeout = static_cast<int>(HookDirective::blockingWait);
  static constexpr int timeout = 5;

  // Without a location: ".claude/settings.json" in the home folder.
  explicit ClaudeHookInstaller(std::optional<std::filesystem::path> configURL = std::nullopt);

  std::filesystem::path configURL;

  std::string configPath() const override;
  // Writes the managed group of all eight events (always writes).
  void install(const std::string& hookBinaryPath) const override;
  // `installed` when some member of "hooks" holds a managed group; never `conflict`.
  HookInstallStatus status() const override;
  // Removes every managed group; empty event arrays and an empty "hooks" go too.
  void uninstall() const override;
  // Adds the managed group to the events that lack one, with the invocation of
  // the installed entries; the names added, in event order.
  std::vector<std::string> upgrade() const override;

  // "'PATH' --source claude-code", the path quoted as one shell word.
  static std::string invocation(std::string_view hookBinaryPath);
  // The managed group of one event.
  static JsonValue entry(std::string_view eventName, std::string_view invocation);
  // A group whose hooks run the hook program (either name) with "--source".
  static bool isManaged(const JsonValue& group);
};

}  // namespace vantrel
