#include "VantrelCore/Transport/BridgeEnvelope.hpp"

#include "VantrelCore/Platform/Base64.hpp"

namespace vantrel {

JsonValue HookPayload::toJson() const {
  JsonValue object = JsonValue::object();
  object["source"] = source;
  Json::putOpt(object, "eventName", eventName);
  object["wantsDirective"] = wantsDirective;
  Json::putOpt(object, "cwd", cwd);
  Json::putOpt(object, "projectDir", projectDir);
  if (terminal) object["terminal"] = terminal->toJson();
  Json::putOpt(object, "agentPID", agentPID);
  object["payload"] = Base64::encode(payload);
  object["receivedAt"] = DateCoding::toMilliseconds(receivedAt);
  return object;
}

HookPayload HookPayload::fromJson(const JsonValue& value) {
  const JsonValue& object = Json::requireObject(value, "hookPayload");
  HookPayload out;
  out.source = Json::string(object, "source");
  out.eventName = Json::optString(object, "eventName");
  out.wantsDirective = Json::boolean(object, "wantsDirective");
  out.cwd = Json::optString(object, "cwd");
  out.projectDir = Json::optString(object, "projectDir");
  if (const JsonValue* terminal = Json::member(object, "terminal")) out.terminal = TerminalInfo::fromJson(*terminal);
  out.agentPID = Json::optInt32(object, "agentPID");
  const std::string encoded = Json::string(object, "payload");
  auto bytes = Base64::decode(encoded);
  if (!bytes) throw DecodingError("Encountered Data is not valid Base64.");
  out.payload = std::move(*bytes);
  out.receivedAt = DateCoding::milliseconds(object, "receivedAt");
  return out;
}

namespace {

JsonValue unlabelled(JsonValue payload) {
  JsonValue object = JsonValue::object();
  object["_0"] = std::move(payload);
  return object;
}

}  // namespace

JsonValue BridgeEnvelope::toJson() const {
  struct Writer {
    JsonValue operator()(const Hello& hello) const {
      JsonValue object = JsonValue::object();
      object["protocolVersion"] = hello.protocolVersion;
      return Json::caseObject("hello", std::move(object));
    }
    JsonValue operator()(const HookPayload& payload) const {
      return Json::caseObject("hookPayload", unlabelled(payload.toJson()));
    }
    JsonValue operator()(const HookDirective& directive) const {
      return Json::caseObject("directive", unlabelled(directive.toJson()));
    }
    JsonValue operator()(const Ack&) const { return Json::caseObject("ack"); }
  };
  return std::visit(Writer{}, value);
}

BridgeEnvelope BridgeEnvelope::fromJson(const JsonValue& json) {
  const Json::CaseRef found = Json::decodeCase(json, {"hello", "hookPayload", "directive", "ack"});
  const JsonValue& body = *found.payload;
  if (found.name == "hello") return hello(Json::int64(body, "protocolVersion"));
  if (found.name == "hookPayload") return hookPayload(HookPayload::fromJson(Json::required(body, "_0")));
  if (found.name == "directive") return directive(HookDirective::fromJson(Json::required(body, "_0")));
  return ack();
}

}  // namespace vantrel
