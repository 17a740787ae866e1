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

#include "VantrelCore/Platform/Log.hpp"
#include "VantrelCore/Policy/GateLogStore.hpp"

using namespace vantrel;
namespace fs = std::filesystem;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

// A folder for the run's files, removed when the run ends. The library's
// failure log (corrupt files are logged) goes nowhere.
struct Scratch {
  fs::path path;
  Scratch() {
    Log::setSink([](const LogEntry&) {});
    std::string pattern = (fs::temp_directory_path() / "vantrel-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};
const fs::path& folder() {
  static const Scratch scratch;
  return scratch.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const GateLogStore stored(folder() / "gates.json");
  const GateLogStore copy(folder() / "copy" / "gates.json");
  copy.remove();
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
