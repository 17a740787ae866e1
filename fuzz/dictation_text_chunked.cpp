// Any bytes cut into typing pieces with any limit: each piece fits its
// limit in UTF-16 units, holds whole scalars (never half a surrogate pair)
// and, for well-formed text, the pieces joined give the text back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "VantrelCore/Dictation/DictationTranscript.hpp"
#include "VantrelCore/Platform/Text.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t limit = data[0] % 40;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto pieces = DictationText::chunked(text, limit);
  std::string joined;
  for (const auto& piece : pieces) {
    if (piece.empty() || !Text::isValidUtf8(piece)) std::abort();
    if (Text::utf16Length(piece) > std::max<std::size_t>(limit, 2)) std::abort();
    joined += piece;
  }
  if (Text::isValidUtf8(text) && joined != text) std::abort();
  (void)DictationText::prepared(text);
  return 0;
}
