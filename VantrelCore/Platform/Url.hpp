#pragma once
// URLs by RFC 3986: a parser that takes a text apart and a builder that puts
// the parts together again. The user information is kept apart from the
// host, so "https://zoom.us@evil.example/j/1" has the host evil.example.
// Parts are kept as written (percent-encoded), except the scheme and the host,
// which are lower-cased; the readers below decode. A "+" in a query is a plus
// sign, never a space.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

struct UrlQueryItem {
  std::string name;
  std::optional<std::string> value{};  // absent for an item without "="
  bool operator==(const UrlQueryItem&) const = default;
};

struct Url {
  std::string scheme{};                 // lower case; empty for a relative reference
  std::optional<std::string> user{};      // user information before ":" (percent-encoded)
  std::optional<std::string> password{};  // after the first ":" of the user information
  std::optional<std::string> host{};      // lower case; present (maybe empty) when there is an authority;
                                        // an IPv6 address without its brackets
  std::optional<std::uint16_t> port{};
  std::string path{};                   // percent-encoded, as written
  std::optional<std::string> query{};     // percent-encoded, without "?"
  std::optional<std::string> fragment{};  // percent-encoded, without "#"

  bool operator==(const Url&) const = default;

  // Nothing for a text that is no URI reference: a character outside those
  // RFC 3986 allows (spaces, non-ASCII, "<", ">", quotes), a bad percent
  // escape, more than one "@" in the authority, a bad IPv6 address, or a
  // port beyond 65535. An empty port ("host:") is no port.
  static std::optional<Url> parse(std::string_view text);

  // The URL as text. Parts from `parse` give back a text that parses to the
  // same parts.
  std::string text() const;

  // The path split at "/", each segment percent-decoded; empty segments are
  // left out ("/j//123/" gives "j", "123").
  std::vector<std::string> pathSegments() const;
  // The query split at "&", each name and value percent-decoded; empty when
  // there is no query or it is empty.
  std::vector<UrlQueryItem> queryItems() const;
  // The value of the first item named exactly `name`; nothing when there is
  // no such item or it has no value.
  std::optional<std::string> queryValue(std::string_view name) const;
  // Sets the query from items, every name and value percent-encoded outside
  // the unreserved characters (so "&", "=", "+" and "#" are encoded too). No
  // items leave no query.
  void setQueryItems(const std::vector<UrlQueryItem>& items);

  // Every byte outside the unreserved characters (letters, digits, "-", ".",
  // "_", "~") as "%XX".
  static std::string percentEncoded(std::string_view text);
  // "%XX" escapes decoded; a "%" without two hex digits stays as it is.
  static std::string percentDecoded(std::string_view text);
};

}  // namespace vantrel
