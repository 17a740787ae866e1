#pragma once
// Texts for benchmark fixtures, built by appending: GCC 12's optimiser takes
// "literal" + a temporary string for an overflow and warns.
#include <string>
#include <string_view>

namespace vantrel::bench {

inline std::string numbered(std::string_view head, long long n) {
  std::string text(head);
  text += std::to_string(n);
  return text;
}

}  // namespace vantrel::bench
