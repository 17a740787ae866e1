// The URL parser on any bytes: a URL it reads gives a text that reads back
// to the same parts; a URL built from any query names and values reads back
// to those items, and its query holds only unreserved characters, escapes,
// "=" and "&".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Url.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const auto url = Url::parse(bytes)) {
    const auto again = Url::parse(url->text());
    check(again.has_value() && *again == *url);
    (void)url->pathSegments();
    (void)url->queryItems();
  }

  // Any bytes as query items: pieces cut at NUL bytes, names and values
  // taking turns.
  std::vector<UrlQueryItem> items;
  std::size_t start = 0;
  while (start <= bytes.size() && items.size() < 16) {
    const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
    const std::string piece(bytes.substr(start, end - start));
    if (items.empty() || items.back().value) {
      items.push_back({piece, std::nullopt});
    } else {
      items.back().value = piece;
    }
    start = end + 1;
  }
  Url built{.scheme = "zoommtg", .host = "zoom.us", .path = "/join"};
  built.setQueryItems(items);
  for (const char c : built.query.value_or("")) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~' || c == '%' || c == '=' || c == '&';
    check(plain);
  }
  const auto back = Url::parse(built.text());
  check(back.has_value() && back->host == built.host && back->path == built.path);
  const auto read = back->queryItems();
  if (items.size() == 1 && items.front().name.empty() && !items.front().value) {
    check(read.empty());  // "?" alone holds no item
  } else {
    check(read == items);
  }
  return 0;
}
