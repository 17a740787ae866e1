#include "VantrelCore/Desk/DeskSecretCheck.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "VantrelCore/Platform/Crypto.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::DeskSecretCheck {

namespace {

// The opening of a PEM begin line without its label, and the label words
// that name a private key; built from pieces so that this file holds no key
// marker a scanner would flag.
const std::string kBeginLine = std::string(5, '-') + "BEGIN";
const std::string kPrivateKey = std::string("PRIVATE") + " KEY";

constexpr std::u32string_view kPunctuationSeparators = U"=:\"'`,;()[]{}<>";
constexpr std::string_view kWebTokenHead = "eyJ";  // Base64 of {"
// What ends a link's authority besides white space: the path, the query,
// the fragment, and the ASCII characters that no authority holds.
constexpr std::string_view kAuthorityEnds = "/?#\"<>\\^`{|}";

// What a scalar is to the word scan: white space (Unicode White_Space), one
// of the punctuation separators (all ASCII), or part of a word. ASCII goes by
// a table, as the scan asks this of every scalar of a long copied text.
enum class Role : unsigned char { word, white, punctuation };

Role roleOf(char32_t scalar) {
  static constexpr std::array<Role, 128> kRoles = [] {
    std::array<Role, 128> roles{};
    for (const char32_t c : kPunctuationSeparators) roles[c] = Role::punctuation;
    for (const char32_t c : {U' ', U'\t', U'\n', U'\v', U'\f', U'\r'}) roles[c] = Role::white;
    return roles;
  }();
  if (scalar < kRoles.size()) return kRoles[scalar];
  return Text::isWhitespace(scalar) ? Role::white : Role::word;
}

bool isAsciiBase64Url(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool isHexDigit(std::string_view character) {
  if (character.size() != 1) return false;
  const char c = character.front();
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isLinkOrPath(std::string_view text) {
  return Text::contains(text, "://") || Text::startsWith(text, "/") || Text::startsWith(text, "~");
}

// A word's characters either as its bytes (plain ASCII without a carriage
// return: every byte is one character there, only CR LF joins two) or as the
// segmenter cuts them; the rules below are written once over both.
bool isPlainAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c != '\r' && static_cast<unsigned char>(c) < 0x80; });
}

bool isHex(char c) { return isHexDigit(std::string_view(&c, 1)); }
bool isHex(const std::string& character) { return isHexDigit(character); }
bool isLetter(char c) { return Text::isLetter(static_cast<char32_t>(static_cast<unsigned char>(c))); }
bool isLetter(const std::string& character) { return Text::isLetter(std::string_view(character)); }
bool isNumber(char c) { return Text::isNumber(static_cast<char32_t>(static_cast<unsigned char>(c))); }
bool isNumber(const std::string& character) { return Text::isNumber(std::string_view(character)); }

// Counts of equal characters: ASCII bytes in a table, characters in a map.
std::vector<std::size_t> tally(std::string_view bytes) {
  std::array<std::size_t, 128> table{};
  for (const char c : bytes) ++table[static_cast<unsigned char>(c) & 0x7F];
  std::vector<std::size_t> counts;
  for (const std::size_t count : table)
    if (count != 0) counts.push_back(count);
  return counts;
}
std::vector<std::size_t> tally(const std::vector<std::string>& characters) {
  std::unordered_map<std::string_view, std::size_t> map;
  for (const std::string& character : characters) ++map[character];
  std::vector<std::size_t> counts;
  for (const auto& entry : map) counts.push_back(entry.second);
  return counts;
}

template <class Characters>
double entropyOf(const Characters& characters) {
  if (characters.empty()) return 0;
  const double total = static_cast<double>(characters.size());
  double bits = 0;
  for (const std::size_t count : tally(characters)) {
    const double p = static_cast<double>(count) / total;
    bits -= p * std::log2(p);
  }
  return bits;
}

// The rule of `isRandom` over the word's characters.
template <class Characters>
bool isRandomIn(std::string_view word, const Characters& characters) {
  if (characters.size() < 32 || isLinkOrPath(word) || Uuid::parse(word)) return false;
  const auto hex = [](const auto& c) { return isHex(c); };
  if (std::all_of(characters.begin(), characters.end(), hex) && characters.size() < 41) return false;
  const auto letter = [](const auto& c) { return isLetter(c); };
  const auto number = [](const auto& c) { return isNumber(c); };
  if (std::none_of(characters.begin(), characters.end(), letter) ||
      std::none_of(characters.begin(), characters.end(), number)) {
    return false;
  }
  return entropyOf(characters) >= 4.0;
}

bool wordIsSecret(const std::string& word) {
  const bool prefixed = std::any_of(prefixes.begin(), prefixes.end(),
                                    [&](std::string_view prefix) { return Text::startsWith(word, prefix); });
  if (prefixed && Text::characterCount(word) >= 20) return true;
  return isWebToken(word) || isRandom(word);
}

// The word scan of `looksSecret` over a text's scalars, or over its bytes
// when it is all ASCII (each byte one scalar, so no scalar copy is built);
// `word` turns a run of units back into text. Sets `hasWhitespace`.
template <typename Units, typename Word>
bool scanWords(Units units, const Word& word, bool& hasWhitespace) {
  const std::size_t n = units.size();
  const auto scalar = [&](std::size_t i) { return static_cast<char32_t>(units[i]); };
  const auto begins = [&](std::size_t i) {
    return i == 0 || i == n || Text::isCharacterBoundary(scalar(i - 1), scalar(i));
  };
  // Words are cut at separator characters: one that begins with a white-space
  // scalar (a character is white space by its first scalar), or a punctuation
  // mark that is a character by itself; one joined by an extender after it,
  // or to a prepended scalar before it, is part of a word. Asked of each
  // scalar in order: `inSeparator` says whether the character that the scalar
  // before belongs to is a separator.
  bool inSeparator = false;
  const auto separates = [&](std::size_t i) {
    const Role role = roleOf(scalar(i));
    if (role == Role::word && !inSeparator) return false;
    if (!begins(i)) return inSeparator;
    hasWhitespace = hasWhitespace || role == Role::white;
    inSeparator = role == Role::white || (role == Role::punctuation && begins(i + 1));
    return inSeparator;
  };
  // A word of fewer than 20 scalars has fewer than 20 characters: no rule
  // can catch it. So the scan only counts, and reads a word once it reaches
  // 20 scalars.
  std::size_t length = 0;
  for (std::size_t i = 0; i < n; ++i) {
    length = separates(i) ? 0 : length + 1;
    if (length < 20) continue;
    const std::size_t start = i + 1 - length;
    std::size_t end = i + 1;
    while (end < n && !separates(end)) ++end;
    if (wordIsSecret(word(units.substr(start, end - start)))) return true;
    // The separator at `end` has been read: the next word begins after it.
    i = end;
    length = 0;
  }
  return false;
}

bool anyWordIsSecret(std::string_view text, bool& hasWhitespace) {
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return scanWords(text, [](std::string_view units) { return std::string(units); }, hasWhitespace);
  }
  const std::u32string scalars = Text::toScalars(text);
  return scanWords(std::u32string_view(scalars), Text::fromScalars, hasWhitespace);
}

// Whether the byte at `i` ends the authority of a link (its user
// information, host and port): the path, the query or the fragment begins
// there, or white space or a character that no authority holds stands there.
bool endsAuthority(std::string_view text, std::size_t i) {
  const auto byte = static_cast<unsigned char>(text[i]);
  if (byte >= 0xC0) return Text::isWhitespace(*Text::firstScalar(text.substr(i)));
  if (byte >= 0x80) return false;
  return byte <= 0x20 || byte == 0x7F || kAuthorityEnds.find(static_cast<char>(byte)) != std::string_view::npos;
}

// A password (anything after the first ":", so "user:@" has none), or a
// piece that a word rule flags, such as a token given as the user name.
bool holdsCredentials(std::string_view userInformation) {
  const std::size_t colon = userInformation.find(':');
  if (colon != std::string_view::npos && colon + 1 < userInformation.size()) return true;
  bool hasWhitespace = false;
  return anyWordIsSecret(userInformation, hasWhitespace);
}

// The user information of a link lies between its "://" and the last "@" of
// the authority that follows; an "@" in a path, a query or a fragment is not
// one, nor is one without "://" before it (an e-mail address, "mailto:",
// "git@host:path").
bool anyLinkHoldsCredentials(std::string_view text) {
  constexpr std::string_view kSchemeEnd = "://";
  for (std::size_t mark = text.find(kSchemeEnd); mark != std::string_view::npos;
       mark = text.find(kSchemeEnd, mark + kSchemeEnd.size())) {
    const std::size_t start = mark + kSchemeEnd.size();
    std::size_t end = start;
    while (end < text.size() && !endsAuthority(text, end)) ++end;
    const std::size_t at = text.substr(start, end - start).rfind('@');
    if (at != std::string_view::npos && holdsCredentials(text.substr(start, at))) return true;
  }
  return false;
}

}  // namespace

bool looksSecret(std::string_view text) {
  const std::string trimmed = Text::trimWhitespace(text);
  if (trimmed.empty()) return false;
  if (Text::contains(trimmed, kBeginLine) && Text::contains(trimmed, kPrivateKey)) return true;

  bool hasWhitespace = false;
  if (anyWordIsSecret(trimmed, hasWhitespace)) return true;
  if (anyLinkHoldsCredentials(trimmed)) return true;
  return !hasWhitespace && isPasswordLike(trimmed);
}

bool isWebToken(std::string_view word) {
  const std::vector<std::string> parts = Text::split(word, ".");
  if (parts.size() != 3 || !Text::startsWith(word, kWebTokenHead)) return false;
  return std::all_of(parts.begin(), parts.end(), [](const std::string& part) {
    return part.size() >= 8 && std::all_of(part.begin(), part.end(), isAsciiBase64Url);
  });
}

bool isRandom(std::string_view word) {
  if (word.size() < 32) return false;  // fewer bytes, fewer characters
  if (isPlainAscii(word)) return isRandomIn(word, word);
  return isRandomIn(word, Text::characters(word));
}

bool isPasswordLike(std::string_view text) {
  if (text.size() < 8) return false;  // fewer bytes, fewer characters
  const std::vector<std::string> characters = Text::characters(text);
  if (characters.size() < 8 || characters.size() > 64) return false;
  if (Text::contains(text, "://") || Text::contains(text, "@") || Text::startsWith(text, "/") ||
      Text::startsWith(text, "~")) {
    return false;
  }
  bool lower = false, upper = false, number = false, symbol = false;
  for (const std::string& c : characters) {
    const bool isLetter = Text::isLetter(c);
    const bool isNumber = Text::isNumber(c);
    lower = lower || Text::isLowerCase(c);
    upper = upper || Text::isUpperCase(c);
    number = number || isNumber;
    symbol = symbol || (!isLetter && !isNumber && c != "_" && c != "-" && c != ".");
  }
  return int(lower) + int(upper) + int(number) + int(symbol) >= 3;
}

double entropy(std::string_view text) {
  if (isPlainAscii(text)) return entropyOf(text);
  return entropyOf(Text::characters(text));
}

}  // namespace vantrel::DeskSecretCheck
