// The bridge as a whole: one hook decision (client connect to reply) judged
// against a 500-rule policy file, to set beside BM_BareUnixEchoRoundTrip of
// the transport benchmark; and as many gates held at once as the bridge holds
// (BridgeServer::mostGatesHeld), with the threads,
// descriptors and memory they take and their release by stop.
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchFolder.hpp"
#include "VantrelCore/Integrations/AgentRegistry.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Policy/PolicyEngine.hpp"
#include "VantrelCore/Policy/PolicyStore.hpp"
#include "VantrelCore/Transport/BridgeCodec.hpp"
#include "VantrelCore/Bridge/BridgeServer.hpp"
#include "VantrelCore/Transport/HookClient.hpp"

namespace vantrel {
namespace {

// The socket's folder: under /tmp, so that its path stays short.
struct BridgeFolder {
  bench::TemporaryFolder folder{"vbb", "/tmp"};
  const std::filesystem::path& path = folder.path();
};

// A Claude Code PreToolUse hook for a shell command.
HookPayload bashHook(const std::string& sessionID, const std::string& callID, const std::string& command) {
  JsonValue hook = {{"session_id", sessionID},
                    {"cwd", "/home/dev/proj"},
                    {"permission_mode", "default"},
                    {"hook_event_name", "PreToolUse"},
                    {"tool_name", "Bash"},
                    {"tool_input", {{"command", command}}},
                    {"tool_use_id", callID}};
  HookPayload payload;
  payload.source = "claude-code";
  payload.eventName = "PreToolUse";
  payload.wantsDirective = true;
  payload.cwd = "/home/dev/proj";
  payload.agentPID = 4242;
  payload.payload = Json::write(hook);
  payload.receivedAt = 1'765'746'000.123;
  return payload;
}

std::filesystem::path writePolicy(const std::filesystem::path& folder, int allowRules) {
  const auto file = folder / "policy.yaml";
  std::ofstream out(file);
  out << "version: 1\nask_timeout: 0\nallow:\n";
  // The matching rule comes last, so every rule is tried.
  for (int i = 0; i < allowRules - 1; ++i) out << "  - Bash(npm run task-" << i << " *)\n";
  out << "  - Bash(make bench*)\n";
  return file;
}

std::int64_t statusField(const char* name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(name) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stoll(line.substr(prefix.size()));
  }
  return -1;
}

std::int64_t openDescriptors() {
  std::int64_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

void BM_BridgeHookDecision500Rules(benchmark::State& state) {
  BridgeFolder folder;
  const auto policyFile = writePolicy(folder.path, 500);
  const std::string path = (folder.path / "b.sock").string();
  BridgeServer bridge(AgentRegistry::shared(), path, PolicyEngine(PolicyStore(policyFile)), BridgeServer::longestHold);
  bridge.start();
  const std::vector<BridgeEnvelope> envelopes{
      BridgeEnvelope::hookPayload(bashHook("627c38cf-07ac-4993-adb8-7f1b9301909d", "toolu_1", "make bench-all"))};
  for (auto _ : state) {
    auto directive = UnixSocketClient::send(path, envelopes, true, 10);
    if (!directive || directive->action != HookDirective::Action::allow) state.SkipWithError("not allowed by rule");
    benchmark::DoNotOptimize(directive);
    while (bridge.events()->tryReceive()) {
    }
  }
  bridge.stop();
}
BENCHMARK(BM_BridgeHookDecision500Rules)->UseRealTime();

int rawConnect(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Everything the bridge writes until it closes (its hellos, then the answer).
std::string readUntilClosed(int fd) {
  std::string text;
  char chunk[512];
  for (;;) {
    pollfd wanted{fd, POLLIN, 0};
    if (::poll(&wanted, 1, 10'000) <= 0) return text;
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) return text;
    text.append(chunk, static_cast<std::size_t>(n));
  }
}

// As many hooks as the bridge holds wait at once, over ten sessions; stop
// hands every one back.
// The counters give what holding them costs this process (the hooks' own
// descriptors, one per gate here, are counted too).
void BM_BridgeMostGatesHeld(benchmark::State& state) {
  constexpr int kGates = static_cast<int>(BridgeServer::mostGatesHeld);
  for (auto _ : state) {
    BridgeFolder folder;
    const auto policyFile = writePolicy(folder.path, 1);
    const std::string path = (folder.path / "b.sock").string();
    const std::int64_t threadsBefore = statusField("Threads");
    const std::int64_t fdsBefore = openDescriptors();
    const std::int64_t rssBefore = statusField("VmRSS");

    auto bridge = std::make_unique<BridgeServer>(AgentRegistry::shared(), path,
                                                 PolicyEngine(PolicyStore(policyFile)), BridgeServer::longestHold);
    bridge->start();
    std::vector<int> hooks;
    hooks.reserve(kGates);
    for (int i = 0; i < kGates; ++i) {
      const int fd = rawConnect(path);
      if (fd < 0) {
        state.SkipWithError("connect failed");
        break;
      }
      const auto payload = bashHook("session-" + std::to_string(i % 10), "call-" + std::to_string(i), "cargo build");
      writeAll(fd, BridgeCodec::encodeLine(BridgeEnvelope::hookPayload(payload)));
      hooks.push_back(fd);
    }
    int requested = 0;
    while (requested < static_cast<int>(hooks.size())) {
      auto event = bridge->events()->receive(30);
      if (!event) break;
      if (std::holds_alternative<AgentEvent::PermissionRequested>(event->kind)) ++requested;
    }
    const std::size_t held = bridge->heldGateCount();
    state.counters["held"] = static_cast<double>(held);
    state.counters["threadsWhileHeld"] = static_cast<double>(statusField("Threads") - threadsBefore);
    state.counters["fdsWhileHeld"] = static_cast<double>(openDescriptors() - fdsBefore);
    state.counters["rssWhileHeldMiB"] = static_cast<double>(statusField("VmRSS") - rssBefore) / 1024.0;

    bridge->stop();
    int deferred = 0;
    const std::string defer = "{\"directive\":{\"_0\":{\"action\":\"defer\"}}}\n";
    for (const int fd : hooks) {
      if (readUntilClosed(fd).ends_with(defer)) ++deferred;
      ::close(fd);
    }
    int handedBack = 0;
    while (auto event = bridge->events()->receive(5)) {
      if (std::holds_alternative<AgentEvent::PermissionResolved>(event->kind)) ++handedBack;
    }
    bridge.reset();
    state.counters["deferredReplies"] = deferred;
    state.counters["handedBackEvents"] = handedBack;
    state.counters["threadsAfterStop"] = static_cast<double>(statusField("Threads") - threadsBefore);
    state.counters["fdsAfterStop"] = static_cast<double>(openDescriptors() - fdsBefore);
    if (held != kGates || deferred != kGates || handedBack != kGates) state.SkipWithError("not every gate held and released");
  }
}
BENCHMARK(BM_BridgeMostGatesHeld)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrel
