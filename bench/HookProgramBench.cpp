// The hook program's cost to its agent: the program is started for every
// tool call, and the agent waits for it. Each iteration starts it for a
// harmless Bash PreToolUse ("git status", allowed by policy) against a
// running bridge and waits for its answer, then starts /bin/true the same way;
// the counters give both times and their ratio (goal: at most 1.5).
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "VantrelCore/Bridge/BridgeServer.hpp"
#include "VantrelCore/Integrations/AgentRegistry.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Policy/PolicyEngine.hpp"
#include "VantrelCore/Policy/PolicyStore.hpp"
#include "VantrelCore/Transport/UnixSocketServer.hpp"

extern char** environ;

namespace vantrel {
namespace {

using Clock = std::chrono::steady_clock;

// Starts `program` with `input` on its standard input and waits for it;
// returns what it printed and how long the start-to-end took.
std::pair<std::string, double> runOnce(const char* program, const std::vector<std::string>& arguments,
                                       const std::string& input) {
  int in[2];
  int out[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<char*> argv{const_cast<char*>(program)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  const Clock::time_point started = Clock::now();
  pid_t child = 0;
  const int error = ::posix_spawn(&child, program, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  if (error != 0) throw std::runtime_error(std::string("cannot start ") + program);
  (void)writeAll(in[1], input);  // /bin/true never reads it: the write may fail (EPIPE), as for an agent
  ::close(in[1]);
  std::string output;
  char buffer[4096];
  for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(got));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return {output, std::chrono::duration<double, std::micro>(Clock::now() - started).count()};
}

void BM_HookProgramAgainstTrue(benchmark::State& state) {
  // A program that exits without reading its input must not take us with it.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  char pattern[] = "/tmp/vhb-XXXXXX";
  if (!::mkdtemp(pattern)) return state.SkipWithError("mkdtemp failed");
  const std::filesystem::path root = pattern;
  ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  std::filesystem::create_directories(root / "policy");
  std::ofstream(root / "policy" / "policy.yaml") << "version: 1\nallow:\n  - Bash(git status)\n";
  const JsonValue hook = {{"session_id", "627c38cf-07ac-4993-adb8-7f1b9301909d"},
                          {"cwd", root.string()},
                          {"permission_mode", "default"},
                          {"hook_event_name", "PreToolUse"},
                          {"tool_name", "Bash"},
                          {"tool_input", {{"command", "git status"}}},
                          {"tool_use_id", "toolu_bench"}};
  const std::string input = Json::write(hook, {.escapeSlashes = false});
  const std::vector<std::string> arguments = {"--source", "claude-code", "--event", "PreToolUse"};
  {
    BridgeServer bridge(AgentRegistry::shared(), SocketPath::defaultPath(),
                        PolicyEngine(PolicyStore(root / "policy" / "policy.yaml")), BridgeServer::longestHold);
    bridge.start();
    std::thread reader([events = bridge.events()] {
      while (events->receive()) {
      }
    });

    const std::string first = runOnce(VANTREL_HOOK_PROGRAM, arguments, input).first;
    if (first.find("\"permissionDecision\":\"allow\"") == std::string::npos) {
      state.SkipWithError(("the hook program did not print an allow: " + first).c_str());
    } else {
      double hookTotal = 0;
      double trueTotal = 0;
      for (auto _ : state) {
        hookTotal += runOnce(VANTREL_HOOK_PROGRAM, arguments, input).second;
        trueTotal += runOnce("/bin/true", arguments, input).second;
      }
      const double runs = static_cast<double>(state.iterations());
      state.counters["hook_us"] = hookTotal / runs;
      state.counters["true_us"] = trueTotal / runs;
      state.counters["ratio"] = hookTotal / trueTotal;
    }
    bridge.stop();
    reader.join();
  }
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  std::signal(SIGPIPE, previous);
}
BENCHMARK(BM_HookProgramAgainstTrue)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
}  // namespace vantrel
