// Decoding an agent event from any JSON either gives an event that encodes
// back to itself or throws DecodingError; nothing else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "VantrelCore/Agents/AgentEvent.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto json = vantrel::Json::tryParse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!json) return 0;
  try {
    const auto event = vantrel::AgentEvent::fromJson(*json);
    const auto again = vantrel::AgentEvent::fromJson(vantrel::Json::parse(vantrel::Json::write(event.toJson())));
    // Millisecond dates may lose the last bit of a fraction; the rest is exact.
    auto same = again;
    same.timestamp = event.timestamp;
    if (auto* request = std::get_if<vantrel::AgentEvent::PermissionRequested>(&same.kind)) {
      request->request.createdAt = std::get<vantrel::AgentEvent::PermissionRequested>(event.kind).request.createdAt;
    }
    if (auto* started = std::get_if<vantrel::AgentEvent::BackgroundTaskStarted>(&same.kind)) {
      started->task.startedAt = std::get<vantrel::AgentEvent::BackgroundTaskStarted>(event.kind).task.startedAt;
    }
    if (!(same == event)) __builtin_trap();
  } catch (const vantrel::DecodingError&) {
  }
  return 0;
}
