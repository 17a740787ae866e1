// The hook program: what a coding agent runs for each of its hooks. Claude
// Code runs it as "vantrel-hook --source claude-code --event <name>" (and as
// its status line with "--statusline [--chain-b64 <value>]"), Codex as
// "vantrel-hook --source codex --event <name>", each time with the hook's
// JSON on standard input.
//
// It sends that JSON to the bridge in a hook payload and, for a hook that
// waits, prints the bridge's directive in the agent's own hook format. It
// never holds up or breaks its agent: with no bridge, a bridge that shows no
// life within a few seconds, or anything else amiss, it prints nothing and
// exits 0, and the agent goes its own way. Its standard input is always read
// to the end, but a long one is held only when a bridge is there to take it.
//
// It runs once per tool call, so its start-up is the agent's waiting time: it
// links only the wire's side of the library (no ICU, no OpenSSL) and no C++
// streams. The status line needs the rest of the library and is handed to
// vantrel-hook-statusline in this program's own folder; the two are built
// and staged together (HookBinaryStager).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Transport/AgentHooks.hpp"
#include "VantrelCore/Transport/HookClient.hpp"

namespace fs = std::filesystem;
using namespace vantrel;

namespace {

constexpr const char* kStatusLineProgram = "vantrel-hook-statusline";

struct Arguments {
  std::optional<std::string> source;
  std::optional<std::string> event;
  bool statusLine = false;
};

Arguments parse(int argc, char** argv) {
  Arguments parsed;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    const bool hasValue = i + 1 < argc;
    if (word == "--source" && hasValue) {
      parsed.source = argv[++i];
    } else if (word == "--event" && hasValue) {
      parsed.event = argv[++i];
    } else if (word == "--statusline") {
      parsed.statusLine = true;
    }
  }
  return parsed;
}

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

// A process's parent and its command name, from /proc/<pid>/stat.
struct ProcessFacts {
  pid_t parent = 0;
  std::string name;
};

// Everything `fd` gives until its end (or a failure), then closed.
std::string readAll(int fd) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      bytes.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      return bytes;
    }
  }
}

std::optional<ProcessFacts> factsOf(pid_t pid) {
  const int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  const std::string stat = readAll(fd);
  ::close(fd);
  // "<pid> (<name>) <state> <ppid> …"; the name may itself hold ")".
  const std::size_t open = stat.find('(');
  const std::size_t close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  ProcessFacts facts;
  facts.name = stat.substr(open + 1, close - open - 1);
  const char* rest = stat.c_str() + close + 1;
  char state = 0;
  int parent = 0;
  if (std::sscanf(rest, " %c %d", &state, &parent) != 2) return std::nullopt;
  facts.parent = parent;
  return facts;
}

bool isShell(std::string_view name) {
  for (std::string_view shell : {"sh", "bash", "dash", "zsh", "fish", "ksh", "mksh"}) {
    if (name == shell) return true;
  }
  return false;
}

// The agent runs its hooks through a shell; the agent is the first ancestor
// that is not one.
std::optional<pid_t> agentProcess() {
  pid_t pid = ::getppid();
  for (int hop = 0; hop < 4 && pid > 1; ++hop) {
    const auto facts = factsOf(pid);
    if (!facts) return std::nullopt;
    if (!isShell(facts->name)) return pid;
    pid = facts->parent;
  }
  return std::nullopt;
}

// The terminal the agent talks to: the first of its standard descriptors
// that is a terminal device, and what the environment says of the terminal.
std::optional<TerminalInfo> terminalOf(std::optional<pid_t> agent) {
  if (!agent) return std::nullopt;
  std::optional<std::string> tty;
  for (int fd = 0; fd <= 2 && !tty; ++fd) {
    std::error_code error;
    const fs::path target = fs::read_symlink("/proc/" + std::to_string(*agent) + "/fd/" + std::to_string(fd), error);
    const std::string path = target.string();
    if (!error && (path.starts_with("/dev/pts/") || path.starts_with("/dev/tty"))) tty = path;
  }
  if (!tty) return std::nullopt;
  TerminalInfo terminal;
  const bool inTmux = environment("TMUX").has_value();
  terminal.app = environment("TERM_PROGRAM").value_or(inTmux ? "tmux" : "");
  terminal.tty = tty;
  terminal.sessionID = inTmux ? environment("TMUX_PANE") : environment("TERM_SESSION_ID");
  return terminal;
}

// The status line is drawn by the program beside this one, which links what
// it needs; it inherits the standard input unread.
int handOverStatusLine(char** argv) {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::string program = (self.parent_path() / kStatusLineProgram).string();
    argv[0] = const_cast<char*>(program.c_str());
    ::execv(program.c_str(), argv);
  }
  return 0;  // no status line beats a broken one
}

}  // namespace

int main(int argc, char** argv) {
  const Date receivedAt = currentDate();
  const Arguments arguments = parse(argc, argv);
  if (arguments.statusLine) return handOverStatusLine(argv);
  if (!arguments.source) return 0;
  // Without a home folder there is no socket to look for, hence no bridge.
  std::string bridge;
  try {
    bridge = SocketPath::defaultPath();
  } catch (const std::exception&) {
  }
  // First, since a long input may show there is no bridge to tell: then
  // nothing else is worth finding out.
  std::optional<std::string> input = UnixSocketClient::readInput(STDIN_FILENO, bridge);
  if (!input || bridge.empty()) return 0;  // no bridge: the agent asks in its own way

  HookPayload payload;
  payload.source = *arguments.source;
  payload.eventName = arguments.event;
  payload.wantsDirective = AgentHooks::isBlocking(payload.source, payload.eventName);
  std::error_code error;
  const fs::path cwd = fs::current_path(error);
  if (!error) payload.cwd = cwd.string();
  payload.projectDir = environment("CLAUDE_PROJECT_DIR");
  const std::optional<pid_t> agent = agentProcess();
  if (agent) payload.agentPID = static_cast<std::int32_t>(*agent);
  payload.terminal = terminalOf(agent);
  payload.payload = std::move(*input);
  payload.receivedAt = receivedAt;

  // The input is held once: moved into the envelope and read back from it.
  std::vector<BridgeEnvelope> envelopes;
  envelopes.push_back(BridgeEnvelope::hookPayload(std::move(payload)));
  const HookPayload& sent = *envelopes.front().payload();
  std::optional<HookDirective> directive;
  try {
    // The agent reads the directive from standard output: when it goes while
    // the hook waits (killed, so it never says its session ended), that pipe
    // loses its reader, and the hook hangs up rather than take an answer.
    directive = UnixSocketClient::send(bridge, envelopes, sent.wantsDirective, HookDirective::blockingWait,
                                       UnixSocketClient::livenessWait, STDOUT_FILENO);
  } catch (const std::exception&) {
    return 0;  // no bridge: the agent asks in its own way
  }
  if (!directive) return 0;
  if (const auto output = AgentHooks::output(sent.source, *directive, sent.eventName, sent.payload)) {
    (void)writeAll(STDOUT_FILENO, *output);
  }
  return 0;
}
