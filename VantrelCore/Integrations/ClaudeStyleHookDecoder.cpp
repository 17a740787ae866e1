/*
 * Turns one hook payload into a numbered list of agent events. `decode` parses the JSON, sets up
 * one `Events` collector with the session, agent and receipt time, and picks the rules by event
 * name; permission and tool events go to helpers that append to the same collector. The order of
 * the `add` calls matters, as it sets the sequence numbers. `gatesPermissions` chooses between two
 * ways of handling a tool call: a permission request to be answered, or a question pointing to the
 * terminal that a later PostToolUse or Stop closes.
 */
#include "VantrelCore/Integrations/ClaudeStyleHookDecoder.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "VantrelCore/Agents/BackgroundTask.hpp"
#include "VantrelCore/Platform/Crypto.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Numbers.hpp"
#include "VantrelCore/Platform/PathRules.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Agents/QuestionPrompt.hpp"
#include "VantrelCore/Agents/ToolPhrase.hpp"
#include "VantrelCore/Sessions/SessionCardText.hpp"
#include "VantrelCore/Sessions/SessionState.hpp"

namespace vantrel::ClaudeStyleHookDecoder {

namespace {

// One shared null that lives as long as the program, so `value` and `objectValue` can return
// references for missing fields too.
const JsonValue& nothing() {
  static const JsonValue null;
  return null;
}

// A field of the hook JSON; a value of another JSON type counts as missing.
std::optional<std::string> text(const JsonValue& object, std::string_view key) {
  if (const std::string* found = Json::textMember(object, key)) return *found;
  return std::nullopt;
}

// The value under `key` as it is (null when missing).
const JsonValue& value(const JsonValue& object, std::string_view key) {
  auto it = object.find(key);
  return it == object.end() ? nothing() : *it;
}

// The tool input: an object, else null (no input).
const JsonValue& objectValue(const JsonValue& object, std::string_view key) {
  const JsonValue& found = value(object, key);
  return found.is_object() ? found : nothing();
}

// A missing mode counts as gating, so without "permission_mode" a tool call is still held for an
// answer.
bool isNonGating(const std::optional<std::string>& mode) {
  return mode && std::find(nonGatingModes.begin(), nonGatingModes.end(), *mode) != nonGatingModes.end();
}

// The receipt time in whole milliseconds, cut toward zero. The hook program
// stamps it with the current time; a time before 1970 (or beyond what 64 bits
// hold) arriving over the socket is pinned to the range instead of wrapping.
std::uint64_t sequenceBase(Date receivedAt) { return Numbers::saturating<std::uint64_t>(receivedAt * 1000.0); }

// Signed, unlike `sequenceBase`: half a second before 1970 gives -500 here and 0 there.
long long wholeMillisecondsTowardZero(Date at) { return Numbers::saturating<long long>(at * 1000.0); }

// Seconds since 1970 as the shortest text that reads back as the same
// number, always with a decimal point ("1765746000.5", "1765746000.0").
std::string secondsText(Date seconds) {
  // An exponent, or the letters of "nan" and "inf", also leave the text as it is; only plain
  // digits such as "1765746000" get ".0".
  std::string out = Json::formatDouble(seconds);
  if (out.find_first_of(".eEni") == std::string::npos) out += ".0";
  return out;
}

// Looked up at the first call and then kept, so the text stays in the language of that moment.
const std::string& planReadyLine() {
  static const std::string line = Localized::text("Plan ready for review in Claude");
  return line;
}

std::string requestLine(const PermissionRequest& request) { return request.activity.value_or(request.summary); }

// Collects the events of one payload, numbering them as they come.
struct Events {
  std::string sessionID;
  AgentKind agent;
  Date timestamp;
  std::uint64_t base;
  std::vector<AgentEvent> list;

  void add(AgentEvent::Kind kind) {
    // Counts from 1: with a base of 1765746000500 the first event gets 1765746000501 and the
    // second 1765746000502.
    const std::uint64_t offset = list.size() + 1;
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    // Tests for overflow without causing it. Near the top of the range the number stays at the
    // maximum, where several events can share it, instead of wrapping to a small one that would
    // sort first.
    const std::uint64_t sequence = base > max - offset ? max : base + offset;
    list.push_back(AgentEvent{sessionID, agent, sequence, timestamp, std::move(kind), std::nullopt});
  }
};

// Reached only when the agent gates permissions. The tool and the mode decide whether this hook or
// the earlier PreToolUse raises the request, so that a call is not asked about twice.
void permissionRequestRules(const JsonValue& hook, const HookContext& context, Events& events) {
  const std::string tool = text(hook, "tool_name").value_or("Tool");
  const auto mode = text(hook, "permission_mode");
  if (tool == "ExitPlanMode") {
    events.add(AgentEvent::Activity{planReadyLine()});
  } else if (tool == "AskUserQuestion") {
    // Questions are held at their PreToolUse.
  } else if (isNonGating(mode)) {
    // Named, not a temporary: GCC 12 at -O2 takes the destructor of a
    // temporary empty optional for a read of its unset string (a false
    // -Wmaybe-uninitialized).
    const std::optional<std::string> noCallID;
    // In a mode that does not gate, PreToolUse left just an activity line, so the request is
    // raised here. Without a call ID its identifier ends in a fresh UUID.
    events.add(AgentEvent::PermissionRequested{
        permissionRequest(tool, objectValue(hook, "tool_input"), context.receivedAt, noCallID)});
  }
  // In the other modes the request was already held at the tool's PreToolUse.
}

void toolUseRules(const JsonValue& hook, const HookContext& context, bool gatesPermissions, Events& events) {
  const std::string tool = text(hook, "tool_name").value_or("Tool");
  const auto mode = text(hook, "permission_mode");
  // Built in every case, since the branches that raise no request still take their wording from
  // it.
  PermissionRequest request =
      permissionRequest(tool, objectValue(hook, "tool_input"), context.receivedAt, text(hook, "tool_use_id"));
  // A mode that does not gate turns the call into a mere activity line. AskUserQuestion is
  // excepted: it needs the person's answer in every mode.
  if (mode && tool != "AskUserQuestion" && isNonGating(mode)) {
    events.add(AgentEvent::Activity{passiveSummary(*mode, requestLine(request))});
  } else if (gatesPermissions) {
    if (tool == "ExitPlanMode") {
      // The plan is only reported here; `permissionRequestRules` adds the line that it is ready
      // when its PermissionRequest arrives.
      events.add(AgentEvent::Activity{requestLine(request)});
    } else {
      events.add(AgentEvent::PermissionRequested{std::move(request)});
    }
  } else {
    // The person has to approve in the terminal, so the exact command is shown when there is one:
    // for Bash with "npm test" the text ends in "npm test", not in a phrase about it.
    const std::string shown = request.command ? *request.command : requestLine(request);
    events.add(AgentEvent::QuestionAsked{std::string(SessionCardText::approveInTerminal) + shown});
  }
}

void toolResultRules(const JsonValue& hook, const HookContext& context, bool gatesPermissions, Events& events) {
  const std::string tool = text(hook, "tool_name").value_or("tool");
  const JsonValue& input = objectValue(hook, "tool_input");
  const std::string phrase = ToolPhrase::phrase(tool, input, ToolPhrase::Moment::finished);
  const auto launched =
      BackgroundTask::launched(tool, input, value(hook, "tool_response"), text(hook, "tool_use_id"), context.receivedAt);
  const auto stopped = BackgroundTask::stopped(tool, input);
  // Closes the question that `toolUseRules` asked for an agent without gating: the tool has run,
  // so it was approved. It comes before the activity, so the finished phrase has the later number.
  if (!gatesPermissions) events.add(AgentEvent::QuestionAnswered{""});
  events.add(AgentEvent::Activity{phrase});
  if (launched) events.add(AgentEvent::BackgroundTaskStarted{*launched});
  if (stopped) events.add(AgentEvent::BackgroundTaskStopped{*stopped});
}

}  // namespace

const std::string& compactingLine() {
  static const std::string line = Localized::text("Summarising the conversation so far…");
  return line;
}

// In plan mode "Reading notes.txt" becomes "Planning · Reading notes.txt" (before translation);
// other modes show the activity unchanged.
std::string passiveSummary(std::string_view mode, std::string_view activity) {
  if (mode == "plan") return Localized::format("Planning · %@", {std::string(activity)});
  return std::string(activity);
}

PermissionRequest permissionRequest(std::string_view tool, const JsonValue& input, Date at,
                                    const std::optional<std::string>& callID) {
  // Input that is not an object is treated as none, so every `inputText` lookup below comes back
  // empty instead of failing.
  const JsonValue& toolInput = input.is_object() ? input : nothing();
  auto inputText = [&](std::string_view key) -> std::optional<std::string> {
    return toolInput.is_object() ? text(toolInput, key) : std::nullopt;
  };
  PermissionRequest request;
  // For example "Bash-1765746000500-call7". When the call ID is missing or empty a UUID takes its
  // place, so two requests of the same tool in the same millisecond stay apart.
  request.id = std::string(tool) + "-" + std::to_string(wholeMillisecondsTowardZero(at)) + "-" +
               (callID && !callID->empty() ? *callID : Uuid::make());
  request.toolName = std::string(tool);
  request.summary = ToolPhrase::phrase(tool, toolInput, ToolPhrase::Moment::asking);
  request.activity = ToolPhrase::phrase(tool, toolInput, ToolPhrase::Moment::running);
  request.refusal = ToolPhrase::phrase(tool, toolInput, ToolPhrase::Moment::refused);
  if (tool == "Bash") {
    request.command = inputText("command");
    request.target = request.command;
  } else if (tool == "Edit" || tool == "Write" || tool == "MultiEdit") {
    // An empty "new_string" still counts as present, as when an edit only deletes text; "content"
    // is used just when the field is missing.
    request.diff = inputText("new_string");
    if (!request.diff) request.diff = inputText("content");
    request.target = inputText("file_path");
  } else if (tool == "Read") {
    // The file read, the notebook changed, the address fetched: what a
    // policy rule's pattern is matched against, and the risk floor reads.
    request.target = inputText("file_path");
  } else if (tool == "NotebookEdit") {
    request.target = inputText("notebook_path");
  } else if (tool == "WebFetch") {
    request.target = inputText("url");
  } else if (tool == "AskUserQuestion") {
    std::vector<QuestionPrompt> questions = QuestionPrompt::parseAll(toolInput);
    // The first question replaces the tool phrase as summary. It has to be read before the next
    // line moves the list away.
    request.summary = questions.empty() ? Localized::text("Claude has a question") : questions.front().question;
    request.setQuestions(std::move(questions));
  }
  request.createdAt = at;
  return request;
}

std::vector<AgentEvent> decode(std::string_view payload, const HookContext& context, AgentKind agent,
                               bool gatesPermissions) {
  const JsonValue hook = Json::parse(payload);
  // Like the platform's JSON reader, only an object or an array may stand at the top.
  if (!hook.is_object() && !hook.is_array()) throw DecodingError("JSON text did not start with array or object.");
  // An array is valid JSON but has no named fields, so it yields no events instead of an error.
  if (!hook.is_object()) return {};

  // Without a "session_id" the agent's name and the receipt time form one, so such payloads
  // received at different times count as different sessions.
  Events events{
      text(hook, "session_id").value_or(std::string(AgentKinds::rawValue(agent)) + "-" + secondsText(context.receivedAt)),
      agent, context.receivedAt, sequenceBase(context.receivedAt), {}};
  // A payload without an event name is judged by the context's source, which leads to events only
  // if it equals one of the names below.
  const std::string eventName = text(hook, "hook_event_name").value_or(context.source);
  const std::optional<std::string> cwd = text(hook, "cwd") ? text(hook, "cwd") : context.cwd;

  // Added ahead of the event's own entries, so the transcript path has the lower number and is
  // known before the session start, prompt or turn end that follows.
  if (eventName == "SessionStart" || eventName == "UserPromptSubmit" || eventName == "Stop") {
    const auto transcript = text(hook, "transcript_path");
    if (transcript && !transcript->empty()) events.add(AgentEvent::Metadata{*transcript});
  }

  if (eventName == "SessionStart") {
    // The folder name serves as the session's name: "/work/demo" gives "demo". Without a working
    // directory it is "session".
    events.add(AgentEvent::SessionStarted{cwd ? PathRules::lastComponent(*cwd) : "session", cwd, context.terminal});
    const auto title = text(hook, "session_title");
    if (title && !title->empty()) events.add(AgentEvent::TitleChanged{*title});
  } else if (eventName == "UserPromptSubmit") {
    const std::string prompt = Text::trimWhitespaceAndNewlines(text(hook, "prompt").value_or(""));
    // A prompt of nothing but white space still means that the agent has started working, so the
    // working line is shown instead of a blank prompt.
    if (prompt.empty()) {
      events.add(AgentEvent::Activity{std::string(SessionState::workingLine)});
    } else {
      events.add(AgentEvent::PromptSubmitted{prompt});
    }
  } else if (eventName == "PermissionRequest" && gatesPermissions) {
    permissionRequestRules(hook, context, events);
  } else if (eventName == "PreToolUse" || eventName == "PermissionRequest") {
    // Without gating, a PermissionRequest takes the same route as a PreToolUse.
    toolUseRules(hook, context, gatesPermissions, events);
  } else if (eventName == "PostToolUse") {
    toolResultRules(hook, context, gatesPermissions, events);
  } else if (eventName == "Notification") {
    if (const auto message = text(hook, "message")) {
      std::string shown = ToolPhrase::humanizingToolNames(*message);
      // The blank test uses a trimmed copy and runs after the tool names are replaced; the message
      // itself is passed on untrimmed.
      if (!Text::trimWhitespaceAndNewlines(shown).empty()) events.add(AgentEvent::Activity{std::move(shown)});
    }
  } else if (eventName == "Stop") {
    // A turn can end with no PostToolUse after the question, so it is closed here too; otherwise
    // it would stay open after the turn.
    if (!gatesPermissions) events.add(AgentEvent::QuestionAnswered{""});
    events.add(AgentEvent::TurnEnded{text(hook, "last_assistant_message")});
  } else if (eventName == "SessionEnd") {
    events.add(AgentEvent::SessionEnded{});
  } else if (eventName == "PreCompact") {
    events.add(AgentEvent::Activity{compactingLine()});
  }
  // "SubagentStop" and any other name: nothing.
  return std::move(events.list);
}

}  // namespace vantrel::ClaudeStyleHookDecoder
