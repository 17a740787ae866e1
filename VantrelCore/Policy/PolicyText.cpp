/*
 * Decodes UTF-8 one scalar at a time and builds trimming and line splitting on top of it.
 * trimSpaces() and splitLines() return views into the text they are given, so that text must
 * outlive the results.
 */
#include "VantrelCore/Policy/PolicyText.hpp"

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::PolicyText {

// Needs i below text.size(). The length stays 1 until a sequence has passed every check, so
// callers always move forward. The bytes E2 80 A8 give 2, then 0x80, then 0x2028 with length 3.
char32_t scalarAt(std::string_view text, std::size_t i, std::size_t& length) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  length = 1;
  if (b0 < 0x80) return b0;
  std::size_t need = 0;
  char32_t c = 0;
  char32_t minimum = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1; c = b0 & 0x1F; minimum = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2; c = b0 & 0x0F; minimum = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3; c = b0 & 0x07; minimum = 0x10000;
  } else {
    return 0xFFFD;
  }
  if (i + need >= text.size()) return 0xFFFD;
  for (std::size_t k = 1; k <= need; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (b & 0x3F);
  }
  // Refuses overlong forms, surrogates and values past U+10FFFF: E0 80 80 decodes to 0, below the
  // minimum 0x800.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
  length = need + 1;
  return c;
}

bool isSpaceSeparator(char32_t c) {
  // Zs is the white space that is neither a line break nor a tab (Zl and Zp
  // are line breaks here).
  if (c < 0x80) return c == U' ';
  return Text::isWhitespaceOrNewline(c) && !Text::isNewline(c);
}

std::string_view trimSpaces(std::string_view text, bool tabs) {
  const auto isTrimmed = [&](char32_t c) { return isSpaceSeparator(c) || (tabs && c == U'\t'); };
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t length = 0;
    if (!isTrimmed(scalarAt(text, start, length))) break;
    start += length;
  }
  // Finds the end by scanning forward, as scalars vary in length. For " a b " start is 1 and
  // keptEnd stops at 4, giving "a b".
  std::size_t end = start;
  std::size_t keptEnd = start;
  while (end < text.size()) {
    std::size_t length = 0;
    const char32_t c = scalarAt(text, end, length);
    end += length;
    if (!isTrimmed(c)) keptEnd = end;
  }
  return text.substr(start, keptEnd - start);
}

// N breaks give N + 1 lines, so an empty text is one empty line. "a\r\nb" gives "a", "" and "b",
// or just "a" and "b" with crlfTogether. Joining each text and terminator restores the input.
std::vector<Line> splitLines(std::string_view text, bool crlfTogether) {
  std::vector<Line> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    bool isBreak;
    if (b < 0x80) {
      isBreak = b >= 0x0A && b <= 0x0D;
    } else {
      const char32_t c = scalarAt(text, i, length);
      isBreak = c == 0x85 || c == 0x2028 || c == 0x2029;
    }
    if (!isBreak) {
      i += length;
      continue;
    }
    if (crlfTogether && b == '\r' && i + 1 < text.size() && text[i + 1] == '\n') length = 2;
    lines.push_back({text.substr(start, i - start), text.substr(i, length)});
    i += length;
    start = i;
  }
  lines.push_back({text.substr(start), std::string_view()});
  return lines;
}

}  // namespace vantrel::PolicyText
