// Any bytes as each desk file (the five snapshots and a tick): reading either
// fails with DecodingError or gives a record that writes and reads back to
// the same record, on one line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "VantrelCore/Desk/DeskAgents.hpp"
#include "VantrelCore/Desk/DeskClips.hpp"
#include "VantrelCore/Desk/DeskNextCall.hpp"
#include "VantrelCore/Desk/DeskShelfFiles.hpp"
#include "VantrelCore/Desk/DeskTick.hpp"
#include "VantrelCore/Desk/DeskTodos.hpp"

using namespace vantrel;

namespace {

template <class Record>
void roundTrip(std::string_view bytes) {
  Record record;
  try {
    record = DeskShelf::decoder().decode<Record>(bytes);
  } catch (const DecodingError&) {
    return;
  }
  const std::string written = DeskShelf::encoder().encode(record);
  if (written.find('\n') != std::string::npos) std::abort();
  if (!(DeskShelf::decoder().decode<Record>(written) == record)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  roundTrip<DeskTodos>(bytes);
  roundTrip<DeskTick>(bytes);
  roundTrip<DeskAgents>(bytes);
  roundTrip<DeskClips>(bytes);
  roundTrip<DeskNextCall>(bytes);
  roundTrip<DeskShelfFiles>(bytes);
  return 0;
}
