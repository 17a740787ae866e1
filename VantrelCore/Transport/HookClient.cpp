#include "VantrelCore/Transport/HookClient.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

#include "VantrelCore/Platform/Descriptor.hpp"
#include "VantrelCore/Transport/BridgeCodec.hpp"
#include "VantrelCore/Transport/SocketSupport.hpp"

namespace vantrel::UnixSocketClient {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kReadChunk = 8'192;

// Milliseconds left until the deadline, cut toward zero, 0 when past.
int millisecondsLeft(Clock::time_point deadline) {
  const double left = std::chrono::duration<double, std::milli>(deadline - Clock::now()).count();
  if (!(left > 0)) return 0;
  if (left >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(left);
}

Clock::time_point deadlineAfter(double timeout) {
  // No finite wait of poll exceeds 2^31 ms; a longer (or non-finite) time-out
  // is cut to that instead of overflowing the arithmetic.
  constexpr double kLongest = 2'147'483.647;
  if (std::isnan(timeout) || timeout <= 0) return Clock::now();
  if (timeout > kLongest) timeout = kLongest;
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
}

std::optional<HookDirective> readDirective(int fd, double timeout) {
  const Clock::time_point deadline = deadlineAfter(timeout);
  std::string buffer;
  char scratch[kReadChunk];
  for (;;) {
    const int left = millisecondsLeft(deadline);
    if (left == 0) return std::nullopt;
    pollfd wanted{fd, POLLIN, 0};
    if (::poll(&wanted, 1, left) <= 0) return std::nullopt;
    const ssize_t count = ::read(fd, scratch, sizeof scratch);
    if (count <= 0) return std::nullopt;
    buffer.append(scratch, static_cast<std::size_t>(count));
    std::vector<BridgeEnvelope> envelopes;
    try {
      envelopes = BridgeCodec::drainLines<BridgeEnvelope>(buffer);
    } catch (...) {
      return std::nullopt;
    }
    for (const auto& envelope : envelopes) {
      if (envelope.isAck()) return std::nullopt;
      if (const HookDirective* directive = envelope.directive()) return *directive;
    }
  }
}

}  // namespace

std::optional<HookDirective> send(const std::string& path, const std::vector<BridgeEnvelope>& envelopes,
                                  bool awaitDirective, double timeout) {
  const int raw = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (raw < 0) throw SocketError::create(errno);
  Descriptor fd(raw);
  // Writes pass MSG_NOSIGNAL (see writeAll): a server that has gone gives
  // EPIPE rather than killing the hook program.

  const sockaddr_un address = SocketSupport::address(path);
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    throw SocketError::connect(errno);
  }
  // The payload carries the agent's tool input: hand it only to a bridge that
  // runs as this same user, never to whoever put a socket at the path.
  const auto server = SocketSupport::peerUser(fd.get());
  if (!server || *server != ::getuid()) throw SocketError::connect(EPERM);

  for (const auto& envelope : envelopes) {
    const std::string line = BridgeCodec::encodeLine(envelope);
    if (!writeAll(fd.get(), line)) return std::nullopt;
  }
  if (!awaitDirective) return std::nullopt;
  return readDirective(fd.get(), timeout);
}

}  // namespace vantrel::UnixSocketClient
