#pragma once
// The bridge's Unix stream socket: where it lives, its errors, the listening
// server with one accept thread and one reader thread per connection, and the
// accepted connection through which the bridge answers.
//
// Only peers running as this process's user are admitted. Every descriptor is
// close-on-exec, and writes never raise SIGPIPE.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "VantrelCore/Platform/Concurrency.hpp"
#include "VantrelCore/Transport/BridgeEnvelope.hpp"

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

// One accepted peer. Equal when the ids are equal.
class ClientConnection {
 public:
  ClientConnection(std::int64_t id, int fd);
  ClientConnection(const ClientConnection&) = delete;
  ClientConnection& operator=(const ClientConnection&) = delete;

  std::int64_t id() const { return id_; }
  int fd() const { return fd_; }

  // Writes the envelope as one line unless the connection is closed. Encoding
  // and write failures are swallowed; it never closes the connection.
  void send(const BridgeEnvelope& envelope);
  // Ends the connection once: later sends write nothing. The peer sees the end
  // at once; the descriptor itself is released by the connection's reader.
  void close();
  bool isClosed() const;

  bool operator==(const ClientConnection& other) const { return id_ == other.id_; }

 private:
  friend class UnixSocketServer;
  // The reader's last step: marks the connection closed and closes the
  // descriptor. Only the reader closes, so the number is never reused under it.
  void release();

  const std::int64_t id_;
  const int fd_;
  mutable std::mutex writeLock_;
  bool closed_ = false;
};

// What the server reports: each decoded line with its connection, and the
// end of each connection (after all of its lines).
struct TransportEvent {
  struct Envelope {
    BridgeEnvelope envelope;
    std::shared_ptr<ClientConnection> connection;
  };
  struct Disconnected {
    std::shared_ptr<ClientConnection> connection;
  };
  std::variant<Envelope, Disconnected> value;

  const Envelope* envelope() const { return std::get_if<Envelope>(&value); }
  const Disconnected* disconnected() const { return std::get_if<Disconnected>(&value); }
};

class UnixSocketServer {
 public:
  // Keeps the path; nothing listens until start.
  explicit UnixSocketServer(std::string path);
  // Stops the server (and waits for its threads) when still running.
  ~UnixSocketServer();
  UnixSocketServer(const UnixSocketServer&) = delete;
  UnixSocketServer& operator=(const UnixSocketServer&) = delete;

  const std::string& path() const;

  // Creates the socket's folder (0700), replaces any old file at the path,
  // binds (file mode 0600), listens with a backlog of 16 and starts the accept
  // thread. Throws std::system_error when the folder cannot be made, else
  // SocketError. A server is started once: starting it again, or after stop,
  // throws std::logic_error.
  void start();

  // Closes the listening socket and every connection, finishes the event
  // stream and returns once the accept thread and every reader thread have
  // ended and released their descriptors. The socket file stays.
  void stop();

  // The unbounded stream of events; finished by stop.
  std::shared_ptr<Channel<TransportEvent>> events() const;

 private:
  struct State;
  static void acceptLoop(const std::shared_ptr<State>& state, int listenFD);
  // One thread per connection at a time: it serves its connection, then may
  // wait a while to serve a later one instead of ending.
  static void readerThread(const std::shared_ptr<State>& state, std::shared_ptr<ClientConnection> connection);
  static void readLoop(State& state, const std::shared_ptr<ClientConnection>& connection);
  static void drop(State& state, const std::shared_ptr<ClientConnection>& connection);

  std::shared_ptr<State> state_;
};

}  // namespace vantrel

template <>
struct std::hash<vantrel::ClientConnection> {
  std::size_t operator()(const vantrel::ClientConnection& connection) const noexcept {
    return std::hash<std::int64_t>{}(connection.id());
  }
};
