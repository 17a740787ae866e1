// Any transcript text: an introduction found in it names one or two words
// that occur in what was heard, and `introduction` agrees with it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "VantrelCore/Voices/MeetingNaming.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto found = MeetingNaming::introductionMatch(text);
  if (found) {
    if (found->name.empty() || !found->heard.ends_with(found->name)) std::abort();
  }
  if (MeetingNaming::introduction(text) != (found ? std::optional<std::string>(found->name) : std::nullopt)) std::abort();
  (void)MeetingNaming::excerpt(text, data[0] % 160);
  return 0;
}
