#pragma once
// The messages of the bridge socket, newline-delimited JSON, protocol
// version 1: a client's greeting, a hook payload, the directive that answers
// a waiting hook, and the acknowledgement of a payload that needs none.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Agents/TerminalInfo.hpp"
#include "VantrelCore/Transport/HookDirective.hpp"

namespace vantrel {

// What the hook program reports for one hook call of an agent.
struct HookPayload {
  std::string source{};                  // the integration's hook source word, e.g. "claude-code"
  std::optional<std::string> eventName{};  // the agent's hook event name, e.g. "PreToolUse"
  bool wantsDirective = false;           // the hook program waits for a directive
  std::optional<std::string> cwd{};       // the agent's working folder; moves with its `cd`
  // The agent's project folder when the agent names one to its hooks (Claude
  // Code's CLAUDE_PROJECT_DIR); absent in older payloads.
  std::optional<std::string> projectDir{};
  std::optional<TerminalInfo> terminal{};
  std::optional<std::int32_t> agentPID{};
  std::string payload{};                 // the agent's own hook JSON, unparsed bytes (Base64 on the wire)
  Date receivedAt = 0;                   // milliseconds since 1970 on the wire
  // True when the hook program cut the agent's longest texts short so that
  // the payload fits on one line; absent otherwise (and in older payloads).
  std::optional<bool> cut{};

  bool operator==(const HookPayload&) const = default;

  JsonValue toJson() const;
  // Throws DecodingError; "source", "wantsDirective", "payload" and
  // "receivedAt" are required.
  static HookPayload fromJson(const JsonValue& value);
};

struct BridgeEnvelope {
  static constexpr std::int64_t protocolVersion = 1;

  struct Hello {
    std::int64_t protocolVersion = 1;
    bool operator==(const Hello&) const = default;
  };
  struct Ack {
    bool operator==(const Ack&) const = default;
  };
  using Value = std::variant<Hello, HookPayload, HookDirective, Ack>;

  Value value;

  static BridgeEnvelope hello(std::int64_t version = protocolVersion) { return {Hello{version}}; }
  static BridgeEnvelope hookPayload(HookPayload payload) { return {std::move(payload)}; }
  static BridgeEnvelope directive(HookDirective directive) { return {std::move(directive)}; }
  static BridgeEnvelope ack() { return {Ack{}}; }

  bool isHello() const { return std::holds_alternative<Hello>(value); }
  bool isAck() const { return std::holds_alternative<Ack>(value); }
  const HookPayload* payload() const { return std::get_if<HookPayload>(&value); }
  const HookDirective* directive() const { return std::get_if<HookDirective>(&value); }

  bool operator==(const BridgeEnvelope&) const = default;

  // {"hello":{"protocolVersion":1}}, {"hookPayload":{"_0":{…}}},
  // {"directive":{"_0":{…}}}, {"ack":{}}. Reading counts only the four case
  // names and needs exactly one of them; the version is never compared.
  JsonValue toJson() const;
  static BridgeEnvelope fromJson(const JsonValue& value);
};

}  // namespace vantrel
