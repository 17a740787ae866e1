#include "VantrelCore/Agents/TerminalInfo.hpp"

namespace vantrel {

JsonValue TerminalInfo::toJson() const {
  JsonValue out = JsonValue::object();
  out["app"] = app;
  Json::putOpt(out, "tty", tty);
  Json::putOpt(out, "sessionID", sessionID);
  Json::putOpt(out, "windowTitle", windowTitle);
  return out;
}

TerminalInfo TerminalInfo::fromJson(const JsonValue& value) {
  const JsonValue& object = Json::requireObject(value, "terminal");
  TerminalInfo out;
  out.app = Json::string(object, "app");
  out.tty = Json::optString(object, "tty");
  out.sessionID = Json::optString(object, "sessionID");
  out.windowTitle = Json::optString(object, "windowTitle");
  return out;
}

JsonValue JumpTarget::toJson() const {
  JsonValue out = JsonValue::object();
  Json::putOpt(out, "terminalApp", terminalApp);
  Json::putOpt(out, "tty", tty);
  Json::putOpt(out, "tmuxPane", tmuxPane);
  Json::putOpt(out, "bundleID", bundleID);
  Json::putOpt(out, "agentPID", agentPID);
  return out;
}

JumpTarget JumpTarget::fromJson(const JsonValue& value) {
  const JsonValue& object = Json::requireObject(value, "jump target");
  JumpTarget out;
  out.terminalApp = Json::optString(object, "terminalApp");
  out.tty = Json::optString(object, "tty");
  out.tmuxPane = Json::optString(object, "tmuxPane");
  out.bundleID = Json::optString(object, "bundleID");
  out.agentPID = Json::optInt32(object, "agentPID");
  return out;
}

}  // namespace vantrel
