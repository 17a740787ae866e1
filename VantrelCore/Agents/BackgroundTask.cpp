/*
 * Recognises background work in an agent's tool calls: a finished call may yield a task record,
 * and a stop call may yield the id of the work it ends. The two meet in the matching method, which
 * accepts either the launching call's id or the agent's own task id, because a stop call's input
 * names the work and not the call that launched it. The rest is the record's JSON coding and the
 * line shown while tasks are pending.
 */
#include "VantrelCore/Agents/BackgroundTask.hpp"

#include <array>

#include "VantrelCore/Platform/JsonRecord.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {

namespace {

constexpr std::array<std::string_view, 3> backgroundTools = {"Bash", "Agent", "Task"};
constexpr std::array<std::string_view, 3> stopTools = {"TaskStop", "KillShell", "KillBash"};

// The comparison is exact and case-sensitive, so "bash" is not taken for "Bash".
template <std::size_t N>
bool contains(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::string_view candidate : names) {
    if (candidate == name) return true;
  }
  return false;
}

constexpr auto taskFields = Json::fields(Json::required("callID", &BackgroundTask::callID),
                                         Json::optional("taskID", &BackgroundTask::taskID),
                                         Json::required("startedAt", &BackgroundTask::startedAt, Json::milliseconds));

}  // namespace

JsonValue BackgroundTask::toJson() const { return Json::encode(*this, taskFields); }
BackgroundTask BackgroundTask::fromJson(const JsonValue& value) { return Json::decode(value, taskFields); }

bool BackgroundTask::isNamed(const std::optional<std::string>& taskID,
                             const std::optional<std::string>& callID) const {
  if (callID && *callID == this->callID) return true;
  // Both sides must have a task id here; two absent ids do not count as a match.
  return taskID && this->taskID && *taskID == *this->taskID;
}

std::optional<BackgroundTask> BackgroundTask::launched(std::string_view tool, const JsonValue& input,
                                                       const JsonValue& response,
                                                       const std::optional<std::string>& callID, Date at) {
  if (!contains(backgroundTools, tool)) return std::nullopt;

  std::optional<std::string> responseID;
  // The order is the priority: the first key that holds text wins and the later ones are not read.
  for (std::string_view key : {"backgroundTaskId", "agentId", "task_id"}) {
    if (const std::string* id = Json::textMember(response, key)) {
      responseID = *id;
      break;
    }
  }

  const bool isObject = response.is_object();
  // Any one of four signs is enough: three come from the response, the last from the tool input.
  // The type checks come before each get<bool>() because reading a non-boolean as bool would
  // throw. The mere presence of "backgroundTaskId" counts, whatever its value.
  const bool launchedInBackground =
      (isObject && response.contains("backgroundTaskId")) ||
      (isObject && response.contains("isAsync") && response["isAsync"].is_boolean() &&
       response["isAsync"].get<bool>()) ||
      (isObject && Json::textMember(response, "status") && *Json::textMember(response, "status") == "async_launched") ||
      (input.is_object() && input.contains("run_in_background") && input["run_in_background"].is_boolean() &&
       input["run_in_background"].get<bool>());
  if (!launchedInBackground) return std::nullopt;

  // The call's id is preferred as identity; the response's id stands in only when no callID was
  // given. With callID "c1" and agentId "a7" the task becomes {"c1", "a7"}; without a callID it
  // becomes {"a7", "a7"}.
  const std::optional<std::string> id = callID ? callID : responseID;
  if (!id || id->empty()) return std::nullopt;
  return BackgroundTask{*id, responseID, at};
}

std::optional<std::string> BackgroundTask::stopped(std::string_view tool, const JsonValue& input) {
  if (!contains(stopTools, tool) || !input.is_object()) return std::nullopt;
  for (std::string_view key : {"task_id", "shell_id", "bash_id", "agent_id"}) {
    // Unlike the search in launched, an empty text is passed over and the next key is tried.
    if (const std::string* id = Json::textMember(input, key); id && !id->empty()) return *id;
  }
  return std::nullopt;
}

std::string BackgroundTask::waitingLine(long long count) {
  if (count == 1) return Localized::text("Waiting on a background task");
  return Localized::format("Waiting on %lld background tasks", {count});
}

}  // namespace vantrel
