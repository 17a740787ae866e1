#pragma once
// First prompts that carry a credential inside a link, after a lead of any
// length, for the tests that follow a prompt to what the agents widget shows.
// Credentials are built at run time; none is written out in the source.
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Sessions/SessionState.hpp"
#include "support/SessionEvents.hpp"

namespace vantrel::testing {

// `count` characters cycling through `alphabet`.
inline std::string cycled(std::string_view alphabet, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += alphabet[(i * 7 + i / alphabet.size()) % alphabet.size()];
  return out;
}

// The first `n` characters of a plain lead that ends with a space: words
// before a link.
inline std::string leadOf(std::size_t n) {
  static const std::string kWords =
      "please could you clone this repository for me and then run the whole test suite again and again ";
  if (n == 0) return "";
  std::string lead = kWords.substr(0, n - 1);
  if (!lead.empty() && lead.back() == ' ') lead.back() = 'x';
  return lead + " ";
}

// What follows the link in every prompt.
inline constexpr std::string_view kPromptTail = " and tell me what you find there";

struct CredentialLink {
  std::string kind;
  std::string credential;
  std::string link;   // the credential inside a link
  std::string clean;  // the same link without it
};

// A token as a link's user name (classic and fine-grained), passwords with
// characters a strict reading stops at, a token in the query, a password in
// a link without a scheme.
inline std::vector<CredentialLink> credentialLinks() {
  const std::string alphabet = "aB3xK9mQ2pL7vR4tY8wZ1nC6dF5gH0jS";
  const std::string classic = std::string("gh") + "p_" + cycled(alphabet, 36);
  const std::string fineGrained = std::string("github") + "_pat_" + "11" + cycled(alphabet, 20) + "_" + cycled(alphabet, 59);
  const std::string database = "Xk9^mP{2qLw7Zr4Tn8Vb";
  const std::string backslashed = "Q\\w9eR2tY7uI4oP6aS1d";
  const std::string queryToken = cycled(alphabet.substr(3), 24);
  const std::string share = "s3cR3t-Pa55w0rd-2024";
  return {
      {"classic token", classic, "https://" + classic + "@github.com/acme/shop.git", "https://github.com/acme/shop.git"},
      {"fine-grained token", fineGrained, "https://" + fineGrained + "@github.com/acme/shop.git",
       "https://github.com/acme/shop.git"},
      {"database password", database, "postgres://app:" + database + "@db.internal:5432/shop",
       "postgres://app@db.internal:5432/shop"},
      {"password with a backslash", backslashed, "amqp://svc:" + backslashed + "@rabbit:5672/vhost",
       "amqp://rabbit:5672/vhost"},
      {"token in the query", queryToken, "https://api.example.com/v1/items?access_token=" + queryToken,
       "https://api.example.com/v1/items?page=" + queryToken},
      {"no scheme", share, "//ana:" + share + "@files.local/share", "//files.local/share"},
  };
}

// A session of project "shop" that began with `prompt` and finished its
// first turn (before that a card shows the place, not the prompt's title),
// as the app keeps it after saving and loading its sessions.
inline SessionState sessionAfter(const std::string& prompt, Date now) {
  SessionState state;
  state.apply(event("s", 1, now - 20, started("shop", "/Users/ana/shop")));
  state.apply(event("s", 2, now - 10, typed(prompt)));
  state.apply(event("s", 3, now - 5, turnEnded("Done.")));
  return SessionState::fromJson(state.toJson());
}

// Whether `text` holds 8 characters in a row of `credential`.
inline bool holdsPieceOf(std::string_view text, std::string_view credential) {
  for (std::size_t at = 0; at + 8 <= credential.size(); ++at) {
    if (text.find(credential.substr(at, 8)) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace vantrel::testing
