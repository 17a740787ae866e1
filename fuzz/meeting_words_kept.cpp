// Any line cleaned as a transcript line in a few call languages: `kept`
// never fails, drops or keeps, and a kept line is trimmed and not empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Voices/MeetingWords.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const char* const locales[] = {"en-US", "tr-TR", "ja", "de", "", "az", "nl", "el"};
  const char* locale = locales[data[0] % 8];
  const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);
  if (const auto kept = MeetingWords::kept(line, locale)) {
    check(!kept->empty());
    if (Text::isValidUtf8(*kept)) check(Text::trimWhitespaceAndNewlines(*kept) == *kept);
  }
  (void)MeetingWords::isInvented(line);
  (void)MeetingWords::collapsingRepeats(line);
  (void)MeetingWords::capitalised(line, locale);
  return 0;
}
