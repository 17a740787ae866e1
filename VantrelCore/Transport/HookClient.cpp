#include "VantrelCore/Transport/HookClient.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>

#include "VantrelCore/Platform/Base64.hpp"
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
// it sends moves that `liveness` seconds on. It ends too when `agentEnd`
// hangs up: asked for no event, poll still reports POLLERR on a pipe whose
// reader has gone and POLLHUP on a socket or terminal whose peer has; a
// descriptor that is not open (POLLNVAL) is left out from then on.
std::optional<HookDirective> readDirective(int fd, double timeout, double liveness, Clock::time_point alive,
                                           int agentEnd) {
  const Clock::time_point deadline = after(Clock::now(), timeout);
  std::string buffer;
  char scratch[kReadChunk];
  for (;;) {
    const int left = millisecondsLeft(std::min(deadline, alive));
    if (left == 0) return std::nullopt;
    pollfd wanted[2] = {{fd, POLLIN, 0}, {agentEnd, 0, 0}};
    const int ready = ::poll(wanted, agentEnd >= 0 ? 2 : 1, left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    if (wanted[1].revents & POLLNVAL) agentEnd = -1;
    if (wanted[1].revents & (POLLERR | POLLHUP)) return std::nullopt;
    if (wanted[0].revents == 0) continue;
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

// The payload's other fields with `bytes` as the agent's JSON. Spelled out
// field by field, since a copy would copy the agent's JSON too (tens of
// megabytes for a large Write); a field added to HookPayload and left out
// here is a missing-initializer warning.
HookPayload withBytes(const HookPayload& payload, std::string bytes) {
  return HookPayload{payload.source,  payload.eventName, payload.wantsDirective, payload.cwd,
                     payload.projectDir, payload.terminal, payload.agentPID,     std::move(bytes),
                     payload.receivedAt, payload.cut};
}

// The bytes that `bytes` takes on a line: its Base64 with every "/" escaped.
// Encoded a piece at a time (whole groups of three bytes, so each piece
// encodes as it does within the whole) and counted, never held whole.
std::size_t base64LineBytes(std::string_view bytes) {
  constexpr std::size_t kPiece = 3 * 16'384;
  std::size_t total = 0;
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    const std::string text = Base64::encode(bytes.substr(at, kPiece));
    total += text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '/'));
  }
  return total;
}

// The line of `payload` is longer than the cap whatever else it holds: the
// Base64 of its agent's JSON alone is.
bool cannotFit(const HookPayload& payload) {
  return (payload.payload.size() + 2) / 3 * 4 > BridgeCodec::maxLineBytes;
}

// The first bytes of a UTF-8 text, never ending inside a character, and "…".
// The text's first kKeptBytes + 1 bytes are all it looks at.
std::string shortened(const std::string& text) { return Text::cutShort(text, kKeptBytes); }

// --- Reading the agent's JSON with its texts too long for any line cut ----------
//
// Such a text (a large Write's content) is always cut, and first, since the
// longest go first and the line is at least 4/3 of the JSON's bytes. Read
// whole into a document it would cost several times its size (the parser
// keeps two growing copies of it besides the document's own), so it is read
// a piece at a time, and the document is read with a stand-in in its place.

constexpr std::size_t kPieceBytes = 65'536;

// A text in the agent's JSON that no line can hold: where it stands, quotes
// included, its length once read, and what it is cut to.
struct LongText {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t length = 0;
  std::string kept;
};

// One past the closing quote of the JSON string whose opening quote is at
// `open`, or npos when it never closes.
std::size_t stringEnd(std::string_view json, std::size_t open) {
  std::size_t at = open + 1;
  while (at < json.size()) {
    at = json.find_first_of("\"\\", at);
    if (at == std::string_view::npos) return at;
    if (json[at] == '"') return at + 1;
    at += 2;  // the backslash and the character it escapes
  }
  return std::string_view::npos;
}

// Whether the string that ends before `end` is an object's key: a colon
// follows it (only white space between).
bool isKey(std::string_view json, std::size_t end) {
  const std::size_t next = json.find_first_not_of(" \t\n\r", end);
  return next != std::string_view::npos && json[next] == ':';
}

// Where the piece of a string's inside that starts at `from` may end: at
// least kPieceBytes on, where the piece reads alone as it reads within the
// whole (not inside an escape or a character, nor between an escaped
// character and the escape that may pair with it), else at the end.
std::size_t pieceEnd(std::string_view inside, std::size_t from) {
  bool afterUnicodeEscape = false;
  std::size_t at = from;
  while (at < inside.size()) {
    const auto c = static_cast<unsigned char>(inside[at]);
    if (at - from >= kPieceBytes && (c & 0xC0) != 0x80 && !(c == '\\' && afterUnicodeEscape)) return at;
    if (c == '\\') {
      afterUnicodeEscape = at + 1 < inside.size() && inside[at + 1] == 'u';
      at += afterUnicodeEscape ? 6 : 2;
    } else {
      afterUnicodeEscape = false;
      ++at;
    }
  }
  return inside.size();
}

// The string whose inside (between its quotes) is `inside`, read a piece at a
// time: its length and its cut form; nothing when it is not a valid string.
std::optional<LongText> readLongText(std::string_view inside) {
  LongText text;
  std::string head;  // what its cut form is made of
  std::string piece;
  for (std::size_t from = 0; from < inside.size();) {
    const std::size_t to = pieceEnd(inside, from);
    piece.assign(1, '"').append(inside.substr(from, to - from)).push_back('"');
    const std::optional<JsonValue> read = Json::tryParse(piece);
    if (!read || !read->is_string()) return std::nullopt;
    const std::string& bytes = read->get_ref<const std::string&>();
    text.length += bytes.size();
    if (head.size() <= kKeptBytes) head.append(bytes, 0, kKeptBytes + 1 - head.size());
    from = to;
  }
  text.kept = shortened(head);
  return text;
}

// The texts of `json` standing as values that are too long for any line, in
// their order; nothing when one of them is not a valid string, which makes
// the whole document none. Everything else is left to the parser.
std::optional<std::vector<LongText>> longTextsOf(std::string_view json) {
  std::vector<LongText> found;
  for (std::size_t at = json.find('"'); at != std::string_view::npos; at = json.find('"', at)) {
    const std::size_t end = stringEnd(json, at);
    if (end == std::string_view::npos) break;  // the parser finds the document unfinished
    if (end - at - 2 > BridgeCodec::maxLineBytes && !isKey(json, end)) {
      std::optional<LongText> text = readLongText(json.substr(at + 1, end - at - 2));
      if (!text) return std::nullopt;
      // Escapes make the JSON longer than the text; one that reads shorter
      // than the cap is left to the parser.
      if (text->length > BridgeCodec::maxLineBytes) {
        text->begin = at;
        text->end = end;
        found.push_back(std::move(*text));
      }
    }
    at = end;
  }
  return found;
}

// Text that no agent's JSON holds: 128 random bits.
std::string freshStandIn() {
  std::random_device random;
  std::string standIn = "vantrel-cut-";
  for (int i = 0; i < 4; ++i) {
    char word[9];
    std::snprintf(word, sizeof word, "%08x", static_cast<unsigned>(random()));
    standIn += word;
  }
  return standIn + "-";
}

// The agent's JSON as Json::tryParse reads it, except that its texts too long
// for any line are already cut, each with its length before the cut.
struct ReadPayload {
  std::optional<JsonValue> document;
  std::unordered_map<const JsonValue*, std::size_t> lengthBeforeCut;
};

// Filled in place: the lengths are kept by where the texts stand.
void readPayload(std::string_view json, ReadPayload& read) {
  const std::optional<std::vector<LongText>> longOnes = longTextsOf(json);
  if (!longOnes) return;
  if (longOnes->empty()) {
    read.document = Json::tryParse(json);
    return;
  }
  const std::string standIn = freshStandIn();
  std::string rest;
  std::size_t copied = 0;
  for (std::size_t i = 0; i < longOnes->size(); ++i) {
    rest.append(json.substr(copied, (*longOnes)[i].begin - copied));
    rest.append(1, '"').append(standIn).append(std::to_string(i)).push_back('"');
    copied = (*longOnes)[i].end;
  }
  rest.append(json.substr(copied));
  read.document = Json::tryParse(rest);
  if (!read.document) return;
  std::vector<JsonValue*> open{&*read.document};
  while (!open.empty()) {
    JsonValue* value = open.back();
    open.pop_back();
    if (value->is_structured()) {
      for (JsonValue& child : *value) open.push_back(&child);
      continue;
    }
    if (!value->is_string()) continue;
    const std::string_view text = value->get_ref<const std::string&>();
    if (!text.starts_with(standIn)) continue;
    const std::string_view number = text.substr(standIn.size());
    std::size_t index = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), index);
    if (error != std::errc() || end != number.data() + number.size() || index >= longOnes->size()) continue;
    *value = (*longOnes)[index].kept;
    read.lengthBeforeCut[value] = (*longOnes)[index].length;
  }
}

// Every text of the document longer than its shortened form, longest first
// (by its length before any cut). Walked with a list of its own: an agent's
// JSON may nest deeper than a stack.
template <class LengthOf>
std::vector<JsonValue*> longTexts(JsonValue& document, const LengthOf& lengthOf) {
  std::vector<JsonValue*> texts;
  std::vector<JsonValue*> open{&document};
  while (!open.empty()) {
    JsonValue* value = open.back();
    open.pop_back();
    if (value->is_string()) {
      if (lengthOf(value) > kKeptBytes + 3) texts.push_back(value);
    } else if (value->is_structured()) {
      for (JsonValue& child : *value) open.push_back(&child);
    }
  }
  std::stable_sort(texts.begin(), texts.end(),
                   [&](const JsonValue* a, const JsonValue* b) { return lengthOf(a) > lengthOf(b); });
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

HookPayload cutToFit(const HookPayload& original) {
  constexpr JsonWriteOptions compact{.pretty = false, .escapeSlashes = false};
  HookPayload payload = withBytes(original, std::string());
  payload.cut = true;
  ReadPayload read;
  readPayload(original.payload, read);
  if (read.document) {
    const auto lengthOf = [&](const JsonValue* text) {
      const auto found = read.lengthBeforeCut.find(text);
      return found != read.lengthBeforeCut.end() ? found->second : text->get_ref<const std::string&>().size();
    };
    const std::vector<JsonValue*> texts = longTexts(*read.document, lengthOf);
    // Cut until the line should fit (a byte of the agent's JSON is about 4/3
    // of a byte on the line), then measure it; cut further while it does not.
    // The texts read already cut come first and all go in the first round.
    double excess = static_cast<double>(lineBytes(payload) + base64LineBytes(original.payload)) -
                    static_cast<double>(BridgeCodec::maxLineBytes);
    std::size_t next = 0;
    while (next < texts.size()) {
      while (next < texts.size() && excess > 0) {
        JsonValue* text = texts[next++];
        const std::size_t before = lengthOf(text);
        std::string& value = text->get_ref<std::string&>();
        if (!read.lengthBeforeCut.contains(text)) value = shortened(value);
        excess -= static_cast<double>(before - value.size()) * 4.0 / 3.0;
      }
      payload.payload = Json::write(*read.document, compact);
      const std::size_t size = lineBytes(payload);
      if (size <= BridgeCodec::maxLineBytes) return payload;
      excess = static_cast<double>(size - BridgeCodec::maxLineBytes);
    }
  }
  payload.payload = Json::write(identifyingFields(read.document), compact);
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
                                  bool awaitDirective, double timeout, double liveness, int agentEnd) {
  std::vector<std::string> lines;
  lines.reserve(envelopes.size());
  for (const auto& envelope : envelopes) {
    const HookPayload* payload = envelope.payload();
    if (payload && cannotFit(*payload)) {
      // Not written whole first: its line would be a third larger still.
      std::string line = BridgeCodec::encodeLine(BridgeEnvelope::hookPayload(cutToFit(*payload)));
      if (line.size() - 1 <= BridgeCodec::maxLineBytes) lines.push_back(std::move(line));
      continue;
    }
    std::string line = BridgeCodec::encodeLine(envelope);
    // The bridge cannot read a longer line: what fits of a hook payload goes,
    // so that the host app still sees the call (and a waiting one is held).
    if (line.size() - 1 > BridgeCodec::maxLineBytes) {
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
  return readDirective(fd.get(), timeout, liveness, alive, agentEnd);
}

}  // namespace vantrel::UnixSocketClient
