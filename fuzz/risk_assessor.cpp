// Any command or path text: the risk floor never fails, reads the target
// when there is one and else the command, and a risk it finds has a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Agents/RiskAssessor.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The text up to the first NUL is the target, the rest the command.
  const std::size_t split = text.find('\0');
  const std::string target(text.substr(0, split));
  const std::string command = split == std::string_view::npos ? std::string() : std::string(text.substr(split + 1));

  const auto onCommand = RiskAssessor::assessSubject(command);
  const auto onTarget = RiskAssessor::assessSubject(target);
  check(RiskAssessor::assess(std::nullopt, command) == onCommand);
  check(RiskAssessor::assess(target, command) == onTarget);
  check(!RiskAssessor::assess(std::nullopt, std::nullopt));
  for (const auto& risk : {onCommand, onTarget}) {
    if (risk) check(!risk->reason.empty() && !risk->cardLine().empty());
  }
  return 0;
}
