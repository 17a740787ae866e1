#pragma once
// Claude Code and Codex hand their hooks one JSON object in the same style:
// a session id, the hook's event name, the working folder and fields that
// depend on the event. This turns one such object into the agent events it
// stands for, numbered in order, and builds the permission request that a
// tool use waits on.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Agents/AgentEvent.hpp"
#include "VantrelCore/Integrations/HookContext.hpp"
#include "VantrelCore/Agents/PermissionRequest.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel::ClaudeStyleHookDecoder {

// Permission modes in which a tool use is not held at its "PreToolUse".
inline constexpr std::array<std::string_view, 4> nonGatingModes = {"bypassPermissions", "dontAsk", "auto", "plan"};

// "Summarising the conversation so far…" (localised, looked up once).
const std::string& compactingLine();

// The events of one hook payload. With `gatesPermissions` the bridge answers
// the agent's tool requests itself; without, the agent asks in its terminal
// and the events only show that it waits. Every event carries the payload's
// session id, `agent`, the context's receipt time as its timestamp, and the
// numbers B + 1, B + 2, … in order (B the receipt time in whole milliseconds).
// Throws DecodingError when the bytes are not JSON (or a bare scalar); JSON
// that is not an object, or an unknown event name, gives no events.
std::vector<AgentEvent> decode(std::string_view payload, const HookContext& context, AgentKind agent,
                               bool gatesPermissions);

// The request for a tool use. `input` is the tool's input object (anything
// else counts as none); without a non-empty `callID` the id ends in a fresh UUID.
PermissionRequest permissionRequest(std::string_view tool, const JsonValue& input, Date at,
                                    const std::optional<std::string>& callID);

// "Planning · <activity>" (localised) in mode "plan", else the activity.
std::string passiveSummary(std::string_view mode, std::string_view activity);

}  // namespace vantrel::ClaudeStyleHookDecoder
