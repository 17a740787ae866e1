#pragma once
// Small helpers shared by the socket server and the hook-side client.
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <optional>
#include <string_view>

namespace vantrel::SocketSupport {

// The address for `path`: its bytes and a zero byte in the path field. Throws
// SocketError::pathTooLong for more than 103 bytes (the field is 104 on the
// platforms the wire was made for; we keep that limit everywhere).
sockaddr_un address(std::string_view path);

// The user id of the process at the other end of a connected Unix socket.
std::optional<uid_t> peerUser(int fd);

// Closes the descriptor when it goes out of scope, unless released.
class OwnedFd {
 public:
  explicit OwnedFd(int fd) : fd_(fd) {}
  ~OwnedFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

}  // namespace vantrel::SocketSupport
