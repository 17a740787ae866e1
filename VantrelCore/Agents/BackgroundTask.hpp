#pragma once
// Work an agent started that goes on after its turn (a background shell, an
// asynchronous sub-agent), recognised from a finished tool call.
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

struct BackgroundTask {
  std::string callID{};                 // the launching tool call; the task's identity in its session
  std::optional<std::string> taskID{};  // the agent's id of the background work, when named
  Date startedAt = 0;

  bool operator==(const BackgroundTask&) const = default;

  // {"callID", "taskID" (left out when absent), "startedAt" (milliseconds)}.
  JsonValue toJson() const;
  static BackgroundTask fromJson(const JsonValue& value);

  // A given callID equal to ours, else a given taskID equal to ours.
  bool isNamed(const std::optional<std::string>& taskID, const std::optional<std::string>& callID) const;

  // The task a finished call of `tool` launched, or nothing. `input` is the
  // tool input object and `response` the tool's response (null or a
  // non-object: none).
  static std::optional<BackgroundTask> launched(std::string_view tool, const JsonValue& input,
                                                const JsonValue& response,
                                                const std::optional<std::string>& callID, Date at);
  // The id of the background work a stop call names, or nothing.
  static std::optional<std::string> stopped(std::string_view tool, const JsonValue& input);
  // "Waiting on a background task" / "Waiting on N background tasks" (localised).
  static std::string waitingLine(long long count);
};

}  // namespace vantrel
