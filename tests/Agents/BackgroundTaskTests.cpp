/*
 * Checks how a background task is recognised from a tool call, how a later call that stops one is
 * read, and how a task is matched, stored and described. Tables of hand-made tool inputs and
 * responses cover the rules, and one recorded payload confirms them on a complete example. A task
 * carries the id of the call that launched it and, where known, a separate task id; much of what
 * is tested is keeping the two apart.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Agents/BackgroundTask.hpp"
#include "support/FileHelpers.hpp"

namespace vantrel {
namespace {

JsonValue fixture(const std::string& name) {
  return Json::parse(testing::readFixture("claude-code/" + name));
}

// A launch needs a background-capable tool plus one sign: run_in_background or isAsync as a real
// boolean true, a backgroundTaskId of any type, or the status async_launched. The text "true" is
// no sign, and Read is refused whatever it carries.
TEST(BackgroundTaskTest, LaunchedTable) {
  struct Case {
    std::string name;
    std::string tool;
    JsonValue input;
    JsonValue response;
    // Absent and empty differ. With no call id, backgroundTaskId "b1" fills both ids; with an
    // empty call id there is no task, even though the response offers "b".
    std::optional<std::string> callID;
    std::optional<BackgroundTask> expected;
  };
  const Date at = 1765940000.5;
  const std::vector<Case> cases = {
      {"run_in_background without response id", "Bash", {{"run_in_background", true}}, {{"stdout", ""}}, "toolu_1",
       BackgroundTask{"toolu_1", std::nullopt, at}},
      {"backgroundTaskId stands in for the call id", "Bash", JsonValue::object(), {{"backgroundTaskId", "b1"}},
       std::nullopt, BackgroundTask{"b1", "b1", at}},
      {"backgroundTaskId of another type still marks it", "Bash", JsonValue::object(),
       {{"backgroundTaskId", 5}, {"task_id", "t9"}}, "toolu_2", BackgroundTask{"toolu_2", "t9", at}},
      {"async agent", "Agent", JsonValue::object(), {{"status", "async_launched"}, {"agentId", "ag-1"}}, "toolu_3",
       BackgroundTask{"toolu_3", "ag-1", at}},
      {"isAsync", "Task", JsonValue::object(), {{"isAsync", true}}, "toolu_4",
       BackgroundTask{"toolu_4", std::nullopt, at}},
      {"isAsync as text", "Task", JsonValue::object(), {{"isAsync", "true"}}, "toolu_4", std::nullopt},
      {"not a background tool", "Read", {{"run_in_background", true}}, {{"backgroundTaskId", "b"}}, "toolu_5",
       std::nullopt},
      {"foreground", "Bash", {{"run_in_background", false}}, {{"stdout", "x"}}, "toolu_6", std::nullopt},
      {"run_in_background as text", "Bash", {{"run_in_background", "true"}}, nullptr, "toolu_6", std::nullopt},
      {"no id at all", "Bash", {{"run_in_background", true}}, nullptr, std::nullopt, std::nullopt},
      {"empty call id", "Bash", {{"run_in_background", true}}, {{"backgroundTaskId", "b"}}, "", std::nullopt},
      {"response that is no object", "Bash", {{"run_in_background", true}}, "backgroundTaskId", "c",
       BackgroundTask{"c", std::nullopt, at}},
  };
  for (const auto& c : cases) {
    // An empty optional means no background launch. The time passed in must come back unchanged as
    // the start time.
    EXPECT_EQ(BackgroundTask::launched(c.tool, c.input, c.response, c.callID, at), c.expected) << c.name;
  }
}

TEST(BackgroundTaskTest, RecordedPostToolUse) {
  const JsonValue payload = fixture("PostToolUse-Bash.json");
  const auto task = BackgroundTask::launched(payload["tool_name"].get<std::string>(), payload["tool_input"],
                                             payload["tool_response"], payload["tool_use_id"].get<std::string>(), 9);
  // The extra parentheses are needed because the preprocessor does not treat braces as grouping
  // and would split the macro's arguments at the commas inside them.
  EXPECT_EQ(task, (BackgroundTask{"toolu_msg_7", "bpbuffube", 9}));
}

// Only stopping tools count, so Bash with a task_id gives nothing. An empty or non-text id is
// passed over: shell_id "" gives way to bash_id "b2". When both are usable, task_id wins over
// shell_id.
TEST(BackgroundTaskTest, StoppedTable) {
  struct Case {
    std::string tool;
    JsonValue input;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"KillShell", {{"shell_id", ""}, {"bash_id", "b2"}}, "b2"},
      {"KillShell", {{"task_id", 3}}, std::nullopt},
      {"TaskStop", {{"task_id", "t1"}, {"shell_id", "s1"}}, "t1"},
      {"KillBash", {{"agent_id", "a1"}}, "a1"},
      {"Bash", {{"task_id", "t1"}}, std::nullopt},
      {"TaskStop", nullptr, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(BackgroundTask::stopped(c.tool, c.input), c.expected) << c.tool;
}

// The first argument is a task id and the second a call id. One match is enough, even if the other
// id differs, and two absent ids match nothing.
TEST(BackgroundTaskTest, IsNamed) {
  const BackgroundTask task{"call", "task", 0};
  EXPECT_TRUE(task.isNamed(std::nullopt, "call"));
  EXPECT_TRUE(task.isNamed("task", "other-call"));
  EXPECT_TRUE(task.isNamed("task", std::nullopt));
  EXPECT_FALSE(task.isNamed("other", "other-call"));
  EXPECT_FALSE(task.isNamed(std::nullopt, std::nullopt));
  const BackgroundTask unnamed{"call", std::nullopt, 0};
  EXPECT_FALSE(unnamed.isNamed("call", std::nullopt));  // a task id is no call id
}

TEST(BackgroundTaskTest, JsonAndWaitingLines) {
  // 1.25 seconds is exact in binary and becomes 1250 milliseconds, so equality after the round
  // trip is exact. The absent task id is left out of the text.
  const BackgroundTask task{"c", std::nullopt, 1.25};
  EXPECT_EQ(Json::write(task.toJson()), R"({"callID":"c","startedAt":1250})");
  EXPECT_EQ(BackgroundTask::fromJson(task.toJson()), task);
  const BackgroundTask named{"c", "t", 1.25};
  EXPECT_EQ(BackgroundTask::fromJson(Json::parse(Json::write(named.toJson()))), named);
  // The start time is required, and the call id must be text; only the task id may be missing.
  EXPECT_THROW(BackgroundTask::fromJson(Json::parse(R"({"callID":"c"})")), DecodingError);
  EXPECT_THROW(BackgroundTask::fromJson(Json::parse(R"({"callID":1,"startedAt":1})")), DecodingError);

  // The singular line carries no number, so it is a wording of its own and not the plural with 1
  // filled in.
  EXPECT_EQ(BackgroundTask::waitingLine(1), "Waiting on a background task");
  EXPECT_EQ(BackgroundTask::waitingLine(2), "Waiting on 2 background tasks");
}

}  // namespace
}  // namespace vantrel
