// Cited line ids and fact references read from any bytes: never a crash, and
// an id read back names a positive number that writes back as a tag the
// reader reads again to the same number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "VantrelCore/Notes/MeetingLedger.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto id = NumberedTranscript::id(text)) {
    if (*id < 1 || NumberedTranscript::id(NumberedTranscript::tag(*id)) != id) std::abort();
  }
  MeetingLedger::FactList list;
  list.items.resize(5);
  if (const auto n = list.number(text)) {
    if (*n < 1 || *n > 5 || !list.item(text)) std::abort();
  }
  return 0;
}
