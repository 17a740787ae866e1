#include "VantrelCore/Transport/HookDirective.hpp"

#include <functional>

namespace vantrel {

HookDirective HookDirective::from(PermissionDecision decision) {
  switch (decision) {
    case PermissionDecision::allowOnce:
    case PermissionDecision::alwaysAllow:
      return {Action::allow, std::nullopt, std::nullopt};
    case PermissionDecision::deny:
      return {Action::deny, "Denied from Vantrel", std::nullopt};
    case PermissionDecision::deferred:
      return {Action::deferToAgent, std::nullopt, std::nullopt};
  }
  return {Action::deferToAgent, std::nullopt, std::nullopt};
}

HookDirective HookDirective::approved(std::string_view byRule) {
  return {Action::allow, "Approved by Vantrel policy rule " + std::string(byRule), std::nullopt};
}

HookDirective HookDirective::denied(std::string_view byRule) {
  return {Action::deny,
          "Denied by Vantrel policy rule " + std::string(byRule) + ". The user's policy file is .vantrel/policy.yaml.",
          std::nullopt};
}

HookDirective HookDirective::answered(const std::map<std::string, std::string>& answers, std::string_view reply) {
  std::string reason = "The user answered from Vantrel: " + std::string(reply);
  if (answers.empty()) return {Action::deny, std::move(reason), std::nullopt};
  return {Action::allow, std::move(reason), answers};
}

HookDirective HookDirective::tooLarge() {
  return {Action::ask, "Too large for Vantrel to check \u2014 asking here instead", std::nullopt};
}

std::string_view HookDirective::rawValue(Action action) {
  switch (action) {
    case Action::allow: return "allow";
    case Action::deny: return "deny";
    case Action::ask: return "ask";
    case Action::deferToAgent: return "defer";
  }
  return "defer";
}

std::optional<HookDirective::Action> HookDirective::actionFromRawValue(std::string_view raw) {
  for (Action a : {Action::allow, Action::deny, Action::ask, Action::deferToAgent}) {
    if (rawValue(a) == raw) return a;
  }
  return std::nullopt;
}

JsonValue HookDirective::toJson() const {
  JsonValue object = JsonValue::object();
  object["action"] = std::string(rawValue(action));
  Json::putOpt(object, "reason", reason);
  if (answers) {
    JsonValue map = JsonValue::object();
    for (const auto& [key, value] : *answers) map[key] = value;
    object["answers"] = std::move(map);
  }
  return object;
}

HookDirective HookDirective::fromJson(const JsonValue& value) {
  const JsonValue& object = Json::requireObject(value, "directive");
  const std::string raw = Json::string(object, "action");
  const auto action = actionFromRawValue(raw);
  if (!action) throw DecodingError("Cannot initialize Action from invalid String value " + raw + ".");
  HookDirective directive{*action, Json::optString(object, "reason"), std::nullopt};
  if (const JsonValue* answers = Json::member(object, "answers")) {
    const JsonValue& map = Json::requireObject(*answers, "answers");
    std::map<std::string, std::string> out;
    for (auto it = map.begin(); it != map.end(); ++it) out[it.key()] = Json::asString(it.value(), it.key());
    directive.answers = std::move(out);
  }
  return directive;
}

}  // namespace vantrel

std::size_t std::hash<vantrel::HookDirective>::operator()(const vantrel::HookDirective& directive) const noexcept {
  std::size_t seed = std::hash<std::string_view>{}(vantrel::HookDirective::rawValue(directive.action));
  auto mix = [&seed](std::size_t h) { seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
  mix(directive.reason.has_value());
  if (directive.reason) mix(std::hash<std::string>{}(*directive.reason));
  mix(directive.answers.has_value());
  if (directive.answers) {
    // std::map iterates in key order, so equal dictionaries hash alike.
    for (const auto& [key, value] : *directive.answers) {
      mix(std::hash<std::string>{}(key));
      mix(std::hash<std::string>{}(value));
    }
  }
  return seed;
}
