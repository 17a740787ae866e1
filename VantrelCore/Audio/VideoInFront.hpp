#pragma once
// Whether the frontmost app plays video, read from the power assertions by
// which processes keep the display awake. The host app reads the assertion
// records ("AssertPID", "AssertType", "AssertionTrueType",
// "AssertionOnBehalfOfPID") and passes each as a JSON object.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Json.hpp"

namespace vantrel::VideoInFront {

// One power assertion of a process.
struct ScreenLock {
  std::int32_t pid = 0;                      // the process that holds it
  std::optional<std::int32_t> onBehalfOf{};  // the process it is held for, when named
  bool keepsDisplayOn = false;
  bool operator==(const ScreenLock&) const = default;
};

// The assertion types that keep the display from sleeping.
inline constexpr std::array<std::string_view, 2> displayTypes = {"PreventUserIdleDisplaySleep",
                                                                 "NoDisplaySleepAssertion"};

// One assertion record read: nothing without a numeric "AssertPID" (or when
// the record is not an object); the type is the text under
// "AssertionTrueType", else under "AssertType". A number is read as a signed
// 32-bit process id: its fraction cut, held to the type's range.
std::optional<ScreenLock> lock(const JsonValue& from);

// Some lock keeps the display on and is held by, or on behalf of, `front`.
bool isPlaying(std::int32_t front, const std::vector<ScreenLock>& locks);

}  // namespace vantrel::VideoInFront
