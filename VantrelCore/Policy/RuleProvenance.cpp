#include "VantrelCore/Policy/RuleProvenance.hpp"

#include <algorithm>

#include "VantrelCore/Platform/Crypto.hpp"

namespace vantrel {

namespace {

std::string digestKey(const std::string& digest) { return "sha256:" + digest; }

}  // namespace

std::map<std::string, RuleProvenance> RuleProvenance::index(const GateLog& log) {
  std::map<std::string, RuleProvenance> result;
  for (const GateRecord& record : log.records()) {
    const std::string rule = record.ruleDigest      ? digestKey(*record.ruleDigest)
                             : record.decidingRule ? *record.decidingRule
                                                   : record.ruleText;
    switch (record.outcome) {
      case GateOutcome::autoAllowed:
      case GateOutcome::autoDenied:
        result[rule].matches += 1;
        break;
      case GateOutcome::alwaysAllowed: {
        RuleProvenance& provenance = result[rule];
        provenance.authoredAt =
            provenance.authoredAt ? std::min(*provenance.authoredAt, record.decidedAt) : record.decidedAt;
        break;
      }
      case GateOutcome::allowedOnce:
      case GateOutcome::denied:
      case GateOutcome::deferred:
        break;
    }
  }
  return result;
}

RuleProvenance RuleProvenance::of(const std::map<std::string, RuleProvenance>& index, const std::string& ruleText) {
  const auto at = [&index](const std::string& key) {
    const auto found = index.find(key);
    return found == index.end() ? unrecorded() : found->second;
  };
  if (GateRecord::keepsWhole(ruleText)) return at(ruleText);
  // Records cut before they kept a digest count under the text they kept:
  // the rule's older answers and approvals are there. Only those records are
  // looked up by it, so two long rules that start the same share just what
  // was recorded before the digest.
  RuleProvenance provenance = at(digestKey(Sha256::hex(ruleText)));
  const RuleProvenance older = at(GateRecord::kept(ruleText));
  provenance.matches += older.matches;
  if (older.authoredAt) {
    provenance.authoredAt =
        provenance.authoredAt ? std::min(*provenance.authoredAt, *older.authoredAt) : older.authoredAt;
  }
  return provenance;
}

}  // namespace vantrel
