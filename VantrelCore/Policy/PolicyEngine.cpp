/*
 * Turns a permission request and a compiled policy into a verdict. The policy comes with its globs
 * in parallel lists, so a rule and its glob share an index. Deny rules, the risk assessment and
 * allow rules are tried in that order, and the first hit ends the search. Both entry points take
 * this path and differ only in whether the policy comes from the store or from the caller.
 */
#include "VantrelCore/Policy/PolicyEngine.hpp"

#include "VantrelCore/Policy/PolicyRule.hpp"
#include "VantrelCore/Agents/RiskAssessor.hpp"

namespace vantrel {

namespace {

// What matching needs of the request, worked out at most once however many
// rules are tried.
class RequestFacts {
 public:
  explicit RequestFacts(const PermissionRequest& request) : request_(request) {}

  const PermissionRequest& request() const { return request_; }

  const std::optional<std::string>& subject() {
    if (!subjectKnown_) {
      subject_ = PolicyRule::subject(request_);
      subjectKnown_ = true;
    }
    return subject_;
  }

  bool escapes() {
    if (!escapesKnown_) {
      escapes_ = PolicyRule::escapesWildcard(request_);
      escapesKnown_ = true;
    }
    return escapes_;
  }

 private:
  // Held by reference, so the request must outlive this object.
  const PermissionRequest& request_;
  std::optional<std::string> subject_;
  bool subjectKnown_ = false;
  bool escapes_ = false;
  bool escapesKnown_ = false;
};

// A rule without a pattern has no glob and matches on the tool name alone; one with a pattern
// can't match a request that has no subject.
bool matches(const PolicyRule& rule, const std::optional<PolicyGlob>& glob, RequestFacts& facts) {
  if (rule.tool != facts.request().toolName) return false;
  if (!glob) return true;
  const std::optional<std::string>& subject = facts.subject();
  if (!subject) return false;
  // Asked only for a wildcard glob; a pattern without wildcards goes straight to the comparison.
  if (glob->isWildcard() && facts.escapes()) return false;
  return glob->matches(*subject);
}

PolicyVerdict decide(const PermissionRequest& request, const PolicyFileCache::Merged& merged) {
  RequestFacts facts(request);
  const Policy& policy = merged.policy;
  for (std::size_t i = 0; i < policy.deny.size(); ++i) {
    if (matches(policy.deny[i], merged.denyGlobs[i], facts)) return PolicyVerdict::Deny{policy.deny[i].text};
  }
  if (const std::optional<RiskAssessor::Risk> risk = RiskAssessor::assess(request.target, request.command)) {
    return PolicyVerdict::Ask{risk->reason};
  }
  for (std::size_t i = 0; i < policy.allow.size(); ++i) {
    if (matches(policy.allow[i], merged.allowGlobs[i], facts)) return PolicyVerdict::Allow{policy.allow[i].text};
  }
  return PolicyVerdict::Ask{std::nullopt};
}

}  // namespace

PolicyVerdict PolicyEngine::evaluate(const PermissionRequest& request, const Policy& policy) {
  return decide(request, *PolicyFileCache::compile(policy));
}

GateDecision PolicyEngine::plan(const PermissionRequest& request,
                                const std::optional<std::string>& projectRoot) const {
  std::shared_ptr<const PolicyFileCache::Merged> merged;
  try {
    merged = store.compiled(projectRoot);
  } catch (const std::exception&) {
    // Judging must go on: with no rules the person is asked.
    merged = PolicyFileCache::compile(Policy{});
  }
  // The timeout is filled in whatever the verdict, so an Allow or a Deny carries one too.
  return GateDecision{decide(request, *merged), merged->policy.askTimeout.value_or(Policy::defaultAskTimeout)};
}

}  // namespace vantrel
