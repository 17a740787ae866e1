// Any transcript lines (one per input line, the first byte of each choosing
// side and person) in a call or a room: one sketch per voice, each quote on
// one line and at most 140 characters and an ellipsis.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "VantrelCore/Calls/Records/OngoingCall.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Voices/MeetingNaming.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<MeetingSegment> lines;
  double at = 0;
  for (const auto& line : Text::split(input, "\n")) {
    if (line.empty() || lines.size() >= 64) continue;
    const auto kind = static_cast<unsigned char>(line[0]);
    const std::optional<int> person = kind % 5 == 0 ? std::nullopt : std::optional<int>(kind % 5);
    lines.emplace_back(kind & 0x80 ? MeetingSpeaker::me : MeetingSpeaker::them, at, at + 2, line.substr(1), person);
    at += (kind % 3) * 5.0;
  }
  const MeetingRecord record({.bundleID = data[0] & 1 ? OngoingCall::inPersonBundleID : "us.zoom.xos",
                              .segments = lines,
                              .event = MeetingEvent{"", 0, {"Ana", " ", "Bob Lee"}},
                              .names = {MeetingVoiceName(1, "Ana", false, false)}});
  const auto sketches = MeetingNaming::sketches(record);
  if (sketches.size() != record.voices().size()) std::abort();
  for (const auto& sketch : sketches) {
    if (sketch.quote && Text::isValidUtf8(sketch.quote->text) && Text::characterCount(sketch.quote->text) > 141)
      std::abort();
  }
  return 0;
}
