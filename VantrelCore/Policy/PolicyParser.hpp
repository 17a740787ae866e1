#pragma once
// The permission policy file ("policy.yaml"): a small, strict subset of YAML
// with four top-level keys, comments and block lists of rule texts. Anything
// the reader does not understand is an error naming its line; nothing is
// silently ignored.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "VantrelCore/Policy/PolicyRule.hpp"

namespace vantrel {

struct Policy {
  std::optional<std::int64_t> version{};
  std::optional<double> askTimeout{};  // seconds
  std::vector<PolicyRule> allow{};     // in file order
  std::vector<PolicyRule> deny{};      // in file order

  bool operator==(const Policy&) const = default;

  // The wait for the person when no file sets "ask_timeout".
  static constexpr double defaultAskTimeout = 300;

  // The union of this (wider) policy and a narrower one: its version and ask
  // timeout where it has them; rules appended after this policy's.
  Policy merging(const Policy& project) const;
};

namespace PolicyParser {

// Each carries the 1-based number of the offending line.
struct TabIndentation {
  std::int64_t line;
  bool operator==(const TabIndentation&) const = default;
};
struct ExpectedKey {
  std::int64_t line;
  bool operator==(const ExpectedKey&) const = default;
};
struct UnknownKey {
  std::string key;
  std::int64_t line;
  bool operator==(const UnknownKey&) const = default;
};
struct MissingValue {
  std::string key;
  std::int64_t line;
  bool operator==(const MissingValue&) const = default;
};
struct InvalidValue {
  std::string key;
  std::int64_t line;
  bool operator==(const InvalidValue&) const = default;
};
struct InlineListValue {
  std::string key;
  std::int64_t line;
  bool operator==(const InlineListValue&) const = default;
};
struct ListItemOutsideList {
  std::int64_t line;
  bool operator==(const ListItemOutsideList&) const = default;
};
struct BadRule {
  std::string ruleText;  // the item's text, unquoted
  std::int64_t line;
  PolicyRule::ParseFailure reason;
  bool operator==(const BadRule&) const = default;
};
using ParseFailure = std::variant<TabIndentation, ExpectedKey, UnknownKey, MissingValue, InvalidValue,
                                  InlineListValue, ListItemOutsideList, BadRule>;

struct ParseError : std::exception {
  ParseFailure failure;
  explicit ParseError(ParseFailure f);
  bool operator==(const ParseError& other) const { return failure == other.failure; }
  // The message for the user, "line N: ..." (localised).
  std::string description() const;
  std::int64_t line() const;
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// The whole file text to a policy; throws the first ParseError met.
Policy parse(std::string_view text);

// The line without its comment: outside a quoted stretch (a double quote or
// an apostrophe up to the same character, no escapes), a "#" that starts the
// line or follows white space starts the comment.
std::string_view stripComment(std::string_view line);

// The text without one pair of enclosing double quotes or apostrophes.
std::string_view unquote(std::string_view text);

// How one line of a policy file reads (tabs are the caller's to reject).
struct LineReading {
  enum class Kind {
    blank,           // nothing but spaces and a comment
    item,            // indented "- " and a rule text (in `value`, trimmed and unquoted)
    indentedOther,   // indented, but not an item
    entry,           // "key: value" at the top level (`key` trimmed, `value` trimmed and unquoted)
    topLevelItem,    // "- " without indentation
    noColon,         // top-level text without a colon
  };
  Kind kind = Kind::blank;
  std::string_view key;
  std::string_view value;
};
LineReading readLine(std::string_view line);

// The message of a failure (the same text as ParseError::description).
std::string describe(const ParseFailure& failure);

}  // namespace PolicyParser
}  // namespace vantrel
