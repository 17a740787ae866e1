// The porcelain v2 status parser and the texts drawn from its result.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "VantrelCore/Git/GitStatusParser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const vantrel::GitStatus status =
      vantrel::GitStatusParser::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (status.conflicted > status.changed || status.changed < 0 || status.untracked < 0) __builtin_trap();
  (void)status.factsLine();
  (void)status.headLabel();
  return 0;
}
