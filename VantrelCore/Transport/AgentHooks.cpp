/*
 * Turns a directive into the JSON a hook prints for its agent, or into nothing when the hook
 * should stay silent. AgentHooks picks the agent by its source word, and ClaudeCodeHooks then
 * picks the output shape by event name. Answers to a question take precedence over the directive's
 * action: they are merged into the tool input from the payload, and if that cannot be done the
 * result is a denial.
 */
#include "VantrelCore/Transport/AgentHooks.hpp"

#include <algorithm>

#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

namespace {

std::optional<std::string> serialise(const JsonValue& object) {
  try {
    return Json::write(object, {.pretty = false, .escapeSlashes = false});
  } catch (...) {
    // Any exception while writing becomes an empty result, so callers have one form of failure to
    // handle, the same as having nothing to print.
    return std::nullopt;
  }
}

std::optional<std::string> preToolUseOutput(HookDirective::Action action, const std::optional<std::string>& reason) {
  std::string_view decision;
  std::string_view fallback;
  switch (action) {
    case HookDirective::Action::deferToAgent:
      // Leaves before any JSON is built, so the decision and fallback below are set whenever the
      // code gets past the switch.
      return std::nullopt;
    case HookDirective::Action::allow:
      decision = "allow";
      fallback = "Approved from Vantrel";
      break;
    case HookDirective::Action::deny:
      decision = "deny";
      fallback = "Denied from Vantrel";
      break;
    case HookDirective::Action::ask:
      decision = "ask";
      fallback = "No decision from Vantrel \u2014 using the normal permission flow";
      break;
  }
  JsonValue output = JsonValue::object();
  output["hookSpecificOutput"] = {{"hookEventName", "PreToolUse"},
                                  {"permissionDecision", std::string(decision)},
                                  {"permissionDecisionReason", reason ? *reason : std::string(fallback)}};
  return serialise(output);
}

std::optional<std::string> permissionRequestOutput(HookDirective::Action action,
                                                   const std::optional<std::string>& reason) {
  JsonValue decision = JsonValue::object();
  switch (action) {
    case HookDirective::Action::ask:
    case HookDirective::Action::deferToAgent:
      return std::nullopt;
    // An approval carries no message, so a reason given with it is dropped here; only a denial
    // passes its reason on.
    case HookDirective::Action::allow:
      decision["behavior"] = "allow";
      break;
    case HookDirective::Action::deny:
      decision["behavior"] = "deny";
      decision["message"] = reason ? *reason : std::string("Denied from Vantrel");
      break;
  }
  JsonValue output = JsonValue::object();
  output["hookSpecificOutput"] = {{"hookEventName", "PermissionRequest"}, {"decision", decision}};
  return serialise(output);
}

// The question's answers added to the tool's input, for a PreToolUse of a
// question tool; nothing unless the payload has that shape.
std::optional<std::string> answeredOutput(const std::map<std::string, std::string>& answers,
                                          std::optional<std::string_view> payload) {
  // The checks go from the outside in: the payload must parse to an object whose "tool_input" is
  // an object holding a "questions" array. The entries of that array are not inspected or matched
  // against the answers.
  if (answers.empty() || !payload) return std::nullopt;
  const std::optional<JsonValue> document = Json::tryParse(*payload);
  if (!document || !document->is_object()) return std::nullopt;
  const auto input = document->find("tool_input");
  if (input == document->end() || !input->is_object()) return std::nullopt;
  const auto questions = input->find("questions");
  if (questions == input->end() || !questions->is_array()) return std::nullopt;

  // Works on a copy of the whole input so that its other fields, the questions included, go back
  // unchanged. Input with only "questions" and the answer "Red" to "Colour?" gains "answers"
  // holding "Colour?" with the value "Red"; an "answers" field already there is replaced.
  JsonValue updated = *input;
  JsonValue answerObject = JsonValue::object();
  for (const auto& [question, answer] : answers) answerObject[question] = answer;
  updated["answers"] = std::move(answerObject);

  JsonValue output = JsonValue::object();
  output["hookSpecificOutput"] = {
      {"hookEventName", "PreToolUse"}, {"permissionDecision", "allow"}, {"updatedInput", std::move(updated)}};
  return serialise(output);
}

}  // namespace

namespace ClaudeCodeHooks {

bool isBlockingEvent(std::string_view eventName) {
  return std::find(blockingEvents.begin(), blockingEvents.end(), eventName) != blockingEvents.end();
}

bool isBlocking(const std::optional<std::string>& eventName) { return eventName && isBlockingEvent(*eventName); }

std::optional<std::string> output(const HookDirective& directive, const std::optional<std::string>& eventName,
                                  std::optional<std::string_view> payload) {
  if (!eventName) return std::nullopt;
  // Answers ride only when a question was answered; an empty dictionary is none.
  const bool hasAnswers = directive.answers.has_value();
  if (*eventName == "PreToolUse") {
    if (hasAnswers) {
      if (auto answered = answeredOutput(*directive.answers, payload)) return answered;
      // The directive's own action is ignored here. Letting an allow through would run the
      // question tool without the answers the person gave.
      return preToolUseOutput(HookDirective::Action::deny, directive.reason);
    }
    return preToolUseOutput(directive.action, directive.reason);
  }
  if (*eventName == "PermissionRequest") {
    // This event's output has no place for answers, so a directive that has them is turned into a
    // denial whatever its action.
    return permissionRequestOutput(hasAnswers ? HookDirective::Action::deny : directive.action, directive.reason);
  }
  return std::nullopt;
}

}  // namespace ClaudeCodeHooks

namespace AgentHooks {

// Must name the same sources as output() below: an agent added to only one of them would either
// wait with nothing to print or have output for an event reported as not waiting.
bool isBlocking(std::string_view source, const std::optional<std::string>& eventName) {
  if (source == ClaudeCodeHooks::source) return ClaudeCodeHooks::isBlocking(eventName);
  if (source == CodexHooks::source) return CodexHooks::isBlocking(eventName);
  return false;
}

std::optional<std::string> output(std::string_view source, const HookDirective& directive,
                                  const std::optional<std::string>& eventName,
                                  std::optional<std::string_view> payload) {
  if (source == ClaudeCodeHooks::source) return ClaudeCodeHooks::output(directive, eventName, payload);
  if (source == CodexHooks::source) return CodexHooks::output(directive, eventName, payload);
  return std::nullopt;
}

}  // namespace AgentHooks

}  // namespace vantrel
