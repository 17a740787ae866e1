#include "VantrelCore/Transport/HookClient.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

#include "VantrelCore/Platform/Descriptor.hpp"
#include "VantrelCore/Platform/Numbers.hpp"
#include "VantrelCore/Transport/BridgeCodec.hpp"
#include "VantrelCore/Transport/SocketSupport.hpp"

namespace vantrel::UnixSocketClient {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kReadChunk = 8'192;

// Milliseconds left until the deadline, cut toward zero, 0 when past.
int millisecondsLeft(Clock::time_point deadline) {
  const double left = std::chrono::duration<double, std::milli>(deadline - Clock::now()).count();
  return std::max(Numbers::saturating<int>(left), 0);
}

// No finite wait of poll exceeds 2^31 ms; a longer (or non-finite) time is
// cut to that instead of overflowing the arithmetic. Nothing positive is none.
double usableSeconds(double seconds) {
  constexpr double kLongest = 2'147'483.647;
  if (std::isnan(seconds) || seconds <= 0) return 0;
  return std::min(seconds, kLongest);
}

Clock::time_point after(Clock::time_point start, double seconds) {
  return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(usableSeconds(seconds)));
}

// A blocking connect waits while the listener's backlog is full, which is
// what a bridge that stopped accepting looks like; the send time-out bounds
// that wait (Linux then fails it with EAGAIN).
void connectWithin(int fd, const sockaddr_un& address, double seconds) {
  const double limit = std::max(usableSeconds(seconds), 0.001);  // zero would mean no limit at all
  timeval wait{};
  wait.tv_sec = static_cast<time_t>(limit);
  wait.tv_usec = static_cast<suseconds_t>((limit - std::floor(limit)) * 1e6);
  (void)::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    throw SocketError::connect(errno);
  }
}

// Writes the whole line unless the bridge stops taking bytes until the
// deadline. MSG_NOSIGNAL: a server that has gone gives EPIPE rather than
// killing the hook program.
bool writeBefore(int fd, std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    const ssize_t written = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const int left = millisecondsLeft(deadline);
      if (left == 0) return false;
      pollfd wanted{fd, POLLOUT, 0};
      const int ready = ::poll(&wanted, 1, left);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return false;
      continue;
    }
    return false;
  }
  return true;
}

// Until the bridge has said anything, the wait also ends at `alive`.
std::optional<HookDirective> readDirective(int fd, double timeout, Clock::time_point alive) {
  const Clock::time_point deadline = after(Clock::now(), timeout);
  bool heard = false;
  std::string buffer;
  char scratch[kReadChunk];
  for (;;) {
    const int left = millisecondsLeft(heard ? deadline : std::min(deadline, alive));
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
      if (envelope.isHello()) heard = true;
    }
  }
}

}  // namespace

std::optional<HookDirective> send(const std::string& path, const std::vector<BridgeEnvelope>& envelopes,
                                  bool awaitDirective, double timeout, double liveness) {
  std::vector<std::string> lines;
  lines.reserve(envelopes.size());
  for (const auto& envelope : envelopes) {
    lines.push_back(BridgeCodec::encodeLine(envelope));
    // The bridge cannot read a longer line; sending it would only end in
    // silence, and a silent hook lets the agent decide alone.
    if (lines.back().size() - 1 > BridgeCodec::maxLineBytes) {
      if (awaitDirective) return HookDirective::tooLarge();
      return std::nullopt;
    }
  }

  const Clock::time_point alive = after(Clock::now(), liveness);
  const int raw = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (raw < 0) throw SocketError::create(errno);
  Descriptor fd(raw);

  connectWithin(fd.get(), SocketSupport::address(path), liveness);
  // The payload carries the agent's tool input: hand it only to a bridge that
  // runs as this same user, never to whoever put a socket at the path.
  const auto server = SocketSupport::peerUser(fd.get());
  if (!server || *server != ::getuid()) throw SocketError::connect(EPERM);

  for (const std::string& line : lines) {
    if (!writeBefore(fd.get(), line, alive)) return std::nullopt;
  }
  if (!awaitDirective) return std::nullopt;
  return readDirective(fd.get(), timeout, alive);
}

}  // namespace vantrel::UnixSocketClient
