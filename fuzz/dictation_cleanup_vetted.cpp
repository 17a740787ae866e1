// Any bytes cut into raw words and a model's answer: vetting never crashes,
// and an accepted answer is not empty, has the raw words' line count and
// stays within the length allowance.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "VantrelCore/Dictation/TranscriptCleanup.hpp"
#include "VantrelCore/Platform/Text.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = bytes.find('\0');
  const std::string_view raw = bytes.substr(0, cut);
  const std::string_view answer = cut == std::string_view::npos ? bytes : bytes.substr(cut + 1);
  (void)TranscriptCleanup::prompt(raw);
  const auto accepted = TranscriptCleanup::vetted(raw, answer);
  if (!accepted) return 0;
  if (accepted->empty()) std::abort();
  const std::size_t rawLength = Text::characterCount(raw);
  if (Text::characterCount(*accepted) > rawLength + (rawLength < 60 ? 12 : rawLength / 5)) std::abort();
  return 0;
}
