#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/Sockets.hpp"
#include "Transport/FreezableClock.hpp"
#include "VantrelCore/Transport/BridgeCodec.hpp"
#include "VantrelCore/Transport/HookClient.hpp"
#include "VantrelCore/Transport/UnixSocketServer.hpp"

namespace vantrel {
namespace {

using testing::ScopedEnv;
using testing::TempFolder;


HookPayload payloadFrom(const std::string& source) {
  HookPayload payload;
  payload.source = source;
  payload.eventName = "PreToolUse";
  payload.wantsDirective = true;
  payload.payload = "{}";
  payload.receivedAt = 1'765'746'000.5;
  return payload;
}

// A started server in a fresh short folder.
struct Bridge {
  TempFolder folder;
  std::string path = folder.file("b.sock");
  UnixSocketServer server{path};
  Bridge() { server.start(); }
};

// Takes events until one of the wanted kind arrives.
TransportEvent::Envelope expectEnvelope(UnixSocketServer& server) {
  auto event = testing::nextEvent(server);
  if (!event) throw std::runtime_error("no event");
  if (!event->envelope()) throw std::runtime_error("expected an envelope, got a disconnect");
  return *event->envelope();
}

TransportEvent::Disconnected expectDisconnected(UnixSocketServer& server) {
  auto event = testing::nextEvent(server);
  if (!event) throw std::runtime_error("no event");
  if (!event->disconnected()) throw std::runtime_error("expected a disconnect, got an envelope");
  return *event->disconnected();
}

TEST(TransportSocket, TheSocketLivesInTheApplicationSupportFolderWhateverTheStateFolderSays) {
  ScopedEnv data("XDG_DATA_HOME", "/tmp/vt-data");
  ScopedEnv state("VANTREL_STATE_HOME", "/tmp/vt-state");
  EXPECT_EQ(SocketPath::defaultPath(), "/tmp/vt-data/Vantrel/bridge.sock");
  EXPECT_EQ(SocketPath::listening(false), "/tmp/vt-data/Vantrel/bridge.sock");
  EXPECT_EQ(SocketPath::listening(true), "/tmp/vt-data/Vantrel/bridge-demo.sock");
}

TEST(TransportSocket, StartMakesAPrivateFolderReplacesAStaleFileAndListensWithMode0600) {
  TempFolder folder;
  const auto nested = folder.path() / "a" / "b";
  const std::string path = (nested / "s.sock").string();
  std::filesystem::create_directories(nested);
  { std::FILE* stale = std::fopen(path.c_str(), "w"); std::fclose(stale); }
  std::filesystem::remove_all(folder.path() / "a");
  // A leftover socket file from a crashed run, in a folder that does not exist yet.
  UnixSocketServer first(path);
  first.start();
  first.stop();
  ASSERT_TRUE(std::filesystem::exists(path));  // stop leaves the file

  UnixSocketServer server(path);
  server.start();
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat(nested.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  ASSERT_EQ(::stat((folder.path() / "a").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);

  const int fd = testing::rawConnect(path);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(writeAll(fd, testing::kHelloLine));
  EXPECT_TRUE(expectEnvelope(server).envelope.isHello());
  ::close(fd);
}

TEST(TransportSocket, PathsOfUpTo103BytesWorkAndLongerOnesFailWithoutLeakingADescriptor) {
  TempFolder folder;
  auto pathOfLength = [&](std::size_t length) {
    std::string path = folder.path().string() + "/";
    path += std::string(length - path.size() - 5, 'd') + "/s.sk";
    return path;
  };
  const std::string fits = pathOfLength(103);
  ASSERT_EQ(fits.size(), 103u);
  {
    UnixSocketServer server(fits);
    server.start();
    const int fd = testing::rawConnect(fits);
    EXPECT_GE(fd, 0);
    ::close(fd);
  }
  const int before = testing::openDescriptorCount();
  UnixSocketServer server(pathOfLength(104));
  try {
    server.start();
    FAIL() << "a path of 104 bytes was accepted";
  } catch (const SocketError& error) {
    EXPECT_EQ(error.reason, SocketError::Reason(SocketError::PathTooLong{104, 104}));
  }
  EXPECT_EQ(testing::openDescriptorCount(), before);
  // The client refuses it the same way, before trying to connect.
  try {
    UnixSocketClient::send(pathOfLength(104), {BridgeEnvelope::hello()}, false, 1);
    FAIL() << "the client accepted a path of 104 bytes";
  } catch (const SocketError& error) {
    EXPECT_EQ(error.reason, SocketError::Reason(SocketError::PathTooLong{104, 104}));
  }
  EXPECT_EQ(testing::openDescriptorCount(), before);
}

TEST(TransportSocket, ABindFailureIsReportedWithItsErrno) {
  TempFolder folder;
  const std::string path = folder.file("taken");
  std::filesystem::create_directory(path);  // unlink cannot clear a folder
  UnixSocketServer server(path);
  try {
    server.start();
    FAIL() << "bind over a folder succeeded";
  } catch (const SocketError& error) {
    EXPECT_EQ(error.reason, SocketError::Reason(SocketError::Bind{EADDRINUSE}));
  }
}

TEST(TransportSocket, ReportsEnvelopesInOrderWithTheirConnectionAndAnswersOnThatConnection) {
  Bridge bridge;
  const int fd = testing::rawConnect(bridge.path);
  ASSERT_GE(fd, 0);
  const std::string payloadLine = BridgeCodec::encodeLine(BridgeEnvelope::hookPayload(payloadFrom("claude-code")));
  // Two envelopes in one write, an empty line between them.
  ASSERT_TRUE(writeAll(fd, testing::kHelloLine + "\n" + payloadLine));
  const auto first = expectEnvelope(bridge.server);
  const auto second = expectEnvelope(bridge.server);
  EXPECT_TRUE(first.envelope.isHello());
  ASSERT_NE(second.envelope.payload(), nullptr);
  EXPECT_EQ(*second.envelope.payload(), payloadFrom("claude-code"));
  EXPECT_EQ(*first.connection, *second.connection);
  EXPECT_EQ(first.connection->id(), 0);

  const auto reply = BridgeEnvelope::directive(HookDirective::denied("Bash(rm *)"));
  second.connection->send(reply);
  second.connection->close();
  second.connection->send(BridgeEnvelope::ack());  // after close: nothing more is written
  second.connection->close();                      // and closing twice is harmless
  const std::string received = testing::readUntilClosed(fd);
  EXPECT_EQ(received, BridgeCodec::encodeLine(reply));
  ::close(fd);

  const auto gone = expectDisconnected(bridge.server);
  EXPECT_EQ(*gone.connection, *first.connection);
  EXPECT_TRUE(gone.connection->isClosed());
  EXPECT_FALSE(testing::nextEvent(bridge.server, 0.2).has_value());  // exactly one disconnect
}

TEST(TransportSocket, AnEnvelopeSplitOverSeveralWritesIsReportedOnceItsLineEnds) {
  Bridge bridge;
  const int fd = testing::rawConnect(bridge.path);
  ASSERT_GE(fd, 0);
  const std::string line = BridgeCodec::encodeLine(BridgeEnvelope::hookPayload(payloadFrom("codex")));
  const std::size_t third = line.size() / 3;
  ASSERT_TRUE(writeAll(fd, line.substr(0, third)));
  EXPECT_FALSE(testing::nextEvent(bridge.server, 0.2).has_value());
  ASSERT_TRUE(writeAll(fd, line.substr(third, third)));
  EXPECT_FALSE(testing::nextEvent(bridge.server, 0.2).has_value());
  ASSERT_TRUE(writeAll(fd, line.substr(2 * third)));
  const auto got = expectEnvelope(bridge.server);
  ASSERT_NE(got.envelope.payload(), nullptr);
  EXPECT_EQ(got.envelope.payload()->source, "codex");
  ::close(fd);
  expectDisconnected(bridge.server);
}

TEST(TransportSocket, AClientThatSendsHalfALineAndHangsUpIsOnlyDisconnected) {
  Bridge bridge;
  const int fd = testing::rawConnect(bridge.path);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(writeAll(fd, testing::kHelloLine + "{\"hookPayload\":{\"_0\":{\"source\":\"cla"));
  EXPECT_TRUE(expectEnvelope(bridge.server).envelope.isHello());
  ::close(fd);
  expectDisconnected(bridge.server);
  // The server goes on accepting.
  EXPECT_EQ(UnixSocketClient::send(bridge.path, {BridgeEnvelope::hello()}, false, 1), std::nullopt);
  EXPECT_EQ(expectEnvelope(bridge.server).connection->id(), 1);
}

TEST(TransportSocket, AHelloOfAnyVersionIsReportedAndLeavesTheConnectionOpen) {
  Bridge bridge;
  const int fd = testing::rawConnect(bridge.path);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(writeAll(fd, "{\"hello\":{\"protocolVersion\":2}}\n{\"hello\":{\"protocolVersion\":-7}}\n"));
  EXPECT_EQ(expectEnvelope(bridge.server).envelope, BridgeEnvelope::hello(2));
  EXPECT_EQ(expectEnvelope(bridge.server).envelope, BridgeEnvelope::hello(-7));
  ASSERT_TRUE(writeAll(fd, "{\"ack\":{}}\n"));
  EXPECT_TRUE(expectEnvelope(bridge.server).envelope.isAck());
  ::close(fd);
  expectDisconnected(bridge.server);
}

// Each bad line ends its own connection (an envelope of the same read before
// it is not reported) and leaves a second, open connection undisturbed.
struct BadLine {
  const char* name;
  std::string bytes;
};

class TransportSocketBadInput : public ::testing::TestWithParam<BadLine> {};

TEST_P(TransportSocketBadInput, DropsOnlyTheOffendingConnection) {
  Bridge bridge;
  const int bystander = testing::rawConnect(bridge.path);
  ASSERT_GE(bystander, 0);
  ASSERT_TRUE(writeAll(bystander, testing::kHelloLine));
  const auto bystanderConnection = expectEnvelope(bridge.server).connection;

  const int offender = testing::rawConnect(bridge.path);
  ASSERT_GE(offender, 0);
  // One small write arrives in one read: the hello before the bad line is not reported.
  ASSERT_TRUE(writeAll(offender, testing::kHelloLine + GetParam().bytes));
  const auto dropped = expectDisconnected(bridge.server);
  EXPECT_NE(*dropped.connection, *bystanderConnection);
  EXPECT_TRUE(testing::peerClosed(offender));
  ::close(offender);

  // The bystander still talks and is answered.
  ASSERT_TRUE(writeAll(bystander, BridgeCodec::encodeLine(BridgeEnvelope::hookPayload(payloadFrom("x")))));
  const auto got = expectEnvelope(bridge.server);
  EXPECT_EQ(*got.connection, *bystanderConnection);
  got.connection->send(BridgeEnvelope::ack());
  got.connection->close();
  EXPECT_EQ(testing::readUntilClosed(bystander), "{\"ack\":{}}\n");
  ::close(bystander);
  expectDisconnected(bridge.server);
}

INSTANTIATE_TEST_SUITE_P(
    Transport, TransportSocketBadInput,
    ::testing::Values(
        BadLine{"NotJson", "this is not json\n"},
        BadLine{"BinaryGarbage", std::string("\x00\xff\xfe{{\x01", 6) + "\n"},
        BadLine{"NotAnEnvelope", "{\"greeting\":{}}\n"},
        BadLine{"TwoCases", "{\"ack\":{},\"hello\":{\"protocolVersion\":1}}\n"},
        BadLine{"ScalarLine", "42\n"},
        BadLine{"HookPayloadWithoutReceivedAt",
                "{\"hookPayload\":{\"_0\":{\"source\":\"s\",\"wantsDirective\":true,\"payload\":\"e30=\"}}}\n"},
        BadLine{"UnknownDirectiveAction", "{\"directive\":{\"_0\":{\"action\":\"deferToAgent\"}}}\n"}),
    [](const ::testing::TestParamInfo<BadLine>& info) { return std::string(info.param.name); });

TEST(TransportSocket, ALineOfExactlyTheCapIsDecoded) {
  Bridge bridge;
  const int fd = testing::rawConnect(bridge.path);
  ASSERT_GE(fd, 0);
  std::string line = "{\"hello\":{\"protocolVersion\":1}}";
  line += std::string(BridgeCodec::maxLineBytes - line.size(), ' ');
  ASSERT_EQ(line.size(), BridgeCodec::maxLineBytes);
  std::thread writer([&] { writeAll(fd, line + "\n" + testing::kHelloLine); });
  EXPECT_TRUE(expectEnvelope(bridge.server).envelope.isHello());
  EXPECT_TRUE(expectEnvelope(bridge.server).envelope.isHello());
  writer.join();
  ::close(fd);
  expectDisconnected(bridge.server);
}

// Runs `body` in a child process that has switched to an unprivileged user;
// returns the child's exit status.
template <class Body>
int inChildAsNobody(Body body) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(90);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST(TransportSocket, APeerOfAnotherUserIsTurnedAwayWithoutAnEventAndTheNextIsAccepted) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
  Bridge bridge;
  ::chmod(bridge.folder.path().c_str(), 0711);
  const sockaddr_un address = testing::addressOf(bridge.path);
  auto connectAndListen = [&]() -> int {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return 10;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return errno == EACCES ? 20 : 21;
    const char hello[] = "{\"hello\":{\"protocolVersion\":1}}\n";
    (void)::send(fd, hello, sizeof hello - 1, MSG_NOSIGNAL);
    char byte;
    const ssize_t n = ::read(fd, &byte, 1);  // the server closes at once
    return n == 0 || (n < 0 && errno == ECONNRESET) ? 0 : 30;
  };

  // The file's mode alone keeps other users out.
  EXPECT_EQ(inChildAsNobody(connectAndListen), 20);

  // Even with the file opened up, the peer check turns the stranger away.
  ASSERT_EQ(::chmod(bridge.path.c_str(), 0666), 0);
  EXPECT_EQ(inChildAsNobody(connectAndListen), 0);
  EXPECT_FALSE(testing::nextEvent(bridge.server, 0.3).has_value());

  const int fd = testing::rawConnect(bridge.path);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(writeAll(fd, testing::kHelloLine));
  const auto got = expectEnvelope(bridge.server);
  EXPECT_TRUE(got.envelope.isHello());
  EXPECT_EQ(got.connection->id(), 0);  // the stranger never got an id
  ::close(fd);
}

TEST(TransportSocket, TwoHundredClientsAtOnceEachGetTheirOwnReply) {
  Bridge bridge;
  constexpr int kClients = 200;

  // The bridge's part: answer each payload on its own connection, naming its source.
  std::set<std::int64_t> ids;
  int disconnects = 0;
  std::thread responder([&] {
    while (auto event = bridge.server.events()->receive(60)) {
      if (const auto* envelope = event->envelope()) {
        if (const HookPayload* payload = envelope->envelope.payload()) {
          ids.insert(envelope->connection->id());
          envelope->connection->send(BridgeEnvelope::directive({HookDirective::Action::allow, payload->source, {}}));
          envelope->connection->close();
        }
      } else if (++disconnects == kClients) {
        return;
      }
    }
  });

  std::vector<std::optional<HookDirective>> replies(kClients);
  std::vector<std::string> failures(kClients);
  {
    std::vector<std::thread> clients;
    std::atomic<bool> go{false};
    for (int i = 0; i < kClients; ++i) {
      clients.emplace_back([&, i] {
        while (!go.load()) std::this_thread::yield();
        try {
          // Two hundred at once may wait a while in the backlog: this is about
          // every one being answered, not about how soon.
          replies[i] = UnixSocketClient::send(
              bridge.path,
              {BridgeEnvelope::hello(), BridgeEnvelope::hookPayload(payloadFrom("client-" + std::to_string(i)))},
              true, 60, 60);
        } catch (const std::exception& error) {
          failures[i] = error.what();
        }
      });
    }
    go = true;
    for (auto& client : clients) client.join();
  }
  responder.join();

  for (int i = 0; i < kClients; ++i) {
    EXPECT_EQ(failures[i], "") << "client " << i;
    ASSERT_TRUE(replies[i].has_value()) << "client " << i;
    EXPECT_EQ(replies[i]->reason, "client-" + std::to_string(i));
  }
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(kClients));
  EXPECT_EQ(*ids.begin(), 0);
  EXPECT_EQ(*ids.rbegin(), kClients - 1);
}

TEST(TransportSocket, ClientsOneAfterAnotherAreEachAnsweredOnTheirOwnConnection) {
  // Readers freed by earlier connections serve the later ones.
  Bridge bridge;
  for (int i = 0; i < 40; ++i) {
    const std::string source = "hook-" + std::to_string(i);
    std::thread answer([&] {
      const auto got = expectEnvelope(bridge.server);
      got.connection->send(BridgeEnvelope::directive({HookDirective::Action::deny, got.envelope.payload()->source, {}}));
      got.connection->close();
      EXPECT_EQ(got.connection->id(), i);
      EXPECT_EQ(*expectDisconnected(bridge.server).connection, *got.connection);
    });
    const auto reply = UnixSocketClient::send(bridge.path, {BridgeEnvelope::hookPayload(payloadFrom(source))}, true, 30, 30);
    answer.join();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->reason, source);
  }
}

// While the host app is stopped (here: its accept thread held at its clock
// read) an agent's hooks queue in the backlog, their payloads written. The
// first hook after the resume may meet its reader before it has written: it
// says hello, and writes its payload only once that is read, so its reader
// has looked and found nothing more. Its payload still comes after every
// queued one, and those come in the order their hooks connected.
TEST(TransportSocket, AfterAStoppedHostResumesPayloadsComeInTheOrderTheirHooksConnected) {
  constexpr int kQueued = 12;  // within the backlog of 16
  // Whether the queued readers have reported by the time the later payload
  // is read is up to the scheduler: a few rounds give it several chances.
  for (int round = 0; round < 5; ++round) {
    TempFolder folder;
    const std::string path = folder.file("b.sock");
    ManualClock manual;
    testing::FreezableClock clock(manual);
    UnixSocketServer server(path, UnixSocketServer::Limits{}, clock);
    server.start();
    clock.freeze();

    const auto lineOf = [](const std::string& source) {
      return BridgeCodec::encodeLine(BridgeEnvelope::hookPayload(payloadFrom(source)));
    };
    std::vector<int> hooks;
    std::vector<std::string> expected;
    for (int i = 0; i < kQueued; ++i) {
      expected.push_back("queued-" + std::to_string(i));
      hooks.push_back(testing::rawConnect(path));
      ASSERT_GE(hooks.back(), 0);
      ASSERT_TRUE(writeAll(hooks.back(), lineOf(expected.back())));
    }
    const int later = testing::rawConnect(path);
    ASSERT_GE(later, 0);
    hooks.push_back(later);
    expected.push_back("later");
    ASSERT_TRUE(writeAll(later, testing::kHelloLine));
    clock.thaw();

    std::vector<std::string> reported;
    while (reported.size() < expected.size()) {
      const auto got = expectEnvelope(server);
      if (got.envelope.isHello()) {
        ASSERT_TRUE(writeAll(later, lineOf("later")));
      } else if (const HookPayload* payload = got.envelope.payload()) {
        reported.push_back(payload->source);
      }
    }
    EXPECT_EQ(reported, expected) << "round " << round;
    for (const int fd : hooks) ::close(fd);
  }
}

TEST(TransportSocket, StopWakesTheAcceptThreadAndEveryReaderAndLeavesNoDescriptorOpen) {
  const int before = testing::openDescriptorCount();
  TempFolder folder;
  const std::string path = folder.file("s.sock");
  std::vector<int> peers;
  {
    UnixSocketServer server(path);
    server.start();
    for (int i = 0; i < 5; ++i) {
      const int fd = testing::rawConnect(path);
      ASSERT_GE(fd, 0);
      ASSERT_TRUE(writeAll(fd, testing::kHelloLine));
      peers.push_back(fd);
      ASSERT_TRUE(expectEnvelope(server).envelope.isHello());  // its reader runs, blocked in read now
    }
    // One more that is answered and closed by the bridge before the stop.
    const int answered = testing::rawConnect(path);
    ASSERT_TRUE(writeAll(answered, testing::kHelloLine));
    expectEnvelope(server).connection->close();
    EXPECT_TRUE(testing::peerClosed(answered));
    ::close(answered);
    expectDisconnected(server);

    server.stop();
    EXPECT_EQ(testing::openDescriptorCount(), before + 5);  // only our own ends remain
    for (int fd : peers) EXPECT_TRUE(testing::peerClosed(fd));
    // The stream is finished: what is left drains, then nothing more comes.
    while (server.events()->receive(1).has_value()) {
    }
    EXPECT_TRUE(server.events()->isFinished());
    const int late = testing::rawConnect(path);  // nothing listens any more
    EXPECT_EQ(late, -1);
    EXPECT_EQ(errno, ECONNREFUSED);
    if (late >= 0) ::close(late);
    server.stop();  // a second stop does nothing
    EXPECT_THROW(server.start(), std::logic_error);
  }
  for (int fd : peers) ::close(fd);
  EXPECT_EQ(testing::openDescriptorCount(), before);
}

TEST(TransportSocket, StopOnAServerThatNeverStartedOnlyFinishesTheStream) {
  TempFolder folder;
  UnixSocketServer server(folder.file("never.sock"));
  server.stop();
  EXPECT_TRUE(server.events()->isFinished());
  EXPECT_FALSE(std::filesystem::exists(folder.file("never.sock")));
}

TEST(TransportSocket, DestroyingARunningServerStopsIt) {
  const int before = testing::openDescriptorCount();
  TempFolder folder;
  const std::string path = folder.file("s.sock");
  int peer = -1;
  {
    UnixSocketServer server(path);
    server.start();
    peer = testing::rawConnect(path);
    ASSERT_TRUE(writeAll(peer, testing::kHelloLine));
    expectEnvelope(server);
  }
  EXPECT_TRUE(testing::peerClosed(peer));
  ::close(peer);
  EXPECT_EQ(testing::openDescriptorCount(), before);
}

TEST(TransportSocket, WriteAllWritesEverythingAndReportsAVanishedPeer) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  EXPECT_TRUE(writeAll(pair[0], ""));
  const std::string big(300'000, 'z');  // more than the socket buffer: several writes
  std::string received;
  std::thread reader([&] { received = testing::readUntilClosed(pair[1]); });
  EXPECT_TRUE(writeAll(pair[0], big));
  ::shutdown(pair[0], SHUT_WR);
  reader.join();
  EXPECT_EQ(received, big);
  ::close(pair[1]);
  EXPECT_FALSE(writeAll(pair[0], "late"));  // EPIPE, and no signal kills us
  ::close(pair[0]);
}

}  // namespace
}  // namespace vantrel
