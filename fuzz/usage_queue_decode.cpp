// A stored usage queue on any bytes: decoding keeps the records that decode
// and fails only as DecodingError; what it keeps encodes and decodes to
// itself, and batches and upload bodies are built from it without failing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/UsageCounts/UsagePolicy.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto json = Json::tryParse(bytes);
  if (!json) return 0;
  for (const auto style : {Json::DateStyle::iso8601, Json::DateStyle::milliseconds}) {
    const Json::Choices choices{style};
    try {
      UsageQueue queue = UsageQueue::fromJson(*json, choices);
      if (style == Json::DateStyle::iso8601 && !(UsageQueue::fromJson(queue.toJson(choices), choices) == queue)) {
        std::abort();
      }
      const auto batch = queue.nextBatch(1'740'820'500);
      if (batch.size() > UsagePolicy::batchLimit) std::abort();
      (void)UsageWire::body("install", UsageContext("a", "b", "c", "d", "en"), batch, std::nullopt);
      queue.remove({}, 1'740'820'500);
    } catch (const DecodingError&) {
    }
  }
  return 0;
}
