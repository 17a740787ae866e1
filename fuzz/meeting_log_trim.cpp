// Any log text and budget: a trimmed log is the note and some of the text's
// lines, in order, within the budget (or the note alone), ending in a line
// feed; a log that fits comes back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "VantrelCore/Meetings/MeetingLogTrim.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t keep = (static_cast<std::size_t>(data[0]) << 4 | data[1]) % 4096;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string result = MeetingLogTrim::trimmed(text, keep);
  if (result == text) return 0;

  const std::string note = std::string(MeetingLogTrim::cutNote) + "\n";
  check(result.starts_with(note));
  check(result.back() == '\n');
  check(result.size() <= keep || result == note);
  check(result.find("\n\n") == std::string::npos);
  // Every kept line is a line of the text, in the text's order.
  std::size_t from = 0;
  for (std::size_t start = note.size(); start < result.size();) {
    const std::size_t end = result.find('\n', start);
    const std::string line = result.substr(start, end - start);
    std::size_t found = text.find(line, from);
    while (found != std::string_view::npos &&
           !((found == 0 || text[found - 1] == '\n') &&
             (found + line.size() == text.size() || text[found + line.size()] == '\n'))) {
      found = text.find(line, found + 1);
    }
    check(found != std::string_view::npos);
    from = found + line.size();
    start = end + 1;
  }
  return 0;
}
