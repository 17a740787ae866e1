/*
 * Turns a rule text into a tool name and an optional glob pattern, and decides whether such a rule
 * covers a permission request. Parsing collapses the pattern's white space and subject() does the
 * same to the request, so both sides are compared in one form. matches() goes from the plain test
 * on the tool name to the glob, with the escape check between them for wildcard patterns.
 * exactRuleText() works the other way and builds a rule text from a request.
 */
#include "VantrelCore/Policy/PolicyRule.hpp"

#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Policy/PolicyGlob.hpp"
#include "VantrelCore/Policy/PolicyText.hpp"

namespace vantrel {

namespace {

// Steps by whole scalars rather than bytes, so a multi-byte character reaches the white space
// tests undivided. White space anywhere refuses the name, as in "My Tool".
bool isValidToolName(std::string_view name) {
  if (name.empty()) return false;
  for (std::size_t i = 0; i < name.size();) {
    std::size_t length = 0;
    const char32_t c = PolicyText::scalarAt(name, i, length);
    if (Text::isWhitespace(c) || Text::isWhitespaceOrNewline(c)) return false;
    i += length;
  }
  return true;
}

}  // namespace

PolicyRule PolicyRule::parse(std::string_view given) {
  const std::string_view trimmed = PolicyText::trimSpaces(given, /*tabs=*/true);
  if (trimmed.empty()) throw ParseError(Empty{});
  // The first bracket splits the text and only the last character closes it, so brackets inside a
  // pattern survive: "Bash(echo (a))" gives the tool "Bash" and the pattern "echo (a)".
  const std::size_t open = trimmed.find('(');
  if (open == std::string_view::npos) {
    if (!isValidToolName(trimmed)) throw ParseError(MalformedTool{std::string(given)});
    return PolicyRule{std::string(trimmed), std::string(trimmed), std::nullopt};
  }
  if (trimmed.back() != ')') throw ParseError(MissingClosingParen{std::string(given)});
  const std::string_view tool = PolicyText::trimSpaces(trimmed.substr(0, open), /*tabs=*/true);
  if (!isValidToolName(tool)) throw ParseError(MalformedTool{std::string(given)});
  // The closing bracket is the last character and comes after the opening one
  // (the text "(" alone does not end with ")").
  const std::string_view inside = trimmed.substr(open + 1, trimmed.size() - open - 2);
  std::string pattern = Text::collapsedWhitespace(inside);
  if (pattern.empty()) throw ParseError(EmptyPattern{std::string(given)});
  return PolicyRule{std::string(trimmed), std::string(tool), std::move(pattern)};
}

// Catches everything, not just ParseError, because an exception leaving a noexcept function would
// end the program.
std::optional<PolicyRule> PolicyRule::tryParse(std::string_view text) noexcept {
  try {
    return parse(text);
  } catch (...) {
    return std::nullopt;
  }
}

std::string PolicyRule::canonicalText() const {
  if (!pattern) return tool;
  std::string out;
  out.reserve(tool.size() + pattern->size() + 2);
  out.append(tool).append("(").append(*pattern).append(")");
  return out;
}

std::optional<std::string> PolicyRule::subject(const PermissionRequest& request) {
  if (request.target) return Text::collapsedWhitespace(*request.target);
  if (request.command) return Text::collapsedWhitespace(*request.command);
  return std::nullopt;
}

std::string PolicyRule::escapedForGlob(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (const char c : text) {
    if (c == '*' || c == '?' || c == '[' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// The command "ls *.c" gives "Bash(ls \*.c)", where the star is literal. Such a pattern holds no
// wildcard, so matches() skips the escape check and even a command with a pipe can be named
// exactly.
std::string PolicyRule::exactRuleText(const PermissionRequest& request) {
  const std::optional<std::string> s = subject(request);
  if (!s) return request.toolName;
  return request.toolName + "(" + escapedForGlob(*s) + ")";
}

bool PolicyRule::isWildcard(std::string_view pattern) { return PolicyGlob::hasWildcard(pattern); }

bool PolicyRule::containsShellEscape(std::string_view command) {
  // "&" covers "&&" and a lone "&" (a command sent to the background can be
  // followed by anything); "|" covers "||"; a carriage return separates
  // commands for some shells and editors as a line feed does.
  static constexpr std::string_view singles = "&|;`><\n\r";
  if (command.find_first_of(singles) != std::string_view::npos) return true;
  return command.find("$(") != std::string_view::npos;
}

bool PolicyRule::escapesWildcard(const PermissionRequest& request) {
  if (request.toolName == "Bash" || !request.target) {
    return (request.command && containsShellEscape(*request.command)) ||
           (request.target && containsShellEscape(*request.target));
  }
  std::string_view path = *request.target;
  std::size_t start = 0;
  // The "<=" admits the empty component after a trailing slash; the break below ends the loop at
  // the last one.
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    // Whole components are compared: "a/../b" escapes, "a..b/c" does not.
    if (path.substr(start, end - start) == "..") return true;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return false;
}

bool PolicyRule::matches(const PermissionRequest& request) const {
  if (tool != request.toolName) return false;
  if (!pattern) return true;
  const std::optional<std::string> s = subject(request);
  if (!s) return false;
  const PolicyGlob glob(*pattern);
  // A star could otherwise stretch "git diff *" over "git diff a; ls", so an escaping request
  // fails here before the glob is tried.
  if (glob.isWildcard() && escapesWildcard(request)) return false;
  return glob.matches(*s);
}

}  // namespace vantrel

std::size_t std::hash<vantrel::PolicyRule>::operator()(const vantrel::PolicyRule& rule) const noexcept {
  // Covers the same three fields that operator== compares, so equal rules hash alike; a rule
  // without a pattern mixes in a fixed number instead.
  std::size_t h = std::hash<std::string>{}(rule.text);
  h = h * 31 + std::hash<std::string>{}(rule.tool);
  h = h * 31 + (rule.pattern ? std::hash<std::string>{}(*rule.pattern) : 0x9e3779b9u);
  return h;
}
