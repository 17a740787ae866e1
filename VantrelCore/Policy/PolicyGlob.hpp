#pragma once
// A rule's glob pattern, compiled once. It matches as POSIX fnmatch with no
// flags does ("*" crosses "/", a backslash makes the next character literal,
// a leading dot is not special, case matters), but answers the common shapes
// (a literal, or a literal prefix and suffix around one star) without calling
// fnmatch, and checks the literal prefix and suffix before it does. Runs of
// stars are collapsed to one star, which matches the same texts.
#include <string>
#include <string_view>

namespace vantrel {

class PolicyGlob {
 public:
  explicit PolicyGlob(std::string_view pattern);

  // Whether the whole subject matches. Where fnmatch would be needed, a
  // subject or pattern holding a NUL byte never matches (fnmatch would stop
  // at the NUL and match a part of the text); the literal shapes compare
  // every byte.
  bool matches(const std::string& subject) const;

  // True when the pattern has a "*", "?" or "[" that no backslash escapes.
  bool isWildcard() const { return wildcard_; }

  // True when `pattern` has a "*", "?" or "[" that no backslash escapes.
  static bool hasWildcard(std::string_view pattern);

  // The pattern as given to fnmatch (star runs collapsed).
  const std::string& pattern() const { return pattern_; }

 private:
  enum class Shape { literal, starBetween, general };
  std::string pattern_;
  std::string prefix_;  // literal text every matching subject starts with
  std::string suffix_;  // literal text every matching subject ends with
  Shape shape_ = Shape::general;
  bool wildcard_ = false;
  bool suffixKnown_ = false;
};

}  // namespace vantrel
