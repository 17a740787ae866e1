/*
 * Implements the socket helpers that server and client share: error texts, the bridge's path,
 * address building, the peer's user id and complete writes. Setup problems are reported in
 * different ways: an overlong path throws SocketError, an unknown peer gives nullopt, and a failed
 * write gives false.
 */
#include "VantrelCore/Transport/SocketSupport.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Transport/SocketError.hpp"

namespace vantrel {

namespace {

// The visitor needs an overload for every alternative of Reason; adding one without it stops the
// build.
std::string describe(const SocketError::Reason& reason) {
  struct Describe {
    std::string operator()(const SocketError::Create& e) const { return "socket failed: errno " + std::to_string(e.code); }
    std::string operator()(const SocketError::Bind& e) const { return "bind failed: errno " + std::to_string(e.code); }
    std::string operator()(const SocketError::Listen& e) const { return "listen failed: errno " + std::to_string(e.code); }
    std::string operator()(const SocketError::Connect& e) const { return "connect failed: errno " + std::to_string(e.code); }
    std::string operator()(const SocketError::PathTooLong& e) const {
      return "socket path of " + std::to_string(e.length) + " bytes does not fit " + std::to_string(e.capacity);
    }
  };
  return std::visit(Describe{}, reason);
}

}  // namespace

// The base is initialised before the member, so r is read for the message first and then copied
// into reason.
SocketError::SocketError(Reason r) : std::runtime_error(describe(r)), reason(r) {}

namespace SocketPath {

std::string defaultPath() { return listening(false); }

std::string listening(bool demo) {
  return (Folders::appSupportFolder() / (demo ? "bridge-demo.sock" : "bridge.sock")).string();
}

}  // namespace SocketPath

namespace SocketSupport {

sockaddr_un address(std::string_view path) {
  // One byte is kept for the terminator: 103 bytes pass, while 104 throw with length 104 and
  // capacity 104.
  if (static_cast<std::int64_t>(path.size()) > SocketError::addressCapacity - 1) {
    throw SocketError::pathTooLong(static_cast<std::int64_t>(path.size()));
  }
  sockaddr_un addr;
  // The zero byte after the path comes from this clearing, since the copy below brings only the
  // path's own bytes.
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  static_assert(sizeof addr.sun_path >= SocketError::addressCapacity);
  std::memcpy(addr.sun_path, path.data(), path.size());
  return addr;
}

std::optional<uid_t> peerUser(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  // A result of another size would leave the credentials partly filled, so it counts as no answer.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials) {
    return std::nullopt;
  }
  return credentials.uid;
}

}  // namespace SocketSupport

bool writeAll(int fd, std::string_view bytes) {
  const char* cursor = bytes.data();
  std::size_t left = bytes.size();
  // Assumes a socket until send reports ENOTSOCK, then uses write for the rest of the call, so
  // pipes and files work too. That failed send wrote nothing, so cursor and left still hold.
  bool socket = true;
  while (left > 0) {
    // MSG_NOSIGNAL: a peer that has gone gives EPIPE instead of the signal.
    const ssize_t written = socket ? ::send(fd, cursor, left, MSG_NOSIGNAL) : ::write(fd, cursor, left);
    if (written > 0) {
      cursor += written;
      left -= static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == ENOTSOCK && socket) {
      socket = false;
      continue;
    }
    // Part of the bytes may already be out. After a failed call errno is still set, and
    // ClientConnection::send logs it.
    return false;
  }
  return true;
}

}  // namespace vantrel
