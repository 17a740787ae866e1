#pragma once
// The rules offered when the person chooses to always allow a kind of
// request: the exact request first, then wider rules that also cover similar
// requests (command prefixes, the file's folder, its extension).
#include <string>
#include <vector>

#include "VantrelCore/Agents/PermissionRequest.hpp"

namespace vantrel {

struct RuleCandidate {
  std::string text;     // a rule text
  std::string summary;  // what the rule covers (localised)
  bool isExact = false;  // true only for the rule naming exactly the request
  bool operator==(const RuleCandidate&) const = default;
};

namespace RuleGeneralizer {
// Never empty; the first is the exact rule. Glob characters of the request's
// own text are escaped in every candidate, so a candidate covers no more than
// its summary says.
std::vector<RuleCandidate> candidates(const PermissionRequest& request);
// The first wider rule when there is one, else the exact rule.
RuleCandidate recommended(const PermissionRequest& request);
}  // namespace RuleGeneralizer

}  // namespace vantrel
