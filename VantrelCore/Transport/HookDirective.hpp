#pragma once
// The bridge's answer to a hook that waits: allow the tool use, deny it,
// have the agent ask in its own way, or leave the decision to the agent.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Agents/PermissionRequest.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

struct HookDirective {
  enum class Action { allow, deny, ask, deferToAgent };

  Action action = Action::allow;
  std::optional<std::string> reason;
  // The person's answers to a question; only with an `allow` that answers one.
  std::optional<std::map<std::string, std::string>> answers;

  bool operator==(const HookDirective&) const = default;

  // The person's decision on a permission request.
  static HookDirective from(PermissionDecision decision);
  // A policy rule decided the request.
  static HookDirective approved(std::string_view byRule);
  static HookDirective denied(std::string_view byRule);
  // The person answered a question; without structured answers it is a denial
  // that carries the reply.
  static HookDirective answered(const std::map<std::string, std::string>& answers, std::string_view reply);
  // A waiting hook whose payload is too large to go over the wire or to be
  // held by the bridge: nobody can check it, so the agent asks the person in
  // its own way ("ask"), never proceeding on its own.
  static HookDirective tooLarge();

  // How long a blocking hook waits for its answer: one day.
  static constexpr double blockingWait = 86'400;

  // The stored strings: "allow", "deny", "ask", "defer".
  static std::string_view rawValue(Action action);
  static std::optional<Action> actionFromRawValue(std::string_view raw);

  // {"action":…,"reason":…,"answers":{…}}, absent fields left out. Reading
  // throws DecodingError for a missing or unknown action.
  JsonValue toJson() const;
  static HookDirective fromJson(const JsonValue& value);
};

}  // namespace vantrel

template <>
struct std::hash<vantrel::HookDirective> {
  std::size_t operator()(const vantrel::HookDirective& directive) const noexcept;
};
