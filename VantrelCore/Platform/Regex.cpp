/*
 * Wraps ICU's matcher behind a UTF-8 interface. Each search converts its text to a Subject, gets a
 * fresh time-limited matcher from Impl, and maps the UTF-16 positions ICU reports back to byte
 * ranges; replacingAll builds its result in UTF-16 and converts that to UTF-8. A matcher refers to
 * the Subject's string without copying it, so the Subject has to be created first and outlive it.
 * ICU failures come out as RegexError.
 */
#include "VantrelCore/Platform/Regex.hpp"

#include <unicode/parseerr.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>

namespace vantrel {

namespace {

// Shared by every Regex and read when a matcher is made, so a change applies from the next call
// on, not to a search already running. Relaxed order is enough because no other data depends on
// it.
std::atomic<int> timeLimitMilliseconds{2000};

// The searched text as UTF-16 (what ICU matches on) with, for every UTF-16
// index, the UTF-8 byte offset it came from; reported ranges are byte ranges.
// An ill-formed UTF-8 sequence becomes one U+FFFD that maps to its first byte.
class Subject {
 public:
  explicit Subject(std::string_view text) : size_(text.size()) {
    // ICU indexes with int32_t; the check comes before the size is narrowed to that type below.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 2)) {
      throw RegexError("text too long for a regular expression search");
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    ascii_ = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // An empty text leaves ascii_ true and the table empty, so index 0 still maps to byte 0.
    if (length == 0) return;
    char16_t* buffer = unicode_.getBuffer(length);  // UTF-16 never needs more units than UTF-8 has bytes
    if (buffer == nullptr) throw RegexError("out of memory");
    int32_t units = 0;
    if (ascii_) {
      for (int32_t i = 0; i < length; ++i) buffer[units++] = bytes[i];
    } else {
      offsets_.reserve(text.size() + 1);
      for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) c = 0xFFFD;
        if (c > 0xFFFF) {
          buffer[units++] = U16_LEAD(c);
          buffer[units++] = U16_TRAIL(c);
          // Both halves of a surrogate pair map to the character's first byte, which keeps one
          // table entry per UTF-16 unit. A two-byte character followed by a four-byte one gives
          // the offsets 0, 2, 2, 6.
          offsets_.push_back(static_cast<std::size_t>(start));
          offsets_.push_back(static_cast<std::size_t>(start));
        } else {
          buffer[units++] = static_cast<char16_t>(c);
          offsets_.push_back(static_cast<std::size_t>(start));
        }
      }
      // One entry past the last unit, so that a match ending at the end of the text maps to the
      // full byte length.
      offsets_.push_back(text.size());
    }
    // Closes the write access opened by getBuffer and sets the length to the units really written;
    // the string is not usable before this.
    unicode_.releaseBuffer(units);
  }

  const icu::UnicodeString& unicode() const { return unicode_; }

  std::size_t byteOffset(int64_t utf16Index) const {
    if (utf16Index < 0) return 0;
    // In pure ASCII both encodings have the same indexes, so no table is built or needed.
    if (ascii_) return static_cast<std::size_t>(utf16Index);
    const auto index = static_cast<std::size_t>(utf16Index);
    return index < offsets_.size() ? offsets_[index] : size_;
  }

  // The UTF-16 index of the first character that starts at or after `byte`.
  int64_t utf16Index(std::size_t byte) const {
    if (ascii_) return static_cast<int64_t>(std::min(byte, size_));
    // The offsets never decrease, so a binary search works. With the offsets 0, 2, 3 a byte of 1,
    // inside the first character, gives index 1; for a surrogate pair the first half is found.
    const auto found = std::lower_bound(offsets_.begin(), offsets_.end(), byte);
    return static_cast<int64_t>(found - offsets_.begin());
  }

 private:
  icu::UnicodeString unicode_;
  std::vector<std::size_t> offsets_;
  std::size_t size_ = 0;
  bool ascii_ = true;
};

icu::UnicodeString toUnicode(std::string_view text) {
  // A default string_view has a null data pointer, so ICU is given an empty literal in its place.
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data() ? text.data() : "", static_cast<int32_t>(text.size())));
}

[[noreturn]] void throwMatchFailure(UErrorCode status) {
  if (status == U_REGEX_TIME_OUT) throw RegexError("regular expression ran out of time");
  if (status == U_REGEX_STACK_OVERFLOW) throw RegexError("regular expression ran out of backtracking memory");
  throw RegexError(std::string("regular expression failed: ") + u_errorName(status));
}

}  // namespace

struct Regex::Impl {
  std::unique_ptr<icu::RegexPattern> pattern;

  // A fresh matcher per call: a RegexPattern may be shared between threads,
  // a RegexMatcher may not.
  std::unique_ptr<icu::RegexMatcher> matcher(const Subject& subject) const {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(pattern->matcher(subject.unicode(), status));
    // A null matcher without an error status is reported as a failed allocation.
    if (U_FAILURE(status) || !m) throwMatchFailure(U_FAILURE(status) ? status : U_MEMORY_ALLOCATION_ERROR);
    // ICU takes 0 as no limit at all.
    m->setTimeLimit(timeLimitMilliseconds.load(std::memory_order_relaxed), status);
    if (U_FAILURE(status)) throwMatchFailure(status);
    return m;
  }

  static RegexMatch matchOf(const icu::RegexMatcher& m, const Subject& subject) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t groups = m.groupCount();
    RegexMatch match;
    match.groups.reserve(static_cast<std::size_t>(groups) + 1);
    // groupCount leaves out group 0, the whole match, hence the <= and the extra place reserved
    // above.
    for (int32_t g = 0; g <= groups; ++g) {
      const int64_t start = m.start64(g, status);
      const int64_t end = m.end64(g, status);
      if (U_FAILURE(status)) throwMatchFailure(status);
      RegexRange range;
      // ICU reports -1 for a group that took no part. Its range keeps found false, which tells it
      // apart from a group that matched an empty text.
      if (start >= 0) {
        range.location = subject.byteOffset(start);
        range.length = subject.byteOffset(end) - range.location;
        range.found = true;
      }
      match.groups.push_back(range);
    }
    return match;
  }
};

std::string RegexMatch::text(std::string_view subject, std::size_t group) const {
  // Throws std::out_of_range for a group number the pattern does not have.
  const RegexRange& range = groups.at(group);
  // substr would throw for a location past the end, which can happen when the subject passed is
  // shorter than the one searched.
  if (!range.found || range.location > subject.size()) return {};
  return std::string(subject.substr(range.location, range.length));
}

Regex::Regex(std::string_view pattern, RegexOptions options) : impl_(std::make_unique<Impl>()) {
  uint32_t flags = 0;
  if (options.caseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
  if (options.multiline) flags |= UREGEX_MULTILINE;
  if (options.dotMatchesNewlines) flags |= UREGEX_DOTALL;
  UParseError parseError{};
  UErrorCode status = U_ZERO_ERROR;
  impl_->pattern.reset(icu::RegexPattern::compile(toUnicode(pattern), flags, parseError, status));
  if (U_FAILURE(status) || !impl_->pattern) {
    throw RegexError("invalid regular expression \"" + std::string(pattern) + "\": " + u_errorName(status) +
                     " at offset " + std::to_string(parseError.offset));
  }
}

// Defined here because unique_ptr needs the complete Impl to destroy it.
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

bool Regex::matches(std::string_view text) const { return firstMatch(text).has_value(); }

std::optional<RegexMatch> Regex::firstMatch(std::string_view text, std::size_t fromByte) const {
  if (!impl_) throw RegexError("use of a moved-from regular expression");
  // A start equal to the size is allowed, since an empty match can still be found at the end.
  if (fromByte > text.size()) return std::nullopt;
  const Subject subject(text);
  auto m = impl_->matcher(subject);
  UErrorCode status = U_ZERO_ERROR;
  // Only the start of the search moves: the whole text stays the subject, so the ranges still
  // count from its first byte.
  const bool found = m->find(subject.utf16Index(fromByte), status);
  // A time-out also makes find return false, so the status has to be checked before "not found" is
  // believed.
  if (U_FAILURE(status)) throwMatchFailure(status);
  if (!found) return std::nullopt;
  return Impl::matchOf(*m, subject);
}

std::vector<RegexMatch> Regex::allMatches(std::string_view text) const {
  if (!impl_) throw RegexError("use of a moved-from regular expression");
  const Subject subject(text);
  auto m = impl_->matcher(subject);
  std::vector<RegexMatch> out;
  UErrorCode status = U_ZERO_ERROR;
  // find() steps past empty matches by itself.
  while (m->find(status)) {
    if (U_FAILURE(status)) break;
    out.push_back(Impl::matchOf(*m, subject));
  }
  if (U_FAILURE(status)) throwMatchFailure(status);
  return out;
}

std::string Regex::replacingAll(std::string_view text, std::string_view replacementTemplate) const {
  if (!impl_) throw RegexError("use of a moved-from regular expression");
  const Subject subject(text);
  auto m = impl_->matcher(subject);
  const icu::UnicodeString replacement = toUnicode(replacementTemplate);
  // ICU's own replaceAll searches without a status and so takes a time-out
  // for "no further match"; this loop keeps the failure.
  icu::UnicodeString result;
  UErrorCode status = U_ZERO_ERROR;
  while (m->find(status) && U_SUCCESS(status)) {
    // Appends the text since the previous match and then the filled-in template. The template is
    // parsed only here, so a bad one such as "$9" with fewer groups throws only when something
    // matches.
    m->appendReplacement(result, replacement, status);
    if (U_FAILURE(status)) {
      throw RegexError("invalid replacement template \"" + std::string(replacementTemplate) + "\": " +
                       u_errorName(status));
    }
  }
  if (U_FAILURE(status)) throwMatchFailure(status);
  // Adds what follows the last match, or the whole text when there was none.
  m->appendTail(result);
  std::string out;
  result.toUTF8String(out);
  return out;
}

std::string Regex::escapedPattern(std::string_view literal) {
  // Every character that is special outside a set, plus "/" and "]" so the
  // result is also safe to embed between slashes or inside larger patterns.
  static constexpr std::string_view special = "\\*?+[](){}^$|./";
  std::string out;
  out.reserve(literal.size() + 8);
  for (char c : literal) {
    // Going byte by byte is fine in UTF-8, because the bytes of a multi-byte character are never
    // ASCII. "a.b" becomes "a\.b".
    if (special.find(c) != std::string_view::npos) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

std::string Regex::escapedTemplate(std::string_view literal) {
  std::string out;
  out.reserve(literal.size() + 4);
  for (char c : literal) {
    // Only these two are special in a template: "$5" becomes "\$5" and is no longer a group
    // reference.
    if (c == '\\' || c == '$') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

void Regex::setTimeLimitMilliseconds(int limit) {
  // A negative limit becomes 0, which turns the limit off.
  timeLimitMilliseconds.store(std::max(limit, 0), std::memory_order_relaxed);
}

}  // namespace vantrel
