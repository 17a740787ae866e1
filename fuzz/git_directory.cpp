// Following a .git file's "gitdir:" line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "VantrelCore/Git/GitDirectory.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto target = vantrel::GitDirectory::target(std::string_view(reinterpret_cast<const char*>(data), size),
                                                    "/work/repo/feature");
  // Giving no target is a valid answer for any bytes; only a target that is present but empty
  // counts as a failure.
  if (target && target->empty()) __builtin_trap();
  return 0;
}
