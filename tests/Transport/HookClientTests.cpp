#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/Sockets.hpp"
#include "VantrelCore/Platform/Descriptor.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Transport/BridgeCodec.hpp"
#include "VantrelCore/Transport/HookClient.hpp"

namespace vantrel {
namespace {

using testing::TempFolder;
using Seconds = std::chrono::duration<double>;

// A stand-in bridge for one connection: waits for `expectedLines` lines, then
// writes each chunk of its script with a short pause between, then either
// hangs up or keeps the connection open until the client goes.
class ScriptedBridge {
 public:
  ScriptedBridge(std::string path, int expectedLines, std::vector<std::string> chunks, bool hangUp)
      : path_(std::move(path)) {
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = testing::addressOf(path_);
    if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0) {
      throw std::runtime_error("scripted bridge cannot listen");
    }
    thread_ = std::thread([this, expectedLines, chunks = std::move(chunks), hangUp] {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      char c;
      int lines = 0;
      while (lines < expectedLines && ::read(fd, &c, 1) == 1) {
        received_.push_back(c);
        if (c == '\n') ++lines;
      }
      for (const auto& chunk : chunks) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        writeAll(fd, chunk);
      }
      if (!hangUp) testing::readUntilClosed(fd, 30);
      ::close(fd);
    });
  }
  ~ScriptedBridge() {
    ::shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  // What the client wrote (complete once the client call has returned and the script ran).
  std::string received() {
    ::shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    return received_;
  }

 private:
  std::string path_;
  int listener_ = -1;
  std::thread thread_;
  std::string received_;
};

// A socket listening at `path` that nobody serves yet; -1 when it cannot be made.
int listeningAt(const std::string& path, int backlog) {
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = testing::addressOf(path);
  if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, backlog) != 0) {
    ::close(listener);
    return -1;
  }
  return listener;
}

HookPayload blockingPayload() {
  HookPayload payload;
  payload.source = "claude-code";
  payload.eventName = "PreToolUse";
  payload.wantsDirective = true;
  payload.payload = "{\"tool_name\":\"Bash\"}";
  payload.receivedAt = 1'765'746'000;
  return payload;
}

const std::vector<BridgeEnvelope> kEnvelopes = {BridgeEnvelope::hello(), BridgeEnvelope::hookPayload(blockingPayload())};

std::string line(const BridgeEnvelope& envelope) { return BridgeCodec::encodeLine(envelope); }

const HookDirective kAllow = HookDirective::approved("Bash(git *)");

TEST(TransportClient, WaitsForTheDirectiveThroughOtherLinesAndSplitReads) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::optional<HookDirective> expected;
  };
  const std::string directive = line(BridgeEnvelope::directive(kAllow));
  const std::vector<Case> cases = {
      {"directive", {directive}, kAllow},
      {"splitOverThreeReads", {directive.substr(0, 5), directive.substr(5, 20), directive.substr(25)}, kAllow},
      {"afterAHelloInTheSameRead", {line(BridgeEnvelope::hello()) + "\n" + directive}, kAllow},
      {"afterAPayloadInAnEarlierRead", {line(BridgeEnvelope::hookPayload(blockingPayload())), directive}, kAllow},
      {"ackEndsTheWaitEvenWithADirectiveBehindIt", {line(BridgeEnvelope::ack()) + directive}, std::nullopt},
      {"unreadableLine", {"{\"directive\":{\"_0\":{\"action\":\"maybe\"}}}\n" + directive}, std::nullopt},
      {"hangUpWithoutAReply", {}, std::nullopt},
      {"hangUpInTheMiddleOfTheLine", {directive.substr(0, 12)}, std::nullopt},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    const std::string path = folder.file("b.sock");
    ScriptedBridge bridge(path, 2, c.chunks, true);
    EXPECT_EQ(UnixSocketClient::send(path, kEnvelopes, true, 30, 30), c.expected) << c.name;
    EXPECT_EQ(bridge.received(), line(kEnvelopes[0]) + line(kEnvelopes[1])) << c.name;
  }
}

TEST(TransportClient, GivesUpAtItsDeadline) {
  TempFolder folder;
  const std::string path = folder.file("b.sock");
  // A bridge that answers nothing and keeps the line open.
  ScriptedBridge bridge(path, 2, {line(BridgeEnvelope::hello())}, false);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(UnixSocketClient::send(path, kEnvelopes, true, 0.3), std::nullopt);
  const double waited = Seconds(std::chrono::steady_clock::now() - started).count();
  EXPECT_GE(waited, 0.29);
  EXPECT_LT(waited, 20);  // it did not wait for the bridge to hang up
}

TEST(TransportClient, WithNoTimeLeftOrNoWaitItWritesEverythingAndReturnsNothing) {
  for (const auto& [awaitDirective, timeout] :
       std::vector<std::pair<bool, double>>{{true, 0}, {true, -5}, {true, 0.0004}, {true, std::nan("")}, {false, 30}}) {
    TempFolder folder;
    const std::string path = folder.file("b.sock");
    ScriptedBridge bridge(path, 2, {line(BridgeEnvelope::directive(kAllow))}, false);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(UnixSocketClient::send(path, kEnvelopes, awaitDirective, timeout), std::nullopt) << timeout;
    EXPECT_LT(Seconds(std::chrono::steady_clock::now() - started).count(), 20);
    EXPECT_EQ(bridge.received(), line(kEnvelopes[0]) + line(kEnvelopes[1]));
  }
}

TEST(TransportClient, AnEnormousTimeoutStillWaitsForTheAnswer) {
  TempFolder folder;
  const std::string path = folder.file("b.sock");
  ScriptedBridge bridge(path, 2, {line(BridgeEnvelope::directive(kAllow))}, true);
  EXPECT_EQ(UnixSocketClient::send(path, kEnvelopes, true, 1e12, 30), kAllow);
}

TEST(TransportClient, NothingListeningIsAConnectError) {
  TempFolder folder;
  const int before = testing::openDescriptorCount();
  try {
    UnixSocketClient::send(folder.file("none.sock"), kEnvelopes, true, 1);
    FAIL() << "connected to nothing";
  } catch (const SocketError& error) {
    EXPECT_EQ(error.reason, SocketError::Reason(SocketError::Connect{ENOENT}));
  }
  EXPECT_EQ(testing::openDescriptorCount(), before);
}

TEST(TransportClient, TalksWithTheRealServerAtAPathOfExactly103Bytes) {
  TempFolder folder;
  std::string path = folder.path().string() + "/";
  path += std::string(103 - path.size() - 5, 'c') + "/b.sk";
  ASSERT_EQ(path.size(), 103u);
  UnixSocketServer server(path);
  server.start();
  std::thread answer([&] {
    while (auto event = server.events()->receive(30)) {
      if (const auto* got = event->envelope(); got && got->envelope.payload()) {
        got->connection->send(BridgeEnvelope::directive(kAllow));
        got->connection->close();
        return;
      }
    }
  });
  EXPECT_EQ(UnixSocketClient::send(path, kEnvelopes, true, 30, 30), kAllow);
  answer.join();
}

// A payload over the line cap goes cut to fit, so that the bridge still sees
// the call; with no bridge there, nothing is sent and nothing is answered, so
// the agent follows its own flow for large calls as for any other.
TEST(TransportClient, APayloadTooLargeForTheWireIsSentCutToFitAndWithNoBridgeNothingAnswers) {
  HookPayload large = blockingPayload();
  const JsonValue hook = {{"session_id", "s1"},
                          {"hook_event_name", "PreToolUse"},
                          {"tool_name", "Write"},
                          {"tool_use_id", "call-1"},
                          {"tool_input", {{"file_path", "/home/dev/a.txt"}, {"content", std::string(3'000'000, 'x')}}}};
  large.payload = Json::write(hook, {.escapeSlashes = false});
  TempFolder folder;
  const std::string nowhere = folder.file("none.sock");
  EXPECT_THROW(UnixSocketClient::send(nowhere, {BridgeEnvelope::hookPayload(large)}, true, 30), SocketError);

  const std::string path = folder.file("b.sock");
  ScriptedBridge bridge(path, 1, {line(BridgeEnvelope::directive(kAllow))}, true);
  EXPECT_EQ(UnixSocketClient::send(path, {BridgeEnvelope::hookPayload(large)}, true, 30, 30), kAllow);
  std::string received = bridge.received();
  ASSERT_FALSE(received.empty());
  EXPECT_LE(received.size() - 1, BridgeCodec::maxLineBytes);
  const auto sent = BridgeCodec::drainLines<BridgeEnvelope>(received);
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_NE(sent[0].payload(), nullptr);
  EXPECT_EQ(sent[0].payload()->cut, true);
  const JsonValue kept = Json::parse(sent[0].payload()->payload);
  EXPECT_EQ(kept["tool_input"]["file_path"], "/home/dev/a.txt");
  EXPECT_EQ(kept["tool_use_id"], "call-1");
  EXPECT_TRUE(kept["tool_input"]["content"].get<std::string>().starts_with("xxxx"));
  EXPECT_LT(kept["tool_input"]["content"].get<std::string>().size(), 1000u);
}

// The hook's input fed through a pipe as an agent writes it, while
// readInput reads it; whether the whole input could be written is kept.
struct PipedInput {
  std::optional<std::string> read;
  bool allWritten = false;
};

PipedInput readThroughAPipe(const std::string& input, const std::string& path, double liveness) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  Descriptor reading(ends[0]);
  // A reader that stops early must fail the write, not end the test.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  PipedInput result;
  std::thread agent([&, writing = Descriptor(ends[1])] { result.allWritten = writing.writeAll(input) == 0; });
  result.read = UnixSocketClient::readInput(reading.get(), path, liveness);
  reading.reset();
  agent.join();
  std::signal(SIGPIPE, previous);
  return result;
}

// An input too long for a line is kept only when a bridge takes connections;
// with none it is read to its end and dropped. A shorter one never touches
// the socket, bridge or not.
TEST(TransportClient, ALongInputIsKeptOnlyWhenABridgeIsThere) {
  enum class Bridge { noPath, none, staleFile, fullBacklog, listening };
  struct Case {
    const char* name;
    std::size_t bytes;
    Bridge bridge;
    bool kept;
    int probes;  // connections the bridge was left with, each closed without a byte
  };
  constexpr std::size_t kLine = BridgeCodec::maxLineBytes;
  const std::vector<Case> cases = {
      {"shortWithNoBridge", kLine, Bridge::none, true, 0},
      {"shortWithABridge", kLine, Bridge::listening, true, 0},
      {"longWithNoBridge", kLine + 1, Bridge::none, false, 0},
      {"longWithNoPath", kLine + 1, Bridge::noPath, false, 0},
      {"longWithTheSocketOfAStoppedBridge", 3 * kLine, Bridge::staleFile, false, 0},
      {"longWithABridgeThatStoppedAccepting", 3 * kLine, Bridge::fullBacklog, false, 0},
      {"longWithABridge", kLine + 1, Bridge::listening, true, 1},
      {"veryLongWithABridge", 20 * kLine, Bridge::listening, true, 1},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    const std::string path = c.bridge == Bridge::noPath ? "" : folder.file("b.sock");
    Descriptor listener;
    Descriptor filler;
    if (c.bridge != Bridge::none && c.bridge != Bridge::noPath) {
      listener = Descriptor(listeningAt(path, c.bridge == Bridge::fullBacklog ? 0 : 4));
      ASSERT_TRUE(listener) << c.name;
    }
    if (c.bridge == Bridge::staleFile) listener.reset();  // the file stays, nothing listens
    if (c.bridge == Bridge::fullBacklog) filler = Descriptor(testing::rawConnect(path));

    std::string input(c.bytes, 'x');
    input.front() = '{';
    const PipedInput got = readThroughAPipe(input, path, 0.2);
    EXPECT_TRUE(got.allWritten) << c.name;
    EXPECT_EQ(got.read.has_value(), c.kept) << c.name;
    if (got.read) {
      EXPECT_TRUE(*got.read == input) << c.name << ": " << got.read->size() << " bytes";
    }

    if (c.bridge != Bridge::listening) continue;
    int probes = 0;
    ASSERT_EQ(::fcntl(listener.get(), F_SETFL, O_NONBLOCK), 0);
    for (int fd; (fd = ::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
      const Descriptor probe(fd);
      char byte;
      EXPECT_EQ(::read(probe.get(), &byte, 1), 0) << c.name;
      ++probes;
    }
    EXPECT_EQ(probes, c.probes) << c.name;
  }
}

TEST(TransportClient, CutToFitKeepsWhatNamesTheHookWhateverTheInput) {
  struct Case {
    const char* name;
    std::string payload;
    bool keepsTheSession;
  };
  // Many middling texts rather than one long one, deep nesting, and bytes that are no JSON at all.
  JsonValue many = {{"session_id", "s1"}, {"tool_input", JsonValue::array()}};
  for (int i = 0; i < 6000; ++i) many["tool_input"].push_back(std::string(300, 'm'));
  const std::string deep = std::string(400'000, '[') + std::string(400'000, ']');
  std::string noise(3'000'000, '\0');
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919) % 251);
  const std::vector<Case> cases = {{"manyTexts", Json::write(many), true},
                                   {"deepNesting", deep, false},
                                   {"notJson", noise, false}};
  for (const Case& c : cases) {
    HookPayload p = blockingPayload();
    p.payload = c.payload;
    const HookPayload cut = UnixSocketClient::cutToFit(p);
    EXPECT_EQ(cut.cut, true) << c.name;
    EXPECT_LE(BridgeCodec::encodeLine(BridgeEnvelope::hookPayload(cut)).size() - 1, BridgeCodec::maxLineBytes)
        << c.name;
    const std::optional<JsonValue> kept = Json::tryParse(cut.payload);
    ASSERT_TRUE(kept.has_value()) << c.name;
    EXPECT_EQ(kept->contains("session_id"), c.keepsTheSession) << c.name;
  }
}

// A bridge that shows no life (a stopped or hung host app) holds a hook for
// the liveness wait at most, whatever its time-out; it prints nothing then.
TEST(TransportClient, GivesUpWhenTheBridgeShowsNoLifeWithinTheLivenessWait) {
  struct Case {
    const char* name;
    bool accepts;
    std::size_t payloadBytes;
  };
  for (const Case& c : {Case{"neverAccepts", false, 100}, Case{"acceptsButNeverAnswers", true, 100},
                        Case{"acceptsButNeverReadsALargePayload", true, 700'000}}) {
    TempFolder folder;
    const std::string path = folder.file("b.sock");
    const int listener = listeningAt(path, 4);
    ASSERT_GE(listener, 0);
    int accepted = -1;
    std::thread host;
    if (c.accepts) {
      host = std::thread([&] {
        accepted = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        // A small payload sits in the socket buffer unread; a large one
        // cannot all be written.
      });
    }
    HookPayload p = blockingPayload();
    p.payload = std::string(c.payloadBytes, 'x');
    EXPECT_EQ(UnixSocketClient::send(path, {BridgeEnvelope::hookPayload(p)}, true, 1e6, 0.2), std::nullopt) << c.name;
    if (host.joinable()) host.join();
    if (accepted >= 0) ::close(accepted);
    ::close(listener);
  }
}

// Once the bridge has said hello, the hook waits for as long as it keeps
// showing life (a person who takes long to decide), but no longer than the
// liveness wait after its last sign (a host app stopped while it holds the
// request): never the whole time-out.
TEST(TransportClient, WaitsWhileTheBridgeShowsLifeAndGivesUpWhenItFallsSilent) {
  for (const bool keepsShowingLife : {true, false}) {
    TempFolder folder;
    const std::string path = folder.file("b.sock");
    const int listener = listeningAt(path, 4);
    ASSERT_GE(listener, 0);
    // Long beside the bridge's pace of four signs per wait, so that a thread
    // stalled on a loaded machine is not taken for a silent bridge.
    constexpr double kLiveness = 1.0;
    std::promise<void> decided;
    std::thread host([&, decision = decided.get_future()]() mutable {
      const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      char c;
      while (::read(fd, &c, 1) == 1 && c != '\n') {
      }
      writeAll(fd, line(BridgeEnvelope::hello()));
      // The person takes their time; a live bridge says hello meanwhile.
      while (decision.wait_for(Seconds(kLiveness / 4)) == std::future_status::timeout) {
        if (keepsShowingLife) writeAll(fd, line(BridgeEnvelope::hello()));
      }
      writeAll(fd, line(BridgeEnvelope::directive(kAllow)));
      testing::readUntilClosed(fd, 30);
      ::close(fd);
    });
    auto hook = std::async(std::launch::async, [&] {
      return UnixSocketClient::send(path, {BridgeEnvelope::hookPayload(blockingPayload())}, true, 1e6, kLiveness);
    });
    if (keepsShowingLife) {
      EXPECT_EQ(hook.wait_for(Seconds(kLiveness * 3)), std::future_status::timeout);
      decided.set_value();
      EXPECT_EQ(hook.get(), kAllow);
    } else {
      EXPECT_EQ(hook.get(), std::nullopt);
      decided.set_value();
    }
    host.join();
    ::close(listener);
  }
}

TEST(TransportClient, ABridgeWhoseBacklogIsFullIsAConnectErrorAfterTheLivenessWait) {
  TempFolder folder;
  const std::string path = folder.file("b.sock");
  const int listener = listeningAt(path, 0);  // one waiting connection fills it; nothing accepts
  ASSERT_GE(listener, 0);
  const int first = testing::rawConnect(path);
  ASSERT_GE(first, 0);
  const int before = testing::openDescriptorCount();
  try {
    UnixSocketClient::send(path, kEnvelopes, true, 1e6, 0.05);
    ADD_FAILURE() << "connected past a full backlog";
  } catch (const SocketError& error) {
    EXPECT_EQ(error.reason, SocketError::Reason(SocketError::Connect{EAGAIN}));
  }
  EXPECT_EQ(testing::openDescriptorCount(), before);
  ::close(first);
  ::close(listener);
}

TEST(TransportClient, RefusesABridgeSocketOwnedByAnotherUser) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to run a listener as another user";
  TempFolder folder;
  ::chmod(folder.path().c_str(), 0777);
  const std::string path = folder.file("b.sock");
  const sockaddr_un address = testing::addressOf(path);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(90);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
      ::_exit(91);
    }
    const char ok = 'k';
    (void)::write(ready[1], &ok, 1);
    for (;;) {
      const int peer = ::accept(fd, nullptr, nullptr);
      if (peer >= 0) {
        char buffer[4096];
        while (::read(peer, buffer, sizeof buffer) > 0) {
        }
        ::close(peer);
      }
    }
  }
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);

  try {
    UnixSocketClient::send(path, kEnvelopes, true, 5);
    ADD_FAILURE() << "the payload went to another user's socket";
  } catch (const SocketError& error) {
    EXPECT_EQ(error.reason, SocketError::Reason(SocketError::Connect{EPERM}));
  }
  // Nor is a long input kept for it.
  const PipedInput input = readThroughAPipe(std::string(3 * BridgeCodec::maxLineBytes, 'x'), path, 5);
  EXPECT_EQ(input.read, std::nullopt);
  EXPECT_TRUE(input.allWritten);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

}  // namespace
}  // namespace vantrel
