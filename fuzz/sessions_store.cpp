// Any bytes as "sessions.json": loading never fails; a state that loads saves
// and loads back as the same sessions, and the saved bytes are stable (saving
// what was loaded again writes the very same file); only a state written
// larger than the store's cap fails to save, with EFBIG, writing nothing.
#include <stdlib.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include "FuzzFolder.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "VantrelCore/Sessions/SessionRegistry.hpp"

using namespace vantrel;
namespace fs = std::filesystem;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Log::setSink([](const LogEntry&) {});  // corrupt files are logged; not to the system log here
  const fuzz::TemporaryFolder folder("vantrel-fuzz-sessions");
  const SessionRegistry stored(folder / "sessions.json");
  const SessionRegistry copy(folder / "copy" / "sessions.json");
  std::ofstream(stored.fileURL, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  const std::optional<SessionState> state = stored.load();
  if (!state) return 0;
  try {
    copy.save(*state);
  } catch (const std::system_error& error) {
    check(error.code().value() == EFBIG && !fs::exists(copy.fileURL));
    return 0;
  }
  const std::optional<SessionState> again = copy.load();
  // What a save keeps: the stored copy of each session, the newest of them.
  check(again.has_value() && again->sessions().size() <= state->sessions().size());
  for (const auto& [id, session] : again->sessions()) {
    const auto original = state->sessions().find(id);
    check(original != state->sessions().end() && session == original->second.storedCopy());
  }
  const std::string first = contents(copy.fileURL);
  copy.save(*again);
  check(contents(copy.fileURL) == first);
  return 0;
}
