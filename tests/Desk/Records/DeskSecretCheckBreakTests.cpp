#include <gtest/gtest.h>

#include <string>

#include "VantrelCore/Desk/Records/DeskSecretCheck.hpp"

namespace vantrel {
namespace {

using DeskSecretCheck::looksSecret;

// Links that URL parsers (WHATWG: browsers, curl's URL API, Node's URL) read
// with user information holding a password, written in ways the check does
// not read as a link: a special scheme with backslashes or a single slash
// before its authority, a tab or line feed inside the authority (removed
// before parsing).
TEST(DeskSecretCheckBreak, LinksThatParsersReadWithAPasswordAreHidden) {
  for (const std::string& text : {
           std::string("http:\\\\admin:hunter2@example.com/"),
           std::string("open https:\\\\deploy:Zq7rT1x@git.example.com/repo"),
           std::string("https:/\\deploy:Zq7rT1x@git.example.com/repo"),
           std::string("see https:\\/deploy:Zq7rT1x@git.example.com/repo"),
           std::string("clone https://deploy:Zq7rT1x\n@git.example.com/repo"),
           std::string("clone https://deploy:Zq7r\tT1x@git.example.com/repo"),
       }) {
    EXPECT_TRUE(looksSecret(text)) << text;
  }
}

// Near misses beside them: the same shapes without a password.
TEST(DeskSecretCheckBreak, TheSameShapesWithoutAPasswordAreShown) {
  for (const std::string& text : {
           std::string("http:\\\\example.com/"),
           std::string("open https:\\\\git.example.com/repo"),
           std::string("clone https://deploy@git.example.com/repo"),
           std::string("see C:\\\\Users\\me at 10:30@room"),
       }) {
    EXPECT_FALSE(looksSecret(text)) << text;
  }
}

}  // namespace
}  // namespace vantrel
