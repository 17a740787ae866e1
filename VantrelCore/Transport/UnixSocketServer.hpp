#pragma once
// The bridge's Unix stream socket: the listening server with one accept
// thread, one reader thread per connection and one watchdog thread, and the
// accepted connection through which the bridge answers.
//
// Only peers running as this process's user are admitted. Every descriptor is
// close-on-exec, and writes never raise SIGPIPE. No peer can hold the server's
// threads, descriptors or memory for long: a connection that has not sent a
// hook payload a few seconds after it was accepted is closed, the number of
// connections and the bytes of unfinished lines held across all of them are
// capped (a peer beyond either cap is closed), and a line over the line cap
// is read past and reported instead.
//
// The hook payloads of the connections are reported in the order the
// connections were accepted, whenever their bytes were all waiting to be read
// (as after a stopped host app resumes): an agent's hooks connect one after
// another, and the bridge must see them in that order. A connection whose
// bytes come only after its reader looked holds back no later one, but its
// own report still comes after those of the earlier connections.
//
// Threads: `start` starts the accept thread and the watchdog. The accept
// thread admits a connection and hands it to a parked reader thread, or
// starts one; a reader reads its connection to the end and then parks for a
// while. Every thread holds the server's shared state, so none outlives what
// it reads; the threads meet only under the state's lock and a connection's
// write lock, and only through the event stream do they reach the caller.
// The one thing they read that the state does not own is the Clock: the
// accept thread and the watchdog read it until `stop` returns, so the clock
// must outlive the server (in a test: declared before it, never in a narrower
// scope).
// Failures that end a connection or a thread, or turn a peer away, are
// logged (category `bridge`, paths private); what the peer receives is the
// same.
//
// Destruction: `stop` (the destructor calls it) marks the state stopping,
// shuts the listening socket and every connection down, finishes the event
// stream, and returns only once every thread has ended. Only a connection's
// reader closes its descriptor, so a number is never reused under a thread
// that still uses it; the listening descriptor is closed by the accept thread
// under the state's lock.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "VantrelCore/Platform/Concurrency.hpp"
#include "VantrelCore/Transport/BridgeCodec.hpp"
#include "VantrelCore/Transport/BridgeEnvelope.hpp"
#include "VantrelCore/Transport/SocketError.hpp"

namespace vantrel {

// One accepted peer. Equal when the ids are equal.
class ClientConnection {
 public:
  ClientConnection(std::int64_t id, int fd);
  ClientConnection(const ClientConnection&) = delete;
  ClientConnection& operator=(const ClientConnection&) = delete;

  std::int64_t id() const { return id_; }
  int fd() const { return fd_; }

  // Writes the envelope as one line unless the connection is closed; true
  // when the whole line was written. An encoding or write failure is logged
  // and gives false; it never closes the connection.
  bool send(const BridgeEnvelope& envelope);
  // Writes the envelope's line only if it can go at once and the peer has
  // read what was sent before; else nothing. For signs of life, which must
  // never hold up their sender nor fill a stopped peer's buffer.
  void sendIfReading(const BridgeEnvelope& envelope);
  // Ends the connection once: later sends write nothing. The peer sees the end
  // at once; the descriptor itself is released by the connection's reader.
  void close();
  bool isClosed() const;
  // True when no answer can reach the peer any more: the connection is
  // closed, or the peer has closed its end (a hook that gave up waiting).
  bool isAbandoned() const;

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
  // Set by the reader once a hook payload (or a line too large to read) came:
  // from then on the watchdog leaves the connection alone.
  std::atomic<bool> spoke_{false};
};

// What the server reports: each decoded line with its connection, each line
// that was too large to hold (read past up to its line feed, so that a hook
// still writing it can then read an answer; nothing after it is reported),
// and the end of each connection (after all of its lines).
struct TransportEvent {
  struct Envelope {
    BridgeEnvelope envelope;
    std::shared_ptr<ClientConnection> connection;
  };
  struct Oversized {
    std::shared_ptr<ClientConnection> connection;
  };
  struct Disconnected {
    std::shared_ptr<ClientConnection> connection;
  };
  std::variant<Envelope, Oversized, Disconnected> value;

  const Envelope* envelope() const { return std::get_if<Envelope>(&value); }
  const Oversized* oversized() const { return std::get_if<Oversized>(&value); }
  const Disconnected* disconnected() const { return std::get_if<Disconnected>(&value); }
};

class UnixSocketServer {
 public:
  struct Limits {
    // Seconds from accepting a connection to its first hook payload; a peer
    // that stays idle or trickles bytes is closed then.
    double firstPayloadWait = 5;
    // Connections at once, and never more than a quarter of the descriptors
    // the process may open: beyond it a new connection is closed at once, so
    // its hook falls back to the agent's own flow without waiting.
    std::size_t maxConnections = 256;
    // Bytes of unfinished lines held across all connections; a connection
    // whose bytes would pass it is closed, like one beyond the connection
    // cap: it is not at fault, so its hook goes its own way.
    std::size_t maxBufferedBytes = 32 * BridgeCodec::maxLineBytes;
  };

  // Keeps the path; nothing listens until start. The watchdog reads `clock`,
  // which must outlive the server.
  explicit UnixSocketServer(std::string path);
  UnixSocketServer(std::string path, Limits limits, Clock& clock = SystemClock::shared());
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
  // What the accept thread does, in named steps: accept, turn away, register,
  // hand to a reader, and at last close the listening socket.
  struct Acceptor;
  // One thread per connection at a time: it serves its connection, then may
  // wait a while to serve a later one instead of ending.
  static void readerThread(const std::shared_ptr<State>& state, std::shared_ptr<ClientConnection> connection);
  // What a reader thread does with one connection: reads it to its end in
  // named steps, reports its lines in their turn, then releases it.
  struct Reader;
  // Closes the connections that have not spoken by their deadline.
  static void watchdogLoop(const std::shared_ptr<State>& state, std::stop_token stop);

  std::shared_ptr<State> state_;
};

}  // namespace vantrel

template <>
struct std::hash<vantrel::ClientConnection> {
  std::size_t operator()(const vantrel::ClientConnection& connection) const noexcept {
    return std::hash<std::int64_t>{}(connection.id());
  }
};
