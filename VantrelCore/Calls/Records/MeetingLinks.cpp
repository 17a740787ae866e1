/*
 * Picks the join link out of an event's texts and rewrites Zoom and Teams links into addresses for
 * their desktop apps. Detection gathers the non-empty texts, pulls parsed candidates out of them
 * with a pattern, then goes over the candidates once for a host in the table and once more for a
 * link shaped like a meeting room. The two address builders stand apart from this: they check the
 * shape of the link but not that its host belongs to the service, which is left to the caller.
 */
#include "VantrelCore/Calls/Records/MeetingLinks.hpp"

#include <algorithm>
#include <span>
#include <vector>

#include "VantrelCore/Platform/DottedNames.hpp"
#include "VantrelCore/Platform/Regex.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Platform/Url.hpp"

namespace vantrel::MeetingLinks {

namespace {

using Provider = MeetingLink::Provider;

struct HostRow {
  Provider provider;
  std::string_view first;
  std::string_view second;  // empty: the row has one host
};
// Tried in this order; the first row owning a host names its service.
constexpr HostRow kHosts[] = {
    {Provider::zoom, "zoom.us", ""},
    {Provider::googleMeet, "meet.google.com", ""},
    {Provider::teams, "teams.microsoft.com", "teams.live.com"},
    {Provider::webex, "webex.com", ""},
    {Provider::whereby, "whereby.com", ""},
    {Provider::around, "around.co", ""},
    {Provider::jitsi, "meet.jit.si", "8x8.vc"},
    {Provider::blueJeans, "bluejeans.com", ""},
    {Provider::discord, "discord.gg", "discord.com"},
};

// The host label is compared as given, without lower-casing, so these words stay lower-case and
// the host has to arrive in lower case.
constexpr std::string_view kRoomHostLabels[] = {"meet", "meeting", "meetings", "video", "call",
                                                "conference", "vc", "webconf", "join"};
// The first path segment is lower-cased before the comparison, so an upper-case word added here
// would not match.
constexpr std::string_view kRoomPathSegments[] = {"j", "join", "meet", "meeting", "call",
                                                  "conference", "room", "video", "webconf"};

bool isOneOf(std::string_view word, std::span<const std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// The host of a parsed address; nothing when it has none or an empty one.
std::optional<std::string> hostOf(const Url& url) {
  if (!url.host || url.host->empty()) return std::nullopt;
  return *url.host;
}

bool looksLikeARoom(std::string_view host, const Url& url) {
  for (const auto& label : Text::split(host, ".")) {
    if (label.empty()) continue;
    if (isOneOf(label, kRoomHostLabels)) return true;
    break;  // only the first label counts
  }
  const auto segments = url.pathSegments();
  return segments.size() >= 2 && isOneOf(Text::lowercased(segments.front()), kRoomPathSegments);
}

// A candidate link: the matched text trimmed, and its parsed form with a host.
struct Found {
  std::string text;
  Url url;
  std::string host;
};

const Regex& linkPattern() {
  static const Regex pattern(R"(https://[^\s<>"')\]]+)");
  return pattern;
}

std::string_view trimmedMatch(std::string_view match) {
  constexpr std::string_view trimmed = ".,;";
  const auto first = match.find_first_not_of(trimmed);
  if (first == std::string_view::npos) return {};
  const auto last = match.find_last_not_of(trimmed);
  return match.substr(first, last - first + 1);
}

// Every match of every text, in order, that reads as an address with a host.
std::vector<Found> candidates(const std::vector<std::string_view>& texts) {
  std::vector<Found> out;
  for (const auto text : texts) {
    std::vector<RegexMatch> matches;
    // The try sits inside the loop, so a text that fails costs its own matches and the remaining
    // texts are still read.
    try {
      matches = linkPattern().allMatches(text);
    } catch (const RegexError&) {
      continue;  // a text the matcher gives up on holds no link we can trust
    }
    for (const auto& match : matches) {
      const std::string_view candidate = trimmedMatch(text.substr(match.range().location, match.range().length));
      auto url = Url::parse(candidate);
      if (!url) continue;
      auto host = hostOf(*url);
      if (!host) continue;
      // The text is copied because `candidate` is a view into the input; hostOf returned its own
      // copy, so moving the address leaves `host` intact.
      out.push_back({std::string(candidate), std::move(*url), std::move(*host)});
    }
  }
  return out;
}

}  // namespace

std::optional<MeetingLink> detect(const std::optional<std::string>& url, const std::optional<std::string>& location,
                                  const std::optional<std::string>& notes) {
  std::vector<std::string_view> texts;
  for (const auto* text : {&url, &location, &notes}) {
    if (*text && !(*text)->empty()) texts.emplace_back(**text);
  }
  const auto found = candidates(texts);
  for (const auto& link : found) {
    if (const auto provider = knownProvider(link.host)) return MeetingLink{*provider, link.text};
  }
  for (const auto& link : found) {
    if (looksLikeARoom(link.host, link.url)) return MeetingLink{Provider::unknown, link.text};
  }
  return std::nullopt;
}

std::optional<MeetingLink::Provider> knownProvider(std::string_view forHost) {
  for (const auto& row : kHosts) {
    // Rows with one host pass an empty second name, so this relies on isOrUnderDomain being false
    // for an empty domain; otherwise the first row would claim every host.
    if (DottedNames::isOrUnderDomain(forHost, row.first) || DottedNames::isOrUnderDomain(forHost, row.second)) {
      return row.provider;
    }
  }
  return std::nullopt;
}

bool looksLikeARoom(std::string_view host, std::string_view url) {
  // An address that does not parse is replaced by an empty Url, which leaves the host's first
  // label to decide.
  const auto parsed = Url::parse(url);
  return looksLikeARoom(host, parsed.value_or(Url{}));
}

std::optional<std::string> zoomAppURL(std::string_view url) {
  const auto parsed = Url::parse(url);
  if (!parsed) return std::nullopt;
  const auto host = hostOf(*parsed);
  if (!host) return std::nullopt;
  const auto segments = parsed->pathSegments();
  // The empty check is needed because all_of below is true for an empty list, which would let a
  // link without a meeting number through.
  if (segments.size() != 2 || Text::lowercased(segments[0]) != "j" || segments[1].empty()) return std::nullopt;
  const auto digits = Text::characters(segments[1]);
  if (!std::all_of(digits.begin(), digits.end(), [](const std::string& c) { return Text::isNumber(c); })) {
    return std::nullopt;
  }
  std::vector<UrlQueryItem> items{{"confno", segments[1]}};
  if (auto pwd = parsed->queryValue("pwd"); pwd && !pwd->empty()) items.push_back({"pwd", std::move(*pwd)});
  Url app;
  app.scheme = "zoommtg";
  app.host = *host;
  app.path = "/join";
  app.setQueryItems(items);
  return app.text();
}

std::optional<std::string> teamsAppURL(std::string_view url) {
  const auto parsed = Url::parse(url);
  if (!parsed || !parsed->path.starts_with("/l/")) return std::nullopt;
  // The parser accepted the text, so a scheme, when there is one, is
  // everything before the first ":".
  const std::string_view rest = parsed->scheme.empty() ? url : url.substr(url.find(':') + 1);
  return "msteams:" + std::string(rest);
}

}  // namespace vantrel::MeetingLinks
