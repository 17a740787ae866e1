#pragma once
// In-place edits of a policy file's text: one rule line added to or taken out
// of a list, leaving the user's comments, blank lines, order and layout as
// they were. The text is never rebuilt from a parsed policy.
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "VantrelCore/Platform/JsonRecord.hpp"

namespace vantrel {

enum class PolicyRuleKind { allow, deny };

namespace PolicyRuleKinds {
inline constexpr std::array<PolicyRuleKind, 2> all = {PolicyRuleKind::allow, PolicyRuleKind::deny};
std::string_view rawValue(PolicyRuleKind kind);  // "allow", "deny"
std::optional<PolicyRuleKind> fromRawValue(std::string_view raw);
std::string label(PolicyRuleKind kind);  // "Allow", "Deny" (localised)
// The JSON coding: the raw value; DecodingError for other texts.
inline constexpr auto coder = Json::rawValues<PolicyRuleKind>("PolicyRuleKind", rawValue, fromRawValue);
}  // namespace PolicyRuleKinds

struct PolicyDocument {
  std::string text;

  bool operator==(const PolicyDocument&) const = default;

  // A rule that no form of item line would read back as the same rule.
  struct UnwritableRule : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  // Rules compare by canonical text. Every "allow:" (or "deny:") block of the
  // file counts, as the reader merges them; items that do not parse are
  // skipped. False for a rule text that does not parse.
  bool contains(std::string_view rule, PolicyRuleKind kind) const;

  // Adds the rule in canonical form directly below the list's first header
  // (the newest rule first), or appends a new list at the end. False, with
  // the text untouched, when the rule does not parse or is already listed.
  // The new line is read back first; when the plain form would not read back
  // as the same rule (a " #" would start a comment, for instance) it is
  // written quoted; when no form does, throws UnwritableRule and changes
  // nothing.
  bool insert(std::string_view rule, PolicyRuleKind kind);

  // Deletes the first item of that list with the same canonical text, with
  // its comment. False, with the text untouched, when the rule does not
  // parse or is not listed.
  bool remove(std::string_view rule, PolicyRuleKind kind);
};

}  // namespace vantrel
