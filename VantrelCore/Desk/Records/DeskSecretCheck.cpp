#include "VantrelCore/Desk/Records/DeskSecretCheck.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "VantrelCore/Platform/Crypto.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Platform/Url.hpp"

namespace vantrel::DeskSecretCheck {

namespace {

// The opening of a PEM begin line without its label, and the label words
// that name a private key; built from pieces so that this file holds no key
// marker a scanner would flag.
const std::string kBeginLine = std::string(5, '-') + "BEGIN";
const std::string kPrivateKey = std::string("PRIVATE") + " KEY";

constexpr std::u32string_view kPunctuationSeparators = U"=:\"'`,;()[]{}<>";
constexpr std::string_view kWebTokenHead = "eyJ";  // Base64 of {"
// The query keys under which a link carries a credential, compared as URL
// parsers read keys: percent-decoded, without letter case.
constexpr std::array<std::string_view, 10> kCredentialKeys = {
    "password", "passwd", "pwd", "token", "access_token", "refresh_token", "api_key", "apikey", "client_secret",
    "secret"};
// Longer than any of those keys written wholly as "%XX" escapes: a longer
// key is none of them, so a key is never read further.
constexpr std::size_t kLongestKey = 3 * 13 + 1;
// The characters that open a link set in quotes or angle brackets, and the
// ones that close it (index 0: a link set in nothing).
constexpr std::string_view kOpeners = "\"'`<";
constexpr std::string_view kClosers = "\"'`>";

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

// Whether white space begins at byte `i`: a white-space scalar, or an ASCII
// control (no link holds one).
bool isWhiteAt(std::string_view text, std::size_t i) {
  const auto byte = static_cast<unsigned char>(text[i]);
  if (byte >= 0xC0) return Text::isWhitespace(Text::firstScalar(text.substr(i)).value_or(U'\uFFFD'));
  if (byte >= 0x80) return false;
  return byte <= 0x20 || byte == 0x7F;
}

// Whether the scalar that ends at byte `i` (above 0) is white space or a
// separator: a word may begin after it. A continuation byte that the bytes
// before it do not make one well-formed scalar with is one of its own (read
// as U+FFFD, as everywhere else), so neither an ASCII control nor a white
// space before it lends it their role.
bool wordMayBeginAt(std::string_view text, std::size_t i) {
  const auto byte = static_cast<unsigned char>(text[i - 1]);
  if (byte < 0x80) return roleOf(byte) != Role::word || byte <= 0x20 || byte == 0x7F;
  std::size_t start = i - 1;
  while (start > 0 && i - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  return Text::isValidUtf8(text.substr(start, i - start)) && isWhiteAt(text, start);
}

bool isSchemeByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
         c == '.';
}

// The schemes whose links URL parsers read with a backslash as a slash.
constexpr std::array<std::string_view, 6> kSpecialSchemes = {"http", "https", "ws", "wss", "ftp", "file"};

bool isSlash(char c) { return c == '/' || c == '\\'; }

// A link found at a pair of slashes: which closer ends it (an index into
// `kClosers`, 0 for none), whether a scheme comes before it, and whether the
// scheme is one whose links read "\\" as "/".
struct LinkStart {
  std::size_t closer = 0;
  bool schemed = false;
  bool special = false;
  bool file = false;  // a file link, which holds no user information
};

bool isSpecialScheme(std::string_view scheme) {
  return std::any_of(kSpecialSchemes.begin(), kSpecialSchemes.end(), [&](std::string_view name) {
    return scheme.size() == name.size() && std::equal(scheme.begin(), scheme.end(), name.begin(), [](char a, char b) {
             return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
  });
}

// A link's authority begins after the two slashes at byte `at` when they
// follow a scheme's ":" ("https://"; for http, https, ws, wss, ftp and file
// either slash may be a backslash, "https:\\host", as URL parsers read
// them), or, with no scheme, are "//" that begins a word (at the start,
// after white space or a separator: "//host", "url=//host").
std::optional<LinkStart> linkAfter(std::string_view text, std::size_t at) {
  LinkStart link;
  std::size_t begin = at;
  if (at > 0 && text[at - 1] == ':') {
    begin = at - 1;
    while (begin > 0 && isSchemeByte(text[begin - 1])) --begin;
    link.schemed = true;
    const std::string_view scheme = text.substr(begin, at - 1 - begin);
    link.special = isSpecialScheme(scheme);
    link.file = link.special && scheme.size() == 4 && (scheme.front() | 0x20) == 'f';
  }
  const bool plain = text[at] == '/' && text[at + 1] == '/';
  if (!link.special && !plain) return std::nullopt;
  if (!link.schemed && at > 0 && !wordMayBeginAt(text, at)) return std::nullopt;
  if (begin == 0) return link;
  const std::size_t opener = kOpeners.find(text[begin - 1]);
  if (opener != std::string_view::npos) link.closer = opener + 1;
  return link;
}

// Whether a tab or line break (which URL parsers drop wherever it stands)
// inside a link's authority is read through: only when the authority before
// it already holds a password in progress, a ":" with something after it
// and no "@" yet, that is no host and port ("example.com:8080", "[::1]"), so
// that a link at a line's end and an e-mail address or "word:" on the next
// line stay apart.
struct AuthorityProgress {
  bool atSeen = false;
  bool bracket = false;         // an address in brackets, "[::1]"
  bool colonSeen = false;
  bool afterColon = false;      // something follows the first ":"
  bool hostBefore = true;       // before it: letters, numbers, "." and "-" only
  bool digitsAfter = true;      // after it: numbers only, as a port
  void read(char c) {
    if (c == '@') atSeen = true;
    if (c == '[') bracket = true;
    if (!colonSeen) {
      if (c == ':') {
        colonSeen = true;
      } else {
        hostBefore = hostBefore && isSchemeByte(c) && c != '+';
      }
    } else {
      afterColon = true;
      digitsAfter = digitsAfter && c >= '0' && c <= '9';
    }
  }
  bool passwordInProgress() const { return !atSeen && !bracket && afterColon && !(hostBefore && digitsAfter); }
};

bool isTabOrLineBreak(char c) { return c == '\t' || c == '\n' || c == '\r'; }

// Whether the byte at `i` is the closer of index `closer`, not escaped by a
// backslash (as a quote inside a JSON or shell string is).
bool closesAt(std::string_view text, std::size_t i, std::size_t closer) {
  return closer != 0 && text[i] == kClosers[closer - 1] && (i == 0 || text[i - 1] != '\\');
}

// A password (anything after the first ":", so "user:@" has none), or a
// piece that a word rule flags, such as a token given as the user name.
bool holdsCredentials(std::string_view userInformation) {
  const std::size_t colon = userInformation.find(':');
  if (colon != std::string_view::npos && colon + 1 < userInformation.size()) return true;
  bool hasWhitespace = false;
  return anyWordIsSecret(userInformation, hasWhitespace);
}

// Whether the query pair that begins at byte `i` carries a value under a key
// that names a credential.
bool pairHoldsCredential(std::string_view text, std::size_t i) {
  std::size_t equals = i;
  while (equals < text.size() && equals - i <= kLongestKey && text[equals] != '=') {
    if (text[equals] == '&' || text[equals] == '#' || isWhiteAt(text, equals)) return false;
    ++equals;
  }
  if (equals >= text.size() || text[equals] != '=') return false;
  const std::size_t value = equals + 1;
  if (value >= text.size() || text[value] == '&' || text[value] == '#' || isWhiteAt(text, value)) return false;
  std::string key = Url::percentDecoded(text.substr(i, equals - i));
  for (char& c : key) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return std::find(kCredentialKeys.begin(), kCredentialKeys.end(), key) != kCredentialKeys.end();
}

// The links of a text read as URL parsers read them. A link begins with
// "//" after a scheme (either slash a backslash after http, https, ws, wss,
// ftp or file), or at the start of a word without one; its authority runs
// to "/" (or "\" after those schemes), "?", "#" or white space (or to the
// closing quote or bracket of a link set in one; a tab or line break inside
// a password in progress goes on it), and its user information is what comes
// before the authority's last "@". Then come its path, and from the first
// "?" its query, up to "#" or white space (or the closer); the query is
// pairs split at "&". An "@" in a path, a query or a fragment is no user
// information, nor is one with no link before it (an e-mail address,
// "mailto:", "git@host:path").
//
// One pass over the bytes. Links inside a link's path or query (a link
// given as a query value) are read too; the links being read are grouped by
// their closer, as the links of one group end together and read "?" and
// "&" alike, so that a text of nested links costs no more than a plain one.
bool anyLinkHoldsCredentials(std::string_view text) {
  struct Group {
    bool inPath = false;   // some link of the group reads its path
    bool inQuery = false;  // some link of the group reads its query
  };
  std::array<Group, kClosers.size() + 1> groups{};
  const auto reading = [&] {
    return std::any_of(groups.begin(), groups.end(), [](const Group& g) { return g.inPath || g.inQuery; });
  };
  // Where the path of the link whose authority was read last begins.
  std::size_t tail = std::string_view::npos;
  std::size_t tailCloser = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == tail) {
      groups[tailCloser].inPath = true;
      tail = std::string_view::npos;
    } else if (tail == std::string_view::npos && !reading()) {
      // Nothing is being read: go to the next pair of slashes.
      while (i + 1 < text.size() && !(isSlash(text[i]) && isSlash(text[i + 1]))) {
        i = text.find_first_of("/\\", i + 1);
        if (i == std::string_view::npos) return false;
      }
      if (i + 1 >= text.size()) return false;
    }
    const char c = text[i];
    if (c == '#' || isWhiteAt(text, i)) {
      groups = {};
      continue;
    }
    for (std::size_t closer = 1; closer < groups.size(); ++closer) {
      if (closesAt(text, i, closer)) groups[closer] = {};
    }
    if (c == '?') {
      bool entering = false;
      for (Group& group : groups) {
        entering = entering || group.inPath;
        group.inQuery = group.inQuery || group.inPath;
        group.inPath = false;
      }
      if (entering && pairHoldsCredential(text, i + 1)) return true;
    } else if (c == '&') {
      const bool inQuery = std::any_of(groups.begin(), groups.end(), [](const Group& g) { return g.inQuery; });
      if (inQuery && pairHoldsCredential(text, i + 1)) return true;
    } else if (isSlash(c) && i + 1 < text.size() && isSlash(text[i + 1])) {
      const std::optional<LinkStart> link = linkAfter(text, i);
      if (!link) continue;
      std::size_t start = i + 2;
      // Parsers pass over further slashes after a special scheme's two
      // ("https:\/\host"), except in a file link, which has no user
      // information.
      if (link->special && !link->file) {
        while (start < text.size() && isSlash(text[start])) ++start;
      }
      const auto endsAuthority = [&](std::size_t at) {
        const char b = text[at];
        return b == '/' || (link->special && b == '\\') || b == '?' || b == '#' || closesAt(text, at, link->closer);
      };
      AuthorityProgress progress;
      bool joined = false;
      std::size_t end = start;
      while (end < text.size() && !endsAuthority(end)) {
        if (isTabOrLineBreak(text[end]) && link->schemed && progress.passwordInProgress()) {
          joined = true;
        } else if (isWhiteAt(text, end)) {
          break;
        } else {
          progress.read(text[end]);
        }
        ++end;
      }
      const std::size_t at = text.substr(start, end - start).rfind('@');
      if (at != std::string_view::npos) {
        std::string userInformation(text.substr(start, at));
        if (joined) std::erase_if(userInformation, isTabOrLineBreak);
        if (holdsCredentials(userInformation)) return true;
      }
      // The bytes up to `end` are read on for the links around this one.
      tail = end;
      tailCloser = link->closer;
    }
  }
  return false;
}

// A text without the white-space characters at either end, a character
// being white space by its first scalar: a space that carries a variation
// selector, a joiner or a combining mark goes whole. Plain scalar trimming
// is enough when what it leaves begins and ends in ASCII, as an ASCII
// scalar neither carries what follows a white-space scalar nor ends a
// character that one begins (but CR LF, both white space).
std::string trimmedOfWhiteSpace(std::string_view text) {
  std::string trimmed = Text::trimWhitespace(text);
  const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
  if (trimmed.empty() || (ascii(trimmed.front()) && ascii(trimmed.back()))) return trimmed;
  const std::u32string scalars = Text::toScalars(text);
  std::size_t begin = 0;
  std::size_t end = scalars.size();
  while (begin < end && Text::isWhitespace(scalars[begin])) {
    ++begin;
    while (begin < end && !Text::isCharacterBoundary(scalars[begin - 1], scalars[begin])) ++begin;
  }
  while (end > begin) {
    std::size_t last = end - 1;
    while (last > begin && !Text::isCharacterBoundary(scalars[last - 1], scalars[last])) --last;
    if (!Text::isWhitespace(scalars[last])) break;
    end = last;
  }
  return Text::fromScalars(std::u32string_view(scalars).substr(begin, end - begin));
}

}  // namespace

bool looksSecret(std::string_view text) {
  const std::string trimmed = trimmedOfWhiteSpace(text);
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
