#include "VantrelCore/Integrations/ClaudeCodeIntegration.hpp"

#include "VantrelCore/Integrations/ClaudeHookInstaller.hpp"
#include "VantrelCore/Integrations/ClaudeStyleHookDecoder.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// The text after the last "/", lowercased; the whole word when it holds no
// "/" or nothing but slashes.
std::string baseName(std::string_view word) {
  const std::size_t slash = word.rfind('/');
  const bool onlySlashes = word.find_first_not_of('/') == std::string_view::npos;
  if (slash == std::string_view::npos || onlySlashes) return Text::lowercased(word);
  return Text::lowercased(word.substr(slash + 1));
}

std::optional<std::string> serialise(const JsonValue& object) {
  try {
    return Json::write(object, {.pretty = false, .escapeSlashes = false});
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<std::string> preToolUseOutput(HookDirective::Action action, const std::optional<std::string>& reason) {
  std::string_view decision;
  std::string_view fallback;
  switch (action) {
    case HookDirective::Action::deferToAgent:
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
                                          const std::optional<std::string>& payload) {
  if (answers.empty() || !payload) return std::nullopt;
  const std::optional<JsonValue> document = Json::tryParse(*payload);
  if (!document || !document->is_object()) return std::nullopt;
  const auto input = document->find("tool_input");
  if (input == document->end() || !input->is_object()) return std::nullopt;
  const auto questions = input->find("questions");
  if (questions == input->end() || !questions->is_array()) return std::nullopt;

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

bool ClaudeCodeIntegration::isBlocking(const std::optional<std::string>& eventName) const {
  return eventName && (*eventName == "PreToolUse" || *eventName == "PermissionRequest");
}

std::vector<AgentEvent> ClaudeCodeIntegration::decodeEvents(std::string_view payload,
                                                            const HookContext& context) const {
  return ClaudeStyleHookDecoder::decode(payload, context, AgentKind::claudeCode, true);
}

std::optional<std::string> ClaudeCodeIntegration::directiveOutput(const HookDirective& directive,
                                                                  const std::optional<std::string>& eventName,
                                                                  const std::optional<std::string>& payload) const {
  if (!eventName) return std::nullopt;
  // Answers ride only when a question was answered; an empty dictionary is none.
  const bool hasAnswers = directive.answers.has_value();
  if (*eventName == "PreToolUse") {
    if (hasAnswers) {
      if (auto answered = answeredOutput(*directive.answers, payload)) return answered;
      return preToolUseOutput(HookDirective::Action::deny, directive.reason);
    }
    return preToolUseOutput(directive.action, directive.reason);
  }
  if (*eventName == "PermissionRequest") {
    return permissionRequestOutput(hasAnswers ? HookDirective::Action::deny : directive.action, directive.reason);
  }
  return std::nullopt;
}

bool ClaudeCodeIntegration::matchesProcess(std::string_view command) const {
  const std::vector<std::string_view> words = commandWords(command);
  auto base = [&](std::size_t index) { return index < words.size() ? baseName(words[index]) : std::string(); };
  const std::string first = base(0);
  if (first == "claude") return true;
  return isLauncher(first) && base(1) == "claude";
}

std::unique_ptr<HookInstaller> ClaudeCodeIntegration::installer() const {
  return std::make_unique<ClaudeHookInstaller>();
}

}  // namespace vantrel
