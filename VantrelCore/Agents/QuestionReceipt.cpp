/*
 * Maps a receipt to and from JSON through one table of fields and gives the line shown as its
 * title. The reason travels as text, so the two raw-value functions must stay exact inverses for a
 * stored receipt to read back as it was written.
 */
#include "VantrelCore/Agents/QuestionReceipt.hpp"

#include "VantrelCore/Platform/JsonRecord.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {

std::string_view QuestionReceipt::rawValue(Reason reason) {
  switch (reason) {
    case Reason::ignored: return "ignored";
    case Reason::agentExited: return "agentExited";
  }
  return "ignored";
}

// The match is exact and case-sensitive: "ignored" gives a reason, "Ignored" gives nothing.
std::optional<QuestionReceipt::Reason> QuestionReceipt::reasonFromRawValue(std::string_view raw) {
  if (raw == "ignored") return Reason::ignored;
  if (raw == "agentExited") return Reason::agentExited;
  return std::nullopt;
}

namespace {

// Encoding and decoding share this table, so renaming a key here changes both what is written and
// what can be read from data already stored.
constexpr auto receiptFields = Json::fields(
    Json::required("question", &QuestionReceipt::question), Json::optional("header", &QuestionReceipt::header),
    Json::required("reason", &QuestionReceipt::reason,
                   Json::rawValues<QuestionReceipt::Reason>("QuestionReceipt.Reason", QuestionReceipt::rawValue,
                                                            QuestionReceipt::reasonFromRawValue)),
    Json::required("at", &QuestionReceipt::at, Json::milliseconds));

}  // namespace

JsonValue QuestionReceipt::toJson() const { return Json::encode(*this, receiptFields); }
QuestionReceipt QuestionReceipt::fromJson(const JsonValue& value) { return Json::decode(value, receiptFields); }

std::string QuestionReceipt::title() const {
  switch (reason) {
    case Reason::ignored: return Localized::text("Asked in its terminal instead");
    case Reason::agentExited: return Localized::text("Exited before you answered");
  }
  return Localized::text("Asked in its terminal instead");
}

}  // namespace vantrel
