// Any bytes as "gates.json": loading never fails; a log that loads saves and
// loads back the same, or (written larger than the store's cap) its save
// fails with EFBIG and writes nothing; its suggestions are drawn from it
// without failing.
#include <stdlib.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "FuzzFolder.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "VantrelCore/Policy/GateLogStore.hpp"

using namespace vantrel;
namespace fs = std::filesystem;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Log::setSink([](const LogEntry&) {});  // corrupt files are logged; not to the system log here
  const fuzz::TemporaryFolder folder("vantrel-fuzz-gates");
  const GateLogStore stored(folder / "gates.json");
  const GateLogStore copy(folder / "copy" / "gates.json");
  std::ofstream(stored.fileURL, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  const GateLog log = stored.load();
  try {
    copy.save(log);
    check(copy.load() == log);
  } catch (const std::system_error& error) {
    check(error.code().value() == EFBIG && !fs::exists(copy.fileURL));
  }
  // Every gate counts, so every record's request is generalised.
  for (const PolicySuggestion& suggestion : PolicySuggestions::from(log, Policy{}, 1)) {
    check(suggestion.count >= 1);
    check(!suggestion.recommended().text.empty());
  }
  return 0;
}
