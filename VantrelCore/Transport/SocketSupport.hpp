#pragma once
// Small helpers shared by the socket server and the hook-side client.
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>

#include <optional>
#include <string_view>

namespace vantrel::SocketSupport {

// The address for `path`: its bytes and a zero byte in the path field. Throws
// SocketError::pathTooLong for more than 103 bytes (the field is 104 on the
// platforms the wire was made for; we keep that limit everywhere).
sockaddr_un address(std::string_view path);

// The user id of the process at the other end of a connected Unix socket.
std::optional<uid_t> peerUser(int fd);

}  // namespace vantrel::SocketSupport
