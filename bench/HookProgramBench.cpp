// The hook program's cost to its agent: the program is started for every
// tool call, and the agent waits for it.
//
// BM_HookProgramAgainstTrue starts it for a harmless Bash PreToolUse ("git
// status", allowed by policy) against a running bridge and waits for its
// answer, then starts /bin/true the same way; the counters give both times
// and their ratio (goal: at most 1.5).
//
// BM_HookProgramWithNoBridge starts it for a Write PreToolUse of the argument's
// size (1 KB, 10 MB, 50 MB) with no bridge listening, beside `wc -c` reading
// the same input: `hook_ms` should stay close to `read_ms`, and `peak_MiB`
// (the program's peak resident size) flat at a few MiB whatever the size,
// since nothing of a payload that nobody will receive is kept.
//
// BM_HookProgramWithBridge sends the same Write calls through a running bridge
// (in this process) whose policy denies them, and waits for the hook's
// answer: `hook_ms` is its time, growing linearly with the size, and
// `peak_MiB` its peak, within a few times the input (`input_MiB`): the input
// is held once, and what passes the line cap is sent cut to fit, its longest
// texts read a piece at a time.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
#include "BenchFolder.hpp"
#include "BenchOnce.hpp"

extern char** environ;

namespace vantrel {
namespace {

using Clock = std::chrono::steady_clock;

struct Run {
  std::string output;  // what the program printed
  double micros = 0;   // from its start to its end
  double peakMiB = 0;  // with `measurePeak`: its peak resident size over the run
};

// The peak resident size of process `pid` so far, in MiB; 0 when unreadable
// or ended. Its own since it started the program, unlike a child's rusage,
// which counts the pages of the process it was spawned from (this one, with
// every input it has held).
double peakMiBOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// Starts `program` with `input` on its standard input and waits for it. With
// `measurePeak` its peak is read every millisecond after the input's end (the
// time then counts the readings too).
Run runOnce(const char* program, const std::vector<std::string>& arguments, const std::string& input,
            bool measurePeak = false) {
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
  Run run;
  // Every program here prints only once its input has ended.
  (void)writeAll(in[1], input);  // /bin/true never reads it: the write may fail (EPIPE), as for an agent
  // The peak only grows: its last reading before the program ends is (within
  // a millisecond's work) the peak of the whole run. The first is taken while
  // the input's end is still to come, since a program may end at once after.
  if (measurePeak) run.peakMiB = peakMiBOf(child);
  ::close(in[1]);
  for (double seen; measurePeak && (seen = peakMiBOf(child)) > 0;) {
    run.peakMiB = seen;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  char buffer[4096];
  for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;) {
    run.output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.micros = std::chrono::duration<double, std::micro>(Clock::now() - started).count();
  return run;
}

// The app's side for a hook program run in `root`: a bridge at the socket
// under `root`/data with the policy `policy`, its events read and dropped.
struct RunningBridge {
  RunningBridge(const std::filesystem::path& root, const std::string& policy)
      : bridge(AgentRegistry::shared(), socketUnder(root), PolicyEngine(PolicyStore(policyFile(root, policy))),
               BridgeServer::longestHold) {
    bridge.start();
    reader = std::thread([events = bridge.events()] {
      while (events->receive()) {
      }
    });
  }
  ~RunningBridge() {
    bridge.stop();
    reader.join();
  }
  RunningBridge(const RunningBridge&) = delete;
  RunningBridge& operator=(const RunningBridge&) = delete;

  static std::string socketUnder(const std::filesystem::path& root) {
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    return SocketPath::defaultPath();
  }
  static std::filesystem::path policyFile(const std::filesystem::path& root, const std::string& policy) {
    std::filesystem::create_directories(root / "policy");
    std::ofstream(root / "policy" / "policy.yaml") << policy;
    return root / "policy" / "policy.yaml";
  }

  BridgeServer bridge;
  std::thread reader;
};

void BM_HookProgramAgainstTrue(benchmark::State& state) {
  // A program that exits without reading its input must not take us with it.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  // "/tmp" keeps the socket's path short.
  const bench::TemporaryFolder folder("vhb", "/tmp");
  const std::filesystem::path& root = folder.path();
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
    const RunningBridge bridge(root, "version: 1\nallow:\n  - Bash(git status)\n");

    const std::string first = runOnce(VANTREL_HOOK_PROGRAM, arguments, input).output;
    if (first.find("\"permissionDecision\":\"allow\"") == std::string::npos) {
      state.SkipWithError(("the hook program did not print an allow: " + first).c_str());
    } else {
      double hookTotal = 0;
      double trueTotal = 0;
      for (auto _ : state) {
        hookTotal += runOnce(VANTREL_HOOK_PROGRAM, arguments, input).micros;
        trueTotal += runOnce("/bin/true", arguments, input).micros;
      }
      const double runs = static_cast<double>(state.iterations());
      state.counters["hook_us"] = hookTotal / runs;
      state.counters["true_us"] = trueTotal / runs;
      state.counters["ratio"] = hookTotal / trueTotal;
    }
  }
  std::signal(SIGPIPE, previous);
}
BENCHMARK(BM_HookProgramAgainstTrue)->Unit(benchmark::kMicrosecond)->Iterations(bench::iterations(300));

// Claude Code's PreToolUse for a Write, `size` bytes in all.
std::string writeCall(std::size_t size) {
  const std::string head = R"({"cwd":"/home/dev/shop","hook_event_name":"PreToolUse",)"
                           R"("session_id":"627c38cf-07ac-4993-adb8-7f1b9301909d","tool_input":{"content":")";
  const std::string tail =
      R"(","file_path":"/home/dev/shop/big.txt"},"tool_name":"Write","tool_use_id":"toolu_bench"})";
  return head + std::string(size - std::min(size, head.size() + tail.size()), 'x') + tail;
}

void BM_HookProgramWithNoBridge(benchmark::State& state) {
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  // "/tmp" keeps the socket's path short.
  const bench::TemporaryFolder folder("vhb", "/tmp");
  const std::filesystem::path& root = folder.path();
  ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);  // no socket there
  const std::string input = writeCall(static_cast<std::size_t>(state.range(0)));
  const std::vector<std::string> arguments = {"--source", "claude-code", "--event", "PreToolUse"};

  const Run measured = runOnce(VANTREL_HOOK_PROGRAM, arguments, input, true);
  if (!measured.output.empty()) {
    state.SkipWithError(("the hook program printed with no bridge: " + measured.output).c_str());
  } else {
    double hookTotal = 0;
    double readTotal = 0;
    for (auto _ : state) {
      hookTotal += runOnce(VANTREL_HOOK_PROGRAM, arguments, input).micros;
      readTotal += runOnce("/usr/bin/wc", {"-c"}, input).micros;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["hook_ms"] = hookTotal / runs / 1000;
    state.counters["read_ms"] = readTotal / runs / 1000;
    state.counters["peak_MiB"] = measured.peakMiB;
  }
  std::signal(SIGPIPE, previous);
}
BENCHMARK(BM_HookProgramWithNoBridge)
    ->Unit(benchmark::kMillisecond)
    ->Arg(1'000)
    ->Arg(10'000'000)
    ->Arg(50'000'000)
    ->Iterations(bench::iterations(10));

void BM_HookProgramWithBridge(benchmark::State& state) {
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  // "/tmp" keeps the socket's path short.
  const bench::TemporaryFolder folder("vhb", "/tmp");
  const std::filesystem::path& root = folder.path();
  const std::string input = writeCall(static_cast<std::size_t>(state.range(0)));
  const std::vector<std::string> arguments = {"--source", "claude-code", "--event", "PreToolUse"};
  {
    const RunningBridge bridge(root, "version: 1\ndeny:\n  - Write\n");
    const Run measured = runOnce(VANTREL_HOOK_PROGRAM, arguments, input, true);
    if (measured.output.find("\"permissionDecision\":\"deny\"") == std::string::npos) {
      state.SkipWithError(("the hook program did not print the bridge's deny: " + measured.output).c_str());
    } else {
      double hookTotal = 0;
      for (auto _ : state) hookTotal += runOnce(VANTREL_HOOK_PROGRAM, arguments, input).micros;
      state.counters["hook_ms"] = hookTotal / static_cast<double>(state.iterations()) / 1000;
      state.counters["peak_MiB"] = measured.peakMiB;
      state.counters["input_MiB"] = static_cast<double>(input.size()) / (1024.0 * 1024.0);
    }
  }
  std::signal(SIGPIPE, previous);
}
BENCHMARK(BM_HookProgramWithBridge)
    ->Unit(benchmark::kMillisecond)
    ->Arg(1'000)
    ->Arg(10'000'000)
    ->Arg(50'000'000)
    ->Iterations(bench::iterations(5));

}  // namespace
}  // namespace vantrel
