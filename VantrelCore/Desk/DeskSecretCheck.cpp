#include "VantrelCore/Desk/DeskSecretCheck.hpp"

#include <algorithm>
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

// A character joined to the scalar before it (a combining mark or a zero-width
// joiner), so that scalar does not stand alone.
bool joinsPrevious(char32_t scalar) { return scalar == 0x200D || Text::isMark(scalar); }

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

// The characters of a text as views: of the text itself when it is plain
// ASCII without a carriage return (every byte is one character there; only CR
// LF joins two ASCII bytes into one), so no segmenter runs; else of the
// characters kept in `storage`.
std::vector<std::string_view> characterViews(std::string_view text, std::vector<std::string>& storage) {
  std::vector<std::string_view> views;
  const bool plainAscii =
      std::all_of(text.begin(), text.end(), [](char c) { return c != '\r' && static_cast<unsigned char>(c) < 0x80; });
  if (plainAscii) {
    views.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) views.push_back(text.substr(i, 1));
    return views;
  }
  storage = Text::characters(text);
  views.assign(storage.begin(), storage.end());
  return views;
}

double entropyOf(const std::vector<std::string_view>& characters) {
  if (characters.empty()) return 0;
  std::unordered_map<std::string_view, std::size_t> counts;
  for (const std::string_view character : characters) ++counts[character];
  const double total = static_cast<double>(characters.size());
  double bits = 0;
  for (const auto& [character, count] : counts) {
    const double p = static_cast<double>(count) / total;
    bits -= p * std::log2(p);
  }
  return bits;
}

bool wordIsSecret(const std::string& word) {
  const bool prefixed = std::any_of(prefixes.begin(), prefixes.end(),
                                    [&](std::string_view prefix) { return Text::startsWith(word, prefix); });
  if (prefixed && Text::characterCount(word) >= 20) return true;
  return isWebToken(word) || isRandom(word);
}

}  // namespace

bool looksSecret(std::string_view text) {
  const std::string trimmed = Text::trimWhitespace(text);
  if (trimmed.empty()) return false;
  if (Text::contains(trimmed, kBeginLine) && Text::contains(trimmed, kPrivateKey)) return true;

  const std::u32string scalars = Text::toScalars(trimmed);
  bool hasWhitespace = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= scalars.size(); ++i) {
    bool separator = i == scalars.size();
    if (!separator) {
      const char32_t scalar = scalars[i];
      const bool white = Text::isWhitespace(scalar);
      hasWhitespace = hasWhitespace || white;
      const bool joined = i + 1 < scalars.size() && joinsPrevious(scalars[i + 1]);
      separator = white || (kPunctuationSeparators.find(scalar) != std::u32string_view::npos && !joined);
    }
    if (!separator) continue;
    // A word of fewer than 20 scalars has fewer than 20 characters: no rule
    // can catch it.
    if (i - start >= 20 && wordIsSecret(Text::fromScalars(std::u32string_view(scalars).substr(start, i - start)))) {
      return true;
    }
    start = i + 1;
  }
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
  std::vector<std::string> storage;
  const std::vector<std::string_view> characters = characterViews(word, storage);
  if (characters.size() < 32 || isLinkOrPath(word) || Uuid::parse(word)) return false;
  if (std::all_of(characters.begin(), characters.end(), isHexDigit) && characters.size() < 41) return false;
  const auto letter = [](std::string_view c) { return Text::isLetter(c); };
  const auto number = [](std::string_view c) { return Text::isNumber(c); };
  if (std::none_of(characters.begin(), characters.end(), letter) ||
      std::none_of(characters.begin(), characters.end(), number)) {
    return false;
  }
  return entropyOf(characters) >= 4.0;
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
  std::vector<std::string> storage;
  return entropyOf(characterViews(text, storage));
}

}  // namespace vantrel::DeskSecretCheck
