#pragma once
// Whether a text looks like a secret (a private key block, an access token
// or API key, a long random string, a password), so that a widget never shows
// it. It leans towards hiding: one token-like word in a long text is enough.
//
// Lengths count characters (extended grapheme clusters); letters, numbers,
// case and white space are Unicode properties (white space includes line
// breaks). Pure functions of one string. A library of its own beneath the
// session records, which judge a first prompt whole before they cut a title
// from it: a cut can part a credential from what marks it as one.
#include <array>
#include <string_view>

namespace vantrel::DeskSecretCheck {

// The leads with which well-known services begin their keys and tokens, as
// each service publishes them; a word of 20 or more characters that begins
// with one of them (letter case included) is a secret.
inline constexpr std::array<std::string_view, 32> prefixes = {
    // OpenAI-style secret API keys.
    "sk-",
    // Stripe: live and test secret keys, live and test restricted keys,
    // webhook signing secrets.
    "sk_live_", "sk_test_", "rk_live_", "rk_test_", "whsec_",
    // GitHub: personal access, OAuth access, user-to-server, server-to-server
    // and refresh tokens, fine-grained personal access tokens.
    "ghp_", "gho_", "ghu_", "ghs_", "ghr_", "github_pat_",
    // GitLab personal access tokens.
    "glpat-",
    // Slack: bot, user, workspace app, refresh and legacy tokens; app-level tokens.
    "xoxb-", "xoxp-", "xoxa-", "xoxr-", "xoxs-", "xapp-",
    // Amazon Web Services access key ids, long-term and temporary.
    "AKIA", "ASIA",
    // Google API keys and OAuth access tokens.
    "AIza", "ya29.",
    // npm, PyPI, Hugging Face.
    "npm_", "pypi-", "hf_",
    // Shopify app access tokens and shared secrets.
    "shpat_", "shpss_",
    // SendGrid, DigitalOcean, Linear, Sentry.
    "SG.", "dop_v1_", "lin_api_", "sntrys_"};

// The check: a private key block anywhere; else a word (split at white space
// and = : " ' ` , ; ( ) [ ] { } < >) that is a prefixed token, a web token or
// random-looking; else a link that holds credentials; else, for a text
// without white space, a password-like one. The text is first trimmed of
// white-space characters at both ends; empty or blank text is not secret.
//
// A character is white space by its first scalar, so a space with a
// variation selector or a combining mark on it is white space, trimmed
// whole; a separator is a character: one joined into a wider character (a
// bracket with a skin tone or a zero-width non-joiner after it) splits
// nothing.
//
// Links are read as URL parsers read them. A link begins with "//" after a
// scheme ("https://"), or without one at the start of a word ("//host",
// "url=//host"); after http, https, ws, wss, ftp and file a backslash counts
// as a slash ("https:\\host", "https:/\host"), and further slashes
// after the two are passed over (but for file). Its authority runs to "/"
// (for those schemes "\" too), "?", "#" or white space, and a link set in
// quotes or angle brackets ("…", '…', `…`, <…>) ends at the closing one,
// unless a backslash escapes it. A tab or line break, which parsers drop,
// goes on the authority of a link with a scheme when the authority before it
// holds a password in progress (a ":" with something after it, no "@" yet,
// and no host and port such as "example.com:8080"); otherwise it ends the
// link, so that a link at a line's end stays apart from an e-mail address
// or a "word:" on the next line. The user information is what
// comes before the authority's last "@", whatever characters it holds; it
// holds credentials when it holds a password (anything after its first ":";
// "user:@" has none) or a piece that the word rules flag, such as a token as
// the user name. From the first "?" after the authority up to "#" or white
// space runs the query, pairs split at "&": a value, not empty, under a key
// that names a credential (password, passwd, pwd, token, access_token,
// refresh_token, api_key, apikey, client_secret, secret; the key
// percent-decoded and compared without letter case) is a credential. A user
// name alone is shown, as are an "@" in a path, a query or a fragment, a
// query value that only mentions a password, an e-mail address, "mailto:"
// and "git@host:path".
bool looksSecret(std::string_view text);

// Three dot-separated Base64url parts of at least 8 characters each, the
// first beginning as every JSON Web Token header does.
bool isWebToken(std::string_view word);
// At least 32 characters, no link or path, not a UUID, not a 32- or 40-digit
// hexadecimal digest, a letter and a number, and at least 4 bits of entropy
// per character.
bool isRandom(std::string_view word);
// 8 to 64 characters, no link, e-mail address or path, and three of: a
// lower-case letter, an upper-case letter, a number, a symbol (neither letter
// nor number, and not "_", "-" or ".").
bool isPasswordLike(std::string_view text);
// Shannon entropy in bits per character; 0 for an empty text.
double entropy(std::string_view text);

}  // namespace vantrel::DeskSecretCheck
