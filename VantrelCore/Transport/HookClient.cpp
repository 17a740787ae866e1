#include "VantrelCore/Transport/HookClient.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

#include "VantrelCore/Platform/Descriptor.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Platform/Numbers.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Transport/BridgeCodec.hpp"
#include "VantrelCore/Transport/SocketSupport.hpp"

namespace vantrel::UnixSocketClient {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kReadChunk = 8'192;
constexpr std::size_t kInputChunk = 65'536;  // a pipe's whole buffer at a time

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

// A socket connected to the bridge at `path`, whose peer runs as this user.
Descriptor connectToBridge(const std::string& path, double liveness) {
  const int raw = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (raw < 0) throw SocketError::create(errno);
  Descriptor fd(raw);
  connectWithin(fd.get(), SocketSupport::address(path), liveness);
  // The payload carries the agent's tool input: hand it only to a bridge that
  // runs as this same user, never to whoever put a socket at the path.
  const auto server = SocketSupport::peerUser(fd.get());
  if (!server || *server != ::getuid()) throw SocketError::connect(EPERM);
  return fd;
}

// Whether a bridge of this user takes connections at `path`: connected to,
// checked and hung up on without a word.
bool reachable(const std::string& path, double liveness) {
  if (path.empty()) return false;
  try {
    (void)connectToBridge(path, liveness);
    return true;
  } catch (const SocketError&) {
    return false;
  }
}

// Reads `fd` to its end (or to a read that fails), keeping nothing.
void drain(int fd) {
  char chunk[kInputChunk];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got == 0 || (got < 0 && errno != EINTR)) return;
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

// The wait also ends when the bridge says nothing until `alive`; every line
// it sends moves that `liveness` seconds on.
std::optional<HookDirective> readDirective(int fd, double timeout, double liveness, Clock::time_point alive) {
  const Clock::time_point deadline = after(Clock::now(), timeout);
  std::string buffer;
  char scratch[kReadChunk];
  for (;;) {
    const int left = millisecondsLeft(std::min(deadline, alive));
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
    }
    if (!envelopes.empty()) alive = after(Clock::now(), liveness);
  }
}

constexpr std::size_t kKeptBytes = 256;

std::size_t lineBytes(const HookPayload& payload) {
  return BridgeCodec::encodeLine(BridgeEnvelope::hookPayload(payload)).size() - 1;
}

// The first bytes of a UTF-8 text, never ending inside a character, and "…".
std::string shortened(const std::string& text) { return Text::cutShort(text, kKeptBytes); }

// Every text of the document longer than its shortened form, longest first.
// Walked with a list of its own: an agent's JSON may nest deeper than a stack.
std::vector<JsonValue*> longTexts(JsonValue& document) {
  std::vector<JsonValue*> texts;
  std::vector<JsonValue*> open{&document};
  while (!open.empty()) {
    JsonValue* value = open.back();
    open.pop_back();
    if (value->is_string()) {
      if (value->get_ref<const std::string&>().size() > kKeptBytes + 3) texts.push_back(value);
    } else if (value->is_structured()) {
      for (JsonValue& child : *value) open.push_back(&child);
    }
  }
  std::stable_sort(texts.begin(), texts.end(), [](const JsonValue* a, const JsonValue* b) {
    return a->get_ref<const std::string&>().size() > b->get_ref<const std::string&>().size();
  });
  return texts;
}

// What names the hook and its session, whatever else had to go.
JsonValue identifyingFields(const std::optional<JsonValue>& document) {
  JsonValue kept = JsonValue::object();
  if (!document || !document->is_object()) return kept;
  for (const char* key : {"session_id", "transcript_path", "cwd", "hook_event_name", "permission_mode", "tool_name",
                          "tool_use_id"}) {
    const auto found = document->find(key);
    if (found != document->end() && found->is_string() && found->get_ref<const std::string&>().size() <= 4096) {
      kept[key] = *found;
    }
  }
  return kept;
}

}  // namespace

HookPayload cutToFit(HookPayload payload) {
  constexpr JsonWriteOptions compact{.pretty = false, .escapeSlashes = false};
  payload.cut = true;
  std::optional<JsonValue> document = Json::tryParse(payload.payload);
  if (document) {
    const std::vector<JsonValue*> texts = longTexts(*document);
    // Cut until the line should fit (a byte of the agent's JSON is about 4/3
    // of a byte on the line), then measure it; cut further while it does not.
    double excess = static_cast<double>(lineBytes(payload)) - static_cast<double>(BridgeCodec::maxLineBytes);
    std::size_t next = 0;
    while (next < texts.size()) {
      while (next < texts.size() && excess > 0) {
        std::string& text = texts[next++]->get_ref<std::string&>();
        const std::size_t before = text.size();
        text = shortened(text);
        excess -= static_cast<double>(before - text.size()) * 4.0 / 3.0;
      }
      payload.payload = Json::write(*document, compact);
      const std::size_t size = lineBytes(payload);
      if (size <= BridgeCodec::maxLineBytes) return payload;
      excess = static_cast<double>(size - BridgeCodec::maxLineBytes);
    }
  }
  payload.payload = Json::write(identifyingFields(document), compact);
  return payload;
}

std::optional<std::string> readInput(int fd, const std::string& path, double liveness) {
  std::string input;
  bool bridgeThere = false;
  char chunk[kInputChunk];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return input;
    const auto count = static_cast<std::size_t>(got);
    if (!bridgeThere && input.size() + count > BridgeCodec::maxLineBytes) {
      // Only asked once the input is long: every ordinary hook would pay a
      // second connection for it, and a stopped host app's backlog would
      // fill twice as fast.
      if (!reachable(path, liveness)) {
        drain(fd);
        return std::nullopt;
      }
      bridgeThere = true;
    }
    input.append(chunk, count);
  }
}

std::optional<HookDirective> send(const std::string& path, const std::vector<BridgeEnvelope>& envelopes,
                                  bool awaitDirective, double timeout, double liveness) {
  std::vector<std::string> lines;
  lines.reserve(envelopes.size());
  for (const auto& envelope : envelopes) {
    std::string line = BridgeCodec::encodeLine(envelope);
    // The bridge cannot read a longer line: what fits of a hook payload goes,
    // so that the host app still sees the call (and a waiting one is held).
    if (line.size() - 1 > BridgeCodec::maxLineBytes) {
      const HookPayload* payload = envelope.payload();
      if (!payload) continue;
      line = BridgeCodec::encodeLine(BridgeEnvelope::hookPayload(cutToFit(*payload)));
      if (line.size() - 1 > BridgeCodec::maxLineBytes) continue;
    }
    lines.push_back(std::move(line));
  }

  const Clock::time_point alive = after(Clock::now(), liveness);
  const Descriptor fd = connectToBridge(path, liveness);
  for (const std::string& line : lines) {
    if (!writeBefore(fd.get(), line, alive)) return std::nullopt;
  }
  if (!awaitDirective) return std::nullopt;
  return readDirective(fd.get(), timeout, liveness, alive);
}

}  // namespace vantrel::UnixSocketClient
