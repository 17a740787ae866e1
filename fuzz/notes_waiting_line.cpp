// Any page, any writer: a page without a waiting line comes back unchanged,
// and at most that line's block is removed or replaced.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "VantrelCore/Meetings/MeetingFiles.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string page(reinterpret_cast<const char*>(data + 1), size - 1);
  std::optional<MeetingNotesWriter> writer;
  switch (data[0] % 4) {
    case 0: break;
    case 1: writer = MeetingNotesWriter::mac(0, true, std::nullopt); break;
    case 2: writer = MeetingNotesWriter::noNotes(MeetingNotesWriter::NoNotesYet::offline, 0, std::nullopt); break;
    default: writer = MeetingNotesWriter::noNotes(MeetingNotesWriter::NoNotesYet::failed, 0, std::nullopt); break;
  }
  const std::string without = MeetingFiles::withoutWaitingLine(page);
  const std::string with = MeetingFiles::withWaitingLine(page, writer);
  if (without == page) {
    check(with == page);  // no waiting line: never one added
    return 0;
  }
  // Removed: one whole "_…_" line that starts a line, with the empty line
  // after it; nothing else. Replaced: that place holds the writer's line, or
  // nothing.
  const auto line = MeetingFiles::waitingLine(writer);
  bool found = false;
  for (std::size_t start = 0; start < page.size() && !found; start = page.find('\n', start) + 1) {
    const std::size_t end = page.find("_\n\n", start);
    if (page[start] != '_' || end == std::string::npos || page.find('\n', start) != end + 1) {
      if (page.find('\n', start) == std::string::npos) break;
      continue;
    }
    const std::size_t length = end + 3 - start;
    if (page.substr(0, start) + page.substr(start + length) != without) continue;
    found = true;
    check(with == page.substr(0, start) + (line ? "_" + *line + "_\n\n" : "") + page.substr(start + length));
  }
  check(found);
  return 0;
}
