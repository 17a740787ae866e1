// Any bytes as a rule text and a request: parsing gives a rule or a
// ParseError; the canonical text parses to the same pattern; matching never
// crashes and a compiled glob agrees with fnmatch; an exact rule matches its
// own request.
#include <fnmatch.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "VantrelCore/Policy/PolicyGlob.hpp"
#include "VantrelCore/Policy/PolicyRule.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first line is the rule, the rest the request's subject.
  const std::size_t newline = input.find('\n');
  const std::string_view ruleText = input.substr(0, newline);
  const std::string subject(newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1));

  PermissionRequest request;
  request.id = "fuzz";
  request.toolName = "Bash";
  request.summary = "fuzz";
  request.command = subject;
  request.target = subject;

  try {
    const PolicyRule rule = PolicyRule::parse(ruleText);
    const PolicyRule canonical = PolicyRule::parse(rule.canonicalText());
    if (canonical.tool != rule.tool || canonical.pattern != rule.pattern) std::abort();
    (void)rule.matches(request);
    if (rule.pattern && rule.pattern->find('\0') == std::string::npos && subject.find('\0') == std::string::npos) {
      const bool expected = ::fnmatch(rule.pattern->c_str(), PolicyRule::subject(request)->c_str(), 0) == 0;
      if (PolicyGlob(*rule.pattern).matches(*PolicyRule::subject(request)) != expected) std::abort();
    }
  } catch (const PolicyRule::ParseError&) {
  }

  const std::optional<std::string> own = PolicyRule::subject(request);
  if (own && !own->empty()) {
    const std::optional<PolicyRule> exact = PolicyRule::tryParse(PolicyRule::exactRuleText(request));
    if (!exact || !exact->matches(request)) std::abort();
  }
  return 0;
}
