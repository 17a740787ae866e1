#pragma once
// Tells a submitted prompt apart: the person's own words, the host's notice
// that a background task ended, or text the host injected (reminders,
// editor context, command output) that carries nothing of the person's.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vantrel {

struct SubmittedPrompt {
  enum class TaskOutcome { finished, failed, stopped };

  struct Typed {
    std::string text{};  // the person's words, cleaned
    bool operator==(const Typed&) const = default;
  };
  struct TaskNotification {
    TaskOutcome outcome = TaskOutcome::finished;
    bool operator==(const TaskNotification&) const = default;
  };
  struct Injected {
    bool operator==(const Injected&) const = default;
  };
  using Value = std::variant<Typed, TaskNotification, Injected>;

  Value value;

  bool operator==(const SubmittedPrompt&) const = default;

  static SubmittedPrompt classify(std::string_view prompt);

  struct NotifiedTask {
    std::optional<std::string> taskID{};
    std::optional<std::string> callID{};
    bool operator==(const NotifiedTask&) const = default;
  };
  // The task and tool-call ids of a leading task-notification block.
  static std::optional<NotifiedTask> notifiedTask(std::string_view prompt);
  // Begins with a host block, or holds paste tags.
  static bool needsCleaning(std::string_view text);
  static bool startsWithHostTag(std::string_view text);

  // "Background task finished" / "… failed" / "… stopped" (localised).
  static std::string activity(TaskOutcome outcome);
};

}  // namespace vantrel
