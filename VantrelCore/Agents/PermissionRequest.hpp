#pragma once
// One tool use of a coding agent that waits for a yes or no (or a set of
// questions the agent asks), and the answer to it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/JsonRecord.hpp"
#include "VantrelCore/Agents/QuestionPrompt.hpp"

namespace vantrel {

struct PermissionRequest {
  std::string id{};                       // names the request in events, gates and answers
  std::string toolName{};                 // "Bash", "Edit", "AskUserQuestion", ...
  std::string summary{};                  // one line saying what is asked
  std::optional<std::string> activity{};  // the line shown while the allowed tool runs
  std::optional<std::string> refusal{};   // the wording used when it is refused
  std::optional<std::string> command{};   // the shell command of a shell request
  std::optional<std::string> diff{};      // the new text of an edit or write
  std::optional<std::string> target{};    // what it acts on (a path; for a shell request the command)
  std::optional<QuestionPrompt> question{};                     // the first question of a question request
  std::optional<std::vector<QuestionPrompt>> laterQuestions{};  // the others; absent when none
  Date createdAt = 0;

  bool operator==(const PermissionRequest&) const = default;

  // "createdAt" in milliseconds since 1970 (the coding-agent side's form).
  JsonValue toJson() const;
  // "id", "toolName", "summary" and "createdAt" required.
  static PermissionRequest fromJson(const JsonValue& value);

  // `question` followed by `laterQuestions`.
  std::vector<QuestionPrompt> questions() const;
  // The first becomes `question`, the rest `laterQuestions` (absent for fewer than two).
  void setQuestions(std::vector<QuestionPrompt> list);
  // The question at `index` when it is in range, else `question`.
  std::optional<QuestionPrompt> questionAt(std::optional<std::int64_t> index) const;
  // "Waiting for your answer" (· N questions); nothing for a plain request.
  std::optional<std::string> waitingLine() const;
  // Whether an always-allow answer may be offered: never for a question
  // request, never for a request on the risk floor.
  bool offersAlways() const;
};

enum class PermissionDecision { allowOnce, deny, alwaysAllow, deferred };

namespace PermissionDecisions {
inline constexpr std::array<PermissionDecision, 4> all = {
    PermissionDecision::allowOnce, PermissionDecision::deny, PermissionDecision::alwaysAllow,
    PermissionDecision::deferred};
// "allowOnce", "deny", "alwaysAllow", "deferred".
std::string_view rawValue(PermissionDecision decision);
// Exactly one of the four raw values (case-sensitive); nothing otherwise.
std::optional<PermissionDecision> fromRawValue(std::string_view raw);
// The JSON coding: the raw value; DecodingError for any other text.
inline constexpr auto coder = Json::rawValues<PermissionDecision>("PermissionDecision", rawValue, fromRawValue);
}  // namespace PermissionDecisions

}  // namespace vantrel
