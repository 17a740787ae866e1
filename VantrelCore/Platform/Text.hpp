#pragma once
// Unicode text toolkit over ICU. Every string is UTF-8. A "character" is an
// extended grapheme cluster unless a function says UTF-16 units or bytes.
// Break iterators and normalizers are created once per thread and reused.
#include <cstddef>
#include <functional>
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
// Length in UTF-16 code units.
std::size_t utf16Length(std::string_view text);
// The first `units` UTF-16 units, never splitting a surrogate pair.
std::string utf16Prefix(std::string_view text, std::size_t units);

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
// Splits at every newline of the newline set ("\r\n" counts once); keeps empty lines.
std::vector<std::string> splitLines(std::string_view text);

// Casing, root locale (no Turkish or other locale rules).
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);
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

// Words by Unicode word boundaries (letters/digits runs only, punctuation dropped).
std::vector<std::string> words(std::string_view text);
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

}  // namespace vantrel::Text
