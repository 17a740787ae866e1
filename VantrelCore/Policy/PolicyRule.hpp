#pragma once
// A policy rule: a tool name, optionally with a glob pattern in brackets.
// "Read" covers every use of the Read tool; "Bash(git diff *)" covers the
// Bash commands that the glob matches. Also the subject of a request that
// patterns are matched against, and the exact rule text naming one request.
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "VantrelCore/Agents/PermissionRequest.hpp"

namespace vantrel {

struct PolicyRule {
  std::string text;                    // as written, trimmed of spaces
  std::string tool;                    // the text before the first "(", trimmed
  std::optional<std::string> pattern;  // the glob with its whitespace normalised

  bool operator==(const PolicyRule&) const = default;

  // Why a rule text does not parse. The texts are the rule text as given.
  struct MissingClosingParen {
    std::string text;
    bool operator==(const MissingClosingParen&) const = default;
  };
  struct EmptyPattern {
    std::string text;
    bool operator==(const EmptyPattern&) const = default;
  };
  struct MalformedTool {
    std::string text;
    bool operator==(const MalformedTool&) const = default;
  };
  struct Empty {
    bool operator==(const Empty&) const = default;
  };
  using ParseFailure = std::variant<MissingClosingParen, EmptyPattern, MalformedTool, Empty>;

  struct ParseError : std::exception {
    ParseFailure failure;
    explicit ParseError(ParseFailure f) : failure(std::move(f)) {}
    bool operator==(const ParseError& other) const { return failure == other.failure; }
    const char* what() const noexcept override { return "policy rule does not parse"; }
  };

  // Throws ParseError: empty, missing closing bracket, malformed tool name,
  // empty brackets (checked in that order).
  static PolicyRule parse(std::string_view text);
  static std::optional<PolicyRule> tryParse(std::string_view text) noexcept;

  // The tool alone, or tool "(" pattern ")": "Bash (git  status)" -> "Bash(git status)".
  std::string canonicalText() const;

  // Same tool (exactly); no pattern matches every request of the tool; a
  // pattern never matches a request without subject, and a wildcard pattern
  // never matches a request that escapes; otherwise the glob must match the
  // whole normalised subject.
  bool matches(const PermissionRequest& request) const;

  // The request's target when present (even empty), else its command, with
  // its white space normalised; nothing when it has neither.
  static std::optional<std::string> subject(const PermissionRequest& request);

  // tool "(" subject ")" with the subject's glob characters escaped, so the
  // rule matches this request and no other; the tool alone without subject.
  static std::string exactRuleText(const PermissionRequest& request);

  // `text` with "*", "?", "[" and "\" escaped by a backslash: a glob that
  // matches exactly `text`.
  static std::string escapedForGlob(std::string_view text);

  // True when the pattern has a "*", "?" or "[" that no backslash escapes.
  static bool isWildcard(std::string_view pattern);

  // True when the request's command chains, pipes, substitutes or redirects
  // (for Bash, or any request without target), or its path climbs out through
  // a ".." component (other tools with a target).
  static bool escapesWildcard(const PermissionRequest& request);

  // The texts whose presence makes a shell command escape a wildcard rule.
  static bool containsShellEscape(std::string_view command);
};

}  // namespace vantrel

template <>
struct std::hash<vantrel::PolicyRule> {
  std::size_t operator()(const vantrel::PolicyRule& rule) const noexcept;
};
