#include "VantrelCore/Platform/Url.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel {
namespace {

struct ParseCase {
  std::string text;
  std::string scheme;
  std::optional<std::string> user, password, host;
  std::optional<std::uint16_t> port;
  std::string path;
  std::optional<std::string> query, fragment;
};

TEST(UrlParse, TakesATextApart) {
  using std::nullopt;
  const std::vector<ParseCase> cases = {
      {"https://zoom.us/j/123?pwd=abc", "https", nullopt, nullopt, "zoom.us", nullopt, "/j/123", "pwd=abc", nullopt},
      // The user information is never the host.
      {"https://zoom.us@evil.example/j/1", "https", "zoom.us", nullopt, "evil.example", nullopt, "/j/1", nullopt,
       nullopt},
      {"https://me:secret@Host.Example:8443/a#top", "https", "me", "secret", "host.example", 8443, "/a", nullopt,
       "top"},
      {"HTTPS://ZOOM.US/J/1", "https", nullopt, nullopt, "zoom.us", nullopt, "/J/1", nullopt, nullopt},
      {"http://[2001:DB8::1]:8080/x", "http", nullopt, nullopt, "2001:db8::1", 8080, "/x", nullopt, nullopt},
      {"http://[::ffff:192.0.2.1]/", "http", nullopt, nullopt, "::ffff:192.0.2.1", nullopt, "/", nullopt, nullopt},
      {"http://host:/p", "http", nullopt, nullopt, "host", nullopt, "/p", nullopt, nullopt},
      {"http://host:0", "http", nullopt, nullopt, "host", 0, "", nullopt, nullopt},
      {"http://host:65535", "http", nullopt, nullopt, "host", 65535, "", nullopt, nullopt},
      {"file:///etc/hosts", "file", nullopt, nullopt, "", nullopt, "/etc/hosts", nullopt, nullopt},
      {"msteams:/l/meetup-join/19%3ameeting?context=%7b%7d", "msteams", nullopt, nullopt, nullopt, nullopt,
       "/l/meetup-join/19%3ameeting", "context=%7b%7d", nullopt},
      {"mailto:dana@example.com", "mailto", nullopt, nullopt, nullopt, nullopt, "dana@example.com", nullopt, nullopt},
      {"https://a.example/p?q=1#frag?x/y", "https", nullopt, nullopt, "a.example", nullopt, "/p", "q=1", "frag?x/y"},
      {"https://a.example?", "https", nullopt, nullopt, "a.example", nullopt, "", "", nullopt},
      {"/relative/path?x=1", "", nullopt, nullopt, nullopt, nullopt, "/relative/path", "x=1", nullopt},
      {"//host.example/p", "", nullopt, nullopt, "host.example", nullopt, "/p", nullopt, nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto url = Url::parse(c.text);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme, c.scheme);
    EXPECT_EQ(url->user, c.user);
    EXPECT_EQ(url->password, c.password);
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->path, c.path);
    EXPECT_EQ(url->query, c.query);
    EXPECT_EQ(url->fragment, c.fragment);
    EXPECT_EQ(Url::parse(url->text()), url);
  }
}

TEST(UrlParse, RefusesWhatIsNoUri) {
  for (const std::string text : {
           "https://zoom.us/j/1 2",             // a space
           "https://zoom.us/j/\u00E9",          // not ASCII
           "https://a.example/<script>",
           "https://a.example/\"x\"",
           "https://a.example/%zz",             // a bad escape
           "https://a.example/%4",
           "https://a@b@evil.example/",         // two "@"
           "https://host:65536/",               // port too large
           "https://host:8o/",
           "https://host:-1/",
           "https://[::1/",                     // unclosed bracket
           "https://[1:2:3]/",                  // not an IPv6 address
           "https://[fe80::1%25eth0]/",         // zone identifiers are not read
           "https://[::1]x/",
           "https://ho st/",
           "https://h\x01st/",
           "1http://a.example/",                // a scheme starts with a letter
           ":nothing",
           "https://a.example/#a#b",
       }) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Url::parse(text), std::nullopt);
  }
}

TEST(UrlParts, PathSegmentsAndQueryItemsDecoded) {
  const auto url = Url::parse("https://zoom.us//j//123%2F4/?pwd=a+b%20c&empty=&flag&x=%26pwd%3Dy&pwd=second&&");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->pathSegments(), (std::vector<std::string>{"j", "123/4"}));
  const std::vector<UrlQueryItem> items = {
      {"pwd", "a+b c"},  // "+" stays a plus sign
      {"empty", ""},
      {"flag", std::nullopt},
      {"x", "&pwd=y"},   // an encoded "&pwd=" is part of the value
      {"pwd", "second"},
      {"", std::nullopt},
      {"", std::nullopt},
  };
  EXPECT_EQ(url->queryItems(), items);
  EXPECT_EQ(url->queryValue("pwd"), "a+b c");
  EXPECT_EQ(url->queryValue("flag"), std::nullopt);
  EXPECT_EQ(url->queryValue("PWD"), std::nullopt);
  EXPECT_TRUE(Url::parse("https://a.example/?")->queryItems().empty());
  EXPECT_TRUE(Url::parse("https://a.example/")->queryItems().empty());
  EXPECT_TRUE(Url::parse("https://a.example")->pathSegments().empty());
}

TEST(UrlBuild, QueryNamesAndValuesAreEncodedOutsideTheUnreservedSet) {
  Url url{.scheme = "zoommtg", .host = "zoom.us", .path = "/join"};
  url.setQueryItems({{"confno", "123"}, {"pwd", "a&pwd=x+y #/?%\u00E9"}, {"na me", std::nullopt}});
  EXPECT_EQ(url.text(), "zoommtg://zoom.us/join?confno=123&pwd=a%26pwd%3Dx%2By%20%23%2F%3F%25%C3%A9&na%20me");
  const auto back = Url::parse(url.text());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->queryItems(), (std::vector<UrlQueryItem>{
                                    {"confno", "123"}, {"pwd", "a&pwd=x+y #/?%\u00E9"}, {"na me", std::nullopt}}));
  url.setQueryItems({});
  EXPECT_EQ(url.text(), "zoommtg://zoom.us/join");
  EXPECT_EQ(Url::percentEncoded("AZaz09-._~!*'()"), "AZaz09-._~%21%2A%27%28%29");
}

TEST(UrlBuild, PartsGiveATextThatReadsBack) {
  // A changed scheme keeps host, path and query as written.
  const std::string rest = "//teams.microsoft.com/l/meetup-join/19%3ameeting_X%40thread.v2/0?context=%7b%22Tid%22%7d";
  auto teams = Url::parse("https:" + rest);
  ASSERT_TRUE(teams);
  teams->scheme = "msteams";
  EXPECT_EQ(teams->text(), "msteams:" + rest);

  const std::vector<Url> urls = {
      {.scheme = "https", .user = "u", .password = "p", .host = "::1", .port = 80, .path = "/a"},
      {.scheme = "https", .host = "h.example", .path = "no-slash"},
      {.scheme = "s", .path = "//looks/like/authority"},
      {.path = "a:b/c"},
  };
  const std::vector<std::string> texts = {"https://u:p@[::1]:80/a", "https://h.example/no-slash",
                                          "s:/.//looks/like/authority", "./a:b/c"};
  for (std::size_t k = 0; k < urls.size(); ++k) {
    SCOPED_TRACE(texts[k]);
    EXPECT_EQ(urls[k].text(), texts[k]);
    EXPECT_TRUE(Url::parse(urls[k].text()));
  }
}

}  // namespace
}  // namespace vantrel
