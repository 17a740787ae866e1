// One hook round trip through the bridge socket (connect, send a 2 KB hook
// payload, receive the directive, close) against a bare Unix-socket echo of
// the same line, measured in the same run. Ours should stay within 2x.
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "BenchFolder.hpp"
#include "VantrelCore/Transport/BridgeCodec.hpp"
#include "VantrelCore/Transport/HookClient.hpp"
#include "VantrelCore/Transport/UnixSocketServer.hpp"

namespace vantrel {
namespace {

// The socket's folder: under /tmp, so that its path stays short.
struct ShortFolder {
  bench::TemporaryFolder folder{"vb", "/tmp"};
  const std::filesystem::path& path = folder.path();
};

BridgeEnvelope hookPayload() {
  HookPayload payload;
  payload.source = "claude-code";
  payload.eventName = "PreToolUse";
  payload.wantsDirective = true;
  payload.cwd = "/home/dev/proj";
  payload.agentPID = 4242;
  // About 2 KB of hook JSON, as Claude Code sends for a shell command.
  payload.payload = "{\"session_id\":\"627c38cf-07ac-4993-adb8-7f1b9301909d\",\"hook_event_name\":\"PreToolUse\","
                    "\"tool_name\":\"Bash\",\"tool_input\":{\"command\":\"" +
                    std::string(1400, 'x') + "\"}}";
  payload.receivedAt = 1'765'746'000.123;
  return BridgeEnvelope::hookPayload(std::move(payload));
}

sockaddr_un addressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  return address;
}

void BM_HookRoundTripThroughServer(benchmark::State& state) {
  ShortFolder folder;
  const std::string path = (folder.path / "b.sock").string();
  UnixSocketServer server(path);
  server.start();
  // The bridge's part: answer each payload on its connection and close it.
  std::thread responder([events = server.events()] {
    while (auto event = events->receive()) {
      if (const auto* got = event->envelope(); got && got->envelope.payload()) {
        got->connection->send(BridgeEnvelope::directive(HookDirective::approved("Bash(x*)")));
        got->connection->close();
      }
    }
  });
  const std::vector<BridgeEnvelope> envelopes{hookPayload()};
  state.counters["lineBytes"] = static_cast<double>(BridgeCodec::encodeLine(envelopes[0]).size());
  for (auto _ : state) {
    auto directive = UnixSocketClient::send(path, envelopes, true, 10);
    if (!directive) state.SkipWithError("no directive");
    benchmark::DoNotOptimize(directive);
  }
  server.stop();
  responder.join();
}
BENCHMARK(BM_HookRoundTripThroughServer)->UseRealTime();

void BM_BareUnixEchoRoundTrip(benchmark::State& state) {
  ShortFolder folder;
  const std::string path = (folder.path / "e.sock").string();
  const sockaddr_un address = addressOf(path);
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  ::listen(listener, 16);
  // Echoes one line per connection, then closes it.
  std::thread echo([listener] {
    std::string line;
    char chunk[8192];
    for (;;) {
      const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      line.clear();
      for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) break;
        line.append(chunk, static_cast<std::size_t>(n));
        if (line.back() == '\n') break;
      }
      writeAll(fd, line);
      ::close(fd);
    }
  });
  const std::string line = BridgeCodec::encodeLine(hookPayload());
  char chunk[8192];
  for (auto _ : state) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    writeAll(fd, line);
    std::size_t got = 0;
    for (;;) {
      pollfd wanted{fd, POLLIN, 0};
      if (::poll(&wanted, 1, 10'000) <= 0) break;
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
      if (chunk[n - 1] == '\n') break;
    }
    ::close(fd);
    if (got != line.size()) state.SkipWithError("short echo");
  }
  ::shutdown(listener, SHUT_RDWR);
  echo.join();
  ::close(listener);
}
BENCHMARK(BM_BareUnixEchoRoundTrip)->UseRealTime();

}  // namespace
}  // namespace vantrel
