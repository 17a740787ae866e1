/*
 * Checks how hook payloads in JSON turn into numbered agent events. Two tables pair a fixture with
 * a function that builds the expected events; request() and numbered() fill these from the same
 * receipt time that context() hands to the decoder, so ids and sequence numbers can be compared
 * exactly. Much of the expected wording comes from ToolPhrase itself, so those cases check which
 * phrase is chosen rather than how it reads. The later tests vary payload fields, the context or
 * the receipt time to reach permission modes, fallbacks, wrong types and number limits.
 */
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VantrelCore/Agents/BackgroundTask.hpp"
#include "VantrelCore/Integrations/ClaudeStyleHookDecoder.hpp"
#include "VantrelCore/Agents/QuestionPrompt.hpp"
#include "VantrelCore/Agents/ToolPhrase.hpp"
#include "support/FileHelpers.hpp"

namespace vantrel {
namespace {

namespace Decoder = ClaudeStyleHookDecoder;
using Moment = ToolPhrase::Moment;

// The fraction is 123.5 ms: cutting it off gives 123, where rounding up would give 124. Fallback
// session ids use the seconds uncut instead, as in codex-1765746000.1235.
const Date kReceived = 1'765'746'000.1235;  // whole milliseconds: 1765746000123
// Sequence numbers count from here, starting one above: the first event of a payload gets
// 1765746000124.
const std::uint64_t kBase = 1'765'746'000'123ULL;
const std::string kRecorded = "627c38cf-07ac-4993-adb8-7f1b9301909d";
const std::string kOwn = "5b1f0c9e-2d4a-4c61-9a57-3e0d7f1c2b88";
const std::string kProj = "/home/dev/proj";
const TerminalInfo kTerminal{"Apple_Terminal", "/dev/ttys004", std::nullopt, std::nullopt};

HookContext context(std::string source = "claude-code") {
  // No working directory is given, so the project folder has to come from the payload unless a
  // test sets cwd itself.
  return HookContext{std::move(source), std::nullopt, kTerminal, 4242, kReceived};
}

JsonValue toolInput(const std::string& relative) { return Json::parse(testing::readFixture(relative))["tool_input"]; }

// A request as the decoder must fill it for a tool and its input.
PermissionRequest request(const std::string& tool, const JsonValue& input, const std::string& callID) {
  // Command, diff, target and questions stay unset here; each case adds what its tool fills. The
  // id joins tool, receipt time in milliseconds and call id, as in Bash-1765746000123-toolu_msg_6.
  PermissionRequest r;
  r.id = tool + "-1765746000123-" + callID;
  r.toolName = tool;
  r.summary = ToolPhrase::phrase(tool, input, Moment::asking);
  r.activity = ToolPhrase::phrase(tool, input, Moment::running);
  r.refusal = ToolPhrase::phrase(tool, input, Moment::refused);
  r.createdAt = kReceived;
  return r;
}

std::vector<AgentEvent> numbered(const std::string& session, AgentKind agent, std::vector<AgentEvent::Kind> kinds) {
  std::vector<AgentEvent> events;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    // The events of one payload share their receipt time, so only the sequence number tells their
    // order: the second one gets kBase + 2.
    events.push_back(AgentEvent{session, agent, kBase + i + 1, kReceived, kinds[i], std::nullopt});
  }
  return events;
}

// expected is a function so that fixtures are read and phrases built inside the test body, not
// while the tables are being made. A fixture that cannot be read then fails its own case only.
struct Case {
  const char* name;
  std::string file;
  AgentKind agent;
  bool gates;
  std::function<std::vector<AgentEvent>()> expected;
};

class ClaudeStyleDecoding : public ::testing::TestWithParam<Case> {};

TEST_P(ClaudeStyleDecoding, GivesTheNumberedEventsOfThePayload) {
  const Case& c = GetParam();
  const auto events = Decoder::decode(testing::readFixture(c.file), context(std::string(AgentKinds::rawValue(c.agent))), c.agent, c.gates);
  const auto expected = c.expected();
  // This has to stop the test, since the loop below indexes both lists by the same counter.
  ASSERT_EQ(events.size(), expected.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i], expected[i]) << "event " << i << ": " << Json::write(events[i].toJson()) << "\nexpected "
                                      << Json::write(expected[i].toJson());
  }
}

const std::string kTranscript = "/home/dev/.claude/projects/-home-dev-proj/627c38cf-07ac-4993-adb8-7f1b9301909d.jsonl";
const std::string kOwnTranscript = "/home/dev/.claude/projects/-home-dev-proj/5b1f0c9e.jsonl";
const auto CC = AgentKind::claudeCode;

// In this table a Metadata event with the transcript path comes first for SessionStart,
// UserPromptSubmit and Stop, but not for tool events or SessionEnd. It takes a number of its own,
// so TurnEnded gets kBase + 2 while SessionEnded gets kBase + 1.
std::vector<Case> recordedCases() {
  return {
      {"SessionStart", "claude-code/SessionStart.json", CC, true,
       [] {
         return numbered(kRecorded, CC,
                         {AgentEvent::Metadata{kTranscript}, AgentEvent::SessionStarted{"proj", kProj, kTerminal}});
       }},
      {"UserPromptSubmit", "claude-code/UserPromptSubmit.json", CC, true,
       [] {
         return numbered(kRecorded, CC, {AgentEvent::Metadata{kTranscript}, AgentEvent::PromptSubmitted{"do the work"}});
       }},
      {"UserPromptSubmitTaskNotification", "claude-code/UserPromptSubmit-2.json", CC, true,
       [] {
         const auto prompt = Json::parse(testing::readFixture("claude-code/UserPromptSubmit-2.json"))["prompt"].get<std::string>();
         return numbered(kRecorded, CC, {AgentEvent::Metadata{kTranscript}, AgentEvent::PromptSubmitted{prompt}});
       }},
      {"PreToolUseBash", "claude-code/PreToolUse-Bash.json", CC, true,
       [] {
         auto r = request("Bash", toolInput("claude-code/PreToolUse-Bash.json"), "toolu_msg_6");
         r.command = "git status --short && rm -rf build";
         // For Bash the whole command line is the target too; the file tools carry a path there
         // and leave command unset.
         r.target = r.command;
         return numbered(kRecorded, CC, {AgentEvent::PermissionRequested{r}});
       }},
      {"PreToolUseWrite", "claude-code/PreToolUse-Write.json", CC, true,
       [] {
         auto r = request("Write", toolInput("claude-code/PreToolUse-Write.json"), "toolu_msg_2");
         r.diff = "hello\n";
         r.target = "/home/dev/proj/notes.txt";
         return numbered(kRecorded, CC, {AgentEvent::PermissionRequested{r}});
       }},
      {"PreToolUseRead", "claude-code/PreToolUse-Read.json", CC, true,
       [] {
         PermissionRequest r = request("Read", toolInput("claude-code/PreToolUse-Read.json"), "toolu_msg_1");
         r.target = "/home/dev/proj/README.md";
         return numbered(kRecorded, CC, {AgentEvent::PermissionRequested{r}});
       }},
      {"PreToolUseWebFetch", "claude-code/PreToolUse-WebFetch.json", CC, true,
       [] {
         PermissionRequest r = request("WebFetch", toolInput("claude-code/PreToolUse-WebFetch.json"), "toolu_msg_8");
         r.target = "https://www.example.com/docs";
         return numbered(kRecorded, CC, {AgentEvent::PermissionRequested{r}});
       }},
      // In the default mode the request was already held at its PreToolUse.
      {"PermissionRequestBashDefaultMode", "claude-code/PermissionRequest-Bash.json", CC, true, [] {
         return std::vector<AgentEvent>{};
       }},
      {"PermissionRequestWriteDefaultMode", "claude-code/PermissionRequest-Write.json", CC, true, [] {
         return std::vector<AgentEvent>{};
       }},
      {"PostToolUseBashInTheBackground", "claude-code/PostToolUse-Bash.json", CC, true,
       [] {
         // A finished call that left a task running gives two events. The task carries both the
         // call id, toolu_msg_7, and its own id, bpbuffube, and it is the latter that the
         // KillShell case uses to stop a task.
         const auto input = toolInput("claude-code/PostToolUse-Bash.json");
         return numbered(kRecorded, CC,
                         {AgentEvent::Activity{ToolPhrase::phrase("Bash", input, Moment::finished)},
                          AgentEvent::BackgroundTaskStarted{BackgroundTask{"toolu_msg_7", "bpbuffube", kReceived}}});
       }},
      {"PostToolUseRead", "claude-code/PostToolUse-Read.json", CC, true,
       [] {
         const auto input = toolInput("claude-code/PostToolUse-Read.json");
         return numbered(kRecorded, CC, {AgentEvent::Activity{ToolPhrase::phrase("Read", input, Moment::finished)}});
       }},
      {"Stop", "claude-code/Stop.json", CC, true,
       [] { return numbered(kRecorded, CC, {AgentEvent::Metadata{kTranscript}, AgentEvent::TurnEnded{"Done."}}); }},
      {"SessionEnd", "claude-code/SessionEnd.json", CC, true,
       [] { return numbered(kRecorded, CC, {AgentEvent::SessionEnded{}}); }},
  };
}

std::vector<Case> ownCases() {
  // The lambdas below capture this local by copy because they run after the function has returned;
  // a reference would dangle by then. CC lives at namespace scope and needs no capture.
  const auto codex = AgentKind::codex;
  return {
      {"Notification", "claude-style/Notification.json", CC, true,
       [] {
         return numbered(kOwn, CC,
                         {AgentEvent::Activity{ToolPhrase::humanizingToolNames(
                             "Claude needs your permission to use mcp__github__create_issue")}});
       }},
      {"NotificationBlank", "claude-style/Notification-blank.json", CC, true, [] { return std::vector<AgentEvent>{}; }},
      {"PreCompact", "claude-style/PreCompact.json", CC, true,
       [] { return numbered(kOwn, CC, {AgentEvent::Activity{"Summarising the conversation so far…"}}); }},
      {"SubagentStop", "claude-style/SubagentStop.json", CC, true, [] { return std::vector<AgentEvent>{}; }},
      {"SessionStartWithTitle", "claude-style/SessionStart-titled.json", CC, true,
       [] {
         return numbered(kOwn, CC,
                         {AgentEvent::Metadata{kOwnTranscript}, AgentEvent::SessionStarted{"proj", kProj, kTerminal},
                          AgentEvent::TitleChanged{"Fix the login form"}});
       }},
      {"SessionStartWithoutAnyFolder", "claude-style/SessionStart-no-cwd.json", CC, true,
       [] { return numbered(kOwn, CC, {AgentEvent::SessionStarted{"session", std::nullopt, kTerminal}}); }},
      {"UserPromptSubmitBlank", "claude-style/UserPromptSubmit-blank.json", CC, true,
       [] { return numbered(kOwn, CC, {AgentEvent::Metadata{kOwnTranscript}, AgentEvent::Activity{"Working…"}}); }},
      // The plan mode does not silence questions.
      {"AskUserQuestionInPlanMode", "claude-style/PreToolUse-AskUserQuestion.json", CC, true,
       [] {
         const auto input = toolInput("claude-style/PreToolUse-AskUserQuestion.json");
         auto r = request("AskUserQuestion", input, "toolu_q_1");
         const auto questions = QuestionPrompt::parseAll(input);
         // The first question replaces the general asking phrase as the summary, while activity
         // and refusal keep the phrases that request() filled in.
         r.summary = "Which database should we use?";
         r.setQuestions(questions);
         return numbered(kOwn, CC, {AgentEvent::PermissionRequested{r}});
       }},
      {"ExitPlanModeAtItsPreToolUseInPlanMode", "claude-style/PreToolUse-ExitPlanMode.json", CC, true,
       [] {
         // Unlike a question, the plan tool is not held at its PreToolUse in plan mode: it gives a
         // running line only. Its later PermissionRequest gives another line and no request
         // either.
         const auto input = toolInput("claude-style/PreToolUse-ExitPlanMode.json");
         return numbered(kOwn, CC,
                         {AgentEvent::Activity{"Planning · " + ToolPhrase::phrase("ExitPlanMode", input, Moment::running)}});
       }},
      {"ExitPlanModePermissionRequest", "claude-style/PermissionRequest-ExitPlanMode.json", CC, true,
       [] { return numbered(kOwn, CC, {AgentEvent::Activity{"Plan ready for review in Claude"}}); }},
      {"PostToolUseKillShell", "claude-style/PostToolUse-KillShell.json", CC, true,
       [] {
         const auto input = toolInput("claude-style/PostToolUse-KillShell.json");
         return numbered(kOwn, CC,
                         {AgentEvent::Activity{ToolPhrase::phrase("KillShell", input, Moment::finished)},
                          AgentEvent::BackgroundTaskStopped{"bpbuffube"}});
       }},
      // Without gating the agent asks in its terminal, and its answer is unknown.
      {"CodexStopWithoutGating", "claude-code/Stop.json", codex, false,
       [codex] {
         // The empty answer closes a question that an earlier PreToolUse may have left open, and
         // it comes before the end of the turn. The same fixture gives two events with gating and
         // three without.
         return numbered(kRecorded, codex,
                         {AgentEvent::Metadata{kTranscript}, AgentEvent::QuestionAnswered{""},
                          AgentEvent::TurnEnded{"Done."}});
       }},
      {"CodexPreToolUseWithoutGating", "claude-code/PreToolUse-Bash.json", codex, false,
       [codex] {
         // The same fixture yields a held request in the gating table. Here it becomes a question
         // that points to the terminal and shows the command itself; the WebFetch case below,
         // which has no command, shows the running phrase.
         return numbered(kRecorded, codex,
                         {AgentEvent::QuestionAsked{"Approve in terminal · git status --short && rm -rf build"}});
       }},
      {"CodexPostToolUseWithoutGating", "claude-code/PostToolUse-Read.json", codex, false,
       [codex] {
         const auto input = toolInput("claude-code/PostToolUse-Read.json");
         return numbered(kRecorded, codex,
                         {AgentEvent::QuestionAnswered{""},
                          AgentEvent::Activity{ToolPhrase::phrase("Read", input, Moment::finished)}});
       }},
      {"CodexPermissionRequestWithoutGating", "claude-code/PermissionRequest-WebFetch.json", codex, false,
       [codex] {
         const auto input = toolInput("claude-code/PermissionRequest-WebFetch.json");
         return numbered(kRecorded, codex,
                         {AgentEvent::QuestionAsked{"Approve in terminal · " +
                                                    ToolPhrase::phrase("WebFetch", input, Moment::running)}});
       }},
      {"CodexWithoutSessionId", "claude-style/Codex-PreToolUse-no-session.json", codex, false,
       [codex] { return numbered("codex-1765746000.1235", codex, {AgentEvent::QuestionAsked{"Approve in terminal · cargo test"}}); }},
  };
}

// The last argument turns each case's name into the test's name. GoogleTest needs these to be
// unique within one instantiation and made of letters, digits and underscores only, so a new case
// must follow that.
INSTANTIATE_TEST_SUITE_P(Recorded, ClaudeStyleDecoding, ::testing::ValuesIn(recordedCases()),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Own, ClaudeStyleDecoding, ::testing::ValuesIn(ownCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Call ids from the fixtures, such as toolu_msg_6, do not match this, so a match means that the
// decoder made up an id of its own.
const std::regex kUuidTail("-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");

// Throwing fails the calling test at once, which an EXPECT could not do in a function that must
// return a value. The request is returned by value because callers pass a temporary vector.
PermissionRequest onlyRequest(const std::vector<AgentEvent>& events) {
  if (events.size() != 1) throw std::runtime_error("expected one event");
  const auto* requested = std::get_if<AgentEvent::PermissionRequested>(&events[0].kind);
  if (!requested) throw std::runtime_error("expected a permission request");
  return requested->request;
}

TEST(ClaudeStyleDecoder, PermissionRequestInANonGatingModeIsHeldWithAFreshId) {
  JsonValue hook = Json::parse(testing::readFixture("claude-code/PermissionRequest-Bash.json"));
  // In these four modes PreToolUse gives an activity line and holds nothing, as the next test
  // shows. The PermissionRequest is therefore where the request gets held, whereas in the default
  // mode it would be a duplicate.
  for (const std::string mode : {"auto", "bypassPermissions", "dontAsk", "plan"}) {
    hook["permission_mode"] = mode;
    const auto r = onlyRequest(Decoder::decode(Json::write(hook), context(), CC, true));
    EXPECT_TRUE(std::regex_search(r.id, kUuidTail)) << r.id;
    EXPECT_EQ(r.id.rfind("Bash-1765746000123-", 0), 0u) << r.id;
    EXPECT_EQ(r.command, "git status --short && rm -rf build");
  }
  // acceptEdits and a missing mode are treated like the default mode, so no event comes out.
  hook["permission_mode"] = "acceptEdits";
  EXPECT_TRUE(Decoder::decode(Json::write(hook), context(), CC, true).empty());
  hook.erase("permission_mode");
  EXPECT_TRUE(Decoder::decode(Json::write(hook), context(), CC, true).empty());
}

TEST(ClaudeStyleDecoder, PreToolUseInAPassiveModeOnlyShowsTheRunningLine) {
  JsonValue hook = Json::parse(testing::readFixture("claude-code/PreToolUse-Bash.json"));
  const std::string running = ToolPhrase::phrase("Bash", hook["tool_input"], Moment::running);
  struct Case {
    std::string mode;
    std::string line;
  };
  for (const auto& c : std::vector<Case>{{"bypassPermissions", running}, {"dontAsk", running}, {"auto", running},
                                         {"plan", "Planning · " + running}}) {
    hook["permission_mode"] = c.mode;
    // In a passive mode the gating flag makes no difference: no request is held, and no question
    // points to the terminal.
    for (bool gates : {true, false}) {
      const auto events = Decoder::decode(Json::write(hook), context(), CC, gates);
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0].kind, AgentEvent::Kind(AgentEvent::Activity{c.line})) << c.mode;
    }
  }
}

TEST(ClaudeStyleDecoder, FieldsOfTheWrongTypeCountAsMissing) {
  // A payload with unusable fields still yields a request instead of being dropped. The name falls
  // back to Tool, and the input is phrased as if it were null.
  const auto r = onlyRequest(Decoder::decode(testing::readFixture("claude-style/PreToolUse-wrong-types.json"), context(), CC, true));
  EXPECT_EQ(r.toolName, "Tool");
  EXPECT_EQ(r.summary, ToolPhrase::phrase("Tool", JsonValue(), Moment::asking));
  EXPECT_TRUE(std::regex_search(r.id, kUuidTail)) << r.id;  // a number is no call id
  EXPECT_EQ(r.command, std::nullopt);
}

TEST(ClaudeStyleDecoder, ThePayloadsFolderAndSessionFallBackToTheContextAndTheAgent) {
  HookContext ctx = context("codex");
  // The payload names neither folder nor session. The project name is the last part of the path,
  // so /work/site/ gives site in spite of the final slash, while the folder itself keeps that
  // slash.
  ctx.cwd = "/work/site/";
  const auto events =
      Decoder::decode("{\"hook_event_name\":\"SessionStart\"}", ctx, AgentKind::codex, false);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].sessionID, "codex-1765746000.1235");
  EXPECT_EQ(events[0].kind, AgentEvent::Kind(AgentEvent::SessionStarted{"site", "/work/site/", kTerminal}));

  // A whole second is still written with one decimal, .0. The prefix comes from the agent passed
  // in and not from the context, whose source is still codex here.
  ctx.receivedAt = 1'765'746'000;
  EXPECT_EQ(Decoder::decode("{\"hook_event_name\":\"SessionEnd\"}", ctx, AgentKind::cursor, true)[0].sessionID,
            "cursor-1765746000.0");
  // No event name: the source stands in, and no source is an event name.
  EXPECT_TRUE(Decoder::decode("{\"session_id\":\"s\"}", ctx, CC, true).empty());
  // Event names match by exact case, so sessionend is unknown and gives nothing, although the
  // payload is otherwise usable.
  EXPECT_TRUE(Decoder::decode("{\"session_id\":\"s\",\"hook_event_name\":\"sessionend\"}", ctx, CC, true).empty());
}

TEST(ClaudeStyleDecoder, BytesThatAreNotAJsonObjectOrArrayFail) {
  for (const std::string bad : {"", "not json", "{\"a\":", "42", "\"text\"", "true", "null"}) {
    EXPECT_THROW(Decoder::decode(bad, context(), CC, true), DecodingError) << bad;
  }
  // An array parses without an error but has no fields to read, so the event named inside it is
  // not picked up.
  EXPECT_TRUE(Decoder::decode("[{\"hook_event_name\":\"SessionEnd\"}]", context(), CC, true).empty());
}

TEST(ClaudeStyleDecoder, SequenceNumbersStayInRangeForAnyReceiptTime) {
  HookContext ctx = context();
  const std::string stop = testing::readFixture("claude-code/Stop.json");
  // Without gating this fixture gives three events, so a base of zero numbers them 1, 2 and 3.
  // Converting a negative value straight to an unsigned integer is what must not happen.
  ctx.receivedAt = -5;  // before 1970: numbered from zero instead of wrapping around
  auto events = Decoder::decode(stop, ctx, CC, false);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].sequence, 1u);
  EXPECT_EQ(events[2].sequence, 3u);
  // Both steps need a limit: converting a double this large to 64 bits is undefined in C++, and
  // adding 1 to the highest value would wrap to 0. Pinned there, all the events share one number,
  // so it no longer tells their order.
  ctx.receivedAt = 1e300;  // far beyond 64 bits of milliseconds: pinned at the top
  events = Decoder::decode(stop, ctx, CC, false);
  EXPECT_EQ(events[0].sequence, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(events[2].sequence, std::numeric_limits<std::uint64_t>::max());
}

TEST(ClaudeStyleDecoder, PermissionRequestFillsTheFieldsOfEachTool) {
  // Both new_string and content are present, and new_string wins as the diff: y, not whole. The
  // next call has content alone and falls back to it.
  const JsonValue edit = Json::parse(
      "{\"file_path\":\"/p/a.txt\",\"old_string\":\"x\",\"new_string\":\"y\",\"content\":\"whole\"}");
  auto r = Decoder::permissionRequest("Edit", edit, kReceived, "call_1");
  EXPECT_EQ(r.id, "Edit-1765746000123-call_1");
  EXPECT_EQ(r.diff, "y");
  EXPECT_EQ(r.target, "/p/a.txt");
  EXPECT_EQ(r.command, std::nullopt);
  EXPECT_EQ(r.createdAt, kReceived);

  r = Decoder::permissionRequest("MultiEdit", Json::parse("{\"content\":\"whole\"}"), kReceived, "");
  EXPECT_EQ(r.diff, "whole");
  EXPECT_EQ(r.target, std::nullopt);
  EXPECT_TRUE(std::regex_search(r.id, kUuidTail)) << r.id;  // an empty call id counts as none

  // All three keys are in the input, yet none is copied: the tool's name decides which fields are
  // filled, not the keys that happen to be there.
  r = Decoder::permissionRequest("Grep", Json::parse("{\"pattern\":\"x\",\"command\":\"c\",\"file_path\":\"f\"}"),
                                 kReceived, "c1");
  EXPECT_EQ(r.command, std::nullopt);
  EXPECT_EQ(r.target, std::nullopt);
  EXPECT_EQ(r.diff, std::nullopt);

  // A null input has no questions to parse, so a fixed summary stands in and both question fields
  // stay empty.
  r = Decoder::permissionRequest("AskUserQuestion", JsonValue(), kReceived, "c2");
  EXPECT_EQ(r.summary, "Claude has a question");
  EXPECT_EQ(r.question, std::nullopt);
  EXPECT_EQ(r.laterQuestions, std::nullopt);

  const auto asked = Decoder::permissionRequest(
      "AskUserQuestion", toolInput("claude-style/PreToolUse-AskUserQuestion.json"), kReceived, "c3");
  // Two questions are split over two fields, the first in question and the rest in laterQuestions;
  // questions() gives them back as one list.
  ASSERT_EQ(asked.questions().size(), 2u);
  EXPECT_EQ(asked.summary, "Which database should we use?");
  EXPECT_EQ(asked.question->question, "Which database should we use?");
  ASSERT_TRUE(asked.laterQuestions.has_value());
  EXPECT_EQ(asked.laterQuestions->front().question, "Add migrations now?");
}

// What a policy rule's pattern is matched against: the file a tool reads or
// changes, the address it fetches; tools whose input names neither carry none.
TEST(ClaudeStyleDecoder, ToolsThatNameAFileOrAnAddressCarryItAsTheirTarget) {
  struct Case {
    const char* tool;
    const char* input;
    std::optional<std::string> target;
  };
  // Each tool has its own key: notebook_path counts for NotebookEdit and file_path does not.
  // Glob's path and an address inside a WebSearch query are not targets, so a pattern for files or
  // addresses has nothing to match there.
  const std::vector<Case> cases = {
      {"Read", "{\"file_path\":\"/p/.env\",\"offset\":1}", "/p/.env"},
      {"NotebookEdit", "{\"notebook_path\":\"/p/a.ipynb\",\"new_source\":\"x\"}", "/p/a.ipynb"},
      {"WebFetch", "{\"url\":\"https://example.com/a\",\"prompt\":\"x\"}", "https://example.com/a"},
      // Near misses: the wrong key for the tool, the wrong type, no input.
      {"NotebookEdit", "{\"file_path\":\"/p/a.ipynb\"}", std::nullopt},
      {"Read", "{\"path\":\"/p/.env\"}", std::nullopt},
      {"Read", "{\"file_path\":7}", std::nullopt},
      {"WebFetch", "null", std::nullopt},
      {"Glob", "{\"pattern\":\"*.env\",\"path\":\"/p\"}", std::nullopt},
      {"WebSearch", "{\"query\":\"https://example.com\"}", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto r = Decoder::permissionRequest(c.tool, Json::parse(c.input), kReceived, "c");
    EXPECT_EQ(r.target, c.target) << c.tool << " " << c.input;
    EXPECT_EQ(r.command, std::nullopt) << c.tool;
    // This holds for the notebook edit too: its new_source does not become a diff.
    EXPECT_EQ(r.diff, std::nullopt) << c.tool;
  }

  // As Claude Code sends them.
  const HookContext context{"claude-code", {}, {}, {}, kReceived};
  for (const auto& [recorded, target] : std::vector<std::pair<std::string, std::string>>{
           {"claude-code/PreToolUse-Read.json", "/home/dev/proj/README.md"},
           {"claude-code/PreToolUse-WebFetch.json", "https://www.example.com/docs"}}) {
    const auto events = Decoder::decode(testing::readFixture(recorded), context, AgentKind::claudeCode, true);
    ASSERT_EQ(events.size(), 1u) << recorded;
    // std::get throws if the event is of another kind, so a payload that was not held fails here
    // as well.
    EXPECT_EQ(std::get<AgentEvent::PermissionRequested>(events[0].kind).request.target, target) << recorded;
  }
}

TEST(ClaudeStyleDecoder, PassiveSummaryPrefixesOnlyThePlanMode) {
  EXPECT_EQ(Decoder::passiveSummary("plan", "Running tests"), "Planning · Running tests");
  EXPECT_EQ(Decoder::passiveSummary("auto", "Running tests"), "Running tests");
  // The mode is compared by exact case, so Plan with a capital gets no prefix.
  EXPECT_EQ(Decoder::passiveSummary("Plan", "x"), "x");
}

}  // namespace
}  // namespace vantrel
