/*
 * Builds a request value whose method and headers are checked as they are set. The constructor and
 * the header setter share one token test, and header values must also pass a UTF-8 and control
 * character test. Headers live in a list, not a map, so lookups scan it, ignoring ASCII case, and
 * order is kept.
 */
#include "VantrelCore/Platform/HttpRequest.hpp"

#include <algorithm>

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

}  // namespace

HttpRequest::HttpRequest(std::string method, std::string url, double timeout, std::string body)
    : method(std::move(method)), url(std::move(url)), timeout(timeout), body(std::move(body)) {
  // Reads the member, because the parameter of the same name has been moved from.
  if (!isToken(this->method)) throw HttpRequestError("The HTTP method is not a valid token.");
}

bool HttpRequest::isToken(std::string_view name) {
  static constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           extra.find(c) != std::string_view::npos;
  });
}

bool HttpRequest::isSafeValue(std::string_view value) {
  if (!Text::isValidUtf8(value)) return false;
  const std::u32string scalars = Text::toScalars(value);
  return std::none_of(scalars.begin(), scalars.end(), [](char32_t c) { return Text::isControl(c); });
}

// The pointer leads into the header list, so a later `setHeader` may change the text or invalidate
// it.
const std::string* HttpRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers_)
    if (sameName(key, name)) return &value;
  return nullptr;
}

void HttpRequest::setHeader(std::string_view name, std::string_view value) {
  if (!isToken(name)) throw HttpRequestError("The header name is not a valid token.");
  if (!isSafeValue(value))
    throw HttpRequestError("The value of the header " + std::string(name) +
                           " holds a control character or bytes that are not UTF-8.");
  // Both checks come before this point, so a refusal changes nothing. A replaced header keeps its
  // first spelling.
  for (auto& [key, existing] : headers_) {
    if (sameName(key, name)) {
      existing = value;
      return;
    }
  }
  headers_.emplace_back(std::string(name), std::string(value));
}

}  // namespace vantrel
