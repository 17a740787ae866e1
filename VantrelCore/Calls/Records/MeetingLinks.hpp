#pragma once
// Finding the join link of a calendar event in its address field, location
// and notes, telling which meeting service owns a host, and the addresses
// that open a Zoom or Teams meeting in its desktop app.
//
// Hosts are read with the platform's URL parser, so user information never
// counts as the host: "https://zoom.us@evil.example/j/1" is on evil.example.
// Nothing here fails; texts of any shape give a link or none.
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Calls/Records/MeetingLink.hpp"

namespace vantrel::MeetingLinks {

// The first link in `url`, `location` and `notes` (in this order; absent or
// empty texts skipped): a known service's link anywhere wins over a link that
// only looks like a meeting room, which comes back as `unknown`. A link is a
// case-sensitive "https://" run up to white space, "<", ">", a quote, ")" or
// "]", with ".", "," and ";" trimmed from both ends.
std::optional<MeetingLink> detect(const std::optional<std::string>& url, const std::optional<std::string>& location,
                                  const std::optional<std::string>& notes);

// The service whose host table owns `forHost` (a lower-case host name), the
// host itself or a subdomain of one of its hosts; never `unknown`.
std::optional<MeetingLink::Provider> knownProvider(std::string_view forHost);

// Whether the address looks like a meeting room: the host's first label is a
// room word ("meet", "join", ...), or the path has at least two segments and
// the first is a room word ("j", "join", "room", ...).
bool looksLikeARoom(std::string_view host, std::string_view url);

// "zoommtg://HOST/join?confno=N&pwd=P" for "https://HOST/j/N?pwd=P" (N all
// numeric; "pwd" only when given and not empty), built part by part with
// every query value percent-encoded; nothing for any other address.
std::optional<std::string> zoomAppURL(std::string_view url);

// The address with its scheme swapped for "msteams", everything else exactly
// as given, when its path begins with "/l/"; nothing otherwise.
std::optional<std::string> teamsAppURL(std::string_view url);

}  // namespace vantrel::MeetingLinks
