#include "VantrelCore/Policy/RuleProvenance.hpp"

#include <algorithm>

namespace vantrel {

std::map<std::string, RuleProvenance> RuleProvenance::index(const GateLog& log) {
  std::map<std::string, RuleProvenance> result;
  for (const GateRecord& record : log.records()) {
    const std::string& rule = record.decidingRule ? *record.decidingRule : record.ruleText;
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

}  // namespace vantrel
