#pragma once
// Keeps this system's managed block of hooks in Codex's configuration file,
// ".codex/config.toml" in the home folder, so that Codex runs the hook program
// on SessionStart, UserPromptSubmit and Stop. Everything outside the block is
// left exactly as it was.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Integrations/AgentIntegration.hpp"

namespace vantrel {

class CodexHookInstaller final : public HookInstaller {
 public:
  static constexpr std::string_view startMarker = "# >>> vantrel hooks (managed block \xE2\x80\x94 do not edit)";
  static constexpr std::string_view endMarker = "# <<< vantrel hooks";
  // The earlier product's markers: recognised, never written.
  static constexpr std::string_view earlierStartMarker =
      "# >>> brumello hooks (managed block \xE2\x80\x94 do not edit)";
  static constexpr std::string_view earlierEndMarker = "# <<< brumello hooks";
  static constexpr std::string_view events[] = {"SessionStart", "UserPromptSubmit", "Stop"};

  // Without a location: ".codex/config.toml" in the home folder.
  explicit CodexHookInstaller(std::optional<std::filesystem::path> configURL = std::nullopt);

  std::filesystem::path configURL;
  // The most of the person's config that is read: a larger file is refused
  // and left untouched.
  static constexpr std::size_t configCap = 16 * 1024 * 1024;

  std::string configPath() const override;
  // Replaces every managed block by one at the end. A missing file counts as
  // empty; a file that cannot be read or is not UTF-8, that would not be
  // valid TOML with the block (Codex would not start), or that would pass
  // `configCap` with it (uninstall could not read it back), is left alone and
  // ConfigFileError is thrown.
  void install(const std::string& hookBinaryPath) const override;
  // `installed` with a start marker; `conflict` when the file runs the hook
  // program outside any block; else (also unreadable) `notInstalled`.
  HookInstallStatus status() const override;
  // Removes every managed block; an unreadable file is left alone.
  void uninstall() const override;

  // The block's lines, joined with line breaks (no final one).
  static std::string block(std::string_view hookBinaryPath);
  // The text without any managed block (see the .cpp for the rules); removing
  // twice gives what removing once gives.
  static std::string removingManagedBlock(std::string_view text);
  // `text` as a TOML basic string, quotes included.
  static std::string tomlString(std::string_view text);
};

}  // namespace vantrel
