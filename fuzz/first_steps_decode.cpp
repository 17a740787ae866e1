// The first-steps record on any bytes: decoding fails only as DecodingError,
// and a record that decodes encodes and decodes to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Shell/FirstSteps.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto json = Json::tryParse(bytes);
  if (!json) return 0;
  const Json::Choices choices{Json::DateStyle::iso8601};
  try {
    FirstSteps steps = FirstSteps::fromJson(*json, choices);
    if (!(FirstSteps::fromJson(steps.toJson(choices), choices) == steps)) std::abort();
    for (const FirstStep step : FirstStepKinds::all) (void)steps.note(step);
    (void)steps.isShowing({FirstStep::dictate}, 0);
  } catch (const DecodingError&) {
  }
  return 0;
}
