/*
 * Takes a URI reference apart into the fields of Url and joins them again. parse cuts from the
 * outside in, fragment, query, scheme, authority, then what is left as the path, and checks the
 * characters of a part before storing it. Stored parts stay percent-encoded, so pathSegments and
 * queryItems can split on real delimiters first and decode the pieces afterwards. The character
 * tests in the unnamed namespace serve both the checks in parse and the encoder, so a change to
 * one of them can alter what is accepted as well as what is written.
 */
#include "VantrelCore/Platform/Url.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>

namespace vantrel {

namespace {

// Plain ASCII ranges, independent of the C locale; bytes of a multi-byte UTF-8 character never
// match.
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelim(char c) {
  return c == '!' || c == '$' || c == '&' || c == '\'' || c == '(' || c == ')' || c == '*' || c == '+' || c == ',' ||
         c == ';' || c == '=';
}

// Expects a character that passed isHex: anything else falls through to the last line and gives a
// meaningless number.
int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

void lowerAscii(std::string& text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
}

// Every character is unreserved, a sub-delimiter, one of `extra`, or the start
// of a percent escape with two hex digits.
bool validPart(std::string_view text, std::string_view extra) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // Both digits must lie inside this part: "%4" at the end fails even when more text followed
      // the part in the whole URL.
      if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
      i += 2;
      continue;
    }
    if (!isUnreserved(c) && !isSubDelim(c) && extra.find(c) == std::string_view::npos) return false;
  }
  return true;
}

bool validScheme(std::string_view scheme) {
  if (scheme.empty() || !isAlpha(scheme.front())) return false;
  return std::all_of(scheme.begin(), scheme.end(),
                     [](char c) { return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.'; });
}

// An IPv6 address as the C library reads it (an embedded IPv4 tail
// allowed; zone identifiers and future address forms are not).
bool validIpv6(std::string_view text) {
  // INET6_ADDRSTRLEN counts the closing NUL, so a text of that length is already too long.
  if (text.empty() || text.size() >= INET6_ADDRSTRLEN) return false;
  in6_addr address{};
  return inet_pton(AF_INET6, std::string(text).c_str(), &address) == 1;
}

// Fills user, password, host and port from the text between "//" and the next "/". On false, url
// may be partly filled, and parse then drops it.
bool parseAuthority(std::string_view authority, Url& url) {
  const std::size_t at = authority.find('@');
  if (at != std::string_view::npos) {
    if (authority.find('@', at + 1) != std::string_view::npos) return false;
    const std::string_view userinfo = authority.substr(0, at);
    if (!validPart(userinfo, ":")) return false;
    const std::size_t colon = userinfo.find(':');
    // Without a colon the count is npos and the whole user information becomes the user. With
    // "a:b:c" the user is "a" and the password "b:c".
    url.user = std::string(userinfo.substr(0, colon));
    if (colon != std::string_view::npos) url.password = std::string(userinfo.substr(colon + 1));
    authority.remove_prefix(at + 1);
  }
  std::string_view hostPort = authority;
  std::string_view portText;
  if (!hostPort.empty() && hostPort.front() == '[') {
    const std::size_t close = hostPort.find(']');
    if (close == std::string_view::npos) return false;
    const std::string_view address = hostPort.substr(1, close - 1);
    if (!validIpv6(address)) return false;
    url.host = std::string(address);
    const std::string_view rest = hostPort.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      portText = rest.substr(1);
    }
  } else {
    // The last colon starts the port. In "a:b:80" the host part is then "a:b", which the next
    // check refuses because of its colon, so an IPv6 address needs brackets.
    const std::size_t colon = hostPort.rfind(':');
    if (colon != std::string_view::npos) {
      portText = hostPort.substr(colon + 1);
      hostPort = hostPort.substr(0, colon);
    }
    if (!validPart(hostPort, "")) return false;
    url.host = std::string(hostPort);
  }
  // Both branches above have set the host. Hex digits of escapes are lowered too: "%C3" becomes
  // "%c3".
  lowerAscii(*url.host);
  if (!portText.empty()) {
    // Five digits are enough for 65535 and keep std::stoi from overflowing; the digit test keeps
    // it from throwing.
    if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(), isDigit)) return false;
    const int port = std::stoi(std::string(portText));
    if (port > 65535) return false;
    url.port = static_cast<std::uint16_t>(port);
  }
  return true;
}

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
  Url url;
  std::string_view rest = text;
  // The fragment and the query first: neither "#" nor "?" appears earlier.
  if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
    // The first "#" ends everything before it, so a "?" or "/" after it belongs to the fragment. A
    // second "#" fails the check.
    const std::string_view fragment = rest.substr(hash + 1);
    if (!validPart(fragment, ":@/?")) return std::nullopt;
    url.fragment = std::string(fragment);
    rest = rest.substr(0, hash);
  }
  if (const std::size_t question = rest.find('?'); question != std::string_view::npos) {
    const std::string_view query = rest.substr(question + 1);
    if (!validPart(query, ":@/?")) return std::nullopt;
    url.query = std::string(query);
    rest = rest.substr(0, question);
  }
  // A scheme is what stands before the first ":" when no "/" comes first.
  if (const std::size_t colon = rest.find(':'); colon != std::string_view::npos) {
    const std::string_view candidate = rest.substr(0, colon);
    if (candidate.find('/') == std::string_view::npos) {
      // ":x" and "1a:b" are refused here instead of being read as paths; "./a:b" has a "/" before
      // the colon and remains a path.
      if (!validScheme(candidate)) return std::nullopt;
      url.scheme = std::string(candidate);
      lowerAscii(url.scheme);
      rest = rest.substr(colon + 1);
    }
  }
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    // With no "/" the authority runs to the end and the path is empty; otherwise the path keeps
    // its leading "/".
    const std::size_t slash = std::min(rest.find('/'), rest.size());
    if (!parseAuthority(rest.substr(0, slash), url)) return std::nullopt;
    rest = rest.substr(slash);
  }
  if (!validPart(rest, ":@/")) return std::nullopt;
  url.path = std::string(rest);
  return url;
}

std::string Url::text() const {
  std::string out;
  if (!scheme.empty()) out += scheme + ":";
  // User and port are written only with a host, and a password only with a user.
  if (host) {
    out += "//";
    if (user) {
      out += *user;
      if (password) out += ":" + *password;
      out += "@";
    }
    // parse stores IPv6 addresses without brackets; a colon in the host is the sign to put them
    // back.
    if (host->find(':') != std::string::npos) {
      out += "[" + *host + "]";
    } else {
      out += *host;
    }
    if (port) out += ":" + std::to_string(*port);
    // Without this slash, host "h" and path "j" would run together as the host "hj".
    if (!path.empty() && path.front() != '/') out += "/";
  } else if (path.substr(0, 2) == "//") {
    out += "/.";  // keeps a path that starts with "//" from reading as an authority
  } else if (scheme.empty()) {
    // A first segment with ":" would read as a scheme.
    const std::size_t colon = path.find(':');
    // With no "/" in the path, find gives npos, which is larger than any position, so "a:b"
    // becomes "./a:b".
    if (colon != std::string::npos && colon < path.find('/')) out += "./";
  }
  out += path;
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

std::vector<std::string> Url::pathSegments() const {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    // Decoding after the split keeps an escaped slash inside its segment: "a%2Fb" is the single
    // segment "a/b".
    if (end > start) out.push_back(percentDecoded(std::string_view(path).substr(start, end - start)));
    start = end + 1;
  }
  return out;
}

std::vector<UrlQueryItem> Url::queryItems() const {
  std::vector<UrlQueryItem> out;
  if (!query || query->empty()) return out;
  const std::string_view all = *query;
  std::size_t start = 0;
  // The "<=" lets a trailing "&" count: "a=1&" gives a second item with an empty name and no
  // value.
  while (start <= all.size()) {
    const std::size_t end = std::min(all.find('&', start), all.size());
    const std::string_view piece = all.substr(start, end - start);
    const std::size_t equals = piece.find('=');
    UrlQueryItem item{percentDecoded(piece.substr(0, equals)), std::nullopt};
    // Only the first "=" separates, so "a=b=c" has the value "b=c".
    if (equals != std::string_view::npos) item.value = percentDecoded(piece.substr(equals + 1));
    out.push_back(std::move(item));
    start = end + 1;
  }
  return out;
}

std::optional<std::string> Url::queryValue(std::string_view name) const {
  for (auto& item : queryItems()) {
    // The first match decides even without a value: for "a&a=1" the answer for "a" is nothing.
    // Moving is fine because the list is a temporary of this call.
    if (item.name == name) return std::move(item.value);
  }
  return std::nullopt;
}

void Url::setQueryItems(const std::vector<UrlQueryItem>& items) {
  if (items.empty()) {
    query.reset();
    return;
  }
  std::string out;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k > 0) out += "&";
    out += percentEncoded(items[k].name);
    // An empty value still writes "=", which keeps "a=" distinct from "a" when queryItems reads it
    // back.
    if (items[k].value) out += "=" + percentEncoded(*items[k].value);
  }
  query = std::move(out);
}

std::string Url::percentEncoded(std::string_view text) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (isUnreserved(c)) {
      out.push_back(c);
    } else {
      // char may be signed; without the cast a byte such as 0xC3 could give a negative index into
      // digits.
      const auto byte = static_cast<unsigned char>(c);
      out.push_back('%');
      out.push_back(digits[byte >> 4]);
      out.push_back(digits[byte & 0x0F]);
    }
  }
  return out;
}

std::string Url::percentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Decodes in a single pass and never rescans its output: "%2541" gives "%41", not "A".
    // Decoding twice would therefore change the data.
    if (text[i] == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
      out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace vantrel
