// The request value the host sends: headers kept in order, replaced in place,
// and refused whole when a name or value could break the request's lines.
#include <gtest/gtest.h>

#include "VantrelCore/Platform/HttpRequest.hpp"

namespace vantrel {
namespace {

TEST(HttpRequest, HeadersKeepTheirOrderAndAreReplacedInPlace) {
  HttpRequest request("POST", "https://example.com/v1", 30, "{}");
  request.setHeader("content-type", "text/plain");
  request.setHeader("x-api-key", "abc");
  request.setHeader("Content-Type", "application/json");
  const std::vector<HttpRequest::Header> expected{{"content-type", "application/json"}, {"x-api-key", "abc"}};
  EXPECT_EQ(request.headers(), expected);
  ASSERT_NE(request.header("X-API-KEY"), nullptr);
  EXPECT_EQ(*request.header("X-API-KEY"), "abc");
  EXPECT_EQ(request.header("accept"), nullptr);
  EXPECT_EQ(request.body, "{}");
  EXPECT_EQ(request.timeout, 30);
}

TEST(HttpRequest, AValueThatCouldEndItsLineIsRefusedAndNothingChanges) {
  struct Case {
    std::string value;
    bool safe;
  };
  const std::vector<Case> cases{
      {"sk-ant-abc", true},
      {"caf\xC3\xA9 \xE2\x80\xA2 ok", true},  // non-ASCII letters and symbols pass
      {"", true},
      {"abc\r\nx-evil: 1", false},
      {"abc\n", false},
      {"\rabc", false},
      {"a\tb", false},
      {std::string("a\0b", 3), false},
      {"a\x7F", false},
      {"a\xC2\x85z", false},  // U+0085, a C1 control
      {"a\xFFz", false},      // not UTF-8
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(HttpRequest::isSafeValue(c.value), c.safe);
    HttpRequest request("POST", "https://example.com", 10);
    request.setHeader("x-api-key", "kept");
    if (c.safe) {
      request.setHeader("x-api-key", c.value);
      EXPECT_EQ(*request.header("x-api-key"), c.value);
    } else {
      EXPECT_THROW(request.setHeader("x-api-key", c.value), HttpRequestError);
      EXPECT_THROW(request.setHeader("x-other", c.value), HttpRequestError);
      EXPECT_EQ(request.headers(), (std::vector<HttpRequest::Header>{{"x-api-key", "kept"}}));
    }
  }
}

TEST(HttpRequest, TheErrorNamesTheHeaderButNotTheValue) {
  HttpRequest request("POST", "https://example.com", 10);
  try {
    request.setHeader("x-api-key", "secret-value\r\n");
    FAIL() << "no error";
  } catch (const HttpRequestError& error) {
    EXPECT_NE(std::string(error.what()).find("x-api-key"), std::string::npos);
    EXPECT_EQ(std::string(error.what()).find("secret-value"), std::string::npos);
  }
}

TEST(HttpRequest, NamesAndMethodsMustBeTokens) {
  for (const std::string name : {"content-type", "X-Api-Key", "a!#$%&'*+-.^_`|~9"})
    EXPECT_TRUE(HttpRequest::isToken(name)) << name;
  for (const std::string name : {"", "x key", "x:y", "x\r\ny", "caf\xC3\xA9", "x(y)"})
    EXPECT_FALSE(HttpRequest::isToken(name)) << name;
  HttpRequest request("GET", "https://example.com", 1);
  EXPECT_THROW(request.setHeader("bad name", "v"), HttpRequestError);
  EXPECT_THROW(HttpRequest("PO ST", "https://example.com", 1), HttpRequestError);
}

}  // namespace
}  // namespace vantrel
