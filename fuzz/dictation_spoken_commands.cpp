// Any bytes as dictated words, through every switch and both languages:
// never a crash, and the outcome's text is well-formed UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "VantrelCore/Dictation/SpokenCommands.hpp"
#include "VantrelCore/Platform/Text.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto flags = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const SpokenCommands::Switches switches{(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
  const std::vector<SavedText> saved = {{"00000000-0000-4000-8000-000000000001", "sig", "Best"}};
  const auto outcome = SpokenCommands::apply(text, switches, saved, {(flags & 8) ? "es-ES" : "en-US", "es"});
  if (!Text::isValidUtf8(outcome.text)) std::abort();
  (void)SpokenCommands::droppingLastSentence(text);
  (void)SpokenCommands::capitalisingFirstLetter(text, flags);
  return 0;
}
