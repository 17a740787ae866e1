#include "VantrelCore/Desk/DeskLinks.hpp"

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::DeskLinks {

std::string make(std::string_view host) {
  Url url;
  url.scheme = std::string(scheme);
  url.host = std::string(host);
  return url.text();
}

std::string make(std::string_view host, std::string_view name, std::string_view value) {
  Url url;
  url.scheme = std::string(scheme);
  url.host = std::string(host);
  url.setQueryItems({UrlQueryItem{std::string(name), std::string(value)}});
  return url.text();
}

namespace {

// The host as written: the authority after "scheme://" up to the path,
// query or fragment, without user information and port. The parser
// lower-cases its host, and these links compare it exactly.
std::string_view writtenHost(std::string_view url) {
  const std::size_t slashes = url.find("://");
  if (slashes == std::string_view::npos) return {};
  std::string_view authority = url.substr(slashes + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  return authority.substr(0, authority.find(':'));
}

}  // namespace

std::optional<Url> route(std::string_view url, std::string_view host) {
  if (!Text::startsWith(url, std::string(scheme) + ":")) return std::nullopt;
  std::optional<Url> parsed = Url::parse(url);
  if (!parsed || parsed->scheme != scheme || parsed->host != host || writtenHost(url) != host) return std::nullopt;
  return parsed;
}

std::optional<std::string> value(std::string_view url, std::string_view host, std::string_view name) {
  const std::optional<Url> link = route(url, host);
  if (!link) return std::nullopt;
  std::optional<std::string> found = link->queryValue(name);
  if (!found || found->empty()) return std::nullopt;
  return found;
}

}  // namespace vantrel::DeskLinks
