// Any bytes as the label of a call app's microphone button and as a page
// address: the normalized label has no white space at its ends and single
// spaces inside, reads the same a second time through the label sets, and
// nothing fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "VantrelCore/Calls/CallMute.hpp"
#include "VantrelCore/Platform/Text.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string normal = CallMuteLabels::normalized(bytes);
  check(Text::trimWhitespaceAndNewlines(normal) == normal);
  check(normal.find("  ") == std::string::npos);
  for (const auto family : {CallMuteLabels::Family::browser, CallMuteLabels::Family::app}) {
    for (const std::optional<bool> checked : {std::optional<bool>(), std::optional<bool>(true), std::optional<bool>(false)}) {
      const auto verdict = CallMuteLabels::isMuted(bytes, checked, family);
      // A known label stays known once normalized.
      if (verdict) check(CallMuteLabels::isMuted(normal, checked, family) == verdict);
    }
  }
  (void)CallMuteLabels::looksLikeMeetMicButton(bytes);
  (void)CallMuteLabels::isCallPage(bytes);
  return 0;
}
