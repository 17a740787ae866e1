/*
 * Converts two records to and from JSON: the terminal a session runs in, and the details for
 * jumping to one. Each record has one field table that serves both directions, so its keys cannot
 * drift apart between writing and reading.
 */
#include "VantrelCore/Agents/TerminalInfo.hpp"

#include "VantrelCore/Platform/JsonRecord.hpp"

namespace vantrel {

namespace {

// Only "app" is required; an object holding nothing else still decodes.
constexpr auto terminalFields = Json::fields(Json::required("app", &TerminalInfo::app),
                                             Json::optional("tty", &TerminalInfo::tty),
                                             Json::optional("sessionID", &TerminalInfo::sessionID),
                                             Json::optional("windowTitle", &TerminalInfo::windowTitle));

// No key is required here, so a target may carry any subset of these details, and code using one
// must check each field before relying on it.
constexpr auto jumpTargetFields = Json::fields(Json::optional("terminalApp", &JumpTarget::terminalApp),
                                               Json::optional("tty", &JumpTarget::tty),
                                               Json::optional("tmuxPane", &JumpTarget::tmuxPane),
                                               Json::optional("bundleID", &JumpTarget::bundleID),
                                               Json::optional("agentPID", &JumpTarget::agentPID));

}  // namespace

JsonValue TerminalInfo::toJson() const { return Json::encode(*this, terminalFields); }
TerminalInfo TerminalInfo::fromJson(const JsonValue& value) { return Json::decode(value, terminalFields); }

JsonValue JumpTarget::toJson() const { return Json::encode(*this, jumpTargetFields); }
JumpTarget JumpTarget::fromJson(const JsonValue& value) { return Json::decode(value, jumpTargetFields); }

}  // namespace vantrel
