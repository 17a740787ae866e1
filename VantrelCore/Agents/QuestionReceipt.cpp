#include "VantrelCore/Agents/QuestionReceipt.hpp"

#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {

std::string_view QuestionReceipt::rawValue(Reason reason) {
  switch (reason) {
    case Reason::ignored: return "ignored";
    case Reason::agentExited: return "agentExited";
  }
  return "ignored";
}

std::optional<QuestionReceipt::Reason> QuestionReceipt::reasonFromRawValue(std::string_view raw) {
  if (raw == "ignored") return Reason::ignored;
  if (raw == "agentExited") return Reason::agentExited;
  return std::nullopt;
}

JsonValue QuestionReceipt::toJson() const {
  JsonValue out = JsonValue::object();
  out["question"] = question;
  Json::putOpt(out, "header", header);
  out["reason"] = std::string(rawValue(reason));
  out["at"] = DateCoding::toMilliseconds(at);
  return out;
}

QuestionReceipt QuestionReceipt::fromJson(const JsonValue& value) {
  const JsonValue& object = Json::requireObject(value, "question receipt");
  QuestionReceipt out;
  out.question = Json::string(object, "question");
  out.header = Json::optString(object, "header");
  const std::string raw = Json::string(object, "reason");
  const auto reason = reasonFromRawValue(raw);
  if (!reason) throw DecodingError("Cannot initialize QuestionReceipt.Reason from invalid String value " + raw);
  out.reason = *reason;
  out.at = DateCoding::milliseconds(object, "at");
  return out;
}

std::string QuestionReceipt::title() const {
  switch (reason) {
    case Reason::ignored: return Localized::text("Asked in its terminal instead");
    case Reason::agentExited: return Localized::text("Exited before you answered");
  }
  return Localized::text("Asked in its terminal instead");
}

}  // namespace vantrel
