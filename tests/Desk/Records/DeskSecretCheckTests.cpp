// The secret-looking text check: each rule beside its nearest miss. Token
// fixtures are built here at run time; none is written out in the source.
#include <gtest/gtest.h>

#include <string>

#include "VantrelCore/Desk/Records/DeskSecretCheck.hpp"

namespace vantrel {
namespace secret_tests {

// `count` characters cycling through `alphabet`.
std::string cycled(std::string_view alphabet, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += alphabet[(i * 7 + i / alphabet.size()) % alphabet.size()];
  return out;
}

const std::string kRandom40 = cycled("aB3xK9mQ2pL7vR4tY8wZ1nC6dF5gH0jS", 40);  // 32 distinct: 5 bits

TEST(DeskSecretCheck, BlankTextIsNotSecret) {
  for (const char* blank : {"", "   ", "\n\t \r\n"}) EXPECT_FALSE(DeskSecretCheck::looksSecret(blank));
}

TEST(DeskSecretCheck, PrivateKeyBlocks) {
  const std::string dashes(5, '-');
  const std::string begin = dashes + "BEGIN ";
  EXPECT_TRUE(DeskSecretCheck::looksSecret(begin + "RSA PRIVATE" + " KEY" + dashes + "\nabc\n"));
  EXPECT_TRUE(DeskSecretCheck::looksSecret("here is mine:\n\n" + begin + "OPENSSH PRIVATE" + " KEY" + dashes + " x"));
  // Only one of the two parts: the word rules go on.
  EXPECT_FALSE(DeskSecretCheck::looksSecret(begin + "CERTIFICATE" + dashes + "\nshort lines\n"));
  EXPECT_TRUE(DeskSecretCheck::looksSecret(begin + "CERTIFICATE" + dashes + "\n" + kRandom40 + "\n"));
  EXPECT_FALSE(DeskSecretCheck::looksSecret("the private" " key is in the vault"));
}

TEST(DeskSecretCheck, EveryPrefixCatchesAWordOfTwentyCharacters) {
  EXPECT_EQ(DeskSecretCheck::prefixes.size(), 32u);
  for (const std::string_view prefix : DeskSecretCheck::prefixes) {
    SCOPED_TRACE(std::string(prefix));
    EXPECT_GE(prefix.size(), 3u);
    EXPECT_LE(prefix.size(), 11u);
    const std::string tail = std::string(20 - prefix.size(), 'a');
    EXPECT_TRUE(DeskSecretCheck::looksSecret("key " + std::string(prefix) + tail + " here"));
    EXPECT_FALSE(DeskSecretCheck::looksSecret("key " + std::string(prefix) + tail.substr(1) + " here"));
  }
  // Letter case counts.
  const std::string aws = std::string("AK") + "IA" + std::string(16, 'A');
  EXPECT_TRUE(DeskSecretCheck::looksSecret("id " + aws));
  EXPECT_FALSE(DeskSecretCheck::looksSecret("id " + std::string("ak") + "ia" + std::string(16, 'a')));
}

TEST(DeskSecretCheck, WebTokens) {
  const std::string head = std::string("ey") + "J" + "hbGciOiJIUzI1NiJ9";
  const std::string body = "eyJzdWIiOiIxMjM0NTY3ODkwIn0";
  const std::string signature = "dozjgNryP4J3jVmNHl0w5N_XgL0n3I9PlFUP0THsR8U";
  EXPECT_TRUE(DeskSecretCheck::isWebToken(head + "." + body + "." + signature));
  EXPECT_TRUE(DeskSecretCheck::looksSecret("token: " + head + "." + body + "." + signature));
  struct Miss {
    std::string word;
    const char* why;
  };
  const std::vector<Miss> misses = {
      {head + "." + body + ".abcdefg", "a part of 7 characters"},
      {head + "." + body + ".abc+defgh", "outside Base64url"},
      {head + "." + body, "two parts"},
      {head + "." + body + "." + signature + ".abcdefgh", "four parts"},
      {"xyJhbGciOi." + body + "." + signature, "another header"},
  };
  for (const auto& miss : misses) EXPECT_FALSE(DeskSecretCheck::isWebToken(miss.word)) << miss.why;
}

TEST(DeskSecretCheck, RandomWords) {
  EXPECT_TRUE(DeskSecretCheck::isRandom(kRandom40));
  EXPECT_TRUE(DeskSecretCheck::looksSecret("please use " + kRandom40 + " for the build"));
  EXPECT_TRUE(DeskSecretCheck::looksSecret("API_KEY=\"" + kRandom40 + "\""));
  EXPECT_TRUE(DeskSecretCheck::looksSecret("{token:" + kRandom40 + "}"));
  const std::string hex64 = cycled("0123456789abcdef", 64);  // each digit four times
  EXPECT_DOUBLE_EQ(DeskSecretCheck::entropy(hex64), 4.0);
  EXPECT_TRUE(DeskSecretCheck::isRandom(hex64));
  struct Miss {
    std::string word;
    const char* why;
  };
  const std::vector<Miss> misses = {
      {kRandom40.substr(0, 31), "31 characters"},
      {"https://" + kRandom40, "a link"},
      {"/" + kRandom40, "a path"},
      {"~" + kRandom40, "a home path"},
      {"6ba7b810-9dad-41d1-80b4-00c04fd430c8", "a UUID"},
      {cycled("0123456789abcdef", 40), "a 40-digit digest"},
      {cycled("0123456789abcdef", 32), "a 32-digit digest"},
      {cycled("0123456789abcdef", 63) + "0", "64 digits under 4 bits"},
      {cycled("abcdefghijklmnopqrstuvwxyzABCDEF", 40), "no number"},
      {std::string(40, 'a') + "1", "low entropy"},
  };
  for (const auto& miss : misses) EXPECT_FALSE(DeskSecretCheck::isRandom(miss.word)) << miss.why;
  EXPECT_FALSE(DeskSecretCheck::looksSecret("6ba7b810-9dad-41d1-80b4-00c04fd430c8"));
  EXPECT_FALSE(DeskSecretCheck::looksSecret(cycled("0123456789abcdef", 40)));
  EXPECT_EQ(DeskSecretCheck::entropy(""), 0.0);
}

TEST(DeskSecretCheck, PasswordsAreSingleRunsOfThreeClasses) {
  struct Case {
    std::string text;
    bool secret;
  };
  const std::vector<Case> cases = {
      {"Build-Server-2024", true},   // lower, upper, number
      {"hunter2!", true},            // lower, number, symbol
      {"build-server-2024", false},  // two classes: "-" is no symbol
      {"Abcdef1", false},            // 7 characters
      {"Ab1" + std::string(62, 'x'), false},  // 65 characters
      {"Ab1" + std::string(61, 'x'), true},   // 64 characters
      {"Ana.Lopez2@example.com", false},       // an e-mail address
      {"/Users/Ana/Build1", false},
      {"https://Example.com/1", false},
      {"Hunter2! Hunter2!", false},  // white space: two words, neither a token
      {"\u00c9t\u00e9Hiver9", true},  // letters beyond ASCII count by their case
  };
  for (const auto& c : cases) EXPECT_EQ(DeskSecretCheck::looksSecret(c.text), c.secret) << c.text;
}

// A link's user information (after "://", up to the last "@" before the
// host) is no hiding place: a password there, or a token as the user name,
// makes the text secret. A user name alone, and an "@" anywhere else, do not.
TEST(DeskSecretCheck, CredentialsInsideLinks) {
  const std::string alphabet = "aB3xK9mQ2pL7vR4tY8wZ1nC6dF5gH0jS";
  const std::string gitHubToken = std::string("gh") + "p_" + cycled(alphabet, 36);
  const std::string appToken = std::string("gh") + "s_" + cycled(alphabet, 36);
  const std::string commit = cycled("0123456789abcdef", 40);
  struct Case {
    std::string text;
    bool secret;
  };
  const std::vector<Case> cases = {
      {"https://" + gitHubToken + "@github.com/acme/shop.git", true},
      {"git clone https://" + gitHubToken + "@github.com/acme/shop.git then build", true},
      {"remote (https://" + gitHubToken + "@github.com/acme/shop.git)", true},
      {"https://" + gitHubToken + ":@github.com/acme/shop.git", true},  // a token as the user, no password
      {"https://x-access-token:" + appToken + "@github.com/a/b", true},
      {"postgres://app:S3cr3t!Pass@db.internal:5432/shop", true},
      {"DATABASE_URL=postgres://app:S3cr3t!Pass@db.internal:5432/shop", true},
      {"redis://:hunter2xyz@cache:6379/0", true},
      {"ftp://ana:x@files.example.com", true},          // a password however short
      {"https://ana@home:pw@example.com/", true},       // the last "@" ends the user information
      {"Klon: https://" + gitHubToken + "@github.com/acme/shop.git — schön", true},
      {"https://github.com/acme/shop/pull/12", false},
      {"https://github.com/acme/shop/commit/" + commit, false},
      {"https://ana@example.com/x", false},             // a user, no password
      {"ssh://git@github.com/acme/shop.git", false},
      {"https://ana:@example.com/x", false},            // an empty password
      {"redis://:@cache:6379/0", false},
      {"https://example.com:8443/x", false},            // a port, no user information
      {"mailto:ana@example.com", false},
      {"git@github.com:acme/shop.git", false},
      {"Send it to note:ana@example.com today", false},  // no link
      {"note:ana@example.com", false},
      {"Standup 10:30@room4", false},
      {"https://cal.example.com/standup?at=10:30@room4", false},  // the "@" is in the query
      {"https://example.com/@ana:10", false},                     // in the path
      {"https://example.com#ana:1@x", false},                     // in the fragment
      {"https://example.com then ana:x@y", false},                // white space ends the link
      {"https://example.com\u3000ana:x@y", false},
      {R"({"url":"https://example.com:8080","mail":"ana@example.com"})", false},  // so does a quote
  };
  for (const auto& c : cases) EXPECT_EQ(DeskSecretCheck::looksSecret(c.text), c.secret) << c.text;
}

// Links read as URL parsers read them: a link's authority runs to the path,
// the query, the fragment or white space, and its user information is
// everything before the last "@" there, whatever characters it holds; a link
// may also begin with "//" and no scheme. A link set in quotes or angle
// brackets ends at the closing one (an escaped quote does not close it). Each
// hit stands beside the near miss it could be taken for.
TEST(DeskSecretCheck, LinkAuthoritiesAreReadAsUrlParsersReadThem) {
  struct Row {
    std::string text;
    bool secret;
  };
  const std::vector<Row> rows = {
      // Characters that a strict reading would stop at are user information.
      {"postgres://app:Xk9^mP{2@db.internal:5432/shop", true},
      {"postgres://app@db.internal:5432/shop", false},  // a user name alone
      {"redis://:hunter|2xyz@cache:6379/0", true},
      {"redis://cache:6379/0", false},
      {"amqp://svc:Q\\w9e@rabbit:5672/vhost", true},
      {"amqp://svc@rabbit:5672/vhost", false},
      {"https://ana:p}w`x<y>z@example.com/", true},
      {"https://ana:pw\"x@example.com/", true},       // a quote that opens nothing
      {"https://ana@home:pw@example.com/", true},      // the last "@" ends it
      {"DATABASE_URL=postgres://app:Xk9^mP{2@db/shop", true},
      {"https://ana:@example.com/x", false},           // an empty password
      // A link in quotes or angle brackets ends at the closing one.
      {R"({"url":"postgres://app:Xk9^mP{2@db/shop"})", true},
      {R"({"url":"postgres://app:ab\"cd@db/shop"})", true},  // an escaped quote
      {R"({"url":"https://example.com:8080","mail":"ana@example.com"})", false},
      {"<https://ana:pw@example.com/>", true},
      {"<https://example.com:8080>,ana:pw@example.com", false},
      {"'https://example.com:8080','ana:pw@example.com'", false},
      // No scheme: "//" at the start of a word.
      {"//user:password@host", true},
      {"//user:password@host/path?x=1", true},
      {"mount //ana:s3cret@files.local/share", true},
      {"url=//ana:pw@host", true},
      {"src=\"//ana:pw@cdn.example.com/x.js\"", true},
      {"//user@host", false},                          // a user name alone
      {"//cdn.example.com/@scope/pkg", false},         // "@" in the path
      {"// note: write to ana@example.com", false},    // a comment, not a link
      {"a/b//c:d@e", false},                           // "//" inside a path
      {"docs//ana:pw@host", false},
      // E-mail addresses, git's scp form, a time at a place, "@" in a path or
      // a query or a fragment: no user information.
      {"ana@example.com", false},
      {"mailto:ana@example.com", false},
      {"write to ana.lopez+x@example.com about it", false},
      {"git@github.com:acme/shop.git", false},
      {"10:30@room", false},
      {"Standup 10:30@room4", false},
      {"https://medium.com/@ana/post", false},
      {"https://example.com/@ana:10", false},
      {"https://cal.example.com/standup?at=10:30@room4", false},
      {"https://example.com#ana:1@x", false},
      {"https://example.com then ana:x@y", false},
  };
  for (const Row& row : rows) EXPECT_EQ(DeskSecretCheck::looksSecret(row.text), row.secret) << row.text;
}

// After http, https, ws, wss, ftp and file, URL parsers read a backslash as
// a slash and pass over further slashes before the authority; other schemes
// keep a backslash as a character. A tab or line break, which parsers drop,
// is read through inside a password in progress only: at the end of a host,
// a host and port, a "word:" or a user name alone it ends the link, so the
// next line is not taken into it.
TEST(DeskSecretCheck, BackslashesAndLineBreaksInLinksAsUrlParsersReadThem) {
  struct Row {
    std::string text;
    bool secret;
  };
  const std::vector<Row> rows = {
      {R"(HTTPS:\\deploy:Zq7rT1x@git.example.com/repo)", true},  // letter case of the scheme
      {R"(wss:\/svc:k3y@push.example.com)", true},
      {R"(ftp:\\ana:x@files.example.com\pub)", true},
      {R"({"url":"https:\/\/deploy:Zq7rT1x@git.example.com\/repo"})", true},  // JSON's escaped slashes
      {"https:///deploy:Zq7rT1x@git.example.com/repo", true},
      {R"(https:\\git.example.com\deploy:Zq7rT1x@x)", false},  // the "@" is in the path
      {R"(https:\\deploy@git.example.com\repo)", false},        // a user name alone
      {R"(amqp:\\svc:pw@rabbit)", false},                       // no backslash links elsewhere
      {R"(C:\\Users\ana:pw@host)", false},
      {R"(\\files.local\ana:pw@x)", false},                     // a share, not a link
      {R"(file:\\\ana:pw@host)", false},                        // a file link has no user
      // Tabs and line breaks.
      {"https://deploy:Zq7r\r\nT1x@git.example.com", true},
      {"https://deploy:Z\tq7r\nT1x@git.example.com", true},
      {"redis://:hunter2\n@cache:6379/0", true},
      {"Docs: https://example.com\nana:x@y.com", false},       // a host, then a new line
      {"Server https://example.com:8080\nana@example.com", false},  // a host and port
      {"https://localhost:8080\tana@example.com", false},
      {"https://[::1]:80\nana@example.com", false},
      {"Write to https://support:\nana@example.com", false},  // a "word:" with nothing after it
      {"https://ana@example.com:8080\nbob:x@example.com", false},  // the user information was read
      {"https://deploy\n:Zq7rT1x@git.example.com", false},   // no password begun before the break
      {"https://deploy:Zq7r T1x@git.example.com", false},    // a space is no dropped character
      {"//deploy:Zq7r\nT1x@git.example.com", false},         // no scheme: the break ends it
      {"Contact:\nana@example.com", false},
  };
  for (const Row& row : rows) EXPECT_EQ(DeskSecretCheck::looksSecret(row.text), row.secret) << row.text;
}

// A link's query read as a form is: pairs split at "&", each key up to its
// "=", percent-decoded and compared without letter case. A value
// under a key that names a credential hides the text; the same words as a
// value, an empty value, or a key that only contains such a word do not.
TEST(DeskSecretCheck, ACredentialInALinksQueryUnderItsName) {
  const std::vector<std::string> keys = {"password", "passwd",  "pwd",           "token",  "access_token",
                                         "refresh_token", "api_key", "apikey", "client_secret", "secret"};
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(DeskSecretCheck::looksSecret("https://api.example.com/v1/items?" + key + "=x7Yq2"));
    EXPECT_TRUE(DeskSecretCheck::looksSecret("see https://api.example.com/v1?page=2&" + key + "=x7Yq2&sort=asc now"));
    EXPECT_FALSE(DeskSecretCheck::looksSecret("https://api.example.com/v1/items?" + key + "="));
    EXPECT_FALSE(DeskSecretCheck::looksSecret("https://api.example.com/v1/items?" + key));
    EXPECT_FALSE(DeskSecretCheck::looksSecret("https://api.example.com/v1/items?q=" + key));
  }
  struct Row {
    std::string text;
    bool secret;
  };
  const std::vector<Row> rows = {
      {"https://example.com/reset?Password=hunter2", true},       // letter case
      {"https://example.com/reset?API_KEY=abc", true},
      {"https://example.com/reset?pass%77ord=hunter2", true},     // percent-encoded
      {"https://example.com/reset?api%5Fkey=abc", true},
      {"https://example.com/reset?PASS%57ORD=hunter2", true},
      {"//files.local/x?token=abc", true},                        // no scheme
      {"https://example.com/a/b?x=1&y=2&secret=s", true},
      {"https://example.com/go?to=https://cdn.example.com/x?token=abc", true},  // a link in a value
      {R"({"u":"https://example.com/?token=abc"})", true},
      {"https://example.com/help?q=password+reset", false},  // the value only mentions one
      {"https://example.com/help?q=reset+your+password&lang=en", false},
      {"https://example.com/help?topic=api_key", false},
      {"https://example.com/help?password_hint=blue", false},  // another key
      {"https://example.com/help?mypassword=x", false},
      {"https://example.com/help?api+key=x", false},           // no such key
      {"https://example.com/help?q=what?password=x", false},   // still the value of q
      {"https://example.com/help#password=x", false},          // a fragment is no query
      {"https://example.com/help?q=1#&token=x", false},
      {"https://example.com/help?q=1 &token=x", false},       // white space ends the link
      {"https://example.com/password/reset?step=2", false},    // the path
      {"password=hunter2 is not a link", false},
      {R"({"u":"https://example.com/?q=1","token":"abc"})", false},  // after the closing quote
  };
  for (const Row& row : rows) EXPECT_EQ(DeskSecretCheck::looksSecret(row.text), row.secret) << row.text;
}

// A text is trimmed of white-space characters, a character being white space
// by its first scalar: a space that carries a variation selector or a
// combining mark is trimmed whole, so a password after or before it is read
// as the whole text. Inside the text such a character is white space as well.
TEST(DeskSecretCheck, AWhiteSpaceCharacterWithAnExtenderIsTrimmedWhole) {
  struct Row {
    std::string text;
    bool secret;
  };
  const std::vector<Row> rows = {
      {"Tr0ub4dor&3", true},
      {"Tr0ub4dor&3 \uFE0F", true},
      {"Tr0ub4dor&3 \u0301\u0301", true},
      {"Tr0ub4dor&3\u3000\uFE0F\n", true},
      {" \uFE0FTr0ub4dor&3", true},
      {"\t \u200DTr0ub4dor&3 \u200C", true},  // a joiner and a non-joiner
      {"Tr0ub4dor&3\u0301", true},             // a mark on the last symbol: still one run
      {"Tr0ub4dor&3 \uFE0Fmore", false},       // white space inside: two words
      {"Tr0ub4dor&3 \uFE0F more", false},
      {" \uFE0F", false},                      // nothing but white space
      {"\u00A0\u0301 \n", false},
      {"tr0ub4dor \uFE0F", false},             // two classes
  };
  for (const Row& row : rows) EXPECT_EQ(DeskSecretCheck::looksSecret(row.text), row.secret) << row.text;
}

// Words are cut at separator characters: a separator with an extender after
// it, or a prepended scalar before it, is one character with it and no
// separator, so the word goes on through it; a line break or a tab stays one.
TEST(DeskSecretCheck, ASeparatorJoinedIntoACharacterDoesNotSplitTheWord) {
  const std::string lead = std::string("gh") + "p_" + std::string(15, 'a');  // 19 characters
  const std::string shorter = lead.substr(0, 18);
  struct Case {
    std::string text;
    bool secret;
  };
  const std::vector<Case> cases = {
      {"x " + lead + ")\U0001F3FB y", true},  // 20 characters from the prefix
      {"x " + lead + ")\u200C y", true},
      {"x " + lead + ")\u0301 y", true},
      {"x " + lead + ",\U0001F3FB", true},
      {"x " + lead + ") y", false},            // 19
      {"x " + lead + " \u0301y", false},       // white space stays white space with a mark on it
      {"x " + shorter + "\u0600)b y", true},   // the prepended scalar takes the bracket in
      {"x " + shorter + "\u0600\tb y", false}, // but not a tab
  };
  for (const auto& c : cases) EXPECT_EQ(DeskSecretCheck::looksSecret(c.text), c.secret) << c.text;
}

// A byte that begins no well-formed sequence (a lone continuation byte) is
// a character of its own, neither white space nor a separator, wherever it
// stands and whatever comes before it: "//" after it begins no link. A text
// and the same text with a line after it read their first line alike.
TEST(DeskSecretCheck, ALoneByteIsACharacterOfItsOwn) {
  struct Row {
    std::string text;
    bool secret;
  };
  const std::vector<Row> rows = {
      {"\x05//::@", true},                        // a control begins a word: a link
      {"\x05\xC2\x85//::@\x8F", true},              // a line break (NEL) begins one too
      {"x\xC2\x85//ana:pw@host", true},
      {"\x05\x85//::@\x8F", false},                 // a lone 0x85 after the control
      {"\x05\x85//::@", false},
      {"\x05\x85//::@\x8F\nhello", false},
      {"\x05\x85//::@\x8F\nhttps://ana@example.com/a?at=10:30@x", false},
      {"x\xC2\x85\x85//ana:pw@host", false},        // a lone 0x85 after a NEL
      {"x\xC2\x85\x85//ana:pw@host\nhello", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(DeskSecretCheck::looksSecret(row.text), row.secret) << ::testing::PrintToString(row.text);
  }
}

TEST(DeskSecretCheck, OrdinaryProseIsNotSecret) {
  for (const char* text : {"Send the deck to Ana before Friday.", "Meeting notes: see https://example.com/a/b/c/d/e/f/g",
                           "Run make test, then make tsan", "\u00bfQu\u00e9 tal? Nos vemos ma\u00f1ana."}) {
    EXPECT_FALSE(DeskSecretCheck::looksSecret(text)) << text;
  }
}

}  // namespace secret_tests
}  // namespace vantrel
