/*
 * Pins down how agent events and agent kinds are written to JSON and read back, both as whole
 * events and as single payloads. Small builders supply an event around a given kind, one sample
 * value for every kind, and raw event text with chosen parts swapped in. Three tests walk the
 * sample list, for round trips, key names and the two yes-or-no questions asked of a kind, while
 * tables fix exact texts and the inputs that must be refused. The tests share no state and can run
 * in any order, but the sample list must stay in step with the order in which the kinds are
 * declared.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <typeinfo>

#include "VantrelCore/Agents/AgentEvent.hpp"

namespace vantrel {
namespace {

// Everything but the kind is fixed, so a failure points at the kind. The timestamp is in seconds
// and ends in .5, which a double holds exactly, so comparing it with == after a trip through
// milliseconds is sound.
AgentEvent eventWith(AgentEvent::Kind kind) {
  return AgentEvent{"s-1", AgentKind::claudeCode, 1765940000123, 1765940000.5, std::move(kind), std::nullopt};
}

// The id is spelled out here rather than derived from the other fields, so changing toolName or
// createdAt does not change it. The quarter second in createdAt is exact in binary, which the
// equality checks rely on.
PermissionRequest sampleRequest() {
  PermissionRequest request{.id = "Bash-1765940000123-toolu_1",
                            .toolName = "Bash",
                            .summary = "Run shell command",
                            .activity = "Running: ls",
                            .command = "ls",
                            .target = "ls",
                            .createdAt = 1765940000.25};
  return request;
}

// Holds one value per alternative of the variant, in declared order. A new kind needs an entry at
// its own position here and a key at the same position in KindKeysAreTheCaseNamesInDeclaredOrder,
// which compares the two lists by index.
std::vector<AgentEvent::Kind> everyKind() {
  PermissionRequest question = sampleRequest();
  // The two questions differ on purpose: one has a second text, options with and without a
  // description, and a true flag; the other has none of these. Both the present and the absent
  // form of the optional parts thus go through the round trip.
  question.setQuestions({QuestionPrompt{"Which?", "Pick", {{"A", "first"}, {"B", std::nullopt}}, true},
                         QuestionPrompt{"Why?", std::nullopt, {}, false}});
  return {
      AgentEvent::SessionStarted{"proj", "/home/dev/proj", TerminalInfo{"tmux", "/dev/ttys003", "%1", "zsh"}},
      AgentEvent::PromptSubmitted{"do the work"},
      AgentEvent::TitleChanged{"Fix the parser"},
      AgentEvent::Metadata{"/home/dev/.claude/projects/x.jsonl"},
      AgentEvent::Activity{"Reading main.swift"},
      AgentEvent::StatusChanged{SessionStatus::waitingQuestion},
      AgentEvent::TurnEnded{"Done."},
      AgentEvent::PermissionRequested{question},
      AgentEvent::PermissionResolved{"Bash-1", PermissionDecision::alwaysAllow},
      AgentEvent::QuestionAsked{"Claude needs your permission"},
      AgentEvent::QuestionAnswered{""},
      AgentEvent::JumpTargetUpdated{JumpTarget{"iTerm.app", "/dev/ttys001", std::nullopt, std::nullopt, 4242}},
      AgentEvent::SessionEnded{},
      AgentEvent::BackgroundTaskStarted{BackgroundTask{"toolu_7", "bpbuffube", 1765940000.0}},
      AgentEvent::BackgroundTaskStopped{"bpbuffube"},
      AgentEvent::QuestionReceiptDismissed{},
  };
}

// Goes through written text rather than only a JSON value, so number formatting and string
// escaping are covered too. The text is printed on failure to show what was written.
TEST(AgentEventTest, EveryKindRoundTripsThroughJsonText) {
  for (const auto& kind : everyKind()) {
    // Runs each kind once without a question step and once with step 1, because an optional that
    // is dropped on writing would go unnoticed if only the absent form were tried.
    for (std::optional<std::int64_t> step : {std::optional<std::int64_t>(), std::optional<std::int64_t>(1)}) {
      AgentEvent event = eventWith(kind);
      event.questionStep = step;
      const std::string text = Json::write(event.toJson());
      EXPECT_EQ(AgentEvent::fromJson(Json::parse(text)), event) << text;
    }
  }
}

TEST(AgentEventTest, KindKeysAreTheCaseNamesInDeclaredOrder) {
  const std::vector<std::string> expected = {
      "sessionStarted",     "promptSubmitted", "titleChanged",     "metadata",          "activity",
      "statusChanged",      "turnEnded",       "permissionRequested", "permissionResolved", "questionAsked",
      "questionAnswered",   "jumpTargetUpdated", "sessionEnded",   "backgroundTaskStarted",
      "backgroundTaskStopped", "questionReceiptDismissed"};
  const auto kinds = everyKind();
  // Stops the test here on a mismatch, since the loop below uses one index for both lists and
  // would read past the end of the shorter one.
  ASSERT_EQ(kinds.size(), expected.size());
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    // The index is the alternative's position in the variant, so reordering the declaration fails
    // here even when all key names are still right.
    EXPECT_EQ(kinds[i].index(), i);
    const JsonValue json = AgentEvent::kindToJson(kinds[i]);
    // Has to be fatal: begin() of an empty object must not be dereferenced in the checks that
    // follow.
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json.begin().key(), expected[i]);
    // A kind without any payload still writes an object, as in {"sessionEnded":{}}, never true or
    // null.
    EXPECT_TRUE(json.begin()->is_object());
  }
}

// Compares exact text, so key order, omitted keys and number form all count. Absent optionals are
// left out instead of written as null, a payload without a label of its own sits under "_0", and
// times become milliseconds: startedAt 2.5 is written as 2500. The hookGone key appears only in
// the row that sets it to true.
TEST(AgentEventTest, PayloadShapes) {
  struct Case {
    AgentEvent::Kind kind;
    std::string json;
  };
  const std::vector<Case> cases = {
      {AgentEvent::SessionStarted{"proj", std::nullopt, std::nullopt}, R"({"sessionStarted":{"project":"proj"}})"},
      {AgentEvent::TurnEnded{std::nullopt}, R"({"turnEnded":{}})"},
      {AgentEvent::StatusChanged{SessionStatus::needsAttention}, R"({"statusChanged":{"_0":"needsAttention"}})"},
      {AgentEvent::PermissionResolved{"r1", PermissionDecision::deferred},
       R"({"permissionResolved":{"decision":"deferred","requestID":"r1"}})"},
      {AgentEvent::PermissionResolved{"r1", PermissionDecision::deferred, true},
       R"({"permissionResolved":{"decision":"deferred","hookGone":true,"requestID":"r1"}})"},
      {AgentEvent::SessionEnded{}, R"({"sessionEnded":{}})"},
      {AgentEvent::QuestionReceiptDismissed{}, R"({"questionReceiptDismissed":{}})"},
      {AgentEvent::JumpTargetUpdated{JumpTarget{}}, R"({"jumpTargetUpdated":{"_0":{}}})"},
      {AgentEvent::BackgroundTaskStarted{BackgroundTask{"c", std::nullopt, 2.5}},
       R"({"backgroundTaskStarted":{"_0":{"callID":"c","startedAt":2500}}})"},
      {AgentEvent::BackgroundTaskStopped{"t"}, R"({"backgroundTaskStopped":{"taskID":"t"}})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Json::write(AgentEvent::kindToJson(c.kind)), c.json);
    // Reading the same text back must give the original value, so a missing key has to decode to
    // the same default as the field left unset, as with hookGone in the first permissionResolved
    // row.
    EXPECT_EQ(AgentEvent::kindFromJson(Json::parse(c.json)), c.kind) << c.json;
  }
}

// An absent question step leaves no key in the event at all. The timestamp of 1.5 seconds is
// written as 1500.
TEST(AgentEventTest, EventShapeWithAbsentQuestionStep) {
  const AgentEvent event{"s", AgentKind::claudeCode, 7, 1.5, AgentEvent::SessionEnded{}, std::nullopt};
  EXPECT_EQ(Json::write(event.toJson()),
            R"({"agent":"claude-code","kind":{"sessionEnded":{}},"sequence":7,"sessionID":"s","timestamp":1500})");
  AgentEvent withStep = event;
  // Step 0 is a real value and must not be confused with no step: it makes the event unequal to
  // the one without a step, and it is written as 0.
  withStep.questionStep = 0;
  EXPECT_NE(withStep, event);
  EXPECT_EQ(withStep.toJson()["questionStep"], 0);
}

// The values include 9223372036854775808, one more than the largest signed 64-bit number, and the
// unsigned maximum. Passing through a signed integer or a double on the way would change or
// reformat at least one of them.
TEST(AgentEventTest, SequenceKeepsTheWholeUnsignedRange) {
  for (std::uint64_t sequence : {std::uint64_t{0}, std::uint64_t{1765940000123},
                                 std::uint64_t{9223372036854775808ULL}, std::numeric_limits<std::uint64_t>::max()}) {
    AgentEvent event = eventWith(AgentEvent::SessionEnded{});
    event.sequence = sequence;
    const std::string text = Json::write(event.toJson());
    EXPECT_NE(text.find("\"sequence\":" + std::to_string(sequence)), std::string::npos) << text;
    EXPECT_EQ(AgentEvent::fromJson(Json::parse(text)).sequence, sequence);
  }
}

// A valid event with "kind" replaced by `kindText`, or one key replaced.
std::string eventText(const std::string& kindText, const std::string& agent = R"("claude-code")",
                      const std::string& sequence = "12") {
  // All three arguments are pasted in as raw JSON, so a caller must bring the quotes for a string.
  // That is what lets the table pass null, 1.5 or a quoted "12" where another type belongs.
  return R"({"sessionID":"s","agent":)" + agent + R"(,"sequence":)" + sequence +
         R"(,"timestamp":1765940000123.5,"kind":)" + kindText + "}";
}

// Shows where decoding is lenient and where it is strict. Unknown keys are ignored at every level
// tried, and null counts as absent for an optional. Wrong types, missing required keys, inexact
// raw values and sequences outside 0 to 18446744073709551615 are refused.
TEST(AgentEventTest, DecodeTable) {
  struct Case {
    std::string name;
    std::string text;
    bool decodes;
    std::string message = "";  // checked when not empty
  };
  // Only known case names are counted. {"activity":...,"unknown":1} has one and decodes,
  // {"sessionFinished":{},"other":...} has none, and two known names are one too many; both
  // failures give this same message.
  const std::string invalidKeys = "Invalid number of keys found, expected one.";
  const std::vector<Case> cases = {
      {"no case name", eventText("{}"), false, invalidKeys},
      {"unknown keys only", eventText(R"({"sessionFinished":{},"other":{"summary":"x"}})"), false, invalidKeys},
      {"two case names", eventText(R"({"sessionEnded":{},"questionReceiptDismissed":{}})"), false, invalidKeys},
      {"case name and extra key", eventText(R"({"activity":{"summary":"x"},"unknown":1})"), true},
      {"extra keys inside a payload", eventText(R"({"sessionEnded":{"why":"other","n":[1]}})"), true},
      {"extra keys in the event", eventText(R"({"activity":{"summary":"x","more":true}})").insert(1, R"("x":1,)"),
       true},
      {"payload true", eventText(R"({"sessionEnded":true})"), false},
      {"payload null", eventText(R"({"sessionEnded":null})"), false},
      {"payload text", eventText(R"({"sessionEnded":"x"})"), false},
      {"payload list", eventText(R"({"activity":[]})"), false},
      {"kind not an object", eventText(R"("sessionEnded")"), false},
      {"kind null", eventText("null"), false},
      {"missing payload label", eventText(R"({"activity":{}})"), false},
      {"payload label of the wrong type", eventText(R"({"activity":{"summary":3}})"), false},
      {"optional payload label null", eventText(R"({"turnEnded":{"assistantMessage":null}})"), true},
      {"status not a status", eventText(R"({"statusChanged":{"_0":"Running"}})"), false},
      {"decision in another case", eventText(R"({"permissionResolved":{"requestID":"r","decision":"allowonce"}})"),
       false},
      {"terminal without app", eventText(R"({"sessionStarted":{"project":"p","terminal":{"tty":"x"}}})"), false},
      {"agent raw value", eventText(R"({"sessionEnded":{}})", R"("codex")"), true},
      {"agent case name", eventText(R"({"sessionEnded":{}})", R"("claudeCode")"), false},
      {"agent in other letters", eventText(R"({"sessionEnded":{}})", R"("Claude-Code")"), false},
      {"agent of another kind", eventText(R"({"sessionEnded":{}})", R"("gemini")"), false},
      {"agent padded", eventText(R"({"sessionEnded":{}})", R"(" codex")"), false},
      {"largest sequence", eventText(R"({"sessionEnded":{}})", R"("cursor")", "18446744073709551615"), true},
      {"sequence beyond UInt64", eventText(R"({"sessionEnded":{}})", R"("cursor")", "18446744073709551616"), false},
      {"negative sequence", eventText(R"({"sessionEnded":{}})", R"("cursor")", "-1"), false},
      {"fractional sequence", eventText(R"({"sessionEnded":{}})", R"("cursor")", "1.5"), false},
      {"sequence as text", eventText(R"({"sessionEnded":{}})", R"("cursor")", R"("12")"), false},
      {"not an object", "[]", false},
      {"missing sessionID", R"({"agent":"codex","sequence":1,"timestamp":1,"kind":{"sessionEnded":{}}})", false},
      {"missing timestamp", R"({"sessionID":"s","agent":"codex","sequence":1,"kind":{"sessionEnded":{}}})", false},
      {"timestamp as text",
       R"({"sessionID":"s","agent":"codex","sequence":1,"timestamp":"now","kind":{"sessionEnded":{}}})", false},
      {"questionStep null",
       R"({"sessionID":"s","agent":"codex","sequence":1,"timestamp":1,"kind":{"sessionEnded":{}},"questionStep":null})",
       true},
      {"questionStep as text",
       R"({"sessionID":"s","agent":"codex","sequence":1,"timestamp":1,"kind":{"sessionEnded":{}},"questionStep":"1"})",
       false},
  };
  for (const auto& c : cases) {
    // Parsing stays outside the try block, so each row must be valid JSON and the refusal under
    // test can come only from fromJson.
    const JsonValue json = Json::parse(c.text);
    if (c.decodes) {
      // Checks only that nothing is thrown; the values that come out are checked in DecodedValues.
      EXPECT_NO_THROW(AgentEvent::fromJson(json)) << c.name;
      continue;
    }
    try {
      AgentEvent::fromJson(json);
      // A non-fatal failure, so the remaining rows still run.
      ADD_FAILURE() << c.name << " decoded";
    } catch (const DecodingError& error) {
      if (!c.message.empty()) {
        EXPECT_EQ(std::string(error.what()), c.message) << c.name;
      }
    } catch (const std::exception& error) {
      // Refusing the input is not enough: it must be a DecodingError. Any other standard exception
      // is reported with its dynamic type.
      ADD_FAILURE() << c.name << " threw a " << typeid(error).name() << ": " << error.what();
    }
  }
}

TEST(AgentEventTest, DecodedValues) {
  const AgentEvent event = AgentEvent::fromJson(Json::parse(
      eventText(R"({"activity":{"summary":"x"},"unknown":1})", R"("claude-code")", "18446744073709551615")));
  EXPECT_EQ(event.agent, AgentKind::claudeCode);
  EXPECT_EQ(event.sequence, std::numeric_limits<std::uint64_t>::max());
  // The text holds 1765940000123.5 milliseconds, which is 1765940000.1235 seconds. That has no
  // exact double, hence the comparison that tolerates a few units of rounding.
  EXPECT_DOUBLE_EQ(event.timestamp, 1765940000.1235);
  // The payload is wrapped in Kind so that two variants are compared, which checks the chosen
  // alternative as well as its content.
  EXPECT_EQ(event.kind, AgentEvent::Kind(AgentEvent::Activity{"x"}));
  EXPECT_FALSE(event.questionStep.has_value());
}

// The expectation is worked out from the case name for every kind, so near neighbours are covered
// as well: questionAsked names no gate, and turnEnded does not end the session.
TEST(AgentEventTest, GateAndEndTests) {
  for (const auto& kind : everyKind()) {
    const auto name = AgentEvent::caseName(kind);
    EXPECT_EQ(AgentEvent::namesAGate(kind), name == "permissionRequested" || name == "permissionResolved") << name;
    EXPECT_EQ(AgentEvent::endsTheSession(kind), name == "sessionEnded") << name;
  }
}

TEST(AgentKindTest, RawValuesNamesAndMonograms) {
  struct Case {
    AgentKind kind;
    std::string raw, display, monogram;
  };
  const std::vector<Case> cases = {{AgentKind::claudeCode, "claude-code", "Claude Code", "CC"},
                                   {AgentKind::codex, "codex", "Codex", "Cx"},
                                   {AgentKind::cursor, "cursor", "Cursor", "Cu"},
                                   {AgentKind::unknown, "unknown", "Agent", "\xC2\xB7\xC2\xB7"}};
  ASSERT_EQ(AgentKinds::all.size(), cases.size());
  // The table follows the order of AgentKinds::all, so this loop also pins that order. The raw
  // value is the stored form and has to survive a trip in both directions.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(AgentKinds::all[i], c.kind);
    EXPECT_EQ(AgentKinds::rawValue(c.kind), c.raw);
    EXPECT_EQ(AgentKinds::fromRawValue(c.raw), c.kind);
    EXPECT_EQ(AgentKinds::displayName(c.kind), c.display);
    EXPECT_EQ(AgentKinds::monogram(c.kind), c.monogram);
    EXPECT_EQ(AgentKinds::fromJson(AgentKinds::toJson(c.kind)), c.kind);
  }
  // A middle dot takes two bytes in UTF-8, so two of them make 4; two full stops would make 2.
  EXPECT_EQ(AgentKinds::monogram(AgentKind::unknown).size(), 4u);  // two middle dots, not full stops
  // Raw values match exactly, with no trimming or case folding, and neither the enumerator's
  // spelling nor a display name is accepted. Unmatched text gives no value; it does not fall back
  // to AgentKind::unknown.
  for (const char* raw : {"claudeCode", "Codex", "CURSOR", "", " codex", "codex ", "agent"}) {
    EXPECT_FALSE(AgentKinds::fromRawValue(raw).has_value()) << raw;
  }
}

}  // namespace
}  // namespace vantrel
