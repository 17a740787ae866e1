// Any document and rule text: insert either refuses (false or UnwritableRule,
// text untouched) or adds the rule so that the document contains it and, for
// a file that parsed, the reader lists it; removing it again restores the
// text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "VantrelCore/Policy/PolicyDocument.hpp"
#include "VantrelCore/Policy/PolicyParser.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const PolicyRuleKind kind = (data[0] & 1) ? PolicyRuleKind::allow : PolicyRuleKind::deny;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  // The first line is the rule, the rest the document.
  const std::size_t newline = input.find('\n');
  if (newline == std::string_view::npos) return 0;
  const std::string rule(input.substr(0, newline));
  const std::string original(input.substr(newline + 1));

  bool parsedBefore = true;
  try {
    PolicyParser::parse(original);
  } catch (const PolicyParser::ParseError&) {
    parsedBefore = false;
  }

  PolicyDocument document{original};
  bool inserted = false;
  try {
    inserted = document.insert(rule, kind);
  } catch (const PolicyDocument::UnwritableRule&) {
    if (document.text != original) std::abort();
    return 0;
  }
  if (!inserted) {
    if (document.text != original) std::abort();
    return 0;
  }
  if (!document.contains(rule, kind)) std::abort();
  if (parsedBefore) {
    const std::string canonical = PolicyRule::parse(rule).canonicalText();
    const Policy policy = PolicyParser::parse(document.text);  // must not throw
    const auto& list = kind == PolicyRuleKind::allow ? policy.allow : policy.deny;
    bool listed = false;
    for (const PolicyRule& r : list) listed = listed || r.canonicalText() == canonical;
    if (!listed) std::abort();
  }
  if (!document.remove(rule, kind)) std::abort();
  if (document.contains(rule, kind)) std::abort();
  // Removing the line just added gives the original text back, or, when the
  // insert appended a new list, the original followed by that list's header.
  if (document.text != original && document.text.compare(0, original.size(), original) != 0) std::abort();
  return 0;
}
