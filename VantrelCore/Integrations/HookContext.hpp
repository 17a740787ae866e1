#pragma once
// The facts of one hook call besides its JSON: which integration it is for,
// where and in which terminal the agent runs, and when the hook was received.
#include <cstdint>
#include <optional>
#include <string>

#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Agents/TerminalInfo.hpp"

namespace vantrel {

// Every member has an initialiser: a host writes the facts it has with
// designated initialisers and leaves the others out.
struct HookContext {
  std::string source{};                     // hook source word: "claude-code", "codex"
  std::optional<std::string> cwd{};         // working folder the hook ran in
  std::optional<TerminalInfo> terminal{};   // the terminal the hook program found
  std::optional<std::int32_t> agentPID{};   // the agent's process id
  Date receivedAt = 0;                      // when the hook program received the hook
};

}  // namespace vantrel
