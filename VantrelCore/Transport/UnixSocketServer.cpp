#include "VantrelCore/Transport/UnixSocketServer.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

#include "VantrelCore/Platform/Descriptor.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Transport/BridgeCodec.hpp"
#include "VantrelCore/Transport/SocketSupport.hpp"

namespace vantrel {

namespace {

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

// Failures of accept that say nothing about the listening socket itself: the
// loop waits a moment and accepts again instead of giving up for good.
bool isTransientAcceptFailure(int error) {
  switch (error) {
    case ECONNABORTED:
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM:
    case EPROTO:
      return true;
    default:
      return false;
  }
}

constexpr auto kAcceptBackOff = std::chrono::milliseconds(50);
constexpr std::size_t kReadChunk = 65'536;

}  // namespace

SocketError::SocketError(Reason r) : std::runtime_error(describe(r)), reason(r) {}

// --- Paths --------------------------------------------------------------------

namespace SocketPath {

std::string defaultPath() { return listening(false); }

std::string listening(bool demo) {
  return (Folders::appSupportFolder() / (demo ? "bridge-demo.sock" : "bridge.sock")).string();
}

}  // namespace SocketPath

namespace SocketSupport {

sockaddr_un address(std::string_view path) {
  if (static_cast<std::int64_t>(path.size()) > SocketError::addressCapacity - 1) {
    throw SocketError::pathTooLong(static_cast<std::int64_t>(path.size()));
  }
  sockaddr_un addr;
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  static_assert(sizeof addr.sun_path >= SocketError::addressCapacity);
  std::memcpy(addr.sun_path, path.data(), path.size());
  return addr;
}

std::optional<uid_t> peerUser(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials) {
    return std::nullopt;
  }
  return credentials.uid;
}

}  // namespace SocketSupport

// --- Writing --------------------------------------------------------------------

bool writeAll(int fd, std::string_view bytes) {
  const char* cursor = bytes.data();
  std::size_t left = bytes.size();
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
    return false;
  }
  return true;
}

// --- Connections ----------------------------------------------------------------

ClientConnection::ClientConnection(std::int64_t id, int fd) : id_(id), fd_(fd) {}

void ClientConnection::send(const BridgeEnvelope& envelope) {
  std::string line;
  try {
    line = BridgeCodec::encodeLine(envelope);
  } catch (...) {
    return;
  }
  std::lock_guard lock(writeLock_);
  if (closed_) return;
  (void)writeAll(fd_, line);
}

void ClientConnection::close() {
  std::lock_guard lock(writeLock_);
  if (closed_) return;
  closed_ = true;
  // Shutting down wakes the reader blocked on this descriptor (closing would
  // not, on Linux) and tells the peer we are done; the reader then releases it.
  ::shutdown(fd_, SHUT_RDWR);
}

bool ClientConnection::isClosed() const {
  std::lock_guard lock(writeLock_);
  return closed_;
}

void ClientConnection::release() {
  std::lock_guard lock(writeLock_);
  closed_ = true;
  ::close(fd_);
}

// --- Server ---------------------------------------------------------------------

namespace {
// A reader whose connection has ended waits this long for the next one before
// its thread exits, and at most this many wait: starting a thread costs far
// more than a whole hook round trip on some machines.
constexpr auto kParkTime = std::chrono::seconds(30);
constexpr std::size_t kMaxParked = 8;
}  // namespace

struct UnixSocketServer::State {
  explicit State(std::string p) : path(std::move(p)), events(std::make_shared<Channel<TransportEvent>>()) {}

  // A reader thread between connections; the accept thread hands it the next one.
  struct ParkedReader {
    std::shared_ptr<ClientConnection> next;
    std::condition_variable wake;  // notified under `lock`: the waiter owns this record
  };

  const std::string path;
  std::mutex lock;
  int listenFD = -1;
  std::map<std::int64_t, std::shared_ptr<ClientConnection>> connections;
  std::int64_t nextID = 0;
  bool started = false;
  bool stopping = false;
  int runningThreads = 0;              // the accept thread and every reader thread, parked ones included
  std::condition_variable changed;     // runningThreads dropped, or stopping set
  std::vector<ParkedReader*> parked;   // readers waiting for a connection
  const std::shared_ptr<Channel<TransportEvent>> events;
};

UnixSocketServer::UnixSocketServer(std::string path) : state_(std::make_shared<State>(std::move(path))) {}

UnixSocketServer::~UnixSocketServer() { stop(); }

const std::string& UnixSocketServer::path() const { return state_->path; }

std::shared_ptr<Channel<TransportEvent>> UnixSocketServer::events() const { return state_->events; }

void UnixSocketServer::start() {
  {
    std::lock_guard guard(state_->lock);
    if (state_->stopping) throw std::logic_error("a stopped socket server is not started again");
    if (state_->started) throw std::logic_error("the socket server is already listening");
  }
  const std::string& path = state_->path;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) Files::createFolders(folder, 0700);

  ::unlink(path.c_str());  // a socket left by an earlier run; failures show up in bind

  const int raw = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (raw < 0) throw SocketError::create(errno);
  Descriptor fd(raw);

  const sockaddr_un address = SocketSupport::address(path);
  // Linux gives the socket file the socket's own mode: making it 0600 before
  // bind means the file is never open to others, not even for a moment.
  ::fchmod(fd.get(), 0600);
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    throw SocketError::bind(errno);
  }
  ::chmod(path.c_str(), 0600);
  if (::listen(fd.get(), 16) != 0) throw SocketError::listen(errno);

  std::unique_lock guard(state_->lock);
  if (state_->stopping || state_->started) throw std::logic_error("the socket server was stopped while starting");
  state_->listenFD = fd.get();
  state_->started = true;
  ++state_->runningThreads;
  try {
    std::thread(acceptLoop, state_, fd.get()).detach();
  } catch (...) {
    --state_->runningThreads;
    state_->listenFD = -1;
    state_->started = false;
    throw;
  }
  fd.release();
}

void UnixSocketServer::acceptLoop(const std::shared_ptr<State>& state, int listenFD) {
  const uid_t me = ::getuid();
  for (;;) {
    const int accepted = ::accept4(listenFD, nullptr, nullptr, SOCK_CLOEXEC);
    if (accepted < 0) {
      const int error = errno;
      if (error == EINTR) continue;
      if (!isTransientAcceptFailure(error)) break;  // stop shut the socket down (EINVAL), or worse
      std::unique_lock guard(state->lock);
      if (state->changed.wait_for(guard, kAcceptBackOff, [&] { return state->stopping; })) break;
      continue;
    }
    const auto peer = SocketSupport::peerUser(accepted);
    if (!peer || *peer != me) {
      ::close(accepted);
      continue;
    }
    // No SO_NOSIGPIPE on Linux: every write on the connection passes MSG_NOSIGNAL.
    std::shared_ptr<ClientConnection> connection;
    bool handedOver = false;
    {
      std::lock_guard guard(state->lock);
      if (state->stopping) {
        ::close(accepted);
        break;
      }
      connection = std::make_shared<ClientConnection>(state->nextID++, accepted);
      state->connections.emplace(connection->id(), connection);
      if (!state->parked.empty()) {
        State::ParkedReader* reader = state->parked.back();
        state->parked.pop_back();
        reader->next = connection;
        reader->wake.notify_one();
        handedOver = true;
      } else {
        ++state->runningThreads;
      }
    }
    if (handedOver) continue;
    try {
      std::thread(readerThread, state, connection).detach();
    } catch (...) {
      // No thread to read it: the peer is turned away as if it had hung up.
      {
        std::lock_guard guard(state->lock);
        state->connections.erase(connection->id());
        --state->runningThreads;
      }
      connection->release();
      std::unique_lock guard(state->lock);
      if (state->changed.wait_for(guard, kAcceptBackOff, [&] { return state->stopping; })) break;
    }
  }
  {
    // Closed under the lock that stop shuts it down under, so stop never
    // touches a number that has been closed and perhaps handed out again.
    std::lock_guard guard(state->lock);
    if (state->listenFD == listenFD) state->listenFD = -1;
    ::close(listenFD);
    --state->runningThreads;
  }
  state->changed.notify_all();
}

void UnixSocketServer::readerThread(const std::shared_ptr<State>& state, std::shared_ptr<ClientConnection> connection) {
  std::unique_lock guard(state->lock, std::defer_lock);
  for (;;) {
    readLoop(*state, connection);
    connection.reset();
    guard.lock();
    if (state->stopping || state->parked.size() >= kMaxParked) break;
    State::ParkedReader self;
    state->parked.push_back(&self);
    self.wake.wait_for(guard, kParkTime, [&] { return self.next || state->stopping; });
    if (self.next) {
      // Handed a connection (even one that stop has closed since: its read
      // ends at once and the descriptor is still ours to release).
      connection = std::move(self.next);
      guard.unlock();
      continue;
    }
    std::erase(state->parked, &self);
    break;
  }
  --state->runningThreads;
  guard.unlock();
  state->changed.notify_all();
}

void UnixSocketServer::readLoop(State& state, const std::shared_ptr<ClientConnection>& connection) {
  std::string buffer;
  std::vector<char> scratch(kReadChunk);
  for (;;) {
    const ssize_t count = ::read(connection->fd(), scratch.data(), scratch.size());
    if (count > 0) {
      buffer.append(scratch.data(), static_cast<std::size_t>(count));
      std::vector<BridgeEnvelope> envelopes;
      try {
        envelopes = BridgeCodec::drainLines<BridgeEnvelope>(buffer);
      } catch (...) {
        break;  // an undecodable or over-long line ends the connection
      }
      for (auto& envelope : envelopes) {
        state.events->send(TransportEvent{TransportEvent::Envelope{std::move(envelope), connection}});
      }
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    break;  // the peer hung up, the connection was closed, or the read failed
  }
  drop(state, connection);
}

void UnixSocketServer::drop(State& state, const std::shared_ptr<ClientConnection>& connection) {
  {
    std::lock_guard guard(state.lock);
    state.connections.erase(connection->id());
  }
  connection->release();
  state.events->send(TransportEvent{TransportEvent::Disconnected{connection}});
}

void UnixSocketServer::stop() {
  std::map<std::int64_t, std::shared_ptr<ClientConnection>> taken;
  {
    std::lock_guard guard(state_->lock);
    if (!state_->stopping) {
      state_->stopping = true;
      // Wakes the accept thread, which closes the descriptor itself.
      if (state_->listenFD >= 0) ::shutdown(state_->listenFD, SHUT_RDWR);
      state_->listenFD = -1;
      taken.swap(state_->connections);
      for (State::ParkedReader* reader : state_->parked) reader->wake.notify_one();
    }
  }
  state_->changed.notify_all();
  for (auto& [id, connection] : taken) connection->close();
  state_->events->finish();
  std::unique_lock guard(state_->lock);
  state_->changed.wait(guard, [&] { return state_->runningThreads == 0; });
}

}  // namespace vantrel
