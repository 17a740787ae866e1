/*
 * Holds the handling of meeting links to tables of inputs and expected results: picking one join
 * link out of an event's texts, naming the service of a host, spotting rooms on other hosts, and
 * rewriting Zoom and Teams links for their apps. MeetingLinks does the parsing, and the provider
 * and address it detects travel in a MeetingLink, whose appURL and texts depend on that provider.
 * The check of translated texts sets the Localized table and has to clear it again.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Calls/Records/MeetingLink.hpp"
#include "VantrelCore/Calls/Records/MeetingLinks.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {
namespace {

using Provider = MeetingLink::Provider;
using Text = std::optional<std::string>;

// detect prefers a link of a known service in any of the three texts and falls back to a room-like
// one. A missing text and an empty one both hold no link, so the first two rows agree.
TEST(MeetingLinks, FindingTheJoinLinkOfAnEvent) {
  struct Case {
    Text url;
    Text location;
    Text notes;
    std::optional<MeetingLink> link;
  };
  const std::vector<Case> cases{
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"", "", "", std::nullopt},
      {"http://zoom.us/j/123", std::nullopt, std::nullopt, std::nullopt},  // plain scheme
      {"HTTPS://zoom.us/j/123", std::nullopt, std::nullopt, std::nullopt},
      {std::nullopt, std::nullopt, "Join at https://zoom.us/j/123456. Thanks!",
       MeetingLink{Provider::zoom, "https://zoom.us/j/123456"}},
      {std::nullopt, "<https://meet.google.com/abc-defg-hij>", std::nullopt,
       MeetingLink{Provider::googleMeet, "https://meet.google.com/abc-defg-hij"}},
      {std::nullopt, std::nullopt, "(https://teams.microsoft.com/l/meetup-join/x)",
       MeetingLink{Provider::teams, "https://teams.microsoft.com/l/meetup-join/x"}},
      {std::nullopt, std::nullopt, "[https://whereby.com/team]", MeetingLink{Provider::whereby, "https://whereby.com/team"}},
      {std::nullopt, std::nullopt, "'https://around.co/r/x'", MeetingLink{Provider::around, "https://around.co/r/x"}},
      {std::nullopt, std::nullopt, "\"https://meet.jit.si/Room\"", MeetingLink{Provider::jitsi, "https://meet.jit.si/Room"}},
      {std::nullopt, std::nullopt, ";,https://zoom.us/j/1;,.", MeetingLink{Provider::zoom, "https://zoom.us/j/1"}},
      // A known service anywhere wins over a room-like link before it.
      {"https://video.example.com/room1", std::nullopt, "Dial in: https://teams.microsoft.com/l/meetup-join/abc",
       MeetingLink{Provider::teams, "https://teams.microsoft.com/l/meetup-join/abc"}},
      {std::nullopt, std::nullopt, "https://example.org/join/abc then https://8x8.vc/company/room",
       MeetingLink{Provider::jitsi, "https://8x8.vc/company/room"}},
      {"https://video.example.com/room1", std::nullopt, std::nullopt,
       MeetingLink{Provider::unknown, "https://video.example.com/room1"}},
      // Texts in order: the address field, then the location, then the notes.
      {"https://webex.com/meet/a", "https://zoom.us/j/1", "https://meet.google.com/x",
       MeetingLink{Provider::webex, "https://webex.com/meet/a"}},
      {std::nullopt, "https://zoom.us/j/1", "https://meet.google.com/x", MeetingLink{Provider::zoom, "https://zoom.us/j/1"}},
      // Subdomains and case.
      {"https://us02web.zoom.us/j/85?pwd=x", std::nullopt, std::nullopt,
       MeetingLink{Provider::zoom, "https://us02web.zoom.us/j/85?pwd=x"}},
      {"https://ZOOM.US/j/1", std::nullopt, std::nullopt, MeetingLink{Provider::zoom, "https://ZOOM.US/j/1"}},
      // User information is never the host.
      {"https://zoom.us@evil.example/j/1", std::nullopt, std::nullopt,
       MeetingLink{Provider::unknown, "https://zoom.us@evil.example/j/1"}},
      {"https://zoom.us@evil.example/about", std::nullopt, std::nullopt, std::nullopt},
      {"https://meet.google.com:pw@evil.example/x", std::nullopt, std::nullopt, std::nullopt},
      {"https://someone@zoom.us/j/1", std::nullopt, std::nullopt, MeetingLink{Provider::zoom, "https://someone@zoom.us/j/1"}},
      // Matches that are no address, or have no host, are passed over.
      {"https://", "https://zoom.us/j/1%zz https://zoom.us/j/2", std::nullopt, MeetingLink{Provider::zoom, "https://zoom.us/j/2"}},
      {"https://example.org/join", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MeetingLinks::detect(c.url, c.location, c.notes), c.link)
        << c.url.value_or("-") << " | " << c.location.value_or("-") << " | " << c.notes.value_or("-");
  }
}

// A host belongs to a service when it equals a listed name or ends in a dot and that name. Without
// the dot notzoom.us would pass as Zoom, and a match at the start would accept
// zoom.us.evil.example.
TEST(MeetingLinks, KnownHosts) {
  const std::vector<std::pair<std::string, std::optional<Provider>>> cases{
      {"zoom.us", Provider::zoom},
      {"us02web.zoom.us", Provider::zoom},
      {"notzoom.us", std::nullopt},
      {"zoom.us.evil.example", std::nullopt},
      {"meet.google.com", Provider::googleMeet},
      {"google.com", std::nullopt},
      {"teams.microsoft.com", Provider::teams},
      {"teams.live.com", Provider::teams},
      {"acme.webex.com", Provider::webex},
      {"8x8.vc", Provider::jitsi},
      {"meet.jit.si", Provider::jitsi},
      {"bluejeans.com", Provider::blueJeans},
      {"discord.gg", Provider::discord},
      {"discord.com", Provider::discord},
      {"", std::nullopt},
      {".", std::nullopt},
  };
  for (const auto& [host, provider] : cases) EXPECT_EQ(MeetingLinks::knownProvider(host), provider) << host;
}

// Two signs make a room: a first host label such as meet or vc, or a path that starts with a word
// such as join or room and has something after it. The label must match whole, so
// meetup.example.org fails.
TEST(MeetingLinks, RoomsOnOtherHosts) {
  struct Case {
    std::string host;
    std::string url;
    bool room;
  };
  // Case and doubled slashes in the path don't matter: //room//7 reads as room, then 7. A bare
  // /join names no room and is refused.
  const std::vector<Case> cases{
      {"meet.example.org", "https://meet.example.org/", true},
      {"vc.example.org", "https://vc.example.org", true},
      {"meetup.example.org", "https://meetup.example.org/x", false},
      {"example.org", "https://example.org/join", false},
      {"example.org", "https://example.org/join/abc", true},
      {"example.org", "https://example.org/JOIN/abc", true},
      {"example.org", "https://example.org//room//7", true},
      {"example.org", "https://example.org/rooms/7", false},
      {"example.org", "https://example.org/", false},
      {"example.org", "not an address", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MeetingLinks::looksLikeARoom(c.host, c.url), c.room) << c.url;
}

// zoomAppURL builds a new address from the host, the number after /j/ and the pwd value, so uname,
// port, user and fragment drop out. Input without a host, or with anything but digits after /j/,
// gives nullopt.
TEST(MeetingLinks, ZoomAppAddresses) {
  // The password is decoded and encoded again. A password of a&confno=9 therefore can't add a
  // second confno, and a plain + counts as a plus sign, not a space, and leaves as %2B. The first
  // pwd wins, its name is case-sensitive, and an empty one is left out.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
      {"https://zoom.us/j/123", "zoommtg://zoom.us/join?confno=123"},
      {"https://US02WEB.zoom.us/J/123?pwd=abc", "zoommtg://us02web.zoom.us/join?confno=123&pwd=abc"},
      {"https://zoom.us/j/123?uname=x&pwd=abc&pwd=other", "zoommtg://zoom.us/join?confno=123&pwd=abc"},
      // A password holding "&", "#" and "+" stays one value.
      {"https://zoom.us/j/123?pwd=a%26confno%3D9", "zoommtg://zoom.us/join?confno=123&pwd=a%26confno%3D9"},
      {"https://zoom.us/j/123?pwd=%26%23%2B", "zoommtg://zoom.us/join?confno=123&pwd=%26%23%2B"},
      {"https://zoom.us/j/123?pwd=a+b", "zoommtg://zoom.us/join?confno=123&pwd=a%2Bb"},
      {"https://zoom.us/j/123?pwd=", "zoommtg://zoom.us/join?confno=123"},
      {"https://zoom.us/j/123?pwd", "zoommtg://zoom.us/join?confno=123"},
      {"https://zoom.us/j/123?Pwd=abc", "zoommtg://zoom.us/join?confno=123"},
      {"https://zoom.us/j/123#pwd=abc", "zoommtg://zoom.us/join?confno=123"},
      // Only the host and the meeting number travel: no user, no port.
      {"https://user:pw@zoom.us:8443/j/123", "zoommtg://zoom.us/join?confno=123"},
      {"https://zoom.us/j/%D9%A1%D9%A2", "zoommtg://zoom.us/join?confno=%D9%A1%D9%A2"},  // Arabic-Indic digits
      {"https://zoom.us/j/12a", std::nullopt},
      {"https://zoom.us/j/123/x", std::nullopt},
      {"https://zoom.us/s/123", std::nullopt},
      {"https://zoom.us/j/", std::nullopt},
      {"https://zoom.us/j/-1", std::nullopt},
      {"zoom.us/j/123", std::nullopt},
      {"https:///j/123", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [url, app] : cases) EXPECT_EQ(MeetingLinks::zoomAppURL(url), app) << url;
}

// What follows the scheme is copied as it stands, so lowercase escapes such as %3a and the
// capitals of the host survive, unlike in the Zoom rewrite, which lowercases the host. A path that
// doesn't begin with exactly /l/ gives nullopt.
TEST(MeetingLinks, TeamsAppAddressesOnlySwapTheScheme) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
      {"https://teams.microsoft.com/l/meetup-join/19%3ameeting_x%40thread.v2/0?context=%7b%22Tid%22%3a%22a%22%7d",
       "msteams://teams.microsoft.com/l/meetup-join/19%3ameeting_x%40thread.v2/0?context=%7b%22Tid%22%3a%22a%22%7d"},
      {"https://Teams.Microsoft.com/l/x?a=1+2&b#frag", "msteams://Teams.Microsoft.com/l/x?a=1+2&b#frag"},
      {"https://teams.live.com/l/invite/x", "msteams://teams.live.com/l/invite/x"},
      {"https://teams.microsoft.com/meet/123?p=x", std::nullopt},
      {"https://teams.microsoft.com/L/x", std::nullopt},
      {"https://teams.microsoft.com/%6C/x", std::nullopt},  // the path is compared as written
      {"https://teams.microsoft.com/l/ x", std::nullopt},    // not an address
  };
  for (const auto& [url, app] : cases) EXPECT_EQ(MeetingLinks::teamsAppURL(url), app) << url;
}

// appURL goes by the stored provider, not by the address alone: the unknown link has a Teams-like
// /l/ path and still gets none.
TEST(MeetingLink, AppAddressesOnlyForZoomAndTeams) {
  EXPECT_EQ((MeetingLink{Provider::zoom, "https://zoom.us/j/1"}).appURL(), "zoommtg://zoom.us/join?confno=1");
  EXPECT_EQ((MeetingLink{Provider::teams, "https://teams.microsoft.com/l/x"}).appURL(), "msteams://teams.microsoft.com/l/x");
  EXPECT_EQ((MeetingLink{Provider::webex, "https://webex.com/j/1"}).appURL(), std::nullopt);
  EXPECT_EQ((MeetingLink{Provider::unknown, "https://meet.example.org/l/x"}).appURL(), std::nullopt);
  // The text before the @ is user information, so the host is evil.example. The path still looks
  // like a room, so a link is found, but as unknown, and no Zoom app address comes of it.
  const auto found = MeetingLinks::detect("https://zoom.us@evil.example/j/1", std::nullopt, std::nullopt);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->appURL(), std::nullopt);
}

TEST(MeetingLink, Texts) {
  // Plain texts in the table: GCC 12 at -O2 misreads the destruction of
  // strings nested in an initializer list's aggregates as uninitialised.
  struct Case {
    Provider provider;
    const char* url;
    const char* button;
    const char* join;
    const char* summary;
  };
  // Known services are worded by name. For an unknown one the host stands in, lowercased and
  // without its user part; when no host can be read, the whole stored text is used, even an empty
  // one.
  const Case cases[] = {
      {Provider::googleMeet, "https://meet.google.com/x", "Join Meet", "Join the Google Meet call", "Google Meet call"},
      {Provider::teams, "https://teams.live.com/l/x", "Join Teams", "Join the Microsoft Teams call", "Microsoft Teams call"},
      {Provider::jitsi, "https://meet.jit.si/x", "Join Jitsi", "Join the Jitsi Meet call", "Jitsi Meet call"},
      {Provider::unknown, "https://Video.Example.com/r/1", "Join", "Join the call at video.example.com",
       "call at video.example.com"},
      {Provider::unknown, "https://me@video.example.com/r/1", "Join", "Join the call at video.example.com",
       "call at video.example.com"},
      {Provider::unknown, "video room 4", "Join", "Join the call at video room 4", "call at video room 4"},
      {Provider::unknown, "", "Join", "Join the call at ", "call at "},
  };
  for (const auto& c : cases) {
    const MeetingLink link{c.provider, c.url};
    EXPECT_EQ(link.buttonTitle(), c.button) << c.url;
    EXPECT_EQ(link.joinDescription(), c.join) << c.url;
    EXPECT_EQ(link.callSummary(), c.summary) << c.url;
  }

  // The keys are the English formats, and %@ takes the service's short name or the host: "Join %@"
  // with Zoom gives "Unirse a Zoom".
  Localized::setTable("es", {{"Join %@", "Unirse a %@"}, {"call at %@", "llamada en %@"}});
  EXPECT_EQ((MeetingLink{Provider::zoom, "https://zoom.us/j/1"}).buttonTitle(), "Unirse a Zoom");
  EXPECT_EQ((MeetingLink{Provider::unknown, "https://vc.example/r/1"}).callSummary(), "llamada en vc.example");
  // The table stays set until cleared, and a leftover one would turn English texts expected by
  // later tests into Spanish. The EXPECT lines above don't end the test, so a failed one still
  // gets here.
  Localized::clearTable();
}

// The raw name is what a saved call holds as its site, so renaming one would make existing files
// fail to decode. The lookup is case-sensitive: bluejeans is not blueJeans.
TEST(MeetingLink, ProvidersAreStoredByCaseName) {
  for (const auto provider : MeetingLink::allProviders) {
    EXPECT_EQ(MeetingLink::providerFrom(rawValue(provider)), provider) << rawValue(provider);
  }
  EXPECT_EQ(rawValue(Provider::blueJeans), "blueJeans");
  EXPECT_EQ(MeetingLink::providerFrom("bluejeans"), std::nullopt);
  // An unknown provider has no name to show, which fits its button above reading just "Join".
  EXPECT_EQ(MeetingLink::shortName(Provider::unknown), std::nullopt);
  EXPECT_EQ(MeetingLink::displayName(Provider::unknown), std::nullopt);
}

}  // namespace
}  // namespace vantrel
