#pragma once
// Helpers for tests on real Unix sockets: short temporary folders under /tmp
// (socket paths are limited to 103 bytes), raw peers, descriptor counts.
#include <dirent.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "VantrelCore/Platform/Concurrency.hpp"
#include "VantrelCore/Transport/UnixSocketServer.hpp"
#include "support/TempFolder.hpp"

namespace vantrel::testing {

// The line a peer of protocol version 1 opens with.
inline const std::string kHelloLine = "{\"hello\":{\"protocolVersion\":1}}\n";

inline int openDescriptorCount() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;  // includes the one directory_iterator held while counting, alike every time
}

inline sockaddr_un addressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  return address;
}

// A connected raw peer, or -1 with errno set.
inline int rawConnect(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const sockaddr_un address = addressOf(path);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

// Everything the peer sends until it closes, or until `seconds` pass.
inline std::string readUntilClosed(int fd, double seconds = 10) {
  std::string out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  char chunk[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return out;
    pollfd wanted{fd, POLLIN, 0};
    if (::poll(&wanted, 1, static_cast<int>(left.count())) <= 0) return out;
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) return out;
    out.append(chunk, static_cast<std::size_t>(n));
  }
}

// True when the peer closed its end (read gives 0 or a reset) within `seconds`.
inline bool peerClosed(int fd, double seconds = 10) {
  pollfd wanted{fd, POLLIN, 0};
  if (::poll(&wanted, 1, static_cast<int>(seconds * 1000)) <= 0) return false;
  char byte;
  const ssize_t n = ::read(fd, &byte, 1);
  return n == 0 || (n < 0 && errno == ECONNRESET);
}

// The next event, or nothing after `seconds`.
inline std::optional<TransportEvent> nextEvent(UnixSocketServer& server, double seconds = 10) {
  return server.events()->receive(seconds);
}

}  // namespace vantrel::testing
