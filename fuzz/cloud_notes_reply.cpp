// A reply of the online notes service with any status and body: reading it
// never fails, and only a 200 reply can carry notes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "VantrelCore/Notes/CloudNotes.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int status = 100 + (data[0] | (data[1] << 8)) % 500;
  const std::string_view body(reinterpret_cast<const char*>(data + 2), size - 2);
  const CloudNotes::Reply reply = CloudNotes::Reply::read(status, body);
  if (std::holds_alternative<CloudNotes::Reply::Notes>(reply.value) && status != 200) std::abort();
  if (reply.logName().empty()) std::abort();
  return 0;
}
