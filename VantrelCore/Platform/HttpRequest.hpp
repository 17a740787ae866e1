#pragma once
// An HTTP request as a value: what the host app sends, built here and never
// sent by the library. Header lines are written by the host's transport as
// given, so a value holding a line break could add headers of its own, or a
// second request: every name and value is checked when it is set, and a bad
// one is refused with `HttpRequestError`, leaving no request behind.
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantrel {

// A header name or value that cannot be sent. The message names the header,
// never the value (a value may be a secret).
struct HttpRequestError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

struct HttpRequest {
  using Header = std::pair<std::string, std::string>;

  std::string method;
  std::string url;
  double timeout = 60;  // seconds
  std::string body{};

  // The request without headers. Throws HttpRequestError for a method that
  // is not a token (see `isToken`).
  HttpRequest(std::string method, std::string url, double timeout, std::string body = {});

  // The headers in the order they were set.
  const std::vector<Header>& headers() const { return headers_; }
  // The value of the first header with that name (ASCII case ignored); nullptr when none.
  const std::string* header(std::string_view name) const;

  // Sets a header: replaces the value of the first header of that name (ASCII
  // case ignored) in place, else adds it at the end. Throws HttpRequestError
  // for a name that is not a token, or a value holding a control character
  // (CR, LF, tab, NUL, DEL or any other of Unicode category Cc) or bytes
  // that are not UTF-8; the request is then unchanged.
  void setHeader(std::string_view name, std::string_view value);

  // A name the header grammar allows: one or more of the ASCII letters, digits
  // and !#$%&'*+-.^_`|~.
  static bool isToken(std::string_view name);
  // A value that holds no control character and is well-formed UTF-8.
  static bool isSafeValue(std::string_view value);

  bool operator==(const HttpRequest&) const = default;

 private:
  std::vector<Header> headers_{};
};

}  // namespace vantrel
