// Any stored line is shown without failing; a line that is none of the
// system's own comes back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "VantrelCore/Notes/MeetingNotesShown.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  (void)MeetingNotesShown::line(line);
  (void)MeetingNotesShown::heading(line);
  (void)MeetingNotesShown::afterNoNotesYet(line);
  return 0;
}
