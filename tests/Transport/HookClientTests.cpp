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

TEST(TransportClient, APayloadTooLargeForTheWireIsNeverSentAndAWaitingHookIsToldToAsk) {
  HookPayload large = blockingPayload();
  large.payload = std::string(800 * 1000, 'x');  // over the line cap once in Base64
  TempFolder folder;
  // Nothing listens at the path: the client did not even try to connect.
  const std::string nowhere = folder.file("none.sock");
  EXPECT_EQ(UnixSocketClient::send(nowhere, {BridgeEnvelope::hookPayload(large)}, true, 30), HookDirective::tooLarge());
  EXPECT_EQ(HookDirective::tooLarge().action, HookDirective::Action::ask);
  EXPECT_EQ(UnixSocketClient::send(nowhere, {BridgeEnvelope::hookPayload(large)}, false, 30), std::nullopt);

  // A large payload within the cap goes as usual.
  large.payload = std::string(64 * 1024, 'x');
  const std::string path = folder.file("b.sock");
  ScriptedBridge bridge(path, 1, {line(BridgeEnvelope::directive(kAllow))}, true);
  EXPECT_EQ(UnixSocketClient::send(path, {BridgeEnvelope::hookPayload(large)}, true, 30, 30), kAllow);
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
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = testing::addressOf(path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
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

TEST(TransportClient, OnceTheBridgeSaysHelloItWaitsTheWholeTimeout) {
  TempFolder folder;
  const std::string path = folder.file("b.sock");
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = testing::addressOf(path);
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  std::promise<void> decided;
  std::thread host([&, decision = decided.get_future()]() mutable {
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    char c;
    while (::read(fd, &c, 1) == 1 && c != '\n') {
    }
    writeAll(fd, line(BridgeEnvelope::hello()));
    decision.wait();  // the person takes their time
    writeAll(fd, line(BridgeEnvelope::directive(kAllow)));
    testing::readUntilClosed(fd, 30);
    ::close(fd);
  });
  constexpr double kLiveness = 0.05;
  auto hook = std::async(std::launch::async, [&] {
    return UnixSocketClient::send(path, {BridgeEnvelope::hookPayload(blockingPayload())}, true, 1e6, kLiveness);
  });
  EXPECT_EQ(hook.wait_for(Seconds(kLiveness * 10)), std::future_status::timeout);
  decided.set_value();
  EXPECT_EQ(hook.get(), kAllow);
  host.join();
  ::close(listener);
}

TEST(TransportClient, ABridgeWhoseBacklogIsFullIsAConnectErrorAfterTheLivenessWait) {
  TempFolder folder;
  const std::string path = folder.file("b.sock");
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = testing::addressOf(path);
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 0), 0);  // one waiting connection fills it; nothing accepts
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
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

}  // namespace
}  // namespace vantrel
