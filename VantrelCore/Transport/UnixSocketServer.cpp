#include "VantrelCore/Transport/UnixSocketServer.hpp"

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "VantrelCore/Platform/Descriptor.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "VantrelCore/Platform/Numbers.hpp"
#include "VantrelCore/Transport/BridgeCodec.hpp"
#include "VantrelCore/Transport/SocketSupport.hpp"

namespace vantrel {

namespace {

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

// --- Connections ----------------------------------------------------------------

ClientConnection::ClientConnection(std::int64_t id, int fd) : id_(id), fd_(fd) {}

namespace {
// The envelope's line, or nothing when it cannot be encoded (then nothing is sent).
std::optional<std::string> lineOf(const BridgeEnvelope& envelope, std::int64_t connection) {
  try {
    return BridgeCodec::encodeLine(envelope);
  } catch (const std::exception& error) {
    Log::bridge().error("cannot encode a line for connection %{public}s: %{private}s",
                        {std::to_string(connection), error.what()});
  } catch (...) {
    Log::bridge().error("cannot encode a line for connection %{public}s", {std::to_string(connection)});
  }
  return std::nullopt;
}
}  // namespace

bool ClientConnection::send(const BridgeEnvelope& envelope) {
  const std::optional<std::string> line = lineOf(envelope, id_);
  if (!line) return false;
  std::lock_guard lock(writeLock_);
  if (closed_) return false;
  if (writeAll(fd_, *line)) return true;
  Log::bridge().error("cannot write to connection %{public}s: %{public}s",
                      {std::to_string(id_), std::generic_category().message(errno)});
  return false;
}

void ClientConnection::sendIfReading(const BridgeEnvelope& envelope) {
  constexpr int kUnreadAllowed = 1024;
  const std::optional<std::string> encoded = lineOf(envelope, id_);
  if (!encoded) return;
  const std::string_view line = *encoded;
  std::lock_guard lock(writeLock_);
  if (closed_) return;
  int unread = 0;
  if (::ioctl(fd_, SIOCOUTQ, &unread) != 0 || unread > kUnreadAllowed) return;
  const ssize_t written = ::send(fd_, line.data(), line.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  // A short line goes whole or not at all; should a part go, the rest follows
  // so that the peer never reads half a line.
  if (written > 0 && static_cast<std::size_t>(written) < line.size()) {
    (void)writeAll(fd_, line.substr(static_cast<std::size_t>(written)));
  }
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

bool ClientConnection::isAbandoned() const {
  std::lock_guard lock(writeLock_);
  if (closed_) return true;
  // A hook writes its whole payload and then only reads: an end of its
  // writing means it has closed the socket.
  pollfd peer{fd_, POLLRDHUP, 0};
  return ::poll(&peer, 1, 0) > 0 && (peer.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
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

// The connection cap, kept to a quarter of the descriptors this process may
// open, so that accept always has a descriptor to turn a peer away with.
std::size_t connectionCap(std::size_t wanted) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    wanted = std::min<std::size_t>(wanted, static_cast<std::size_t>(limit.rlim_cur / 4));
  }
  return std::max<std::size_t>(wanted, 1);
}
}  // namespace

struct UnixSocketServer::State {
  State(std::string p, Limits l, Clock& c)
      : path(std::move(p)), limits(l), clock(c), events(std::make_shared<Channel<TransportEvent>>()) {}

  // A reader thread between connections; the accept thread hands it the next one.
  struct ParkedReader {
    std::shared_ptr<ClientConnection> next;
    std::condition_variable wake;  // notified under `lock`: the waiter owns this record
  };
  // A connection that has until `deadline` to send its first hook payload.
  struct Pending {
    Date deadline;
    std::weak_ptr<ClientConnection> connection;
  };

  const std::string path;
  const Limits limits;
  Clock& clock;
  std::mutex lock;
  int listenFD = -1;
  std::map<std::int64_t, std::shared_ptr<ClientConnection>> connections;
  std::int64_t nextID = 0;
  std::size_t maxConnections = 1;      // the limit as the descriptor limit allows, fixed at start
  std::size_t bufferedBytes = 0;       // unfinished lines held by every reader together
  bool started = false;
  bool stopping = false;
  int runningThreads = 0;              // accept, watchdog and every reader thread, parked ones included
  std::condition_variable changed;     // runningThreads dropped, or stopping set
  std::vector<ParkedReader*> parked;   // readers waiting for a connection
  std::deque<Pending> pending;         // in acceptance order, so deadlines only grow
  // The connections whose first report (a hook payload, or a line too large
  // to hold) may still come while bytes of theirs wait to be read. A report
  // waits until every earlier connection has left this set, so the hooks of
  // an agent, which connect one after another, are reported in that order
  // even when their readers all wake at once (a host app that was stopped).
  std::set<std::int64_t> unreported;
  std::condition_variable turn;        // a connection left `unreported`, or stopping set
  std::condition_variable watch;       // a connection became pending, or stopping set
  std::stop_source stopWatching;
  const std::shared_ptr<Channel<TransportEvent>> events;

  // Counts `count` more buffered bytes; false (counting nothing) when that
  // would pass the limit.
  bool hold(std::size_t count) {
    std::lock_guard guard(lock);
    if (count > limits.maxBufferedBytes - std::min(bufferedBytes, limits.maxBufferedBytes)) return false;
    bufferedBytes += count;
    return true;
  }
  void letGo(std::size_t count) {
    std::lock_guard guard(lock);
    bufferedBytes -= std::min(count, bufferedBytes);
  }
};

UnixSocketServer::UnixSocketServer(std::string path) : UnixSocketServer(std::move(path), Limits{}) {}

UnixSocketServer::UnixSocketServer(std::string path, Limits limits, Clock& clock)
    : state_(std::make_shared<State>(std::move(path), limits, clock)) {}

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
  state_->maxConnections = connectionCap(state_->limits.maxConnections);
  state_->started = true;
  state_->runningThreads += 2;
  try {
    std::thread(watchdogLoop, state_, state_->stopWatching.get_token()).detach();
  } catch (...) {
    state_->runningThreads -= 2;
    state_->listenFD = -1;
    state_->started = false;
    throw;
  }
  try {
    std::thread(acceptLoop, state_, fd.get()).detach();
  } catch (...) {
    // The watchdog is running: it ends with the stop that the destructor makes.
    --state_->runningThreads;
    state_->listenFD = -1;
    throw;
  }
  fd.release();
}

// Admits connections for the accept thread until listening ends: takes one
// from the backlog, turns away what must not be served, registers the rest
// and hands each to a reader. Each step says whether the loop goes on.
struct UnixSocketServer::Acceptor {
  enum class Next { accept, stop };

  Acceptor(const std::shared_ptr<State>& s, int fd) : state(s), listenFD(fd) {}

  void run() {
    while (acceptOne() == Next::accept) {
    }
    closeListening();
  }

 private:
  Next acceptOne() {
    const int accepted = ::accept4(listenFD, nullptr, nullptr, SOCK_CLOEXEC);
    if (accepted < 0) return acceptFailed(errno);
    failing = false;
    if (!fromThisUser(accepted)) return Next::accept;
    return admit(accepted);
  }

  // --- Failures -------------------------------------------------------------------

  // Interrupted: again. A failure that says nothing of the listening socket:
  // again after a moment. Anything else ends listening for good (stop shuts
  // the socket down: EINVAL).
  Next acceptFailed(int error) {
    if (error == EINTR) return Next::accept;
    if (!isTransientAcceptFailure(error)) {
      std::lock_guard guard(state->lock);
      if (!state->stopping) {
        Log::bridge().error("stopped accepting connections on %{private}s: %{public}s",
                            {state->path, std::generic_category().message(error)});
      }
      return Next::stop;
    }
    if (!failing) {
      Log::bridge().error("cannot accept a connection on %{private}s: %{public}s",
                          {state->path, std::generic_category().message(error)});
    }
    failing = true;
    return backOff();
  }

  // Waits a moment before accepting again, or until the server stops.
  Next backOff() {
    std::unique_lock guard(state->lock);
    return state->changed.wait_for(guard, kAcceptBackOff, [&] { return state->stopping; }) ? Next::stop
                                                                                           : Next::accept;
  }

  // --- Admission ------------------------------------------------------------------

  // A peer of another user (or of no user that can be told) is closed at once
  // and never reported.
  bool fromThisUser(int accepted) const {
    const auto peer = SocketSupport::peerUser(accepted);
    if (peer && *peer == me) return true;
    ::close(accepted);
    Log::bridge().error("turned away a peer that is not this user (%{public}s)",
                        {peer ? std::to_string(*peer) : std::string("unknown")});
    return false;
  }

  // Registers the connection and gives it a reader: a parked one, else a new
  // thread. Beyond the connection cap it is turned away at once, so that its
  // hook goes its own way now rather than after its wait for a sign of life.
  // No SO_NOSIGPIPE on Linux: every write on the connection passes MSG_NOSIGNAL.
  Next admit(int accepted) {
    std::shared_ptr<ClientConnection> connection;
    {
      std::lock_guard guard(state->lock);
      if (state->stopping) {
        ::close(accepted);
        return Next::stop;
      }
      if (state->connections.size() >= state->maxConnections) {
        ::close(accepted);
        Log::bridge().error("turned away a connection: %{public}s are open", {std::to_string(state->maxConnections)});
        return Next::accept;
      }
      connection = registered(accepted);
      if (handedToParkedReader(connection)) return Next::accept;
      ++state->runningThreads;
    }
    return startReader(connection);
  }

  // Under the state's lock: the connection with the next id, in every record
  // of the server, its first-payload deadline given to the watchdog.
  std::shared_ptr<ClientConnection> registered(int accepted) {
    auto connection = std::make_shared<ClientConnection>(state->nextID++, accepted);
    state->connections.emplace(connection->id(), connection);
    state->unreported.insert(connection->id());
    state->pending.push_back({state->clock.now() + state->limits.firstPayloadWait, connection});
    state->watch.notify_one();
    return connection;
  }

  // Under the state's lock: whether a parked reader took the connection.
  bool handedToParkedReader(const std::shared_ptr<ClientConnection>& connection) {
    if (state->parked.empty()) return false;
    State::ParkedReader* reader = state->parked.back();
    state->parked.pop_back();
    reader->next = connection;
    reader->wake.notify_one();
    return true;
  }

  // A reader thread for the connection (counted as running already). With no
  // thread to read it, the peer is turned away as if it had hung up.
  Next startReader(const std::shared_ptr<ClientConnection>& connection) {
    try {
      std::thread(readerThread, state, connection).detach();
      return Next::accept;
    } catch (const std::exception& error) {
      Log::bridge().error("turned away connection %{public}s: no reader thread: %{public}s",
                          {std::to_string(connection->id()), error.what()});
    }
    {
      std::lock_guard guard(state->lock);
      state->connections.erase(connection->id());
      state->unreported.erase(connection->id());
      --state->runningThreads;
    }
    state->turn.notify_all();
    connection->release();
    return backOff();
  }

  // --- The end --------------------------------------------------------------------

  // Closed under the lock that stop shuts it down under, so stop never
  // touches a number that has been closed and perhaps handed out again.
  void closeListening() {
    {
      std::lock_guard guard(state->lock);
      if (state->listenFD == listenFD) state->listenFD = -1;
      ::close(listenFD);
      --state->runningThreads;
    }
    state->changed.notify_all();
  }

  const std::shared_ptr<State>& state;
  const int listenFD;
  const uid_t me = ::getuid();
  bool failing = false;  // logged once for a run of failures, not every back-off
};

void UnixSocketServer::acceptLoop(const std::shared_ptr<State>& state, int listenFD) {
  Acceptor(state, listenFD).run();
}

void UnixSocketServer::watchdogLoop(const std::shared_ptr<State>& state, std::stop_token stop) {
  std::unique_lock guard(state->lock);
  while (!state->stopping) {
    if (state->pending.empty()) {
      state->watch.wait(guard, [&] { return state->stopping || !state->pending.empty(); });
      continue;
    }
    const Date deadline = state->pending.front().deadline;
    guard.unlock();
    const bool reached = state->clock.sleepUntil(deadline, stop);
    guard.lock();
    if (!reached) continue;
    std::vector<std::shared_ptr<ClientConnection>> silent;
    const Date now = state->clock.now();
    while (!state->pending.empty() && state->pending.front().deadline <= now) {
      if (auto connection = state->pending.front().connection.lock()) {
        if (!connection->spoke_.load()) silent.push_back(std::move(connection));
      }
      state->pending.pop_front();
    }
    // Closed outside the server's lock: no code holds it and a write lock at once.
    guard.unlock();
    for (const auto& connection : silent) {
      if (connection->isClosed()) continue;  // ended on its own meanwhile
      Log::bridge().error("closed connection %{public}s: no hook payload within %{public}s seconds",
                          {std::to_string(connection->id()), Numbers::fixed(state->limits.firstPayloadWait, 1)});
      connection->close();
    }
    silent.clear();
    guard.lock();
  }
  --state->runningThreads;
  guard.unlock();
  state->changed.notify_all();
}

// Reads one connection for its reader thread, from its first byte to its
// end, and reports what it sent: each line in order, a line too large to hold
// once it has ended, and at last the end itself. Its first report waits for
// its turn among the connections (see the header).
struct UnixSocketServer::Reader {
  Reader(State& s, const std::shared_ptr<ClientConnection>& c) : state(s), connection(c), scratch(kReadChunk) {}

  // Until the peer hangs up, the connection is closed, or it is turned away.
  void run() {
    for (;;) {
      if (inLine) stepAsideIfNothingWaits();
      const ssize_t count = ::read(connection->fd(), scratch.data(), scratch.size());
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) noteReadFailure(errno);
      if (count <= 0) break;  // the peer hung up, the connection was closed, or the read failed
      if (!take(std::string_view(scratch.data(), static_cast<std::size_t>(count)))) break;
    }
    finish();
  }

 private:
  // --- Turns among the connections ---------------------------------------------

  // Nothing to read now: whatever this peer sends later was written after the
  // hooks that connected behind it, so it holds none of them back.
  void stepAsideIfNothingWaits() {
    pollfd waiting{connection->fd(), POLLIN, 0};
    if (::poll(&waiting, 1, 0) == 0) leaveTheLine();
  }

  // This connection no longer holds back the reports of later ones.
  void leaveTheLine() {
    if (!inLine) return;
    inLine = false;
    {
      std::lock_guard guard(state.lock);
      state.unreported.erase(connection->id());
    }
    state.turn.notify_all();
  }

  // Before this connection's first report: every earlier connection has made
  // its own, or has nothing more to read for now. Also when this one has left
  // the line because its bytes were not there yet: it is then ahead of nobody,
  // but still behind every earlier connection whose bytes wait to be read (the
  // hook that connects first after a stopped host app resumes reaches a reader
  // at once, before it has written, while the hooks queued while the app was
  // stopped still wait for theirs).
  void awaitTurn() {
    if (hadTurn) return;
    hadTurn = true;
    std::unique_lock guard(state.lock);
    state.turn.wait(guard, [&] {
      return state.stopping || state.unreported.empty() || *state.unreported.begin() >= connection->id();
    });
  }

  // --- Lines ---------------------------------------------------------------------

  // One chunk as read; false when the connection is to end.
  bool take(std::string_view chunk) {
    if (overCap == OverCap::past) return true;
    if (overCap == OverCap::within) {
      if (chunk.find('\n') != std::string_view::npos) lineSkipped();
      return true;
    }
    if (!state.hold(chunk.size())) {
      // All readers together may hold only so much, and other peers hold it:
      // this one is turned away like a peer beyond the connection cap, so its
      // hook goes its own way. Nothing is wrong with what it sent.
      Log::bridge().error("turned away connection %{public}s: the connections hold %{public}s bytes of unfinished lines",
                          {std::to_string(connection->id()), std::to_string(state.limits.maxBufferedBytes)});
      return false;
    }
    held += chunk.size();
    buffer.append(chunk);
    return reportLines();
  }

  // Reports every whole line of the buffer; false when one cannot be decoded.
  bool reportLines() {
    std::vector<BridgeEnvelope> envelopes;
    bool tooLong = false;
    try {
      envelopes = BridgeCodec::drainLines<BridgeEnvelope>(buffer);
    } catch (const BridgeCodec::CodecError&) {
      // A line over the cap: it has ended and is gone from the buffer, or its
      // start is all the buffer holds and the rest is still to come.
      tooLong = true;
    } catch (const std::exception& error) {
      // An undecodable line ends the connection.
      Log::bridge().error("closed connection %{public}s: a line cannot be read: %{private}s",
                          {std::to_string(connection->id()), error.what()});
      return false;
    } catch (...) {
      Log::bridge().error("closed connection %{public}s: a line cannot be read", {std::to_string(connection->id())});
      return false;
    }
    settle();
    for (auto& envelope : envelopes) report(std::move(envelope));
    if (tooLong) {
      if (buffer.size() > BridgeCodec::maxLineBytes) {
        startSkipping();
      } else {
        // The long line has ended; what came after it in this read goes too.
        buffer = std::string();
        settle();
        lineSkipped();
      }
    }
    return true;
  }

  void report(BridgeEnvelope envelope) {
    const bool isReport = envelope.payload() != nullptr;
    if (isReport) {
      connection->spoke_ = true;
      awaitTurn();
    }
    state.events->send(TransportEvent{TransportEvent::Envelope{std::move(envelope), connection}});
    if (isReport) leaveTheLine();
  }

  void startSkipping() {
    buffer = std::string();  // gives the memory back, not just the length
    settle();
    overCap = OverCap::within;
  }

  // The line being skipped has ended: the bridge may answer now that the hook
  // has written all of it and reads. That line was the hook's whole call, so
  // nothing after it is read as a line: what a peer sends after it is dropped
  // alike wherever the reads happen to cut the bytes.
  void lineSkipped() {
    overCap = OverCap::past;
    connection->spoke_ = true;
    awaitTurn();
    state.events->send(TransportEvent{TransportEvent::Oversized{connection}});
    leaveTheLine();
  }

  // Gives back what the buffer no longer holds of its count.
  void settle() {
    if (buffer.size() < held) state.letGo(held - buffer.size());
    held = std::min(held, buffer.size());
  }

  // --- The end -------------------------------------------------------------------

  // A peer's hang-up is no failure; closing it ourselves reads as one.
  void noteReadFailure(int error) {
    if (error == ECONNRESET) return;
    Log::bridge().error("cannot read connection %{public}s: %{public}s",
                        {std::to_string(connection->id()), std::generic_category().message(error)});
  }

  // Releases the connection and reports its end, after all of its lines.
  void finish() {
    buffer = std::string();
    settle();
    leaveTheLine();
    {
      std::lock_guard guard(state.lock);
      state.connections.erase(connection->id());
    }
    connection->release();
    state.events->send(TransportEvent{TransportEvent::Disconnected{connection}});
  }

  State& state;
  const std::shared_ptr<ClientConnection> connection;
  std::string buffer;        // the unfinished line
  std::size_t held = 0;      // what of it is counted in state.bufferedBytes
  // A line too large to hold: none yet, being read past up to its line feed,
  // or past that line feed, where everything is dropped until the end.
  enum class OverCap { none, within, past };
  OverCap overCap = OverCap::none;
  bool inLine = true;        // in state.unreported: later connections wait for it
  bool hadTurn = false;      // its first report has waited for the earlier connections
  std::vector<char> scratch;
};

void UnixSocketServer::readerThread(const std::shared_ptr<State>& state, std::shared_ptr<ClientConnection> connection) {
  std::unique_lock guard(state->lock, std::defer_lock);
  for (;;) {
    Reader(*state, connection).run();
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
      state_->pending.clear();
      for (State::ParkedReader* reader : state_->parked) reader->wake.notify_one();
    }
  }
  state_->turn.notify_all();
  state_->stopWatching.request_stop();
  state_->watch.notify_all();
  state_->changed.notify_all();
  for (auto& [id, connection] : taken) connection->close();
  state_->events->finish();
  std::unique_lock guard(state_->lock);
  state_->changed.wait(guard, [&] { return state_->runningThreads == 0; });
}

}  // namespace vantrel
