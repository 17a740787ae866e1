// Submitted prompts come straight from the agent's hook: any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "VantrelCore/Agents/SubmittedPrompt.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto prompt = vantrel::SubmittedPrompt::classify(text);
  (void)prompt;
  (void)vantrel::SubmittedPrompt::notifiedTask(text);
  (void)vantrel::SubmittedPrompt::needsCleaning(text);
  return 0;
}
