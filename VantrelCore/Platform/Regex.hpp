#pragma once
// Regular expressions with ICU syntax (the platform's regular-expression
// class): lookaround, \b, \p{L}, case-insensitive and multiline options.
// A Regex compiles its pattern once and may be shared between threads; keep
// patterns in function-local statics. Every match runs under a time limit;
// running out throws RegexError.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

struct RegexError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct RegexOptions {
  bool caseInsensitive = false;
  bool multiline = false;           // ^ and $ at line ends
  bool dotMatchesNewlines = false;
};

// Byte ranges into the searched UTF-8 text.
struct RegexRange {
  std::size_t location = 0;
  std::size_t length = 0;
  bool found = false;  // false for a group that took no part in the match
};

struct RegexMatch {
  std::vector<RegexRange> groups;  // groups[0] is the whole match
  const RegexRange& range() const { return groups.at(0); }
  std::string text(std::string_view subject, std::size_t group = 0) const;
};

class Regex {
 public:
  // Throws RegexError when the pattern does not compile.
  explicit Regex(std::string_view pattern, RegexOptions options = {});
  ~Regex();
  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;

  bool matches(std::string_view text) const;  // found anywhere
  std::optional<RegexMatch> firstMatch(std::string_view text, std::size_t fromByte = 0) const;
  std::vector<RegexMatch> allMatches(std::string_view text) const;
  // Replacement template: $1 names a group, \$ a dollar (ICU rules).
  std::string replacingAll(std::string_view text, std::string_view replacementTemplate) const;
  // Escapes a literal so that it matches itself.
  static std::string escapedPattern(std::string_view literal);
  // Escapes a literal for use as a replacement template.
  static std::string escapedTemplate(std::string_view literal);

  // Milliseconds of matching work allowed per call (default 2000).
  static void setTimeLimitMilliseconds(int limit);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vantrel
