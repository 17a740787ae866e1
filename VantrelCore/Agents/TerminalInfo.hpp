#pragma once
// Where a coding agent runs: the terminal the hook program reports, and what
// is known about bringing that terminal to the front.
#include <cstdint>
#include <optional>
#include <string>

#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

struct TerminalInfo {
  std::string app{};                         // "iTerm.app", "Apple_Terminal", "tmux", ...
  std::optional<std::string> tty{};
  std::optional<std::string> sessionID{};    // the terminal's own tab or pane id
  std::optional<std::string> windowTitle{};

  bool operator==(const TerminalInfo&) const = default;

  // {"app":…, "tty":…, "sessionID":…, "windowTitle":…}; absent fields left out.
  JsonValue toJson() const;
  // "app" is required; DecodingError otherwise or on a wrong type.
  static TerminalInfo fromJson(const JsonValue& value);
};

struct JumpTarget {
  std::optional<std::string> terminalApp{};
  std::optional<std::string> tty{};
  std::optional<std::string> tmuxPane{};
  std::optional<std::string> bundleID{};
  std::optional<std::int32_t> agentPID{};

  bool operator==(const JumpTarget&) const = default;

  // Every field optional: an empty object is a valid jump target.
  JsonValue toJson() const;
  // DecodingError on a wrong type, an agentPID outside Int32 included.
  static JumpTarget fromJson(const JsonValue& value);
};

}  // namespace vantrel
