/*
 * Pins down how a PermissionRequest stores its questions, words its waiting line, decides whether
 * to offer a standing approval, and travels through JSON, then does the same for the raw values of
 * PermissionDecision. Questions go in through setQuestions, which splits them into a first
 * question and a list of later ones, and questions() and questionAt() read them back as one
 * sequence. The waiting line test also swaps the shared translation table and must clear it again.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Agents/PermissionRequest.hpp"

namespace vantrel {
namespace {

// The command doubles as the target, so a risk check sees the same text whichever field it reads.
// The half second in createdAt shows whether fractions survive the JSON form.
PermissionRequest shellRequest(std::string command) {
  return PermissionRequest{.id = "Bash-1-a",
                           .toolName = "Bash",
                           .summary = "Run shell command",
                           .command = command,
                           .target = command,
                           .createdAt = 1765940000.5};
}

QuestionPrompt q(std::string text) { return QuestionPrompt{std::move(text), std::nullopt, {}, false}; }

TEST(PermissionRequestTest, QuestionsAreWrittenAsFirstAndLater) {
  PermissionRequest request = shellRequest("ls");
  EXPECT_TRUE(request.questions().empty());

  request.setQuestions({q("A?")});
  EXPECT_EQ(request.question, q("A?"));
  EXPECT_FALSE(request.laterQuestions.has_value());  // absent, not empty
  EXPECT_EQ(request.questions(), std::vector<QuestionPrompt>{q("A?")});

  const std::vector<QuestionPrompt> three = {q("A?"), q("B?"), q("C?")};
  request.setQuestions(three);
  EXPECT_EQ(request.laterQuestions, (std::vector<QuestionPrompt>{q("B?"), q("C?")}));
  EXPECT_EQ(request.questions(), three);

  // An empty list must clear both fields that the three questions filled, or old questions would
  // linger in the request.
  request.setQuestions({});
  EXPECT_FALSE(request.question.has_value());
  EXPECT_FALSE(request.laterQuestions.has_value());
  EXPECT_FALSE(request.waitingLine().has_value());
}

TEST(PermissionRequestTest, QuestionAtAnIndex) {
  PermissionRequest request = shellRequest("ls");
  EXPECT_FALSE(request.questionAt(0).has_value());
  request.setQuestions({q("A?"), q("B?"), q("C?")});
  EXPECT_EQ(request.questionAt(2), q("C?"));
  EXPECT_EQ(request.questionAt(1), q("B?"));
  // No index, a negative one, one equal to the count and a huge one all fall back to the first
  // question. Only a request without questions gives nothing, as checked above.
  for (std::optional<std::int64_t> index : {std::optional<std::int64_t>(), std::optional<std::int64_t>(-1),
                                            std::optional<std::int64_t>(3), std::optional<std::int64_t>(INT64_MAX)}) {
    EXPECT_EQ(request.questionAt(index), q("A?"));
  }
}

TEST(PermissionRequestTest, WaitingLines) {
  PermissionRequest request = shellRequest("ls");
  EXPECT_FALSE(request.waitingLine().has_value());
  request.setQuestions({q("A?")});
  EXPECT_EQ(request.waitingLine(), "Waiting for your answer");
  request.setQuestions({q("A?"), q("B?"), q("C?")});
  EXPECT_EQ(request.waitingLine(), "Waiting for your answer \u00B7 3 questions");

  // The lookup key is the English text with its %lld still in place, and the number is filled in
  // after translation. The table outlives this test, so it is cleared at the end to keep Spanish
  // out of later tests.
  Localized::setTable("es", {{"Waiting for your answer \u00B7 %lld questions", "Esperando \u00B7 %lld preguntas"}});
  EXPECT_EQ(request.waitingLine(), "Esperando \u00B7 3 preguntas");
  Localized::clearTable();
}

TEST(PermissionRequestTest, OffersAlwaysOnlyOffTheRiskFloorAndNeverForQuestions) {
  EXPECT_TRUE(shellRequest("ls -la").offersAlways());
  EXPECT_FALSE(shellRequest("rm -rf build").offersAlways());
  PermissionRequest question = shellRequest("ls");
  // With command and target gone there is nothing risky left to judge, so the refusal below can
  // only come from the request being a question.
  question.command.reset();
  question.target.reset();
  question.setQuestions({q("Harmless?")});
  EXPECT_FALSE(question.offersAlways());
  // The target is what the floor judges.
  PermissionRequest edit{.id = "Edit-1", .toolName = "Edit", .summary = "Edit policy.yaml",
                         .target = "/home/dev/.vantrel/policy.yaml"};
  EXPECT_FALSE(edit.offersAlways());
}

TEST(PermissionRequestTest, JsonRoundTripAndShape) {
  PermissionRequest request = shellRequest("ls");
  request.activity = "Running: ls";
  request.refusal = "ls";
  request.diff = "new text";
  // Keys come out in alphabetical order and unset optionals are left out. Seconds become whole
  // milliseconds: 1765940000.5 is written as 1765940000500.
  EXPECT_EQ(Json::write(request.toJson()),
            R"({"activity":"Running: ls","command":"ls","createdAt":1765940000500,"diff":"new text",)"
            R"("id":"Bash-1-a","refusal":"ls","summary":"Run shell command","target":"ls","toolName":"Bash"})");
  EXPECT_EQ(PermissionRequest::fromJson(Json::parse(Json::write(request.toJson()))), request);

  // Two questions fill both the first and the later field, so the nested prompts, with header,
  // option detail and multi-select flag, make the round trip too.
  request.setQuestions({QuestionPrompt{"A?", "H", {{"x", "y"}}, true}, q("B?")});
  EXPECT_EQ(PermissionRequest::fromJson(Json::parse(Json::write(request.toJson()))), request);
}

TEST(PermissionRequestTest, DecodingRules) {
  // Only the four required keys are present. The time is read as milliseconds, so 5 becomes 0.005
  // seconds.
  const JsonValue minimal = Json::parse(R"({"id":"r","toolName":"Read","summary":"Read a","createdAt":5})");
  const PermissionRequest decoded = PermissionRequest::fromJson(minimal);
  EXPECT_EQ(decoded.id, "r");
  EXPECT_DOUBLE_EQ(decoded.createdAt, 0.005);
  EXPECT_FALSE(decoded.activity || decoded.question || decoded.laterQuestions || decoded.target);

  for (const char* key : {"id", "toolName", "summary", "createdAt"}) {
    // Each pass works on a fresh copy, so exactly one required key is missing at a time.
    JsonValue without = minimal;
    without.erase(key);
    EXPECT_THROW(PermissionRequest::fromJson(without), DecodingError) << key;
  }
  // Each fragment is laid over the valid object, so the one bad field causes the error. An
  // optional field may be absent, but a value of the wrong type is not treated as absent. A later
  // question with only its text also fails.
  for (const char* bad : {R"({"activity":1})", R"({"question":"x"})", R"({"laterQuestions":{}})",
                          R"({"laterQuestions":[{"question":"x"}]})", R"({"createdAt":"now"})"}) {
    JsonValue broken = minimal;
    broken.update(Json::parse(bad));
    EXPECT_THROW(PermissionRequest::fromJson(broken), DecodingError) << bad;
  }
  // An explicit null reads the same as a missing key, and unknown keys are ignored, so the result
  // equals the minimal request.
  JsonValue nulls = minimal;
  nulls.update(Json::parse(R"({"activity":null,"question":null,"laterQuestions":null,"unknown":[1,2]})"));
  EXPECT_EQ(PermissionRequest::fromJson(nulls), decoded);
}

TEST(PermissionDecisionTest, RawValues) {
  const std::vector<std::pair<PermissionDecision, std::string>> cases = {
      {PermissionDecision::allowOnce, "allowOnce"},
      {PermissionDecision::deny, "deny"},
      {PermissionDecision::alwaysAllow, "alwaysAllow"},
      {PermissionDecision::deferred, "deferred"}};
  const auto decoded = [](const JsonValue& json) {
    return Json::decodeValue<PermissionDecision>(json, "decision", PermissionDecisions::coder);
  };
  for (const auto& [decision, raw] : cases) {
    EXPECT_EQ(PermissionDecisions::rawValue(decision), raw);
    EXPECT_EQ(PermissionDecisions::fromRawValue(raw), decision);
    EXPECT_EQ(decoded(Json::encodeValue(decision, PermissionDecisions::coder)), decision);
  }
  // Raw values match exactly: another letter case, a shortened form or an empty string is no
  // decision, and the JSON decoder throws instead of choosing a default.
  for (const char* raw : {"allowonce", "Deny", "ALWAYSALLOW", "defer", ""}) {
    EXPECT_FALSE(PermissionDecisions::fromRawValue(raw).has_value()) << raw;
    EXPECT_THROW(decoded(JsonValue(raw)), DecodingError) << raw;
  }
  EXPECT_THROW(decoded(JsonValue(1)), DecodingError);
}

}  // namespace
}  // namespace vantrel
