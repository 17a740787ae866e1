/*
 * Converts bridge messages between C++ values and JSON. BridgeEnvelope chooses the case and wraps
 * its body, while HookPayload maps its own fields through one table that passes the agent's bytes
 * through Base64. BridgeCodec calls toJson before writing a line and fromJson after parsing one.
 * Nothing is kept between calls.
 */
#include "VantrelCore/Transport/BridgeEnvelope.hpp"

#include "VantrelCore/Platform/Base64.hpp"
#include "VantrelCore/Platform/JsonRecord.hpp"

namespace vantrel {

namespace {

// The agent's own bytes travel as Base64 text.
constexpr auto base64Bytes = Json::with(
    [](const std::string& bytes) { return JsonValue(Base64::encode(bytes)); },
    [](const JsonValue& json, std::string_view key) {
      std::optional<std::string> bytes = Base64::decode(Json::asString(json, key));
      if (!bytes) throw DecodingError("Encountered Data is not valid Base64.");
      // The move is spelled out because `*bytes` is not a plain local name, so returning it bare
      // would copy the whole payload.
      return std::move(*bytes);
    });

using P = HookPayload;
// One table serves both directions, so keys cannot drift apart. A member left out here still
// compiles but is lost on the wire.
constexpr auto payloadFields = Json::fields(
    Json::required("source", &P::source), Json::optional("eventName", &P::eventName),
    Json::required("wantsDirective", &P::wantsDirective), Json::optional("cwd", &P::cwd),
    Json::optional("projectDir", &P::projectDir), Json::optional("terminal", &P::terminal),
    Json::optional("agentPID", &P::agentPID), Json::required("payload", &P::payload, base64Bytes),
    Json::required("receivedAt", &P::receivedAt, Json::milliseconds), Json::optional("cut", &P::cut));

}  // namespace

JsonValue HookPayload::toJson() const { return Json::encode(*this, payloadFields); }

HookPayload HookPayload::fromJson(const JsonValue& value) { return Json::decode(value, payloadFields); }

namespace {

// fromJson looks for the same "_0" key, so the two must change together.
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
  // A new alternative in the variant needs its own overload in Writer, or this does not compile.
  return std::visit(Writer{}, value);
}

BridgeEnvelope BridgeEnvelope::fromJson(const JsonValue& json) {
  const Json::CaseRef found = Json::decodeCase(json, {"hello", "hookPayload", "directive", "ack"});
  const JsonValue& body = *found.payload;
  if (found.name == "hello") return hello(Json::int64(body, "protocolVersion"));
  if (found.name == "hookPayload") return hookPayload(HookPayload::fromJson(Json::required(body, "_0")));
  if (found.name == "directive") return directive(HookDirective::fromJson(Json::required(body, "_0")));
  // Reached for "ack" alone, as the list above admits no other name. A name added there without
  // its own branch would be read as an ack.
  return ack();
}

}  // namespace vantrel
