// A Messages API reply with any status and body: reading it never fails;
// notes come only from a 200 reply and are never empty, and a problem read
// from a reply is never one the host app sets itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "VantrelCore/Notes/Records/OwnKeyNotes.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int status = 100 + (data[0] | (data[1] << 8)) % 500;
  const std::string_view body(reinterpret_cast<const char*>(data + 2), size - 2);
  const OwnKeyNotes::Reply reply = OwnKeyNotes::Reply::read(status, body);
  if (const auto* notes = std::get_if<OwnKeyNotes::Notes>(&reply.value)) {
    if (status != 200 || notes->text.empty()) std::abort();
  } else {
    const auto problem = std::get<OwnKeyNotes::Problem>(reply.value);
    if (problem == OwnKeyNotes::Problem::offline || problem == OwnKeyNotes::Problem::nothingHeldUp) std::abort();
  }
  if (reply.logName().empty()) std::abort();
  return 0;
}
