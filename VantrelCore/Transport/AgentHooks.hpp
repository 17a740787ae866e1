#pragma once
// The two things a hook program must know of its agent: which hook events
// wait for a directive, and what the hook prints on its standard output to
// hand a directive to the agent in the agent's own hook format. They live on
// this side of the wire so that the hook program needs nothing else of the
// library.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Transport/HookDirective.hpp"

namespace vantrel {

namespace ClaudeCodeHooks {
inline constexpr std::string_view source = "claude-code";
// The events whose hooks wait for a directive.
inline constexpr std::array<std::string_view, 2> blockingEvents = {"PreToolUse", "PermissionRequest"};
// One of `blockingEvents`, exactly.
bool isBlockingEvent(std::string_view eventName);
bool isBlocking(const std::optional<std::string>& eventName);
// Claude Code's `hookSpecificOutput` JSON for its PreToolUse and
// PermissionRequest hooks (compact, keys sorted, "/" unescaped), or nothing:
// for any other event, for a deferral, and for "ask" on PermissionRequest.
// Answers ride in a PreToolUse of a question tool as its updated input;
// anywhere else a directive with answers is a denial carrying its reason.
std::optional<std::string> output(const HookDirective& directive, const std::optional<std::string>& eventName,
                                  std::optional<std::string_view> payload);
}  // namespace ClaudeCodeHooks

namespace CodexHooks {
inline constexpr std::string_view source = "codex";
// Codex asks in its own terminal: no hook waits and none prints anything.
inline bool isBlocking(const std::optional<std::string>&) { return false; }
inline std::optional<std::string> output(const HookDirective&, const std::optional<std::string>&,
                                         std::optional<std::string_view>) {
  return std::nullopt;
}
}  // namespace CodexHooks

// By hook source word (exact): an unknown source neither waits nor prints.
namespace AgentHooks {
bool isBlocking(std::string_view source, const std::optional<std::string>& eventName);
std::optional<std::string> output(std::string_view source, const HookDirective& directive,
                                  const std::optional<std::string>& eventName,
                                  std::optional<std::string_view> payload);
}  // namespace AgentHooks

}  // namespace vantrel
