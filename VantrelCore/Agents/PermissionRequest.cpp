/*
 * Holds the logic of a waiting request: its JSON coding, its list of questions, and whether a
 * lasting permission may be offered. The questions are stored as a first one plus optional later
 * ones, and the methods here join and split that pair so that callers can work with a plain list.
 * The answer texts for decisions are mapped at the end.
 */
#include "VantrelCore/Agents/PermissionRequest.hpp"

#include "VantrelCore/Platform/JsonRecord.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Agents/RiskAssessor.hpp"

namespace vantrel {

namespace {

using Request = PermissionRequest;
constexpr auto requestFields = Json::fields(
    Json::required("id", &Request::id), Json::required("toolName", &Request::toolName),
    Json::required("summary", &Request::summary), Json::optional("activity", &Request::activity),
    Json::optional("refusal", &Request::refusal), Json::optional("command", &Request::command),
    Json::optional("diff", &Request::diff), Json::optional("target", &Request::target),
    Json::optional("question", &Request::question), Json::optional("laterQuestions", &Request::laterQuestions),
    Json::required("createdAt", &Request::createdAt, Json::milliseconds));

}  // namespace

JsonValue PermissionRequest::toJson() const { return Json::encode(*this, requestFields); }
PermissionRequest PermissionRequest::fromJson(const JsonValue& value) { return Json::decode(value, requestFields); }

std::vector<QuestionPrompt> PermissionRequest::questions() const {
  std::vector<QuestionPrompt> out;
  if (question) out.push_back(*question);
  if (laterQuestions) out.insert(out.end(), laterQuestions->begin(), laterQuestions->end());
  return out;
}

// Replaces both fields in each branch, so no later questions survive from an earlier, longer list.
// Three questions give `question` the first and `laterQuestions` the other two; a single one
// leaves `laterQuestions` absent, not an empty vector.
void PermissionRequest::setQuestions(std::vector<QuestionPrompt> list) {
  if (list.empty()) {
    question.reset();
    laterQuestions.reset();
    return;
  }
  question = std::move(list.front());
  if (list.size() < 2) {
    laterQuestions.reset();
  } else {
    // Starts at the second element because the first has already been moved from, though it still
    // counts in list.size().
    laterQuestions = std::vector<QuestionPrompt>(std::make_move_iterator(list.begin() + 1),
                                                 std::make_move_iterator(list.end()));
  }
}

// The sign is checked before the cast, since a negative index would become a huge unsigned number.
// With three questions, index 2 gives the third, while 3, -1 or no index falls back to `question`,
// which may itself be absent.
std::optional<QuestionPrompt> PermissionRequest::questionAt(std::optional<std::int64_t> index) const {
  if (index && *index >= 0) {
    auto all = questions();
    if (static_cast<std::uint64_t>(*index) < all.size()) return std::move(all[static_cast<std::size_t>(*index)]);
  }
  return question;
}

std::optional<std::string> PermissionRequest::waitingLine() const {
  if (!question) return std::nullopt;
  // The first question is known to exist here, hence the 1; two later ones make it 3.
  const std::size_t count = 1 + (laterQuestions ? laterQuestions->size() : 0);
  if (count < 2) return Localized::text("Waiting for your answer");
  return Localized::format("Waiting for your answer \u00B7 %lld questions", {static_cast<long long>(count)});
}

bool PermissionRequest::offersAlways() const {
  if (question) return false;
  // The assessor's finding decides: any risk it returns for the target and command withdraws the
  // offer, so only a request without a finding can be allowed for good.
  return !RiskAssessor::assess(target, command).has_value();
}

namespace PermissionDecisions {

std::string_view rawValue(PermissionDecision decision) {
  switch (decision) {
    case PermissionDecision::allowOnce: return "allowOnce";
    case PermissionDecision::deny: return "deny";
    case PermissionDecision::alwaysAllow: return "alwaysAllow";
    case PermissionDecision::deferred: return "deferred";
  }
  return "deferred";
}

// A decision must be listed in `all` to be readable, because the search goes through that array
// and compares with rawValue.
std::optional<PermissionDecision> fromRawValue(std::string_view raw) {
  for (PermissionDecision decision : all) {
    if (rawValue(decision) == raw) return decision;
  }
  return std::nullopt;
}

}  // namespace PermissionDecisions

}  // namespace vantrel
