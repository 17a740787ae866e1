// Any bytes as "meeting.json": decoding reads a record or throws
// DecodingError; a record that reads writes and reads back the same, and its
// folder name and transcript page are made without failing. The same bytes in
// a meetings folder: the Calls tab's quick listing agrees with the full one,
// and after either the bytes are still there whole, in place when they read
// as a record and else set aside as "meeting.json.corrupt".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "FuzzFolder.hpp"
#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Meetings/MeetingRecord.hpp"
#include "VantrelCore/Meetings/Store/MeetingStore.hpp"
#include "VantrelCore/Platform/Log.hpp"

using namespace vantrel;
namespace fs = std::filesystem;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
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

  Log::setSink([](const LogEntry&) {});  // a damaged record is logged; not to the system log here
  const fuzz::TemporaryFolder folder("vantrel-fuzz-meetings");
  const fs::path meetings = folder / "Meetings";
  fs::create_directories(meetings / "a");
  const fs::path file = meetings / "a" / "meeting.json";
  const fs::path aside = meetings / "a" / "meeting.json.corrupt";
  const auto place = [&] {
    std::error_code ignored;
    fs::remove(aside, ignored);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  };
  const auto kept = [&] {
    const fs::path holder = record ? file : aside;
    std::ifstream in(holder, std::ios::binary);
    const std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    check(in.good() || in.eof());
    check(held == bytes);
    check(record.has_value() == fs::exists(file));
  };
  const MeetingStore store(meetings);
  place();
  const std::vector<MeetingStore::Call> quick = store.latestCalls(6);
  kept();
  place();
  std::vector<MeetingStore::Call> finished;
  for (auto& call : store.calls()) {
    if (call.record.endedAt) finished.push_back(std::move(call));
  }
  kept();
  check(quick == finished);
  return 0;
}
