// Any bytes as "meeting.json": decoding reads a record or throws
// DecodingError; a record that reads writes and reads back the same, and its
// folder name and transcript page are made without failing. The same bytes in
// a meetings folder: the Calls tab's quick listing agrees with the full one.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Meetings/MeetingRecord.hpp"
#include "VantrelCore/Meetings/Store/MeetingStore.hpp"

using namespace vantrel;
namespace fs = std::filesystem;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

const fs::path& meetings() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "vantrel-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    const fs::path root = fs::path(pattern) / "Meetings";
    fs::create_directories(root / "a");
    return root;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::optional<MeetingRecord> record;
  try {
    record = MeetingRecord::fromJsonFileText(bytes);
  } catch (const DecodingError&) {
  }
  if (record) {
    std::string text;
    try {
      text = record->jsonFileText();
    } catch (const DecodingError&) {
      // A time beyond what JSON numbers hold.
    }
    if (!text.empty()) check(MeetingRecord::fromJsonFileText(text).jsonFileText() == text);
    const std::string name = MeetingFiles::folderName(*record, "UTC");
    check(!name.empty() && name.front() != '.' && name.find('/') == std::string::npos &&
          name.find('\0') == std::string::npos);
    (void)MeetingFiles::transcript(*record, "Europe/Madrid");
    (void)MeetingFiles::title(*record, false);
  }

  std::ofstream(meetings() / "a" / "meeting.json", std::ios::binary | std::ios::trunc) << bytes;
  const MeetingStore store(meetings());
  std::vector<MeetingStore::Call> finished;
  for (auto& call : store.calls()) {
    if (call.record.endedAt) finished.push_back(std::move(call));
  }
  check(store.latestCalls(6) == finished);
  return 0;
}
