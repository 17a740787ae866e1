#pragma once
// When the person wrote a rule by choosing to always allow a request, and how
// many requests the policy has decided under it since, from the gate log.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Policy/GateLog.hpp"

namespace vantrel {

struct RuleProvenance {
  std::int64_t matches = 0;        // automatic decisions under this rule text
  std::optional<Date> authoredAt;  // earliest always-allow answer that wrote it

  bool operator==(const RuleProvenance&) const = default;

  bool hasNeverMatched() const { return matches == 0; }
  static RuleProvenance unrecorded() { return RuleProvenance{}; }

  // One pass over the log. An automatic decision counts under the rule that
  // decided it (its `decidingRule`), an always-allow answer dates the rule it
  // wrote; records from before that field existed count under their exact
  // rule text. Keys are compared as exact strings: a rule text that a record
  // keeps whole is its own key; a longer one is keyed "sha256:" and the
  // digest of the whole text (GateRecord::ruleDigest), and a record cut
  // before it kept one counts under what it kept.
  static std::map<std::string, RuleProvenance> index(const GateLog& log);

  // The provenance of a rule (its text as written) in an index, whatever the
  // text's length; `unrecorded` when the log does not mention it. A long
  // rule's provenance joins its digest's with what records cut before they
  // kept a digest count under its kept text. What a rules list shows beside
  // each rule.
  static RuleProvenance of(const std::map<std::string, RuleProvenance>& index, const std::string& ruleText);
};

}  // namespace vantrel
