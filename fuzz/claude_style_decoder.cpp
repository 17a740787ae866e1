// Any hook JSON (or any bytes) from an agent: the Claude-style decoder either
// gives events or throws DecodingError; its events carry the payload's
// session, agent and time, are numbered one after another, and encode to
// JSON that reads back as the same events.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "VantrelCore/Integrations/ClaudeStyleHookDecoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantrel;
  if (size == 0) return 0;
  // The first byte picks the agent and whether the bridge gates permissions.
  const bool gates = (data[0] & 1) != 0;
  const AgentKind agent = AgentKinds::all[(data[0] >> 1) % AgentKinds::all.size()];
  const std::string_view payload(reinterpret_cast<const char*>(data) + 1, size - 1);
  HookContext context{"claude-code", "/home/dev/proj", TerminalInfo{"tmux", "/dev/pts/3", std::nullopt, std::nullopt},
                      4242, 1'765'746'000.25};
  std::vector<AgentEvent> events;
  try {
    events = ClaudeStyleHookDecoder::decode(payload, context, agent, gates);
  } catch (const DecodingError&) {
    return 0;
  }
  for (std::size_t i = 0; i < events.size(); ++i) {
    const AgentEvent& event = events[i];
    if (event.agent != agent || event.timestamp != context.receivedAt || event.questionStep) std::abort();
    if (event.sessionID != events[0].sessionID) std::abort();
    if (event.sequence != 1'765'746'000'250ULL + i + 1) std::abort();
    AgentEvent back;
    try {
      back = AgentEvent::fromJson(Json::parse(Json::write(event.toJson())));
    } catch (const DecodingError&) {
      std::abort();
    }
    if (!(back == event)) std::abort();
  }
  return 0;
}
