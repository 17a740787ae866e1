/*
 * Turns decided permission requests into size-bounded records, keeps them newest first and draws
 * rule suggestions from them. `GateRecord::make` ends in `bounded`, and the log's constructor and
 * `append` bound again, so records decoded from JSON meet the same limit.
 * `PolicySuggestions::from` groups the uncut one-off answers by rule text, then drops groups that
 * are mixed, too small, risky to allow or already covered. Order matters: the risk and the digest
 * must be worked out from whole texts, before any cut.
 */
#include "VantrelCore/Policy/GateLog.hpp"

#include <algorithm>
#include <unordered_map>

#include "VantrelCore/Platform/Crypto.hpp"
#include "VantrelCore/Platform/JsonRecord.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Policy/PolicyRule.hpp"
#include "VantrelCore/Agents/RiskAssessor.hpp"

namespace vantrel {

namespace GateOutcomes {

std::string_view rawValue(GateOutcome outcome) {
  switch (outcome) {
    case GateOutcome::allowedOnce: return "allowedOnce";
    case GateOutcome::denied: return "denied";
    case GateOutcome::alwaysAllowed: return "alwaysAllowed";
    case GateOutcome::deferred: return "deferred";
    case GateOutcome::autoAllowed: return "autoAllowed";
    case GateOutcome::autoDenied: return "autoDenied";
  }
  return "deferred";
}

std::optional<GateOutcome> fromRawValue(std::string_view raw) {
  // Searching through `rawValue` keeps both directions in step, but a new case must also join
  // `all`, or its stored text would not decode.
  for (const GateOutcome outcome : all) {
    if (rawValue(outcome) == raw) return outcome;
  }
  return std::nullopt;
}

std::string label(GateOutcome outcome) {
  switch (outcome) {
    case GateOutcome::allowedOnce: return Localized::text("Allowed once");
    case GateOutcome::denied: return Localized::text("Denied");
    case GateOutcome::alwaysAllowed: return Localized::text("Always allowed");
    case GateOutcome::deferred: return Localized::text("Deferred to terminal");
    case GateOutcome::autoAllowed: return Localized::text("Auto-approved");
    case GateOutcome::autoDenied: return Localized::text("Auto-denied");
  }
  return {};
}

bool isHumanDecision(GateOutcome outcome) {
  // `alwaysAllowed` stays out although a person chose it: that answer writes a rule itself, so it
  // must not count towards suggesting one.
  return outcome == GateOutcome::allowedOnce || outcome == GateOutcome::denied;
}

GateOutcome from(PermissionDecision decision) {
  switch (decision) {
    case PermissionDecision::allowOnce: return GateOutcome::allowedOnce;
    case PermissionDecision::deny: return GateOutcome::denied;
    case PermissionDecision::alwaysAllow: return GateOutcome::alwaysAllowed;
    case PermissionDecision::deferred: return GateOutcome::deferred;
  }
  return GateOutcome::deferred;
}

}  // namespace GateOutcomes

GateRecord GateRecord::make(const PermissionRequest& request, GateOutcome outcome,
                            const std::optional<std::string>& agent, const std::optional<std::string>& projectRoot,
                            Date decidedAt, const std::optional<std::string>& decidingRule) {
  GateRecord record;
  record.id = Uuid::make();
  record.toolName = request.toolName;
  record.subject = PolicyRule::subject(request);
  record.ruleText = PolicyRule::exactRuleText(request);
  record.outcome = outcome;
  // An automatic approval came from an allow rule, which the risk floor always
  // beats: the engine has just found no risk, so the floor is not run again.
  if (outcome != GateOutcome::autoAllowed) {
    if (const auto risk = RiskAssessor::assess(request.target, request.command)) record.riskReason = risk->reason;
  }
  record.agent = agent;
  record.projectRoot = projectRoot;
  record.decidedAt = decidedAt;
  record.decidingRule = decidingRule;
  // The move picks the overload that cuts in place; the `const&` one would copy the record first.
  return std::move(record).bounded();
}

namespace {

// The bytes a text takes in "gates.json": the store's writer, escapes and all.
std::size_t storedBytes(const std::string& text) { return Json::write(JsonValue(text)).size() - 2; }

}  // namespace

// Measures only when length cannot settle it. Up to 341 bytes always fit, as 341 × 6 = 2046; more
// than 2048 raw bytes never do; a text in between is written out as JSON and its size taken
// without the two quotes.
bool GateRecord::keepsWhole(const std::string& text) {
  constexpr std::size_t escapeMost = 6;  // the most one byte takes: a control character's escape
  return text.size() * escapeMost <= keptTextBytes ||
         (text.size() <= keptTextBytes && storedBytes(text) <= keptTextBytes);
}

namespace {

// Cuts the text to `GateRecord::keptTextBytes` stored bytes; true when it did.
bool cutToKeep(std::string& text) {
  constexpr std::size_t most = GateRecord::keptTextBytes;
  if (GateRecord::keepsWhole(text)) return false;
  // Kept bytes shrink in proportion to what they take stored, by one at
  // least: an escaped text fits at the second try, a mixed one soon after.
  std::size_t keep = most - 3;  // room for the mark
  for (;;) {
    // Each try cuts the original text again, not the last result, so marks cannot pile up.
    std::string kept = Text::cutShort(text, keep);
    const std::size_t stored = storedBytes(kept);
    if (stored <= most || keep == 0) {
      text = std::move(kept);
      return true;
    }
    // If 2045 kept bytes take 4096 stored, the next try keeps 2045 × 2048 / 4096 = 1022. A `keep`
    // of 0 has already returned, so `keep - 1` cannot wrap round.
    keep = std::min(keep - 1, keep * most / stored);
  }
}

bool cutToKeep(std::optional<std::string>& text) { return text && cutToKeep(*text); }

}  // namespace

std::string GateRecord::kept(std::string text) {
  cutToKeep(text);
  return text;
}

// The copy is a temporary, so this calls the `&&` overload and not itself.
GateRecord GateRecord::bounded() const& { return GateRecord(*this).bounded(); }

GateRecord GateRecord::bounded() && {
  const std::string& rule = decidingRule ? *decidingRule : ruleText;
  // `rule` refers to a field that is cut below, so the digest has to be taken first. A record
  // bounded earlier has a rule text that fits by now and keeps the digest it came with.
  if (!keepsWhole(rule)) ruleDigest = Sha256::hex(rule);
  bool wasCut = false;
  // `|=` runs every call; a chain of `||` would stop at the first cut and leave the later texts
  // long.
  wasCut |= cutToKeep(toolName);
  wasCut |= cutToKeep(subject);
  wasCut |= cutToKeep(ruleText);
  wasCut |= cutToKeep(riskReason);
  wasCut |= cutToKeep(agent);
  wasCut |= cutToKeep(projectRoot);
  wasCut |= cutToKeep(decidingRule);
  // Set but never cleared: a record cut earlier comes back with short texts and `wasCut` false,
  // and must stay marked.
  if (wasCut) cut = true;
  return std::move(*this);
}

PermissionRequest GateRecord::asRequest() const {
  PermissionRequest request;
  request.id = id;
  request.toolName = toolName;
  request.summary = ruleText;
  // The record does not say whether its subject was a target or a command, so rule matching gets
  // it as both.
  request.command = subject;
  request.target = subject;
  request.createdAt = decidedAt;
  return request;
}

namespace {

using G = GateRecord;

// A SHA-256 as lower-case hex; any other text fails (and reads as absent).
std::string decodeDigest(const JsonValue& json, std::string_view key) {
  std::string digest = Json::asString(json, key);
  const auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
  if (digest.size() != 64 || !std::all_of(digest.begin(), digest.end(), isHex)) {
    throw DecodingError("not a SHA-256 digest");
  }
  return digest;
}
constexpr auto digestCoder =
    Json::lenient(Json::with([](const std::string& digest) { return JsonValue(digest); }, decodeDigest));

// One table drives both `toJson` and `fromJson`, so the written and read fields cannot drift
// apart. A field added later has to be optional, since older logs lack it.
constexpr auto gateFields = Json::fields(
    Json::required("id", &G::id, Json::uuid), Json::required("toolName", &G::toolName), Json::optional("subject", &G::subject),
    Json::required("ruleText", &G::ruleText),
    Json::required("outcome", &G::outcome, GateOutcomes::coder),
    Json::optional("riskReason", &G::riskReason), Json::optional("agent", &G::agent),
    Json::optional("projectRoot", &G::projectRoot), Json::required("decidedAt", &G::decidedAt, Json::milliseconds),
    Json::optional("decidingRule", &G::decidingRule), Json::optional("cut", &G::cut),
    Json::optional("ruleDigest", &G::ruleDigest, digestCoder));

}  // namespace

JsonValue GateRecord::toJson() const { return Json::encode(*this, gateFields); }

GateRecord GateRecord::fromJson(const JsonValue& value) { return Json::decode(value, gateFields); }

GateLog::GateLog(std::vector<GateRecord> records) : records_(std::move(records)) {
  // `bounded` returns by value, so the record moves out to a temporary and back and is not
  // assigned from itself. Capacity is not applied here: a longer list stays until the next
  // `append`.
  for (GateRecord& record : records_) record = std::move(record).bounded();
}

void GateLog::append(GateRecord record, std::size_t capacity) {
  records_.insert(records_.begin(), std::move(record).bounded());
  // The oldest records stand last, so shrinking from the end drops them. A capacity of 0 drops the
  // new record too.
  if (records_.size() > capacity) records_.resize(capacity);
}

JsonValue GateLog::toJson() const {
  JsonValue object = JsonValue::object();
  object["records"] = Json::encodeValue(records_);
  return object;
}

GateLog GateLog::fromJson(const JsonValue& value) {
  return GateLog(Json::decodeValue<std::vector<GateRecord>>(Json::required(value, "records"), "records"));
}

std::string PolicySuggestion::id() const {
  return std::string(PolicyRuleKinds::rawValue(kind)) + ":" + ruleText;
}

RuleCandidate PolicySuggestion::recommended() const {
  if (candidates.size() >= 2) return candidates[1];
  if (candidates.size() == 1) return candidates[0];
  return RuleCandidate{ruleText, "", true};
}

namespace PolicySuggestions {

std::optional<std::string> soleProject(const std::vector<GateRecord>& records) {
  if (records.empty() || !records.front().projectRoot) return std::nullopt;
  const std::string& first = *records.front().projectRoot;
  for (const GateRecord& record : records) {
    // An absent project compares unequal to any text, so a single record without one means there
    // is no sole project.
    if (record.projectRoot != first) return std::nullopt;
  }
  return first;
}

std::vector<PolicySuggestion> from(const GateLog& log, const Policy& policy, std::int64_t minimumCount) {
  // Group the one-off answers by exact rule text, in log order (newest first).
  std::vector<std::vector<const GateRecord*>> groups;
  // Holds positions in `groups`, which stay valid as that vector grows. The vector sets the order
  // of the groups, so hash order never reaches the result.
  std::unordered_map<std::string, std::size_t> indexByRule;
  for (const GateRecord& record : log.records()) {
    if (!GateOutcomes::isHumanDecision(record.outcome) || record.isCut()) continue;
    // `groups.size()` is the position a new group is about to get; a known text keeps its old one.
    // Texts A, B, A give positions 0, 1, 0.
    const auto [found, added] = indexByRule.try_emplace(record.ruleText, groups.size());
    if (added) groups.emplace_back();
    // These pointers lead into the log's own records, so the log must not change while the groups
    // are in use.
    groups[found->second].push_back(&record);
  }

  std::vector<PolicySuggestion> suggestions;
  for (const auto& group : groups) {
    std::vector<GateRecord> allowed;
    std::vector<GateRecord> denied;
    for (const GateRecord* record : group) {
      (record->outcome == GateOutcome::allowedOnce ? allowed : denied).push_back(*record);
    }
    // One contrary answer drops the group, even against nine that agree.
    if (!allowed.empty() && !denied.empty()) continue;  // answered both ways
    // A group has at least one record and only one of the lists is filled here, so `records` is
    // not empty and `front()` below is valid.
    const PolicyRuleKind kind = denied.empty() ? PolicyRuleKind::allow : PolicyRuleKind::deny;
    const std::vector<GateRecord>& records = denied.empty() ? allowed : denied;
    if (static_cast<std::int64_t>(records.size()) < minimumCount) continue;

    std::optional<std::string> riskReason;
    bool risky = false;
    for (const GateRecord& record : records) {
      if (!record.riskReason) continue;
      risky = true;
      if (!riskReason) riskReason = record.riskReason;
    }
    // One risky record is enough to block an allow suggestion, while a deny suggestion goes on and
    // carries the first reason found.
    if (kind == PolicyRuleKind::allow && risky) continue;
    if (kind == PolicyRuleKind::allow) riskReason.reset();

    const PermissionRequest request = records.front().asRequest();
    const std::vector<PolicyRule>& rules = kind == PolicyRuleKind::allow ? policy.allow : policy.deny;
    // Any matching rule covers the request, a broader one included, but only the list of the
    // suggestion's own kind is searched.
    const bool covered =
        std::any_of(rules.begin(), rules.end(), [&](const PolicyRule& rule) { return rule.matches(request); });
    if (covered) continue;

    PolicySuggestion suggestion;
    suggestion.ruleText = records.front().ruleText;
    suggestion.kind = kind;
    suggestion.toolName = records.front().toolName;
    suggestion.count = static_cast<std::int64_t>(records.size());
    suggestion.lastSeen = records.front().decidedAt;
    // The log is ordered by appending and `decidedAt` is supplied by the caller, so the front
    // record need not have the latest time.
    for (const GateRecord& record : records) suggestion.lastSeen = std::max(suggestion.lastSeen, record.decidedAt);
    suggestion.riskReason = riskReason;
    suggestion.candidates = RuleGeneralizer::candidates(request);
    suggestion.projectRoot = soleProject(records);
    suggestions.push_back(std::move(suggestion));
  }
  // Counts 3, 5, 3 last seen at 10, 2, 20 come out as 5, then 3 seen at 20, then 3 seen at 10.
  // Full ties keep the order in which their groups first appeared in the log.
  std::stable_sort(suggestions.begin(), suggestions.end(), [](const PolicySuggestion& a, const PolicySuggestion& b) {
    if (a.count != b.count) return a.count > b.count;
    return a.lastSeen > b.lastSeen;
  });
  return suggestions;
}

}  // namespace PolicySuggestions
}  // namespace vantrel
