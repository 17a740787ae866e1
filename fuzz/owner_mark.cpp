// Owner-mark links on any bytes: a mark that comes out is 32 lower-case hex
// digits and valid as it stands.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "VantrelCore/UsageCounts/OwnerMark.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const auto& mark : {OwnerMark::valid(bytes), Url::parse(bytes) ? OwnerMark::mark(*Url::parse(bytes))
                                                                      : std::optional<std::string>{}}) {
    if (!mark) continue;
    if (mark->size() != 32 || OwnerMark::valid(*mark) != mark) std::abort();
  }
  return 0;
}
