// Any bytes as "session-names.json": loading never fails; what loads codes to
// JSON and back unchanged; recording a name over it keeps at most the
// capacity, and the name recorded reads back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzFolder.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "VantrelCore/Sessions/SessionNames.hpp"

using namespace vantrel;
namespace fs = std::filesystem;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Log::setSink([](const LogEntry&) {});  // corrupt files are logged; not to the system log here
  const fuzz::TemporaryFolder folder("vantrel-fuzz-session-names");
  const fs::path file = folder / "session-names.json";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  const SessionNameCache cache = SessionNameCache::load(file);
  check(SessionNameCache::fromJson(cache.toJson()) == cache);

  // A name newer than every stored one always stays.
  constexpr Date kAt = 1e300;
  const bool newest = std::all_of(cache.names.begin(), cache.names.end(),
                                  [&](const auto& named) { return named.second.at < kAt; });
  SessionNameCache::record("fuzz-session", "Fuzzed name", kAt, file);
  const SessionNameCache after = SessionNameCache::load(file);
  check(after.names.size() <= SessionNameCache::capacity);
  const auto entry = after.names.find("fuzz-session");
  if (newest) check(entry != after.names.end() && entry->second.name == "Fuzzed name");
  return 0;
}
