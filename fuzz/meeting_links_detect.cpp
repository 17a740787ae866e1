// Any bytes as an event's address field, location and notes (cut at NUL
// bytes): a link found is an "https://" address taken from one of the texts,
// on a host its service owns; its app address and texts are made without
// failing. The same bytes as one address: a Zoom app address is a "zoommtg"
// address that reads back with its meeting number, and a Teams app address
// differs from the address only in its scheme.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Calls/Records/MeetingLink.hpp"
#include "VantrelCore/Calls/Records/MeetingLinks.hpp"
#include "VantrelCore/Platform/Url.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::optional<std::string> texts[3];
  std::size_t start = 0;
  for (auto& text : texts) {
    if (start > bytes.size()) break;
    const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
    text = std::string(bytes.substr(start, end - start));
    start = end + 1;
  }

  if (const auto link = MeetingLinks::detect(texts[0], texts[1], texts[2])) {
    check(link->url.starts_with("https://"));
    check((texts[0] && texts[0]->find(link->url) != std::string::npos) ||
          (texts[1] && texts[1]->find(link->url) != std::string::npos) ||
          (texts[2] && texts[2]->find(link->url) != std::string::npos));
    const auto url = Url::parse(link->url);
    check(url && url->host && !url->host->empty());
    const auto owner = MeetingLinks::knownProvider(*url->host);
    if (link->provider == MeetingLink::Provider::unknown) {
      check(!owner && MeetingLinks::looksLikeARoom(*url->host, link->url));
    } else {
      check(owner == link->provider);
    }
    (void)link->appURL();
    check(!link->buttonTitle().empty() && !link->joinDescription().empty() && !link->callSummary().empty());
  }

  if (const auto zoom = MeetingLinks::zoomAppURL(bytes)) {
    const auto app = Url::parse(*zoom);
    check(app && app->scheme == "zoommtg" && app->path == "/join" && !app->user);
    const auto items = app->queryItems();
    check(!items.empty() && items.size() <= 2 && items.front().name == "confno");
    const auto segments = Url::parse(bytes)->pathSegments();
    check(items.front().value == segments.back());
  }
  if (const auto teams = MeetingLinks::teamsAppURL(bytes)) {
    check(teams->starts_with("msteams:"));
    const std::string_view rest = std::string_view(*teams).substr(8);
    check(bytes.ends_with(rest));
  }
  return 0;
}
