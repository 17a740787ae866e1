// The staged hook program run as Claude Code runs it (its installed command
// through /bin/sh, the hook's JSON on standard input, its answer read from
// standard output) by a fake agent: a child process of this test. When the
// agent is killed while the hook waits (SIGKILL: it never says its session
// ended), the hook program, now an orphan, must hang up on the bridge, so that
// the gate goes back and no answer is reported delivered to nobody; while the
// agent lives, the hook waits and prints the answer it gets.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "Integrations/AgentSettingsSupport.hpp"
#include "VantrelCore/Integrations/ClaudeHookInstaller.hpp"
#include "VantrelCore/Integrations/ClaudeSettingsFile.hpp"
#include "VantrelCore/Integrations/HookProgramStaging.hpp"
#include "VantrelCore/Transport/BridgeCodec.hpp"
#include "VantrelCore/Transport/UnixSocketServer.hpp"

extern char** environ;

// The hook program is built beside the tests only in a build of every library.
#ifdef VANTREL_HOOK_PROGRAM

namespace vantrel {
namespace {

using namespace vantrel::testing;

// Writes all of `bytes` to a pipe; false when it cannot.
bool agentWrites(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The process at the other end of a connection (the hook program).
pid_t peerProcess(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return 0;
  return credentials.pid;
}

// The command Claude Code's settings now run for PreToolUse.
std::string installedPreToolUse(const fs::path& settings) {
  const JsonValue document = ClaudeSettingsFile::read(settings);
  return document.at("hooks").at("PreToolUse").at(0).at("hooks").at(0).at("command").get<std::string>();
}

// A process standing for the agent: it runs `command` through /bin/sh with
// `input` on its standard input, and reads the hook's standard output to its
// end, passing what it read on to this test. Orphans come back to this test
// process (a child subreaper), so that the hook program can be waited for
// after its agent is killed.
class FakeAgent {
 public:
  FakeAgent(const std::string& command, const std::string& input) {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    std::vector<char*> argv{const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), const_cast<char*>(command.c_str()),
                            nullptr};
    pid_ = ::fork();
    if (pid_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (pid_ == 0) {
      ::signal(SIGPIPE, SIG_IGN);
      ::close(report[0]);
      int in[2];
      int out[2];
      if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) ::_exit(90);
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
      posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
      pid_t shell = 0;
      if (::posix_spawn(&shell, "/bin/sh", &actions, nullptr, argv.data(), environ) != 0) ::_exit(91);
      ::close(in[0]);
      ::close(out[1]);
      (void)agentWrites(in[1], input);
      ::close(in[1]);
      char buffer[4096];
      for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        (void)agentWrites(report[1], std::string_view(buffer, static_cast<std::size_t>(got)));
      }
      ::waitpid(shell, nullptr, 0);
      ::_exit(0);
    }
    ::close(report[1]);
    report_ = report[0];
  }
  ~FakeAgent() {
    kill();
    ::close(report_);
    // The shell and the hook program, whoever's children they are by now.
    while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  }
  FakeAgent(const FakeAgent&) = delete;
  FakeAgent& operator=(const FakeAgent&) = delete;

  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

  // What the agent read of its hook's output, once the hook has ended.
  std::string printed() {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(report_, buffer, sizeof buffer)) != 0;) {
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) break;
      text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
  }

 private:
  pid_t pid_ = 0;
  int report_ = -1;
};

class HookProgramAgentGone : public TempHome {
 protected:
  ScopedEnv stateHome{"VANTREL_STATE_HOME", (temp.path() / "state").string()};
  ScopedEnv dataHome{"XDG_DATA_HOME", (temp.path() / "data").string()};
};

// The bridge's side: the hook's payload as it arrives, and its connection.
std::shared_ptr<ClientConnection> waitingHook(UnixSocketServer& server) {
  while (auto event = server.events()->receive(30)) {
    const auto* got = event->envelope();
    if (got && got->envelope.payload()) return got->connection;
  }
  return nullptr;
}

// Whether the hook hangs up within `rounds` half-seconds, while the bridge
// says hello each half-second as a bridge holding a request does (so that
// the hook's own wait for a sign of life never ends it).
bool hangsUpWithin(UnixSocketServer& server, const std::shared_ptr<ClientConnection>& hook, int rounds) {
  for (int round = 0; round < rounds; ++round) {
    hook->send(BridgeEnvelope::hello());
    if (auto event = server.events()->receive(0.5)) {
      if (const auto* gone = event->disconnected(); gone && *gone->connection == *hook) return true;
    }
  }
  return false;
}

TEST_F(HookProgramAgentGone, AKilledAgentsHookHangsUpAndALivingAgentsHookPrintsItsAnswer) {
  const fs::path staged = HookBinaryStager::stage(VANTREL_HOOK_PROGRAM, HookBinaryStager::defaultStagedURL());
  ClaudeHookInstaller(claudeSettings()).install(staged.string());
  const std::string command = installedPreToolUse(claudeSettings());
  UnixSocketServer server(SocketPath::defaultPath());
  server.start();
  const std::string input = readFixture("claude-code/PreToolUse-Bash.json");

  {  // Killed: the orphaned hook hangs up at once, long before its day-long wait.
    FakeAgent agent(command, input);
    const auto hook = waitingHook(server);
    ASSERT_NE(hook, nullptr);
    EXPECT_FALSE(hangsUpWithin(server, hook, 2)) << "the hook hung up while its agent lived";
    const pid_t hookProgram = peerProcess(hook->fd());
    agent.kill();
    const bool hungUp = hangsUpWithin(server, hook, 40);
    EXPECT_TRUE(hungUp) << "the hook of a killed agent still waits";
    EXPECT_TRUE(hook->isAbandoned());
    if (!hungUp && hookProgram > 0) ::kill(hookProgram, SIGKILL);  // not to wait a day for it below
  }
  {  // Alive: the hook keeps waiting, then prints the answer for its agent.
    FakeAgent agent(command, input);
    const auto hook = waitingHook(server);
    ASSERT_NE(hook, nullptr);
    EXPECT_FALSE(hangsUpWithin(server, hook, 4));
    EXPECT_FALSE(hook->isAbandoned());
    EXPECT_TRUE(hook->send(BridgeEnvelope::directive(HookDirective::approved("Bash(ls)"))));
    hook->close();
    EXPECT_NE(agent.printed().find("\"permissionDecision\":\"allow\""), std::string::npos);
  }
  server.stop();
}

}  // namespace
}  // namespace vantrel

#endif  // VANTREL_HOOK_PROGRAM
