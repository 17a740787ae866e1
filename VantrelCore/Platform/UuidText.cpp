// Reading a UUID's text needs no digest library, so it stays apart from
// Crypto.cpp: the hook program reads record ids and links without OpenSSL.
#include "VantrelCore/Platform/Crypto.hpp"

namespace vantrel::Uuid {

namespace {
int uuidHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<std::string> parse(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return std::nullopt;
      out.push_back('-');
      continue;
    }
    const int v = uuidHexDigit(c);
    if (v < 0) return std::nullopt;
    out.push_back("0123456789ABCDEF"[v]);
  }
  return out;
}

}  // namespace vantrel::Uuid
