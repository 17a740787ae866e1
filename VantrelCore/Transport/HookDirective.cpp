/*
 * Builds the directives a waiting hook can receive and converts them to and from JSON. Each
 * factory fixes the action and words the reason, so callers supply only a decision, a rule or a
 * reply. One field table drives both encoding and decoding, and its action strings come from
 * rawValue, which the hash uses as well.
 */
#include "VantrelCore/Transport/HookDirective.hpp"

#include <functional>

#include "VantrelCore/Platform/JsonRecord.hpp"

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
  // Reached only by a value outside the enumerators; such a decision is left to the agent rather
  // than allowed.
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
  // With no answers to hand over, the reply can travel only in the reason: an empty map and
  // "later" give a deny whose reason ends in "later".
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
  // Searches by way of rawValue, so the two directions cannot disagree on a string. A new action
  // must join this list too, or its own encoded form would be rejected on reading.
  for (Action a : {Action::allow, Action::deny, Action::ask, Action::deferToAgent}) {
    if (rawValue(a) == raw) return a;
  }
  return std::nullopt;
}

namespace {

using D = HookDirective;
constexpr auto directiveFields = Json::fields(
    Json::required("action", &D::action, Json::rawValues<D::Action>("Action", D::rawValue, D::actionFromRawValue)),
    Json::optional("reason", &D::reason), Json::optional("answers", &D::answers));

}  // namespace

JsonValue HookDirective::toJson() const { return Json::encode(*this, directiveFields); }

HookDirective HookDirective::fromJson(const JsonValue& value) { return Json::decode(value, directiveFields); }

}  // namespace vantrel

// Covers the same three fields as operator==, so equal directives hash alike; a field added to the
// struct is compared automatically but must be mixed in here by hand.
std::size_t std::hash<vantrel::HookDirective>::operator()(const vantrel::HookDirective& directive) const noexcept {
  std::size_t seed = std::hash<std::string_view>{}(vantrel::HookDirective::rawValue(directive.action));
  auto mix = [&seed](std::size_t h) { seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
  // Presence is mixed in before the content, so an absent reason and an empty one feed different
  // input to the hash.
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
