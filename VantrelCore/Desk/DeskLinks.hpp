#pragma once
// The `vantrel` links of the widgets, built and read back in one way: the
// route is the link's host, a link carries at most one query item, and a
// reader accepts a link only when its scheme and host are exactly the ones
// it expects, letter case included.
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Platform/Url.hpp"

namespace vantrel::DeskLinks {

inline constexpr std::string_view scheme = "vantrel";

// "vantrel://host", with "?name=value" (both percent-encoded) when given.
std::string make(std::string_view host);
std::string make(std::string_view host, std::string_view name, std::string_view value);

// The parsed link when it is a URL whose scheme is exactly "vantrel" and
// whose host is exactly `host`, as written; nothing otherwise.
std::optional<Url> route(std::string_view url, std::string_view host);

// The decoded value of the link's first query item named exactly `name`;
// nothing when the link is not of the route, has no such item, or the item
// has no value or an empty one.
std::optional<std::string> value(std::string_view url, std::string_view host, std::string_view name);

}  // namespace vantrel::DeskLinks
