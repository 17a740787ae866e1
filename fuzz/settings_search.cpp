// The settings score on any texts: when present, every query word scored
// between 2 and 9.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Shell/SettingsSearch.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // The `<=` lets empty input or a trailing NUL still give a last empty piece. "a\0b" gives "a"
  // (start 2), then "b" (start 4, past size 3), which ends the loop. Text after a sixth piece is
  // ignored.
  while (start <= bytes.size() && pieces.size() < 6) {
    const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
    pieces.emplace_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  // Short input is padded with empty strings, so the fixed indexes below exist and there are three
  // keywords, some perhaps empty.
  pieces.resize(6);
  const std::vector<std::string> keywords(pieces.begin() + 3, pieces.end());
  const auto score = SettingsSearch::score(pieces[0], pieces[1], keywords, pieces[2]);
  if (score) {
    const auto words = SettingsSearch::words(pieces[0]).size();
    // The bounds grow with the word count: two words allow 4 to 18. A query without words must
    // give no score.
    if (words == 0 || *score < static_cast<int>(2 * words) || *score > static_cast<int>(9 * words)) std::abort();
  }
  return 0;
}
