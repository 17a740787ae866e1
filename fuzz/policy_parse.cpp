// Any bytes as a policy file: the reader gives a policy or a ParseError whose
// line exists in the text; it never crashes. Every rule it reads parses again
// as the same rule, and the in-place editor sees exactly the rules it read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "VantrelCore/Policy/PolicyDocument.hpp"
#include "VantrelCore/Policy/PolicyParser.hpp"
#include "VantrelCore/Policy/PolicyText.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Policy policy;
  try {
    policy = PolicyParser::parse(text);
  } catch (const PolicyParser::ParseError& error) {
    const auto lines = PolicyText::splitLines(text, false).size();
    if (error.line() < 1 || static_cast<std::size_t>(error.line()) > lines) std::abort();
    if (error.description().rfind("line " + std::to_string(error.line()) + ": ", 0) != 0) std::abort();
    return 0;
  }
  const PolicyDocument document{std::string(text)};
  for (const auto& [rules, kind] : {std::pair{&policy.allow, PolicyRuleKind::allow}, std::pair{&policy.deny, PolicyRuleKind::deny}}) {
    for (const PolicyRule& rule : *rules) {
      const std::optional<PolicyRule> again = PolicyRule::tryParse(rule.text);
      if (!again || !(*again == rule)) std::abort();
      if (!PolicyRule::tryParse(rule.canonicalText())) std::abort();
      if (!document.contains(rule.text, kind)) std::abort();
    }
  }
  return 0;
}
