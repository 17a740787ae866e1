#pragma once
// Who owns a dotted name. A host name grows to the left ("us02web.zoom.us"
// lies under "zoom.us"), a reverse-domain identifier such as a bundle
// identifier grows to the right ("com.apple.speech.synthesis" lies under
// "com.apple.speech"); a match ends at a whole label, never inside one.
// Bytes are compared as given: callers lower-case both sides first when case
// must not count.
#include <string_view>

namespace vantrel::DottedNames {

// `host` is `domain` or ends with "." and `domain` ("notzoom.us" is not under
// "zoom.us"); an empty domain holds no host.
constexpr bool isOrUnderDomain(std::string_view host, std::string_view domain) {
  if (domain.empty()) return false;
  if (host == domain) return true;
  return host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.';
}

// `id` is `prefix` or begins with `prefix` and "." ("com.apple.speechkit" is
// not under "com.apple.speech").
constexpr bool isOrUnderPrefix(std::string_view id, std::string_view prefix) {
  return id.starts_with(prefix) && (id.size() == prefix.size() || id[prefix.size()] == '.');
}

}  // namespace vantrel::DottedNames
