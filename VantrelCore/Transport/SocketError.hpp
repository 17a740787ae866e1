#pragma once
// What the socket server and the hook-side client share: the errors of the
// socket calls, where the bridge socket lives, and writing a whole buffer.
// Kept apart from the server so that the hook program links none of it.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace vantrel {

// A failing socket call. The errno of the call rides with the first four.
struct SocketError : std::runtime_error {
  struct Create {
    std::int32_t code = 0;
    bool operator==(const Create&) const = default;
  };
  struct Bind {
    std::int32_t code = 0;
    bool operator==(const Bind&) const = default;
  };
  struct Listen {
    std::int32_t code = 0;
    bool operator==(const Listen&) const = default;
  };
  struct Connect {
    std::int32_t code = 0;
    bool operator==(const Connect&) const = default;
  };
  // The path does not fit the socket address: `length` UTF-8 bytes against a
  // field of `capacity` (104) that also holds the terminating zero byte.
  struct PathTooLong {
    std::int64_t length = 0;
    std::int64_t capacity = 0;
    bool operator==(const PathTooLong&) const = default;
  };
  using Reason = std::variant<Create, Bind, Listen, Connect, PathTooLong>;

  Reason reason;

  explicit SocketError(Reason reason);
  static SocketError create(std::int32_t code) { return SocketError(Create{code}); }
  static SocketError bind(std::int32_t code) { return SocketError(Bind{code}); }
  static SocketError listen(std::int32_t code) { return SocketError(Listen{code}); }
  static SocketError connect(std::int32_t code) { return SocketError(Connect{code}); }
  static SocketError pathTooLong(std::int64_t length, std::int64_t capacity = addressCapacity) {
    return SocketError(PathTooLong{length, capacity});
  }

  // The size of the address's path field; the longest usable path is one less.
  static constexpr std::int64_t addressCapacity = 104;
};

namespace SocketPath {
// "bridge.sock" in the Application Support folder's "Vantrel" folder (never
// VANTREL_STATE_HOME): the ordinary bridge socket.
std::string defaultPath();
// Where the bridge listens: "bridge-demo.sock" for the demo, else "bridge.sock".
std::string listening(bool demo);
}  // namespace SocketPath

// Writes every byte, retrying interrupted writes; false when a write returns 0
// or fails (a vanished peer gives EPIPE, never the signal). Nothing to write
// is true.
bool writeAll(int fd, std::string_view bytes);

}  // namespace vantrel
