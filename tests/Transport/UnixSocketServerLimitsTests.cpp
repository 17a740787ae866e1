// What no peer can take from the socket server: its threads and descriptors
// (silent peers are closed at their deadline, connections are capped, also by
// the descriptor limit) and its memory (lines too large to hold are read past
// and reported, so that their hooks are still answered). Time comes from a
// ManualClock: a deadline passes only when a test moves the clock.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/Sockets.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "VantrelCore/Transport/BridgeCodec.hpp"
#include "VantrelCore/Transport/HookClient.hpp"
#include "VantrelCore/Transport/UnixSocketServer.hpp"

namespace vantrel {
namespace {

using testing::TempFolder;
using Limits = UnixSocketServer::Limits;


HookPayload payload(std::string body = "{}") {
  HookPayload p;
  p.source = "claude-code";
  p.eventName = "PreToolUse";
  p.wantsDirective = true;
  p.payload = std::move(body);
  p.receivedAt = 1'765'746'000.5;
  return p;
}

std::string payloadLine(std::string body = "{}") {
  return BridgeCodec::encodeLine(BridgeEnvelope::hookPayload(payload(std::move(body))));
}

struct Server {
  explicit Server(Limits limits) : server(path, limits, clock) { server.start(); }
  TempFolder folder;
  std::string path = folder.file("b.sock");
  ManualClock clock;
  UnixSocketServer server;
};

TransportEvent nextEvent(UnixSocketServer& server) {
  auto event = testing::nextEvent(server);
  if (!event) throw std::runtime_error("no event");
  return std::move(*event);
}

// Answers on the connection an event names, as the bridge does.
void answer(const std::shared_ptr<ClientConnection>& connection) {
  connection->send(BridgeEnvelope::directive(HookDirective::tooLarge()));
  connection->close();
}

TEST(TransportSocketLimits, PeersThatSendNoHookPayloadInTimeAreClosedAndOthersStay) {
  Server s(Limits{.firstPayloadWait = 5});
  struct Peer {
    const char* name;
    std::string sends;
    bool closedAtTheDeadline;
  };
  std::vector<Peer> peers = {
      {"idle", "", true},
      {"halfALine", "{\"hookPayload\":{\"_0\":{\"source\":\"cla", true},
      {"onlyAHello", testing::kHelloLine, true},
      {"aPayload", testing::kHelloLine + payloadLine(), false},
  };
  std::vector<int> fds;
  std::shared_ptr<ClientConnection> speaker;
  for (const Peer& peer : peers) {
    const int fd = testing::rawConnect(s.path);
    ASSERT_GE(fd, 0);
    fds.push_back(fd);
    ASSERT_TRUE(writeAll(fd, peer.sends));
  }
  // The hellos and the payload arrive; nothing is closed before the deadline.
  for (int seen = 0; seen < 3;) {
    const TransportEvent event = nextEvent(s.server);
    ASSERT_NE(event.envelope(), nullptr) << "a connection ended before its deadline";
    ++seen;
    if (event.envelope()->envelope.payload()) speaker = event.envelope()->connection;
  }
  ASSERT_NE(speaker, nullptr);
  ASSERT_TRUE(s.clock.waitForSleepers(1));  // the watchdog waits for the first deadline
  s.clock.advance(5);

  for (std::size_t i = 0; i < peers.size(); ++i) {
    if (!peers[i].closedAtTheDeadline) continue;
    EXPECT_TRUE(testing::peerClosed(fds[i])) << peers[i].name;
    EXPECT_NE(nextEvent(s.server).disconnected(), nullptr) << peers[i].name;
  }
  // The one that spoke is still there for its answer.
  answer(speaker);
  EXPECT_EQ(testing::readUntilClosed(fds[3]), BridgeCodec::encodeLine(BridgeEnvelope::directive(HookDirective::tooLarge())));
  for (int fd : fds) ::close(fd);
}

// Every peer that the server closes or turns away on its own leaves a line in
// the log (its hook went its agent's own way); the peers see only the close.
TEST(TransportSocketLimits, EveryPeerClosedOrTurnedAwayIsLogged) {
  Log::Capture capture;
  Server s(Limits{.firstPayloadWait = 5, .maxConnections = 2});
  const int garbled = testing::rawConnect(s.path);
  ASSERT_GE(garbled, 0);
  ASSERT_TRUE(writeAll(garbled, "this is not json\n"));
  EXPECT_TRUE(testing::peerClosed(garbled));
  ASSERT_NE(nextEvent(s.server).disconnected(), nullptr);

  std::vector<int> silent;
  for (int i = 0; i < 2; ++i) {
    silent.push_back(testing::rawConnect(s.path));
    ASSERT_GE(silent.back(), 0);
  }
  const int turnedAway = testing::rawConnect(s.path);
  ASSERT_GE(turnedAway, 0);
  EXPECT_TRUE(testing::peerClosed(turnedAway));
  ASSERT_TRUE(s.clock.waitForSleepers(1));
  s.clock.advance(5);
  for (int fd : silent) EXPECT_TRUE(testing::peerClosed(fd));
  for (int i = 0; i < 2; ++i) ASSERT_NE(nextEvent(s.server).disconnected(), nullptr);

  std::vector<std::string> messages;
  for (const LogEntry& entry : capture.entries()) {
    EXPECT_EQ(entry.category, LogCategory::bridge) << entry.message;
    EXPECT_EQ(entry.redacted.find("this is not json"), std::string::npos) << entry.redacted;
    messages.push_back(entry.message.substr(0, entry.message.find(':')));
  }
  std::sort(messages.begin(), messages.end());
  EXPECT_EQ(messages, (std::vector<std::string>{"closed connection 0", "closed connection 1", "closed connection 2",
                                                "turned away a connection"}));
  for (int fd : silent) ::close(fd);
  for (int fd : {garbled, turnedAway}) ::close(fd);
}

TEST(TransportSocketLimits, BeyondTheConnectionCapANewPeerIsTurnedAwayAtOnce) {
  Server s(Limits{.maxConnections = 3});
  std::vector<int> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(testing::rawConnect(s.path));
    ASSERT_GE(held.back(), 0);
  }
  // The backlog is taken in order: the fourth comes after the three and is
  // closed at once (the clock never moves, so no deadline closed it).
  const int turnedAway = testing::rawConnect(s.path);
  ASSERT_GE(turnedAway, 0);
  EXPECT_TRUE(testing::peerClosed(turnedAway));
  ::close(turnedAway);

  // The three are connections all the same.
  ASSERT_TRUE(writeAll(held[0], payloadLine()));
  const TransportEvent spoke = nextEvent(s.server);
  ASSERT_NE(spoke.envelope(), nullptr);
  EXPECT_EQ(spoke.envelope()->connection->id(), 0);

  // One goes, and its place is free again.
  ::close(held[2]);
  ASSERT_NE(nextEvent(s.server).disconnected(), nullptr);
  std::thread bridge([&] {
    const TransportEvent event = nextEvent(s.server);
    if (event.envelope()) answer(event.envelope()->connection);
  });
  EXPECT_EQ(UnixSocketClient::send(s.path, {BridgeEnvelope::hookPayload(payload())}, true, 1e6, 1e6),
            HookDirective::tooLarge());
  bridge.join();
  for (int fd : {held[0], held[1]}) ::close(fd);
}

TEST(TransportSocketLimits, UnderALoweredDescriptorLimitTheCapFollowsItAndTheServerKeepsServing) {
#if defined(__SANITIZE_THREAD__)
  // The server runs in a forked child that starts threads, which
  // ThreadSanitizer refuses after a fork of a process that has threads.
  GTEST_SKIP() << "forks a threaded process";
#endif
  // The server runs in a child whose soft limit is 48 descriptors: it holds
  // at most 12 connections, and a thirteenth is turned away instead of
  // waiting in the backlog while accept fails for want of a descriptor.
  TempFolder folder;
  const std::string path = folder.file("b.sock");
  int ready[2];
  int gone[2];
  int quit[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(gone), 0);
  ASSERT_EQ(::pipe(quit), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    for (int fd : {ready[0], gone[0], quit[1]}) ::close(fd);
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = 48;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(90);
    ManualClock clock;  // never moves: only the cap closes anything
    UnixSocketServer server(path, Limits{}, clock);
    server.start();
    std::thread bridge([&] {
      while (auto event = server.events()->receive(60)) {
        if (const auto* envelope = event->envelope(); envelope && envelope->envelope.payload()) {
          envelope->connection->send(BridgeEnvelope::directive(HookDirective::approved("Read")));
          envelope->connection->close();
        } else if (event->disconnected()) {
          (void)::write(gone[1], "d", 1);
        }
      }
    });
    (void)::write(ready[1], "r", 1);
    char byte;
    (void)::read(quit[0], &byte, 1);
    server.stop();
    bridge.join();
    ::_exit(0);
  }
  for (int fd : {ready[1], gone[1], quit[0]}) ::close(fd);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);

  std::vector<int> idle;
  for (int i = 0; i < 12; ++i) {
    idle.push_back(testing::rawConnect(path));
    ASSERT_GE(idle.back(), 0);
  }
  // A hook arriving now falls back at once: with no liveness limit and no
  // deadline it could only return because the server turned it away.
  EXPECT_EQ(UnixSocketClient::send(path, {BridgeEnvelope::hookPayload(payload())}, true, 1e6, 1e6), std::nullopt);

  // A place freed is taken by the next hook, which is served.
  ::close(idle.back());
  idle.pop_back();
  ASSERT_EQ(::read(gone[0], &byte, 1), 1);
  EXPECT_EQ(UnixSocketClient::send(path, {BridgeEnvelope::hookPayload(payload())}, true, 1e6, 1e6),
            HookDirective::approved("Read"));

  for (int fd : idle) ::close(fd);
  ::close(quit[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {ready[0], gone[0]}) ::close(fd);
}

// A line the server cannot hold (over the line cap, or beyond what all
// readers together may hold) is read past to its line feed and reported, and
// its connection stays open for the answer that the hook, done writing, reads.
struct LargeLine {
  const char* name;
  Limits limits;
  std::size_t bodyBytes;
};

class TransportSocketLargeLines : public ::testing::TestWithParam<LargeLine> {};

TEST_P(TransportSocketLargeLines, AreReportedAndTheirHooksCanStillBeAnswered) {
  Server s(GetParam().limits);
  const int fd = testing::rawConnect(s.path);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(writeAll(fd, testing::kHelloLine));
  const TransportEvent hello = nextEvent(s.server);
  ASSERT_NE(hello.envelope(), nullptr);

  const std::string line = payloadLine(std::string(GetParam().bodyBytes, 'x'));
  std::thread writer([&] { EXPECT_TRUE(writeAll(fd, line)); });
  const TransportEvent skipped = nextEvent(s.server);
  ASSERT_NE(skipped.oversized(), nullptr);
  EXPECT_EQ(*skipped.oversized()->connection, *hello.envelope()->connection);
  writer.join();

  answer(skipped.oversized()->connection);
  EXPECT_EQ(testing::readUntilClosed(fd), BridgeCodec::encodeLine(BridgeEnvelope::directive(HookDirective::tooLarge())));
  ::close(fd);
  EXPECT_NE(nextEvent(s.server).disconnected(), nullptr);

  // What was held for it is free again: a line of ordinary size still fits.
  std::thread bridge([&] {
    const TransportEvent event = nextEvent(s.server);
    if (event.envelope()) answer(event.envelope()->connection);
  });
  EXPECT_EQ(UnixSocketClient::send(s.path, {BridgeEnvelope::hookPayload(payload())}, true, 30, 30),
            HookDirective::tooLarge());
  bridge.join();
}

INSTANTIATE_TEST_SUITE_P(
    Transport, TransportSocketLargeLines,
    ::testing::Values(LargeLine{"OverTheLineCap", Limits{}, BridgeCodec::maxLineBytes},
                      LargeLine{"JustOverTheLineCap", Limits{}, BridgeCodec::maxLineBytes * 3 / 4 + 100}),
    [](const ::testing::TestParamInfo<LargeLine>& info) { return std::string(info.param.name); });

// A hook writes one payload line and then only reads: a line over the cap is
// its whole call, answered as too large. What a peer sends after such a line
// is never reported, wherever the server's reads happen to cut the bytes (a
// read holds 64 KiB) and whether it comes with the long line or after its
// report. A line of exactly the cap is an ordinary line: the next one counts.
TEST(TransportSocketLimits, NothingAfterALineOverTheCapIsReportedWhereverTheReadsFall) {
  constexpr std::size_t kCap = BridgeCodec::maxLineBytes;
  constexpr std::size_t kRead = 65'536;
  const std::string next = payloadLine("{\"after\":true}");
  struct Case {
    std::string name;
    std::size_t lineBytes;  // the long line, its line feed not counted
    bool nextWithIt;        // the next line in the same write, else after the report
  };
  std::vector<Case> cases;
  for (const std::size_t over : {std::size_t{1}, std::size_t{50}, kRead - 1, kRead, kRead + 1, std::size_t{100'000},
                                 2 * kRead - 1, 2 * kRead, kCap}) {
    for (const bool together : {true, false}) {
      cases.push_back({"cap+" + std::to_string(over) + (together ? " with the next line" : " then the next line"),
                       kCap + over, together});
    }
  }
  Server s(Limits{});
  for (const Case& c : cases) {
    const int fd = testing::rawConnect(s.path);
    ASSERT_GE(fd, 0) << c.name;
    std::string bytes = std::string(c.lineBytes, 'x') + "\n";
    if (c.nextWithIt) bytes += next;
    std::thread writer([&] { EXPECT_TRUE(writeAll(fd, bytes)) << c.name; });
    const TransportEvent skipped = nextEvent(s.server);
    EXPECT_NE(skipped.oversized(), nullptr) << c.name;
    writer.join();
    if (!c.nextWithIt) {
      EXPECT_TRUE(writeAll(fd, next)) << c.name;
    }
    ::shutdown(fd, SHUT_WR);  // the reader reads all of it, then the end
    const TransportEvent after = nextEvent(s.server);
    EXPECT_NE(after.disconnected(), nullptr) << c.name << ": the line after it was reported";
    if (!after.disconnected()) (void)nextEvent(s.server);
    ::close(fd);
  }

  // The near miss: a line of exactly the cap is read, and so is the next one.
  HookPayload full = payload(std::string(kCap * 3 / 4 - 1000, 'x'));
  full.cwd = "";
  const std::size_t shortBy = kCap - (BridgeCodec::encodeLine(BridgeEnvelope::hookPayload(full)).size() - 1);
  full.cwd = std::string(shortBy, 'c');
  const std::string fullLine = BridgeCodec::encodeLine(BridgeEnvelope::hookPayload(full));
  ASSERT_EQ(fullLine.size() - 1, kCap);
  const int fd = testing::rawConnect(s.path);
  ASSERT_GE(fd, 0);
  std::thread writer([&] { EXPECT_TRUE(writeAll(fd, fullLine + next)); });
  for (const bool isFull : {true, false}) {
    const TransportEvent event = nextEvent(s.server);
    ASSERT_NE(event.envelope(), nullptr) << (isFull ? "the line of the cap" : "the line after it");
    EXPECT_EQ(event.envelope()->envelope.payload()->cwd.value_or("").size(), isFull ? shortBy : 0u);
  }
  writer.join();
  ::close(fd);
  EXPECT_NE(nextEvent(s.server).disconnected(), nullptr);
}

// When other peers hold all the room for unfinished lines, an ordinary hook
// is turned away like one beyond the connection cap: its connection ends and
// it goes its own way. Nothing says its payload was too large: it was not.
TEST(TransportSocketLimits, AHookTurnedAwayForLackOfRoomIsClosedNotCalledTooLarge) {
  Server s(Limits{.maxBufferedBytes = 4096});
  const int hog = testing::rawConnect(s.path);
  ASSERT_GE(hog, 0);
  ASSERT_TRUE(writeAll(hog, testing::kHelloLine + std::string(4000, '{')));  // an unfinished line holds the room
  const TransportEvent hello = nextEvent(s.server);
  ASSERT_NE(hello.envelope(), nullptr);

  const auto innocent = payload(std::string(600, 'x'));
  EXPECT_EQ(UnixSocketClient::send(s.path, {BridgeEnvelope::hookPayload(innocent)}, true, 30, 30), std::nullopt);
  const TransportEvent turnedAway = nextEvent(s.server);
  EXPECT_NE(turnedAway.disconnected(), nullptr);
  EXPECT_EQ(turnedAway.oversized(), nullptr);

  // Once the room is free again, the same hook is heard.
  ::close(hog);
  EXPECT_NE(nextEvent(s.server).disconnected(), nullptr);
  std::thread bridge([&] {
    const TransportEvent event = nextEvent(s.server);
    if (event.envelope()) answer(event.envelope()->connection);
  });
  EXPECT_EQ(UnixSocketClient::send(s.path, {BridgeEnvelope::hookPayload(innocent)}, true, 30, 30),
            HookDirective::tooLarge());
  bridge.join();
}

TEST(TransportSocketLimits, AnUnfinishedLineOverTheCapEndsOnlyWithItsPeer) {
  Server s(Limits{});
  const int fd = testing::rawConnect(s.path);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(writeAll(fd, std::string(BridgeCodec::maxLineBytes + 1, 'x')));
  ::close(fd);
  const TransportEvent event = nextEvent(s.server);
  EXPECT_NE(event.disconnected(), nullptr) << "a line that never ended was reported";
}

}  // namespace
}  // namespace vantrel
