// Any bytes as a kept call snapshot, and as the call alone, in both date
// codings: decoding reads a record or throws DecodingError; a record that
// reads writes and reads back the same, and a detector made from it runs a
// look without failing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Calls/Records/CallDetector.hpp"
#include "VantrelCore/Calls/Records/CallSnapshot.hpp"
#include "VantrelCore/Calls/Records/OngoingCall.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

// Written and read back: the same record, or a date the coding cannot write.
template <class Record>
void roundTrip(const Record& record, const Json::Choices& choices) {
  std::string text;
  try {
    text = Json::write(record.toJson(choices));
  } catch (const DecodingError&) {
    return;
  }
  const Record back = Record::fromJson(Json::parse(text), choices);
  check(Json::write(back.toJson(choices)) == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto json = Json::tryParse(bytes);
  if (!json) return 0;
  for (const auto dates : {Json::DateStyle::iso8601, Json::DateStyle::milliseconds}) {
    const Json::Choices choices{.dates = dates};
    try {
      roundTrip(OngoingCall::fromJson(*json, choices), choices);
    } catch (const DecodingError&) {
    }
    std::optional<CallSnapshot> snapshot;
    try {
      snapshot = CallSnapshot::fromJson(*json, choices);
    } catch (const DecodingError&) {
    }
    if (!snapshot) continue;
    roundTrip(*snapshot, choices);
    CallDetector detector(snapshot, snapshot->seenAt + 1);
    (void)detector.observe({{snapshot->call.bundleID, snapshot->call.appName, false}}, snapshot->seenAt + 2);
    (void)detector.snapshot(snapshot->seenAt + 3);
  }
  return 0;
}
