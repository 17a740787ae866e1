// Any assertion record: reading it never fails, a lock always has the record's
// own process id, and the display flag follows the type texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "VantrelCore/Audio/VideoInFront.hpp"
#include "VantrelCore/Platform/Json.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<JsonValue> record =
      Json::tryParse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!record) return 0;
  const std::optional<VideoInFront::ScreenLock> lock = VideoInFront::lock(*record);
  const bool hasPid = record->is_object() && record->contains("AssertPID") && (*record)["AssertPID"].is_number();
  if (lock.has_value() != hasPid) std::abort();
  if (!lock) return 0;
  if (lock->keepsDisplayOn) {
    const auto typed = [&](const char* key) { return record->contains(key) && (*record)[key].is_string(); };
    if (!typed("AssertionTrueType") && !typed("AssertType")) std::abort();
  }
  if (VideoInFront::isPlaying(lock->pid, {*lock}) != lock->keepsDisplayOn) std::abort();
  if (!(VideoInFront::lock(*record) == lock)) std::abort();
  return 0;
}
