/*
 * Turns loosely typed assertion records into ScreenLock values and then searches those for the
 * front process. The helpers treat a missing key and a value of the wrong type alike, as nothing,
 * so one odd field does not throw; only a missing holder id discards the record.
 */
#include "VantrelCore/Audio/VideoInFront.hpp"

#include <algorithm>

#include "VantrelCore/Platform/Numbers.hpp"

namespace vantrel::VideoInFront {

namespace {

std::optional<std::int32_t> processID(const JsonValue& record, const char* key) {
  const auto found = record.find(key);
  if (found == record.end() || !found->is_number()) return std::nullopt;
  // Every integer a process id can be is exact as a double; beyond, it saturates.
  return Numbers::saturating<std::int32_t>(found->get<double>());
}

std::optional<std::string_view> text(const JsonValue& record, const char* key) {
  const auto found = record.find(key);
  if (found == record.end() || !found->is_string()) return std::nullopt;
  return std::string_view(found->get_ref<const std::string&>());
}

}  // namespace

std::optional<ScreenLock> lock(const JsonValue& from) {
  if (!from.is_object()) return std::nullopt;
  const auto pid = processID(from, "AssertPID");
  if (!pid) return std::nullopt;
  auto type = text(from, "AssertionTrueType");
  // The fallback is taken only when the first key holds no text; a text that is not a display type
  // still decides the matter.
  if (!type) type = text(from, "AssertType");
  const bool keepsDisplayOn =
      type && std::find(displayTypes.begin(), displayTypes.end(), *type) != displayTypes.end();
  return ScreenLock{*pid, processID(from, "AssertionOnBehalfOfPID"), keepsDisplayOn};
}

bool isPlaying(std::int32_t front, const std::vector<ScreenLock>& locks) {
  return std::any_of(locks.begin(), locks.end(), [front](const ScreenLock& lock) {
    // An empty `onBehalfOf` equals no process id, so such a lock matches through its holder alone.
    return lock.keepsDisplayOn && (lock.pid == front || lock.onBehalfOf == front);
  });
}

}  // namespace vantrel::VideoInFront
