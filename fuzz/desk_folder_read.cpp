// Any bytes as "desk-todos.json" in the app-group folder: the widget's read
// never throws, always gives a snapshot of the day it is read on, and, when
// the file holds a snapshot of that day, gives exactly that snapshot.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzFolder.hpp"
#include "VantrelCore/Desk/DeskShelf.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelWidgets/DeskFolder.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const fuzz::TemporaryFolder folder("vantrel-fuzz-desk-folder");
  const DeskFolder::Lookup lookup{"group", Kit::AppGroup::fixed("group", folder.path())};
  AtomicFile::write(folder / DeskShelf::snapshotName, bytes);

  const Calendar calendar{.locale = "en_US", .timeZone = "Europe/Madrid"};
  const Date now = 1748849400;  // 2025-06-02T09:30:00+02:00
  const DeskTodos read = DeskFolder::read(now, calendar, lookup);
  if (!calendar.isSameDay(read.day, now)) std::abort();

  std::optional<DeskTodos> stored;
  try {
    stored = DeskShelf::decoder().decode<DeskTodos>(bytes);
  } catch (const DecodingError&) {
  }
  if (!stored) {
    if (!(read == DeskTodos::empty(calendar.startOfDay(now)))) std::abort();
  } else if (calendar.isSameDay(stored->day, now)) {
    if (!(read == *stored)) std::abort();
  } else if (!read.items.empty() || read.calls != 0 || read.surface != stored->surface) {
    std::abort();
  }
  return 0;
}
