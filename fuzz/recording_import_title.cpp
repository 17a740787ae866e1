// Any file name or path of an imported recording: its title is never empty,
// holds no "/" or "_", has no white space at either end and no run of
// spaces, and is well-formed UTF-8 when the name is.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "VantrelCore/Meetings/RecordingImport.hpp"
#include "VantrelCore/Platform/Text.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const std::string title = RecordingImport::title(name);
  check(!title.empty());
  check(title.find('/') == std::string::npos && title.find('_') == std::string::npos);
  check(title.find("  ") == std::string::npos);
  check(title.front() != ' ' && title.back() != ' ');
  if (Text::isValidUtf8(name)) check(Text::isValidUtf8(title) && Text::trimWhitespaceAndNewlines(title) == title);
  return 0;
}
