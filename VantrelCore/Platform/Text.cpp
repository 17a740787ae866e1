#include "VantrelCore/Platform/Text.hpp"

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/rbbi.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <unordered_map>

namespace vantrel::Text {

namespace {

// ---------------------------------------------------------------------------
// Small UTF-8 helpers

bool isAscii(std::string_view text) {
  // Word-at-a-time would be faster, but this loop vectorises well enough.
  unsigned char any = 0;
  for (char c : text) any |= static_cast<unsigned char>(c);
  return any < 0x80;
}

// Decodes the scalar at `i` and advances `i`. Ill-formed sequences give a
// negative value (one maximal subpart consumed), as ICU's U8_NEXT does.
inline UChar32 nextScalar(std::string_view text, std::size_t& i) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = static_cast<int32_t>(text.size());
  int32_t index = static_cast<int32_t>(i);
  UChar32 c;
  U8_NEXT(s, index, length, c);
  i = static_cast<std::size_t>(index);
  return c;
}

// Decodes the scalar ending before `i` and moves `i` back to its start.
inline UChar32 previousScalar(std::string_view text, std::size_t& i) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t index = static_cast<int32_t>(i);
  UChar32 c;
  U8_PREV(s, 0, index, c);
  i = static_cast<std::size_t>(index);
  return c;
}

const char* dataOrEmpty(std::string_view text) { return text.data() ? text.data() : ""; }

void throwIfFailed(UErrorCode status, const char* what) {
  if (U_FAILURE(status)) {
    throw std::runtime_error(std::string("ICU ") + what + " failed: " + u_errorName(status));
  }
}

// ---------------------------------------------------------------------------
// Break iterators: one prototype per kind, cloned once per thread.

enum class BreakKind { character, word, sentence };

icu::BreakIterator* makePrototype(BreakKind kind) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale& root = icu::Locale::getRoot();
  std::unique_ptr<icu::BreakIterator> iterator;
  switch (kind) {
    case BreakKind::character: iterator.reset(icu::BreakIterator::createCharacterInstance(root, status)); break;
    case BreakKind::word: iterator.reset(icu::BreakIterator::createWordInstance(root, status)); break;
    case BreakKind::sentence: iterator.reset(icu::BreakIterator::createSentenceInstance(root, status)); break;
  }
  throwIfFailed(status, "break iterator creation");
  return iterator.release();
}

icu::BreakIterator& threadIterator(BreakKind kind) {
  // Prototypes live for the whole program; creating one loads rule tables, so
  // it happens once, and each thread then pays for one cheap clone.
  static const icu::BreakIterator* const characterPrototype = makePrototype(BreakKind::character);
  static const icu::BreakIterator* const wordPrototype = makePrototype(BreakKind::word);
  static const icu::BreakIterator* const sentencePrototype = makePrototype(BreakKind::sentence);
  thread_local std::unique_ptr<icu::BreakIterator> character(characterPrototype->clone());
  thread_local std::unique_ptr<icu::BreakIterator> word(wordPrototype->clone());
  thread_local std::unique_ptr<icu::BreakIterator> sentence(sentencePrototype->clone());
  switch (kind) {
    case BreakKind::character: return *character;
    case BreakKind::word: return *word;
    case BreakKind::sentence: return *sentence;
  }
  return *character;
}

// A break iterator positioned over UTF-8 text: boundaries are byte offsets.
class Breaks {
 public:
  Breaks(std::string_view text, BreakKind kind) : iterator_(threadIterator(kind)) {
    UErrorCode status = U_ZERO_ERROR;
    utext_openUTF8(&utext_, dataOrEmpty(text), static_cast<int64_t>(text.size()), &status);
    throwIfFailed(status, "UText");
    iterator_.setText(&utext_, status);
    throwIfFailed(status, "break iterator text");
  }
  ~Breaks() { utext_close(&utext_); }
  Breaks(const Breaks&) = delete;
  Breaks& operator=(const Breaks&) = delete;
  icu::BreakIterator* operator->() { return &iterator_; }

 private:
  icu::BreakIterator& iterator_;
  UText utext_ = UTEXT_INITIALIZER;
};

// Counts grapheme clusters of ASCII text: every byte except LF after CR.
std::size_t asciiCharacterCount(std::string_view text) {
  std::size_t count = text.size();
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '\n' && text[i - 1] == '\r') --count;
  }
  return count;
}

// Byte offset after the first `count` characters.
std::size_t prefixEnd(std::string_view text, std::size_t count) {
  if (count == 0) return 0;
  if (count >= text.size()) return text.size();  // a character is at least one byte
  // Within ASCII every byte is a character save CR LF: a prefix that ends
  // before an ASCII byte and holds no CR LF is `count` bytes long.
  bool plain = true;
  for (std::size_t k = 0; k <= count && plain; ++k) {
    plain = static_cast<unsigned char>(text[k]) < 0x80 && !(k > 0 && text[k - 1] == '\r' && text[k] == '\n');
  }
  if (plain) return count;
  Breaks breaks(text, BreakKind::character);
  int32_t position = breaks->first();
  for (std::size_t n = 0; n < count; ++n) {
    const int32_t next = breaks->next();
    if (next == icu::BreakIterator::DONE) break;
    position = next;
  }
  return static_cast<std::size_t>(position);
}

// ---------------------------------------------------------------------------
// Normalizers

const icu::Normalizer2& nfcNormalizer() {
  static const icu::Normalizer2* const normalizer = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
    throwIfFailed(status, "NFC");
    return n;
  }();
  return *normalizer;
}

const icu::Normalizer2& nfdNormalizer() {
  static const icu::Normalizer2* const normalizer = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFDInstance(status);
    throwIfFailed(status, "NFD");
    return n;
  }();
  return *normalizer;
}

icu::UnicodeString toUnicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(dataOrEmpty(text), static_cast<int32_t>(text.size())));
}

void asciiLower(std::string& text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
}

void asciiUpper(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  }
}

// The folding of one stretch of text that holds non-ASCII characters.
void foldInto(std::string& out, std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString decomposed = nfdNormalizer().normalize(toUnicode(text), status);
  throwIfFailed(status, "NFD");

  // Drop every mark (general category M) in place.
  const int32_t length = decomposed.length();  // read before the buffer is opened
  char16_t* buffer = decomposed.getBuffer(length);
  if (buffer == nullptr) throw std::runtime_error("ICU folding: out of memory");
  int32_t kept = 0;
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    UChar32 c;
    U16_NEXT(buffer, i, length, c);
    if ((U_GET_GC_MASK(c) & U_GC_M_MASK) != 0) continue;
    for (int32_t k = start; k < i; ++k) buffer[kept++] = buffer[k];
  }
  decomposed.releaseBuffer(kept);

  decomposed.foldCase(U_FOLD_CASE_DEFAULT);
  icu::StringByteSink<std::string> sink(&out);
  std::string folded;
  decomposed.toUTF8String(folded);
  nfcNormalizer().normalizeUTF8(0, folded, sink, nullptr, status);
  throwIfFailed(status, "NFC");
}

bool inWhitespaceAndNewlines(UChar32 c) {
  if (c == 0x09 || (c >= 0x0A && c <= 0x0D) || c == 0x85) return true;
  return (U_GET_GC_MASK(c) & U_GC_Z_MASK) != 0;
}

template <typename Member>
std::string trimmed(std::string_view text, const Member& member) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    const UChar32 c = nextScalar(text, next);
    if (c < 0 || !member(static_cast<char32_t>(c))) break;
    begin = next;
  }
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t previous = end;
    const UChar32 c = previousScalar(text, previous);
    if (c < 0 || !member(static_cast<char32_t>(c))) break;
    end = previous;
  }
  return std::string(text.substr(begin, end - begin));
}

}  // namespace

// ---------------------------------------------------------------------------
// Grapheme clusters

namespace {

std::size_t icuCharacterCount(std::string_view text) {
  Breaks breaks(text, BreakKind::character);
  std::size_t count = 0;
  breaks->first();
  while (breaks->next() != icu::BreakIterator::DONE) ++count;
  return count;
}

}  // namespace

std::size_t characterCount(std::string_view text) {
  if (isAscii(text)) return asciiCharacterCount(text);
  // A short line costs less in one pass than cut into ASCII and other stretches.
  constexpr std::size_t shortText = 256;
  if (text.size() < shortText) return icuCharacterCount(text);
  // Between two ASCII characters there is always a cluster boundary (save CR
  // LF), and no rule looks back across one. So long ASCII stretches are
  // counted by bytes and only the text around them goes through ICU. The
  // first and last character of a stretch stay with their neighbours: a
  // prepended mark before it or an extending one after it joins them.
  constexpr std::size_t minimumAsciiRun = 32;
  const std::size_t n = text.size();
  const auto ascii = [&](std::size_t k) { return static_cast<unsigned char>(text[k]) < 0x80; };
  std::size_t count = 0;
  std::size_t pending = 0;  // start of text not yet counted
  std::size_t i = 0;
  while (i < n) {
    if (!ascii(i)) {
      ++i;
      continue;
    }
    std::size_t runEnd = i;
    while (runEnd < n && ascii(runEnd)) ++runEnd;
    std::size_t cutA = i == pending ? i : i + 1;
    if (cutA > i && text[i] == '\r' && cutA < runEnd && text[cutA] == '\n') ++cutA;
    std::size_t cutB = runEnd < n ? runEnd - 1 : runEnd;
    if (cutB < n && cutB > i && text[cutB - 1] == '\r' && text[cutB] == '\n') --cutB;
    if (cutB >= cutA + minimumAsciiRun) {
      if (pending < cutA) count += icuCharacterCount(text.substr(pending, cutA - pending));
      count += asciiCharacterCount(text.substr(cutA, cutB - cutA));
      pending = cutB;
    }
    i = runEnd;
  }
  if (pending < n) count += icuCharacterCount(text.substr(pending));
  return count;
}

std::string characterPrefix(std::string_view text, std::size_t count) {
  return std::string(text.substr(0, prefixEnd(text, count)));
}

std::string characterSuffix(std::string_view text, std::size_t count) {
  if (count == 0) return {};
  Breaks breaks(text, BreakKind::character);
  int32_t position = breaks->last();
  for (std::size_t n = 0; n < count; ++n) {
    const int32_t previous = breaks->previous();
    if (previous == icu::BreakIterator::DONE) break;
    position = previous;
  }
  return std::string(text.substr(static_cast<std::size_t>(position)));
}

void forEachCharacter(std::string_view text, const std::function<void(std::string_view)>& visit) {
  if (isAscii(text)) {
    // One byte, one character, save CR LF: no segmenter.
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t length = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
      visit(text.substr(i, length));
      i += length;
    }
    return;
  }
  Breaks breaks(text, BreakKind::character);
  int32_t start = breaks->first();
  for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; start = end, end = breaks->next()) {
    visit(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
  }
}

bool detail::isCharacterBoundaryBeyondAscii(char32_t before, char32_t after) {
  const auto kind = [](char32_t c) {
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
  };
  const int32_t a = kind(before);
  const int32_t b = kind(after);
  const auto control = [](int32_t k) { return k == U_GCB_CONTROL || k == U_GCB_CR || k == U_GCB_LF; };
  if (a == U_GCB_CR && b == U_GCB_LF) return false;
  if (control(a) || control(b)) return true;
  if (a == U_GCB_L && (b == U_GCB_L || b == U_GCB_V || b == U_GCB_LV || b == U_GCB_LVT)) return false;
  if ((a == U_GCB_LV || a == U_GCB_V) && (b == U_GCB_V || b == U_GCB_T)) return false;
  if ((a == U_GCB_LVT || a == U_GCB_T) && b == U_GCB_T) return false;
  if (b == U_GCB_EXTEND || b == U_GCB_ZWJ || b == U_GCB_SPACING_MARK || a == U_GCB_PREPEND) return false;
  // Two regional indicators alone are one flag; a joiner followed by a
  // pictograph joins only after a pictograph, which two scalars cannot hold.
  return !(a == U_GCB_REGIONAL_INDICATOR && b == U_GCB_REGIONAL_INDICATOR);
}

std::vector<std::string> characters(std::string_view text) {
  std::vector<std::string> out;
  if (isAscii(text)) out.reserve(text.size());
  forEachCharacter(text, [&](std::string_view character) { out.emplace_back(character); });
  return out;
}

std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++units;
      ++i;
      continue;
    }
    const UChar32 c = nextScalar(text, i);
    units += c > 0xFFFF ? 2 : 1;  // an ill-formed sequence stands for one U+FFFD
  }
  return units;
}

std::string utf16Prefix(std::string_view text, std::size_t units) {
  std::size_t used = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t next = i;
    const UChar32 c = nextScalar(text, next);
    const std::size_t width = c > 0xFFFF ? 2 : 1;
    if (used + width > units) break;
    used += width;
    i = next;
  }
  return std::string(text.substr(0, i));
}

// ---------------------------------------------------------------------------
// Trimming sets

bool isWhitespace(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE); }

bool isWhitespaceOrNewline(char32_t c) { return inWhitespaceAndNewlines(static_cast<UChar32>(c)); }

bool isNewline(char32_t c) {
  return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

std::string trimWhitespace(std::string_view text) { return trimmed(text, isWhitespace); }

std::string trimWhitespaceAndNewlines(std::string_view text) { return trimmed(text, isWhitespaceOrNewline); }

std::string trimSpacesAndTabs(std::string_view text) {
  return trimmed(text, [](char32_t c) { return c == U' ' || c == U'\t'; });
}

std::string trimNewlines(std::string_view text) { return trimmed(text, isNewline); }

bool isHorizontalWhitespace(char32_t c) {
  return c == U'\t' || (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_ZS_MASK) != 0;
}

std::string trimHorizontalWhitespace(std::string_view text) { return trimmed(text, isHorizontalWhitespace); }

std::string trimIf(std::string_view text, const std::function<bool(char32_t)>& member) {
  return trimmed(text, member);
}

std::vector<std::string> splitWhitespace(std::string_view text) {
  std::vector<std::string> out;
  std::size_t pieceStart = 0;
  bool inPiece = false;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const UChar32 c = nextScalar(text, i);
    const bool space = c >= 0 && isWhitespace(static_cast<char32_t>(c));
    if (space && inPiece) {
      out.emplace_back(text.substr(pieceStart, start - pieceStart));
      inPiece = false;
    } else if (!space && !inPiece) {
      pieceStart = start;
      inPiece = true;
    }
  }
  if (inPiece) out.emplace_back(text.substr(pieceStart));
  return out;
}

std::string collapsedWhitespace(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pendingSpace = false;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const UChar32 c = nextScalar(text, i);
    // ASCII's White_Space is the space and U+0009-U+000D; commands and
    // policy subjects are mostly ASCII, so ICU is asked only past it.
    const bool space = c < 0x80 ? (c == 0x20 || (c >= 0x09 && c <= 0x0D)) : isWhitespace(static_cast<char32_t>(c));
    if (c >= 0 && space) {
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace) out.push_back(' ');
    pendingSpace = false;
    out.append(text.substr(start, i - start));
  }
  return out;
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> out;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const UChar32 c = nextScalar(text, i);
    if (c < 0 || !isNewline(static_cast<char32_t>(c))) continue;
    out.emplace_back(text.substr(lineStart, start - lineStart));
    if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
    lineStart = i;
  }
  out.emplace_back(text.substr(lineStart));
  return out;
}

// ---------------------------------------------------------------------------
// Character classes

std::optional<char32_t> firstScalar(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::size_t i = 0;
  const UChar32 c = nextScalar(text, i);
  return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

namespace {

bool inCategories(char32_t c, uint32_t mask) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & mask) != 0; }

}  // namespace

// ASCII answers without ICU: its Alphabetic scalars are the 52 letters, its
// numeric ones the ten digits.
bool isLetter(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}
bool isNumber(char32_t c) {
  if (c < 0x80) return c >= '0' && c <= '9';
  return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}
bool isGeneralLetter(char32_t c) { return inCategories(c, U_GC_L_MASK); }
bool isMark(char32_t c) { return inCategories(c, U_GC_M_MASK); }
bool isGeneralNumber(char32_t c) { return inCategories(c, U_GC_N_MASK); }
bool isPunctuation(char32_t c) { return inCategories(c, U_GC_P_MASK); }
bool isSymbol(char32_t c) { return inCategories(c, U_GC_S_MASK); }
bool isMathSymbol(char32_t c) { return inCategories(c, U_GC_SM_MASK); }
bool isFormat(char32_t c) { return inCategories(c, U_GC_CF_MASK); }
bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool isLetter(std::string_view character) {
  const auto c = firstScalar(character);
  return c && isLetter(*c);
}

bool isNumber(std::string_view character) {
  const auto c = firstScalar(character);
  return c && isNumber(*c);
}

bool isUpperCase(std::string_view character) {
  if (character.empty()) return false;
  std::size_t i = 0;
  const UChar32 first = nextScalar(character, i);
  const bool single = i == character.size() && first >= 0;
  if (single && u_hasBinaryProperty(first, UCHAR_UPPERCASE)) return true;
  const std::string upper = uppercased(character);
  if (!canonicallyEqual(upper, character)) return false;
  // Unchanged by upper-casing; upper case only when the character has case.
  if (single && u_hasBinaryProperty(first, UCHAR_CASED)) return true;
  return !canonicallyEqual(lowercased(character), character);
}

bool isLowerCase(std::string_view character) {
  if (character.empty()) return false;
  std::size_t i = 0;
  const UChar32 first = nextScalar(character, i);
  const bool single = i == character.size() && first >= 0;
  if (single && u_hasBinaryProperty(first, UCHAR_LOWERCASE)) return true;
  // One scalar without case is neither (digits, symbols, most scripts).
  if (single && !u_hasBinaryProperty(first, UCHAR_CASED) && u_tolower(first) == first && u_toupper(first) == first) {
    return false;
  }
  const std::string lower = lowercased(character);
  if (!canonicallyEqual(lower, character)) return false;
  // Unchanged by lower-casing; lower case only when the character has case.
  if (single && u_hasBinaryProperty(first, UCHAR_CASED)) return true;
  return !canonicallyEqual(uppercased(character), character);
}

// ---------------------------------------------------------------------------
// Casing and folding

std::string lowercased(std::string_view text) {
  if (isAscii(text)) {
    std::string out(text);
    asciiLower(out);
    return out;
  }
  std::string out;
  out.reserve(text.size());
  icu::StringByteSink<std::string> sink(&out);
  UErrorCode status = U_ZERO_ERROR;
  // "" is the root locale: no Turkish, Lithuanian or other language rules.
  icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(dataOrEmpty(text), static_cast<int32_t>(text.size())), sink,
                            nullptr, status);
  throwIfFailed(status, "lower-casing");
  return out;
}

std::string uppercased(std::string_view text) {
  if (isAscii(text)) {
    std::string out(text);
    asciiUpper(out);
    return out;
  }
  std::string out;
  out.reserve(text.size());
  icu::StringByteSink<std::string> sink(&out);
  UErrorCode status = U_ZERO_ERROR;
  icu::CaseMap::utf8ToUpper("", 0, icu::StringPiece(dataOrEmpty(text), static_cast<int32_t>(text.size())), sink,
                            nullptr, status);
  throwIfFailed(status, "upper-casing");
  return out;
}

std::string uppercased(std::string_view text, std::string_view locale) {
  if (locale.empty()) return uppercased(text);
  // ICU reads only the language of the identifier for casing; a NUL would
  // end the identifier early, so such a locale is no locale.
  const std::string id = locale.find('\0') == std::string_view::npos ? std::string(locale) : std::string();
  std::string out;
  out.reserve(text.size());
  icu::StringByteSink<std::string> sink(&out);
  UErrorCode status = U_ZERO_ERROR;
  icu::CaseMap::utf8ToUpper(id.c_str(), 0, icu::StringPiece(dataOrEmpty(text), static_cast<int32_t>(text.size())),
                            sink, nullptr, status);
  throwIfFailed(status, "upper-casing");
  return out;
}

std::string capitalizedFirst(std::string_view text) {
  const std::size_t end = prefixEnd(text, 1);
  return uppercased(text.substr(0, end)) + std::string(text.substr(end));
}

std::string folded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // ASCII is its own NFD and NFC, has no marks, and never composes with a
  // neighbour once marks are gone; so ASCII stretches fold by lower-casing
  // alone and only the stretches in between go through ICU. Short ASCII runs
  // stay with their neighbours to keep the number of ICU calls down.
  constexpr std::size_t minimumAsciiRun = 64;
  std::size_t i = 0;
  std::size_t pending = 0;  // start of text not yet folded
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) {
      ++i;
      continue;
    }
    std::size_t runEnd = i;
    while (runEnd < text.size() && static_cast<unsigned char>(text[runEnd]) < 0x80) ++runEnd;
    const bool wholeTail = runEnd == text.size();
    if (runEnd - i >= minimumAsciiRun || (wholeTail && pending == i)) {
      if (pending < i) foldInto(out, text.substr(pending, i - pending));
      const std::size_t before = out.size();
      out.append(text.substr(i, runEnd - i));
      for (std::size_t k = before; k < out.size(); ++k) {
        if (out[k] >= 'A' && out[k] <= 'Z') out[k] = static_cast<char>(out[k] + ('a' - 'A'));
      }
      pending = runEnd;
    }
    i = runEnd;
  }
  if (pending < text.size()) foldInto(out, text.substr(pending));
  return out;
}

std::string nfc(std::string_view text) {
  if (isAscii(text)) return std::string(text);
  UErrorCode status = U_ZERO_ERROR;
  const icu::StringPiece piece(dataOrEmpty(text), static_cast<int32_t>(text.size()));
  if (isValidUtf8(text) && nfcNormalizer().isNormalizedUTF8(piece, status) && U_SUCCESS(status)) {
    return std::string(text);
  }
  status = U_ZERO_ERROR;
  std::string out;
  out.reserve(text.size());
  icu::StringByteSink<std::string> sink(&out);
  nfcNormalizer().normalizeUTF8(0, piece, sink, nullptr, status);
  throwIfFailed(status, "NFC");
  return out;
}

bool canonicallyEqual(std::string_view a, std::string_view b) { return nfc(a) == nfc(b); }

int plainCompare(std::string_view a, std::string_view b) {
  const int order = nfc(a).compare(nfc(b));  // std::string compares as unsigned bytes
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Scalars

std::u32string toScalars(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const UChar32 c = nextScalar(text, i);
    out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
  }
  return out;
}

std::string fromScalars(std::u32string_view scalars) {
  std::string out;
  out.reserve(scalars.size());
  for (char32_t c : scalars) appendScalar(out, c);
  return out;
}

void appendScalar(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool isValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    if (nextScalar(bytes, i) < 0) return false;
  }
  return true;
}

std::string_view wellFormed(std::string_view text, std::string& storage) {
  if (isValidUtf8(text)) return text;
  storage = fromScalars(toScalars(text));
  return storage;
}

std::string repaired(std::string_view text) {
  std::string storage;
  return std::string(wellFormed(text, storage));
}

std::string replacingIf(std::string_view text, const std::function<bool(char32_t)>& member,
                        std::string_view replacement) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const UChar32 c = nextScalar(text, i);
    if (c >= 0 && member(static_cast<char32_t>(c))) {
      out.append(replacement);
    } else {
      out.append(text.substr(start, i - start));
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Words

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  Breaks breaks(text, BreakKind::word);
  int32_t start = breaks->first();
  for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; start = end, end = breaks->next()) {
    // Spaces, punctuation and symbols carry the "none" rule status.
    if (breaks->getRuleStatus() == UBRK_WORD_NONE) continue;
    out.emplace_back(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
  }
  return out;
}

namespace {

// A letter, a mark or a number by general category (L, M, N): what folded
// words are made of. ASCII has only letters and digits of these.
bool isWordScalar(UChar32 c) {
  if (c >= 0 && c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  return c >= 0 && inCategories(static_cast<char32_t>(c), U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK);
}

// The folded text's runs of word scalars, each handed to `run` as a slice of
// the folded copy.
template <class Run>
void forEachFoldedRun(std::string_view text, Run run) {
  const std::string foldedText = folded(text);
  const std::string_view all(foldedText);
  std::size_t start = std::string::npos;
  for (std::size_t i = 0; i < all.size();) {
    const std::size_t at = i;
    const bool member = isWordScalar(nextScalar(all, i));
    if (member && start == std::string::npos) start = at;
    if (!member && start != std::string::npos) {
      run(all.substr(start, at - start));
      start = std::string::npos;
    }
  }
  if (start != std::string::npos) run(all.substr(start));
}

}  // namespace

std::vector<std::string> foldedWords(std::string_view text) {
  std::vector<std::string> out;
  forEachFoldedRun(text, [&](std::string_view run) { out.emplace_back(run); });
  return out;
}

std::string foldedLettersAndNumbers(std::string_view text) {
  std::string out;
  forEachFoldedRun(text, [&](std::string_view run) { out += run; });
  return out;
}

std::size_t wordCount(std::string_view text) {
  Breaks breaks(text, BreakKind::word);
  std::size_t count = 0;
  breaks->first();
  while (breaks->next() != icu::BreakIterator::DONE) {
    if (breaks->getRuleStatus() != UBRK_WORD_NONE) ++count;
  }
  return count;
}

std::vector<std::string> sentences(std::string_view text) {
  std::vector<std::string> out;
  Breaks breaks(text, BreakKind::sentence);
  int32_t start = breaks->first();
  for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; start = end, end = breaks->next()) {
    out.emplace_back(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
  }
  return out;
}

// ---------------------------------------------------------------------------
// Plain byte-wise helpers

bool startsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

bool endsWith(std::string_view text, std::string_view suffix) { return text.ends_with(suffix); }

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t found = text.find(from); found != std::string_view::npos; found = text.find(from, start)) {
    out.append(text.substr(start, found - start));
    out.append(to);
    start = found + from.size();
  }
  out.append(text.substr(start));
  return out;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out.append(separator);
    out.append(parts[i]);
  }
  return out;
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
  if (separator.empty()) return {std::string(text)};
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t found = text.find(separator); found != std::string_view::npos;
       found = text.find(separator, start)) {
    out.emplace_back(text.substr(start, found - start));
    start = found + separator.size();
  }
  out.emplace_back(text.substr(start));
  return out;
}

// ---------------------------------------------------------------------------
// Folded search

FoldedText foldedForSearch(std::string_view text) {
  if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("Text::foldedForSearch: text too long");
  }
  FoldedText out;
  out.original.assign(text);
  out.folded.reserve(text.size() + text.size() / 8);
  out.marks.reserve(text.size() + 1);
  const auto mark = [&out](std::size_t original) {
    out.marks.push_back({static_cast<std::uint32_t>(original), static_cast<std::uint32_t>(out.folded.size())});
  };
  // Text repeats its accented letters; each distinct character is folded by
  // ICU once per build.
  std::unordered_map<std::string_view, std::string> foldings;
  std::unique_ptr<Breaks> breaks;  // made at the first character that is not plain ASCII
  const std::size_t n = text.size();
  const auto ascii = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]) < 0x80; };
  std::size_t i = 0;
  while (i < n) {
    mark(i);
    // Two ASCII characters always have a boundary between them, save CR LF,
    // so only characters at or before other text need the break iterator.
    if (ascii(i) && (i + 1 == n || ascii(i + 1))) {
      const char c = text[i];
      out.folded.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c);
      if (c == '\r' && i + 1 < n && text[i + 1] == '\n') {
        out.folded.push_back('\n');
        ++i;
      }
      ++i;
      continue;
    }
    if (!breaks) breaks = std::make_unique<Breaks>(text, BreakKind::character);
    const int32_t next = (*breaks)->following(static_cast<int32_t>(i));
    const std::size_t end = next == icu::BreakIterator::DONE ? n : static_cast<std::size_t>(next);
    const std::string_view character = text.substr(i, end - i);
    auto found = foldings.find(character);
    if (found == foldings.end()) found = foldings.emplace(character, folded(character)).first;
    out.folded += found->second;
    i = end;
  }
  mark(n);
  out.markOf.resize(out.folded.size());
  for (std::size_t k = 0; k + 1 < out.marks.size(); ++k) {
    std::fill(out.markOf.begin() + out.marks[k].folded, out.markOf.begin() + out.marks[k + 1].folded,
              static_cast<std::uint32_t>(k));
  }
  return out;
}

namespace {

using Mark = FoldedText::Mark;

bool letterOrNumberAt(std::string_view text, std::size_t at) {
  const auto c = firstScalar(text.substr(at));
  return c && (isLetter(*c) || isNumber(*c));
}

// Searches the folded copy from folded byte `position`; gives the indexes of
// the first and the closing mark of the occurrence.
std::optional<std::pair<std::size_t, std::size_t>> search(const FoldedText& text, std::string_view needle,
                                                          std::size_t position, FoldedSearchOptions options) {
  const auto& marks = text.marks;
  const std::string_view folded = text.folded;
  const std::boyer_moore_horspool_searcher searcher(needle.begin(), needle.end());
  while (position < folded.size()) {
    const auto hit = std::search(folded.begin() + static_cast<std::ptrdiff_t>(position), folded.end(), searcher);
    if (hit == folded.end()) return std::nullopt;
    const auto found = static_cast<std::size_t>(hit - folded.begin());
    position = found + 1;
    // The occurrence starts with the character whose folding starts at
    // `found` and ends at the first character boundary at its end; characters
    // that fold to nothing at either edge stay out.
    const std::size_t first = text.markOf[found];
    if (marks[first].folded != found) continue;  // starts inside a character's folding
    const std::size_t endByte = found + needle.size();
    std::size_t last = endByte == folded.size() ? marks.size() - 1 : text.markOf[endByte];
    if (marks[last].folded != endByte) continue;  // ends inside one
    while (last > first + 1 && marks[last - 1].folded == endByte) --last;
    if (options.wholeWords) {
      if (first > 0 && letterOrNumberAt(text.original, marks[first - 1].original)) continue;
      if (last + 1 < marks.size() && letterOrNumberAt(text.original, marks[last].original)) continue;
    }
    return std::make_pair(first, last);
  }
  return std::nullopt;
}

// A folded text as foldedForSearch makes it; one put together by hand that
// is not finds nothing rather than reading out of bounds.
bool wellFormed(const FoldedText& text) {
  return !text.marks.empty() && text.markOf.size() == text.folded.size() &&
         text.marks.back().folded == text.folded.size() && text.marks.back().original == text.original.size();
}

TextRange rangeOf(const FoldedText& text, std::pair<std::size_t, std::size_t> found) {
  const std::size_t start = text.marks[found.first].original;
  return {start, text.marks[found.second].original - start};
}

}  // namespace

std::optional<TextRange> findFolded(const FoldedText& text, std::string_view form, std::size_t from,
                                    FoldedSearchOptions options) {
  const std::string needle = folded(form);
  if (needle.empty() || !wellFormed(text)) return std::nullopt;
  const auto start = std::lower_bound(text.marks.begin(), text.marks.end(), from,
                                      [](const Mark& m, std::size_t value) { return m.original < value; });
  if (start == text.marks.end()) return std::nullopt;
  const auto found = search(text, needle, start->folded, options);
  if (!found) return std::nullopt;
  return rangeOf(text, *found);
}

std::vector<TextRange> findAllFolded(const FoldedText& text, std::string_view form, FoldedSearchOptions options) {
  std::vector<TextRange> out;
  const std::string needle = folded(form);
  if (needle.empty() || !wellFormed(text)) return out;
  std::size_t position = 0;
  while (const auto found = search(text, needle, position, options)) {
    out.push_back(rangeOf(text, *found));
    position = text.marks[found->second].folded;
  }
  return out;
}

}  // namespace vantrel::Text
