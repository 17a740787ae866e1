#pragma once
// The one sentence that announces a permission request or a question when
// it starts waiting for the person.
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Agents/PermissionRequest.hpp"
#include "VantrelCore/Agents/RiskAssessor.hpp"

namespace vantrel::GateAnnouncement {

// "Claude Code needs permission: Run shell command. Risky — recursive
// delete. Press ⌥⌘A to answer." The risk is the caller's finding (this does
// not assess the request); the hotkey names the key that answers the gate.
std::string text(std::string_view agent, const PermissionRequest& request,
                 const std::optional<RiskAssessor::Risk>& risk, const std::optional<std::string>& hotkey);

}  // namespace vantrel::GateAnnouncement
