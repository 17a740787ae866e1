#pragma once
// The verdict on one permission request: approved at once, denied at once,
// or put before the person, and how long the person gets to answer. Deny
// rules always win; the risk floor beats every allow rule.
#include <optional>
#include <string>
#include <variant>

#include "VantrelCore/Agents/PermissionRequest.hpp"
#include "VantrelCore/Policy/PolicyParser.hpp"
#include "VantrelCore/Policy/PolicyStore.hpp"

namespace vantrel {

struct PolicyVerdict {
  // The rule texts are as written in their files (trimmed), not canonical.
  struct Allow {
    std::string rule;
    bool operator==(const Allow&) const = default;
  };
  struct Deny {
    std::string rule;
    bool operator==(const Deny&) const = default;
  };
  struct Ask {
    std::optional<std::string> risk;  // the risk floor's reason, when risky
    bool operator==(const Ask&) const = default;
  };
  std::variant<Allow, Deny, Ask> value;

  PolicyVerdict(Allow v) : value(std::move(v)) {}
  PolicyVerdict(Deny v) : value(std::move(v)) {}
  PolicyVerdict(Ask v) : value(std::move(v)) {}
  bool operator==(const PolicyVerdict&) const = default;
};

struct GateDecision {
  PolicyVerdict verdict;
  double askTimeout;  // seconds; 0 means no time limit
  bool operator==(const GateDecision&) const = default;
};

struct PolicyEngine {
  PolicyStore store;

  explicit PolicyEngine(PolicyStore s) : store(std::move(s)) {}

  // Loads the policy for the project (files are read again only when they
  // changed; a file that fails is logged once and contributes no rules) and
  // judges the request. Never throws. Safe to call from any thread.
  GateDecision plan(const PermissionRequest& request, const std::optional<std::string>& projectRoot) const;

  // Deny rules in order, then the risk floor, then allow rules in order, else
  // ask. Pure: reads no file.
  static PolicyVerdict evaluate(const PermissionRequest& request, const Policy& policy);
};

}  // namespace vantrel
