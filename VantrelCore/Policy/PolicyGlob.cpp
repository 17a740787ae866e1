#include "VantrelCore/Policy/PolicyGlob.hpp"

#include <fnmatch.h>

#include <cstddef>

namespace vantrel {

namespace {

bool hasNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

bool PolicyGlob::hasWildcard(std::string_view pattern) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\') {
      ++i;  // the next character is literal
    } else if (c == '*' || c == '?' || c == '[') {
      return true;
    }
  }
  return false;
}

PolicyGlob::PolicyGlob(std::string_view pattern) {
  wildcard_ = hasWildcard(pattern);
  // One pass: collapse star runs, collect the literal prefix, count the
  // special tokens and keep the literal tail after the last star. After the
  // first "[" the rest is copied as it stands: what belongs to a bracket
  // expression is fnmatch's to decide.
  std::size_t stars = 0;
  std::size_t others = 0;  // "?", "[" and a trailing lone backslash
  bool inPrefix = true;
  bool lastWasStar = false;
  std::string tail;
  bool tailLiteral = true;
  pattern_.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '[') {
      pattern_.append(pattern.substr(i));
      ++others;
      tailLiteral = false;
      break;
    }
    if (c == '*') {
      if (!lastWasStar) {
        pattern_.push_back(c);
        ++stars;
      }
      lastWasStar = true;
      inPrefix = false;
      tail.clear();
      tailLiteral = true;
      continue;
    }
    lastWasStar = false;
    if (c == '?') {
      pattern_.push_back(c);
      ++others;
      inPrefix = false;
      tailLiteral = false;
      continue;
    }
    if (c == '\\') {
      if (i + 1 == pattern.size()) {
        pattern_.push_back(c);  // fnmatch decides what a trailing backslash means
        ++others;
        tailLiteral = false;
        break;
      }
      const char next = pattern[++i];
      pattern_.push_back(c);
      pattern_.push_back(next);
      if (inPrefix) prefix_.push_back(next);
      tail.push_back(next);
      continue;
    }
    pattern_.push_back(c);
    if (inPrefix) prefix_.push_back(c);
    tail.push_back(c);
  }
  if (stars == 0 && others == 0) {
    shape_ = Shape::literal;  // prefix_ is the whole unescaped pattern
    return;
  }
  if (stars > 0 && tailLiteral) {
    suffix_ = tail;
    suffixKnown_ = true;
  }
  shape_ = (stars == 1 && others == 0) ? Shape::starBetween : Shape::general;
}

bool PolicyGlob::matches(const std::string& subject) const {
  switch (shape_) {
    case Shape::literal:
      return subject == prefix_;
    case Shape::starBetween:
      return subject.size() >= prefix_.size() + suffix_.size() && startsWith(subject, prefix_) &&
             endsWith(subject, suffix_);
    case Shape::general:
      break;
  }
  if (!startsWith(subject, prefix_)) return false;
  if (suffixKnown_ && (subject.size() < prefix_.size() + suffix_.size() || !endsWith(subject, suffix_))) {
    return false;
  }
  // fnmatch would stop at a NUL and match a part of the text.
  if (hasNul(subject) || hasNul(pattern_)) return false;
  return ::fnmatch(pattern_.c_str(), subject.c_str(), 0) == 0;
}

}  // namespace vantrel
