#pragma once
// The record of an agent's question that went unanswered in the app: it was
// asked in the agent's terminal instead, or the agent exited first.
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

struct QuestionReceipt {
  enum class Reason { ignored, agentExited };

  std::string question{};
  std::optional<std::string> header{};
  Reason reason = Reason::ignored;
  Date at = 0;

  bool operator==(const QuestionReceipt&) const = default;

  // "at" in milliseconds since 1970 (the sessions file's form).
  JsonValue toJson() const;
  // "question", "reason" and "at" required; "reason" one of the two raw values.
  static QuestionReceipt fromJson(const JsonValue& value);

  // "Asked in its terminal instead" / "Exited before you answered" (localised).
  std::string title() const;

  // "ignored", "agentExited".
  static std::string_view rawValue(Reason reason);
  static std::optional<Reason> reasonFromRawValue(std::string_view raw);
};

}  // namespace vantrel
