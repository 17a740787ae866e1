#pragma once
// Unicode text toolkit over ICU. Every string is UTF-8. A "character" is an
// extended grapheme cluster unless a function says UTF-16 units or bytes.
// Break iterators and normalizers are created once per thread and reused.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::Text {

// Grapheme clusters.
std::size_t characterCount(std::string_view text);
// The first `count` characters (whole clusters, never a cut scalar).
std::string characterPrefix(std::string_view text, std::size_t count);
// The last `count` characters.
std::string characterSuffix(std::string_view text, std::size_t count);
// Every character as its own string, in order.
std::vector<std::string> characters(std::string_view text);
// Hands every character, in order, to `visit` as a view of the text: no copies.
void forEachCharacter(std::string_view text, const std::function<void(std::string_view)>& visit);
namespace detail {
bool isCharacterBoundaryBeyondAscii(char32_t before, char32_t after);
}
// Whether a character boundary lies between two scalars that stand side by
// side, as the segmenter answers for those two scalars alone: CR LF and
// Hangul syllables stay whole, a control stands alone, an extender, a
// zero-width joiner or a spacing mark joins the scalar before it and a
// prepended scalar the one after it. For scalar-by-scalar rules that ask it
// at a scalar which is neither a pictograph nor a regional indicator, where
// no rule looks further back, the answer holds inside any text. Of ASCII only
// CR LF holds together, answered inline: a scan over a long copied text asks
// this at every separator.
inline bool isCharacterBoundary(char32_t before, char32_t after) {
  if (before < 0x80 && after < 0x80) return !(before == U'\r' && after == U'\n');
  return detail::isCharacterBoundaryBeyondAscii(before, after);
}
// Length in UTF-16 code units.
std::size_t utf16Length(std::string_view text);
// The first `units` UTF-16 units, never splitting a surrogate pair.
std::string utf16Prefix(std::string_view text, std::size_t units);
// How a text too long to keep whole is cut and marked: its first `bytes`
// bytes at most, never ending inside a UTF-8 character, then "…" (U+2026, 3
// bytes). Always adds the mark; the caller decides what is too long. Inline:
// the hook program cuts with it and links none of this toolkit's ICU.
inline std::string cutShort(std::string_view text, std::size_t bytes) {
  std::size_t end = text.size() < bytes ? text.size() : bytes;
  while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  std::string out(text.substr(0, end));
  out += "\u2026";
  return out;
}

// Trimming sets.
// Unicode White_Space (includes the newline characters).
std::string trimWhitespace(std::string_view text);
// White space and newlines: Unicode general category Z*, tab, U+000A-U+000D, U+0085.
std::string trimWhitespaceAndNewlines(std::string_view text);
// Only U+0020 and U+0009.
std::string trimSpacesAndTabs(std::string_view text);
// The newline set: U+000A-U+000D, U+0085, U+2028, U+2029.
std::string trimNewlines(std::string_view text);
// Horizontal white space: Unicode space separators (general category Zs) and
// U+0009; no line breaks.
std::string trimHorizontalWhitespace(std::string_view text);
// Trims, from both ends, the scalars for which `member` holds (for sets that
// are one feature's own). Ill-formed bytes are never trimmed.
std::string trimIf(std::string_view text, const std::function<bool(char32_t)>& member);
bool isWhitespace(char32_t c);            // Unicode White_Space
bool isHorizontalWhitespace(char32_t c);  // the set of trimHorizontalWhitespace
bool isWhitespaceOrNewline(char32_t c);   // the set of trimWhitespaceAndNewlines
bool isNewline(char32_t c);               // the newline set
// Splits at runs of Unicode White_Space; no empty pieces.
std::vector<std::string> splitWhitespace(std::string_view text);
// Every run of Unicode White_Space becomes one U+0020; none is left at the
// ends ("  a \n\tb " gives "a b"). Ill-formed bytes are kept as they are.
std::string collapsedWhitespace(std::string_view text);
// Splits at every newline of the newline set ("\r\n" counts once); keeps empty lines.
std::vector<std::string> splitLines(std::string_view text);

// Character classes. A character belongs to a class when its first scalar
// does (a letter with combining marks is a letter); the scalar forms serve the
// rules that go scalar by scalar. The first scalar of an empty text is none,
// of ill-formed bytes U+FFFD.
std::optional<char32_t> firstScalar(std::string_view text);
bool isLetter(char32_t c);               // Unicode Alphabetic
bool isNumber(char32_t c);               // Unicode Numeric_Type other than None
bool isGeneralLetter(char32_t c);        // general category L
bool isMark(char32_t c);                 // general category M
bool isGeneralNumber(char32_t c);        // general category N
bool isPunctuation(char32_t c);          // general category P
bool isSymbol(char32_t c);               // general category S
bool isMathSymbol(char32_t c);           // general category Sm
bool isFormat(char32_t c);               // general category Cf
// General category Cc: the C0 controls U+0000-U+001F, DEL U+007F and the C1
// controls U+0080-U+009F. The test of every name guard.
bool isControl(char32_t c);
bool isLetter(std::string_view character);
bool isNumber(std::string_view character);
// An upper-case character: one scalar with the Unicode Uppercase property, or
// a cased character (one Cased scalar, or one that upper- or lower-casing
// changes) that upper-casing leaves unchanged ("E" with a combining acute is
// one; "ǅ" and "1" are not).
bool isUpperCase(std::string_view character);
// Its partner: one scalar with the Unicode Lowercase property, or a cased
// character that lower-casing leaves unchanged ("a", "ß", "ª" and "e" with a
// combining acute are; "ǅ", "A" and "1" are not). Texts compare under
// canonical equivalence, as in `isUpperCase`.
bool isLowerCase(std::string_view character);
// One of the bytes "0" to "9": the digits of machine-written numbers (ids,
// counts, process numbers), where a digit of another script does not count.
constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Casing, root locale (no Turkish or other locale rules).
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);
// Upper-casing under a locale's rules (an ICU identifier or language tag:
// "tr", "az-AZ", "lt"); "i" becomes "İ" in Turkish and Azeri. An empty locale
// is the root locale.
std::string uppercased(std::string_view text, std::string_view locale);
// Upper-cases the first character only; the rest is left as it is.
std::string capitalizedFirst(std::string_view text);

// Case- and diacritic-insensitive folding without locale:
// NFD, drop combining marks, full case fold, NFC.
std::string folded(std::string_view text);
// Canonical composition.
std::string nfc(std::string_view text);
// Equality under canonical equivalence.
bool canonicallyEqual(std::string_view a, std::string_view b);
// "Plain text order": NFC, then UTF-8 bytes. Negative, zero or positive.
int plainCompare(std::string_view a, std::string_view b);

// UTF-8 scalar access. Invalid sequences decode as U+FFFD.
std::u32string toScalars(std::string_view text);
std::string fromScalars(std::u32string_view scalars);
void appendScalar(std::string& out, char32_t c);
bool isValidUtf8(std::string_view bytes);
// Ill-formed UTF-8 read as the platform's strings read it: each ill-formed
// sequence (as toScalars cuts it) becomes one U+FFFD.
// `text` itself when it is well-formed; else the repaired copy, kept in
// `storage`, and a view of it.
std::string_view wellFormed(std::string_view text, std::string& storage);
// A well-formed copy of `text`.
std::string repaired(std::string_view text);
// Every scalar for which `member` holds replaced by `replacement`; the other
// scalars and ill-formed bytes are kept as they are.
std::string replacingIf(std::string_view text, const std::function<bool(char32_t)>& member,
                        std::string_view replacement);

// Words by Unicode word boundaries (letters/digits runs only, punctuation dropped).
std::vector<std::string> words(std::string_view text);
// The number of those words, without building them.
std::size_t wordCount(std::string_view text);
// The text folded (case and diacritics, no locale) and cut at every scalar
// that is not a letter, a mark or a number; no empty pieces.
std::vector<std::string> foldedWords(std::string_view text);
// The same pieces run together: the text folded with only its letters, marks
// and numbers ("Café-Bar 2" gives "cafebar2").
std::string foldedLettersAndNumbers(std::string_view text);
// Sentences by Unicode sentence boundaries, in order, each as the segmenter
// cuts it (trailing spaces and line breaks included): joined they give the text.
std::vector<std::string> sentences(std::string_view text);

bool startsWith(std::string_view text, std::string_view prefix);
bool endsWith(std::string_view text, std::string_view suffix);
bool contains(std::string_view text, std::string_view part);
// Replaces every occurrence of `from` (non-empty) by `to`.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);
std::string join(const std::vector<std::string>& parts, std::string_view separator);
// Splits at every occurrence of `separator`, keeping empty pieces.
std::vector<std::string> split(std::string_view text, std::string_view separator);

// --- Folded search -----------------------------------------------------------
// A text folded once (as `folded` does, character by character) for many
// searches, with the map from the folded copy back to the original bytes.
// Built by `foldedForSearch`; the original is kept inside.
struct FoldedText {
  std::string original{};
  std::string folded{};
  // One entry per character of the original: where it starts in the
  // original and in the folded copy, plus a closing entry at both ends.
  struct Mark {
    std::uint32_t original = 0;
    std::uint32_t folded = 0;
  };
  std::vector<Mark> marks{};
  // For each byte of the folded copy, the index of the mark of the character
  // it came from.
  std::vector<std::uint32_t> markOf{};
};

// A byte range of the original text; both ends lie on character boundaries.
struct TextRange {
  std::size_t location = 0;
  std::size_t length = 0;
  bool operator==(const TextRange&) const = default;
};

struct FoldedSearchOptions {
  // Only occurrences with no letter or number right before or after them.
  bool wholeWords = false;
};

// Throws std::length_error for a text of 4 GiB or more.
FoldedText foldedForSearch(std::string_view text);
// The first occurrence of `form` (folded here) that starts at or after byte
// `from` of the original. An occurrence must start and end on character
// boundaries of the original ("ss" finds "ß", "s" alone does not); one that
// fails the whole-word test is passed over and the search goes on from the
// next character. A form that folds to empty finds nothing.
std::optional<TextRange> findFolded(const FoldedText& text, std::string_view form, std::size_t from = 0,
                                    FoldedSearchOptions options = {});
// Every occurrence, left to right, none overlapping the one before it.
std::vector<TextRange> findAllFolded(const FoldedText& text, std::string_view form,
                                     FoldedSearchOptions options = {});

}  // namespace vantrel::Text
