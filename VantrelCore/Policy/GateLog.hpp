#pragma once
// The log of decided permission gates (newest first, capped) and the rule
// suggestions drawn from it: when the person answered the same exact request
// the same way, one request at a time, often enough, and no rule covers it
// yet, the system offers to turn those answers into an allow or deny rule.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Agents/PermissionRequest.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/JsonRecord.hpp"
#include "VantrelCore/Policy/PolicyDocument.hpp"
#include "VantrelCore/Policy/PolicyParser.hpp"
#include "VantrelCore/Policy/RuleGeneralizer.hpp"

namespace vantrel {

enum class GateOutcome { allowedOnce, denied, alwaysAllowed, deferred, autoAllowed, autoDenied };

namespace GateOutcomes {
inline constexpr std::array<GateOutcome, 6> all = {GateOutcome::allowedOnce,   GateOutcome::denied,
                                                   GateOutcome::alwaysAllowed, GateOutcome::deferred,
                                                   GateOutcome::autoAllowed,   GateOutcome::autoDenied};
std::string_view rawValue(GateOutcome outcome);  // the case name
std::optional<GateOutcome> fromRawValue(std::string_view raw);
// "Allowed once", "Denied", "Always allowed", "Deferred to terminal",
// "Auto-approved", "Auto-denied" (localised).
std::string label(GateOutcome outcome);
// True for the two one-off answers (allowedOnce, denied).
bool isHumanDecision(GateOutcome outcome);
GateOutcome from(PermissionDecision decision);
// The JSON coding: the case name; DecodingError for other texts.
inline constexpr auto coder = Json::rawValues<GateOutcome>("GateOutcome", rawValue, fromRawValue);
}  // namespace GateOutcomes

struct GateRecord {
  std::string id;                          // upper-case hyphenated UUID
  std::string toolName;
  std::optional<std::string> subject;      // target, else command, white space collapsed
  std::string ruleText;                    // the exact rule naming this one request
  GateOutcome outcome = GateOutcome::deferred;
  std::optional<std::string> riskReason;   // the risk floor's reason
  std::optional<std::string> agent;        // the integration that asked
  std::optional<std::string> projectRoot;  // the folder the request came from
  Date decidedAt = 0;
  // The policy rule (as written) that decided an automatic outcome, or the
  // rule that an always-allow answer wrote; absent in older logs. Rule
  // provenance counts under it.
  std::optional<std::string> decidingRule;
  // True when a text above was too long to keep whole and was cut short
  // (`keptTextBytes`): nobody can tell from the record what the request was
  // in full, so it never feeds a rule suggestion. Absent otherwise.
  std::optional<bool> cut;
  // The SHA-256 (lower-case hex) of the whole rule text that rule provenance
  // counts this record under (`decidingRule`, else `ruleText`) when that
  // text was cut: a long rule is still told apart from every other one that
  // starts the same. Absent otherwise and in older logs; read as absent when
  // it is no such digest.
  std::optional<std::string> ruleDigest;

  // The most bytes one text of a record takes in "gates.json", escapes
  // counted: a longer text keeps its first bytes and "…" (Text::cutShort),
  // and the record is marked `cut`. A record thus takes under 15 KiB there
  // whatever the request held (a heredoc that writes a file, a long script).
  static constexpr std::size_t keptTextBytes = 2048;

  bool operator==(const GateRecord&) const = default;

  bool isCut() const { return cut.value_or(false); }

  // True when a record keeps the text whole: it takes at most
  // `keptTextBytes` in "gates.json".
  static bool keepsWhole(const std::string& text);

  // The text as a record keeps it: whole, or cut as `bounded` cuts it.
  static std::string kept(std::string text);

  // The record with every text held to `keptTextBytes`, marked `cut` when one
  // was cut, with its `ruleDigest` when the rule text it counts under was. A
  // record already within them is returned as it is.
  GateRecord bounded() const&;
  GateRecord bounded() &&;

  // A fresh record for a decided request: a new UUID, the request's subject,
  // exact rule text and risk reason (none for `autoAllowed`: no allow rule
  // approves a risky request), bounded (the risk reason is found on the
  // whole request, before anything is cut).
  static GateRecord make(const PermissionRequest& request, GateOutcome outcome,
                         const std::optional<std::string>& agent, const std::optional<std::string>& projectRoot,
                         Date decidedAt, const std::optional<std::string>& decidingRule = std::nullopt);

  // The record as a request, for rule matching and rule candidates: the
  // subject as both command and target, the rule text as summary. Of a cut
  // record, only the texts it kept.
  PermissionRequest asRequest() const;

  JsonValue toJson() const;  // "decidedAt" in milliseconds since 1970
  static GateRecord fromJson(const JsonValue& value);
};

// Every record a log holds is bounded (GateRecord::bounded), whether appended,
// handed to the constructor or read from an older file, so that a log of
// `defaultCapacity` records always fits its store's cap.
class GateLog {
 public:
  static constexpr std::size_t defaultCapacity = 500;

  GateLog() = default;
  explicit GateLog(std::vector<GateRecord> records);

  const std::vector<GateRecord>& records() const { return records_; }
  // The record (bounded) goes first; then the oldest are dropped down to
  // `capacity`.
  void append(GateRecord record, std::size_t capacity = defaultCapacity);
  void clear() { records_.clear(); }

  bool operator==(const GateLog&) const = default;

  JsonValue toJson() const;
  static GateLog fromJson(const JsonValue& value);  // "records" required

 private:
  std::vector<GateRecord> records_;
};

struct PolicySuggestion {
  std::string ruleText;
  PolicyRuleKind kind = PolicyRuleKind::allow;
  std::string toolName;
  std::int64_t count = 0;
  Date lastSeen = 0;
  std::optional<std::string> riskReason;  // deny suggestions only
  std::vector<RuleCandidate> candidates;
  std::optional<std::string> projectRoot;

  bool operator==(const PolicySuggestion&) const = default;

  // "allow:" or "deny:" followed by the rule text.
  std::string id() const;
  // The second candidate when there are two or more, the only one, else the
  // exact rule text with an empty summary.
  RuleCandidate recommended() const;
};

namespace PolicySuggestions {
inline constexpr std::int64_t defaultMinimumCount = 2;
// Most answered first; at equal counts the most recent first. Cut records
// are left out: a rule drawn from the part of a request that was kept could
// allow more than the person answered.
std::vector<PolicySuggestion> from(const GateLog& log, const Policy& policy,
                                   std::int64_t minimumCount = defaultMinimumCount);
// The one project folder of all the records, when they share one.
std::optional<std::string> soleProject(const std::vector<GateRecord>& records);
}  // namespace PolicySuggestions

}  // namespace vantrel
