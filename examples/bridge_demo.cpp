// The bridge end to end, on the road a real agent takes: starts the bridge in
// a temporary folder with a sample policy, stages the hook program into a home
// folder there as the host app does, installs the hooks into Claude Code's
// settings file and Codex's configuration file there, and runs the staged
// program for each recorded Claude Code and Codex hook exactly as the agent
// does (one process per hook, its installed command through /bin/sh, the hook
// JSON on standard input). It prints every published agent event, every
// decision the policy made, and what the hook program printed back to its
// agent; each section shows the events of its own hook and no other's.
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <toml++/toml.h>

#include "VantrelCore/Bridge/BridgeServer.hpp"
#include "VantrelCore/Integrations/AgentRegistry.hpp"
#include "VantrelCore/Integrations/ClaudeHookInstaller.hpp"
#include "VantrelCore/Integrations/ClaudeSettingsFile.hpp"
#include "VantrelCore/Integrations/ClaudeStatusLineInstaller.hpp"
#include "VantrelCore/Integrations/CodexHookInstaller.hpp"
#include "VantrelCore/Integrations/ConfigFileWriter.hpp"
#include "VantrelCore/Integrations/HookProgramStaging.hpp"
#include "VantrelCore/Integrations/UsageSnapshot.hpp"
#include "VantrelCore/Platform/Concurrency.hpp"
#include "VantrelCore/Platform/Descriptor.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Platform/Subprocess.hpp"
#include "VantrelCore/Policy/PolicyEngine.hpp"
#include "VantrelCore/Policy/PolicyStore.hpp"
#include "VantrelCore/Transport/AgentHooks.hpp"
#include "VantrelCore/Transport/HookClient.hpp"
#include "VantrelCore/Transport/UnixSocketServer.hpp"

namespace fs = std::filesystem;
using namespace vantrel;

namespace {

// Held requests go back to the agent's terminal after this many seconds.
constexpr int kAskTimeout = 2;

// A hook that does not wait for an answer has gone before the bridge has read
// it; its events are awaited this long (never nearly as long).
constexpr double kEventDeadline = 20;

// Codex's own hook JSON: its session, its rollout file as the transcript.
const char* kCodexSession = "0199f3a2-6c1e-7d40-9a55-3b8e2f4c1d07";
const char* kCodexTranscript =
    "/home/dev/.codex/sessions/2026/12/17/rollout-2026-12-17T16-02-11-0199f3a2-6c1e-7d40-9a55-3b8e2f4c1d07.jsonl";

const char* kSamplePolicy =
    "# Sample policy of the bridge demo.\n"
    "version: 1\n"
    "ask_timeout: 2\n"
    "allow:\n"
    "  - Read\n"
    "  - Bash(git status)\n"
    "deny:\n"
    "  - WebFetch\n";

// The project's own file: only its deny rules count, wherever in the
// repository the agent has moved to.
const char* kRepositoryPolicy =
    "version: 1\n"
    "deny:\n"
    "  - Read(*.env)\n";

// The recorded payloads: next to the sources, found from the executable's
// place (build/<kind>/vantrel-demo) or from the working folder.
std::optional<fs::path> fixturesFolder() {
  std::vector<fs::path> candidates;
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    for (fs::path folder = executable.parent_path(); !folder.empty() && folder != folder.root_path();
         folder = folder.parent_path()) {
      candidates.push_back(folder / "tests" / "fixtures");
    }
  }
  candidates.push_back(fs::current_path(error) / "tests" / "fixtures");
  for (const fs::path& candidate : candidates) {
    if (fs::is_directory(candidate / "claude-code", error)) return candidate;
  }
  return std::nullopt;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

std::string shortID(const std::string& id) { return id.size() > 8 ? id.substr(0, 8) : id; }

std::string describe(const AgentEvent& event) {
  std::string detail;
  if (const auto* k = std::get_if<AgentEvent::Activity>(&event.kind)) {
    detail = "\"" + k->summary + "\"";
  } else if (const auto* k = std::get_if<AgentEvent::PermissionRequested>(&event.kind)) {
    detail = "\"" + k->request.summary + "\" (" + k->request.id + ")";
  } else if (const auto* k = std::get_if<AgentEvent::PermissionResolved>(&event.kind)) {
    detail = std::string(PermissionDecisions::rawValue(k->decision)) + " (" + k->requestID + ")";
  } else if (const auto* k = std::get_if<AgentEvent::PromptSubmitted>(&event.kind)) {
    detail = "\"" + k->prompt + "\"";
  } else if (const auto* k = std::get_if<AgentEvent::QuestionAsked>(&event.kind)) {
    detail = "\"" + k->prompt + "\"";
  } else if (const auto* k = std::get_if<AgentEvent::SessionStarted>(&event.kind)) {
    detail = "project " + k->project;
  } else if (const auto* k = std::get_if<AgentEvent::Metadata>(&event.kind)) {
    detail = "transcript " + k->transcriptPath;
  } else if (const auto* k = std::get_if<AgentEvent::JumpTargetUpdated>(&event.kind)) {
    if (k->target.agentPID) detail += "agent pid " + std::to_string(*k->target.agentPID);
    if (k->target.tty) detail += (detail.empty() ? "tty " : ", tty ") + *k->target.tty;
  } else if (const auto* k = std::get_if<AgentEvent::TurnEnded>(&event.kind)) {
    if (k->assistantMessage) detail = "\"" + *k->assistantMessage + "\"";
  }
  std::string line = "  event   " + std::string(AgentKinds::rawValue(event.agent)) + " " + shortID(event.sessionID) +
                     " #" + std::to_string(event.sequence) + " " + std::string(AgentEvent::caseName(event.kind));
  if (!detail.empty()) line += " " + detail;
  return line;
}

// What the agent does for one hook: its installed command through the shell,
// in the session's working folder, with the hook JSON on standard input.
struct HookRun {
  std::string command;
  fs::path workingFolder;
  std::string json;
  bool waits = false;  // the hook waits for the bridge's answer
};

class Demo {
 public:
  Demo(BridgeServer& bridge, fs::path fixtures, std::map<std::string, std::string> commands, fs::path project)
      : bridge_(bridge), fixtures_(std::move(fixtures)), commands_(std::move(commands)), project_(std::move(project)) {
    bridge_.setAutoDecisionHandler([this](const GateRecord& record) {
      std::lock_guard lock(recordsLock_);
      records_.push_back(record);
    });
  }

  // A recorded hook with some fields of its JSON replaced, run from `folder`
  // (the project unless given).
  HookRun hook(const std::string& source, const std::string& fixture, const JsonValue& changes = JsonValue::object(),
               std::optional<fs::path> folder = std::nullopt) const {
    JsonValue document = Json::parse(readFile(fixtures_ / fixture));
    for (const auto& [key, value] : changes.items()) document[key] = value;
    return hookWith(source, document, std::move(folder));
  }

  // A hook with the JSON given whole.
  HookRun hookWith(const std::string& source, const JsonValue& document,
                   std::optional<fs::path> folder = std::nullopt) const {
    const std::optional<std::string> event = Json::optString(document, "hook_event_name");
    const auto command = commands_.find(source + " " + event.value_or(""));
    if (command == commands_.end()) throw std::runtime_error("no hook installed for " + source + " " + event.value_or(""));
    return HookRun{command->second, folder.value_or(project_), Json::write(document, {.escapeSlashes = false}),
                   AgentHooks::isBlocking(source, event)};
  }

  // The hook program's run, in its own process as the agent starts it.
  static std::future<std::string> start(const HookRun& run) {
    return std::async(std::launch::async, [run] {
      SubprocessRequest request;
      request.executable = "/bin/sh";
      request.arguments = {"-c", "cd " + HookCommandLine::quoted(run.workingFolder.string()) + " && " + run.command};
      request.input = run.json;
      request.timeout = 60;
      return Subprocess::run(request).output;
    });
  }

  // Prints every event published so far, once the bridge has finished what it
  // was doing.
  void drainEvents() {
    (void)bridge_.heldGateCount();  // waits until the bridge has finished what it was doing
    while (auto event = bridge_.events()->tryReceive()) std::cout << describe(*event) << "\n";
    std::lock_guard lock(recordsLock_);
    for (const GateRecord& record : records_) {
      std::cout << "  record  " << GateOutcomes::rawValue(record.outcome) << " " << record.toolName << " by rule \""
                << record.decidingRule.value_or("") << "\"\n";
    }
    records_.clear();
  }

  // Prints events up to and including the first one that `until` accepts.
  std::optional<AgentEvent> eventsUntil(const std::function<bool(const AgentEvent&)>& until, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
      auto event = bridge_.events()->receive(left);
      if (!event) return std::nullopt;
      std::cout << describe(*event) << "\n";
      if (until(*event)) return event;
    }
  }

  static void printOutput(std::string output) {
    while (!output.empty() && output.back() == '\n') output.pop_back();
    if (output.empty()) {
      std::cout << "  prints  nothing (the agent goes its own way)\n";
    } else {
      std::cout << "  prints  " << output << "\n";
    }
  }

  // A hook whose answer comes at once: acknowledged, or decided by policy.
  // One that waits has its events published before its answer; one that does
  // not may be gone before the bridge has read it, so its first event is
  // awaited, and the bridge then finishes the payload it belongs to.
  void quick(const std::string& title, const HookRun& run) {
    std::cout << "\n== " << title << "\n";
    const std::string output = start(run).get();
    if (!run.waits) {
      if (auto first = bridge_.events()->receive(kEventDeadline)) std::cout << describe(*first) << "\n";
    }
    drainEvents();
    printOutput(output);
  }

  // A hook held for the person; `answer` decides it once its request is shown,
  // or, without one, the ask timeout hands it back.
  void held(const std::string& title, const HookRun& run, std::optional<PermissionDecision> answer) {
    std::cout << "\n== " << title << "\n";
    auto hook = start(run);
    const auto requested = eventsUntil(
        [](const AgentEvent& e) { return std::holds_alternative<AgentEvent::PermissionRequested>(e.kind); }, 10);
    if (!requested) throw std::runtime_error("the request was not held");
    const std::string requestID = std::get<AgentEvent::PermissionRequested>(requested->kind).request.id;
    if (answer) {
      std::cout << "  person  " << PermissionDecisions::rawValue(*answer) << "\n";
      if (!bridge_.resolve(requested->sessionID, requestID, *answer)) throw std::runtime_error("the gate was gone");
    } else {
      std::cout << "  person  (no answer; the gate waits " << kAskTimeout << " s)\n";
      const auto resolved = eventsUntil(
          [](const AgentEvent& e) { return std::holds_alternative<AgentEvent::PermissionResolved>(e.kind); },
          kAskTimeout + 10);
      if (!resolved) throw std::runtime_error("the timer did not hand the gate back");
    }
    const std::string output = hook.get();
    drainEvents();
    printOutput(output);
  }

  // Stop hands every held gate back before the event stream ends.
  void stopWithAHeldGate(const std::string& title, const HookRun& run) {
    std::cout << "\n== " << title << "\n";
    auto hook = start(run);
    if (!eventsUntil([](const AgentEvent& e) { return std::holds_alternative<AgentEvent::PermissionRequested>(e.kind); },
                     10)) {
      throw std::runtime_error("the request was not held");
    }
    std::cout << "  bridge  stop\n";
    bridge_.stop();
    while (auto event = bridge_.events()->receive(5)) std::cout << describe(*event) << "\n";
    std::cout << "  event stream ended\n";
    printOutput(hook.get());
  }

 private:
  BridgeServer& bridge_;
  fs::path fixtures_;
  std::map<std::string, std::string> commands_;  // "<source> <event>" -> installed command
  fs::path project_;
  std::mutex recordsLock_;
  std::vector<GateRecord> records_;
};

// The commands the installers wrote, by "<source> <event>": Claude Code's
// settings file and Codex's configuration file, read as the agents read them.
std::map<std::string, std::string> installedCommands(const fs::path& claudeSettings, const fs::path& codexConfig) {
  std::map<std::string, std::string> commands;
  const JsonValue document = ClaudeSettingsFile::read(claudeSettings);
  for (const auto& [event, groups] : document.at("hooks").items()) {
    for (const auto& group : groups) {
      for (const auto& hook : group.at("hooks")) commands["claude-code " + event] = hook.at("command").get<std::string>();
    }
  }
  const toml::table codex = toml::parse_file(codexConfig.string());
  if (const toml::table* hooks = codex["hooks"].as_table()) {
    for (const auto& [event, entries] : *hooks) {
      const toml::node_view entry(entries);
      if (auto command = entry[0]["hooks"][0]["command"].value<std::string>()) {
        commands["codex " + std::string(event.str())] = *command;
      }
    }
  }
  return commands;
}

// A host app that is frozen: its socket takes connections into its backlog
// but nothing ever reads them or answers.
Descriptor frozenBridge(const std::string& path) {
  ::unlink(path.c_str());
  Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), std::min(path.size(), sizeof address.sun_path - 1));
  if (!fd || ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd.get(), 16) != 0) {
    throw std::runtime_error("cannot stand in for a frozen bridge at " + path);
  }
  return fd;
}

int run() {
  const auto fixtures = fixturesFolder();
  if (!fixtures) {
    std::cerr << "bridge demo: cannot find tests/fixtures (run it from the repository)\n";
    return 1;
  }

  char pattern[] = "/tmp/vantrel-demo-XXXXXX";
  if (!::mkdtemp(pattern)) {
    std::cerr << "bridge demo: cannot make a temporary folder\n";
    return 1;
  }
  const fs::path root = pattern;
  struct Cleanup {
    fs::path path;
    ~Cleanup() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  } cleanup{root};

  // Everything this run writes stays in the temporary folder; the hook
  // programs it starts inherit the same places.
  ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  ::setenv("VANTREL_STATE_HOME", (root / "state").c_str(), 1);
  ::setenv("VANTREL_POLICY_HOME", (root / "policy").c_str(), 1);
  fs::create_directories(root / "policy");
  const fs::path policyFile = PolicyStore::defaultGlobalFileURL();
  std::ofstream(policyFile) << kSamplePolicy;

  // The agent's project: a repository with its own policy file, and a
  // sub-folder the agent will `cd` into.
  const fs::path project = root / "proj";
  fs::create_directories(project / ".git");
  fs::create_directories(project / ".vantrel");
  fs::create_directories(project / "sub");
  std::ofstream(project / ".vantrel" / "policy.yaml") << kRepositoryPolicy;
  // Claude Code tells its hooks the project folder.
  ::setenv("CLAUDE_PROJECT_DIR", project.c_str(), 1);

  // The host app stages the hook program (with its status-line half) into the
  // home folder and installs that copy: the agents run nothing from the build.
  ::setenv("HOME", (root / "home").c_str(), 1);
  const std::string hookProgram =
      HookBinaryStager::stage(VANTREL_HOOK_PROGRAM, HookBinaryStager::defaultStagedURL()).string();
  const fs::path settings = root / "home" / ".claude" / "settings.json";
  const fs::path codexConfig = root / "home" / ".codex" / "config.toml";
  ClaudeHookInstaller(settings).install(hookProgram);
  CodexHookInstaller(codexConfig).install(hookProgram);
  const std::map<std::string, std::string> commands = installedCommands(settings, codexConfig);

  const std::string socketPath = SocketPath::defaultPath();
  std::cout << "Vantrel bridge demo\n"
            << "socket  " << socketPath << "\n"
            << "policy  " << policyFile.string() << ": allow Read, Bash(git status); deny WebFetch; ask_timeout "
            << kAskTimeout << "\n"
            << "project " << project.string() << " (a repository; its own policy denies Read(*.env))\n"
            << "staged  " << hookProgram << " and " << HookBinaryStager::companionOf(hookProgram).string() << "\n"
            << "hook    " << commands.at("claude-code PreToolUse") << "\n";

  BridgeServer bridge(AgentRegistry::shared(), socketPath, PolicyEngine(PolicyStore(policyFile)),
                      BridgeServer::longestHold);
  bridge.start();
  Demo demo(bridge, *fixtures, commands, project);

  // One recorded Claude Code session, hook by hook.
  const auto claude = [&](const std::string& fixture, const JsonValue& changes = JsonValue::object()) {
    return demo.hook("claude-code", "claude-code/" + fixture, changes);
  };
  demo.quick("Claude Code SessionStart (no answer wanted)", claude("SessionStart.json"));
  demo.quick("Claude Code UserPromptSubmit", claude("UserPromptSubmit.json"));
  demo.quick("Claude Code PreToolUse Read (allowed by policy)", claude("PreToolUse-Read.json"));
  demo.quick("Claude Code PostToolUse Read", claude("PostToolUse-Read.json"));
  const JsonValue readSecrets = {{"tool_input", {{"file_path", (project / ".env").string()}}},
                                 {"cwd", (project / "sub").string()}};
  demo.quick("Claude Code PreToolUse Read .env after `cd sub` (denied by the repository's own rule)",
             demo.hook("claude-code", "claude-code/PreToolUse-Read.json", readSecrets, project / "sub"));
  demo.quick("Claude Code PreToolUse WebFetch (denied by policy)", claude("PreToolUse-WebFetch.json"));
  demo.quick("Claude Code PermissionRequest WebFetch (judged at its PreToolUse already)",
             claude("PermissionRequest-WebFetch.json"));
  demo.held("Claude Code PreToolUse Bash with rm -rf (risky: held, then answered)", claude("PreToolUse-Bash.json"),
            PermissionDecision::allowOnce);
  demo.quick("Claude Code PermissionRequest Bash (judged at its PreToolUse already)",
             claude("PermissionRequest-Bash.json"));
  demo.held("Claude Code PreToolUse Write (held, then handed back by its timer)", claude("PreToolUse-Write.json"),
            std::nullopt);
  demo.quick("Claude Code PermissionRequest Write (judged at its PreToolUse already)",
             claude("PermissionRequest-Write.json"));
  const JsonValue largeWrite = {{"tool_input", {{"file_path", (project / "big.txt").string()},
                                                {"content", std::string(800 * 1000, 'x')}}}};
  demo.held("Claude Code PreToolUse Write of 800 KB (sent cut to fit: held; an allow from the app has the agent ask)",
            claude("PreToolUse-Write.json", largeWrite), PermissionDecision::allowOnce);
  demo.quick("Claude Code PostToolUse Bash (a background task starts)", claude("PostToolUse-Bash.json"));
  demo.quick("Claude Code Stop", claude("Stop.json"));
  demo.quick("Claude Code UserPromptSubmit (the background task's notification)", claude("UserPromptSubmit-2.json"));
  demo.quick("Claude Code Stop", claude("Stop-2.json"));
  // Codex sends Claude-style hook JSON of its own session, on the three
  // events its installed block names.
  const auto codex = [&](const std::string& event, const JsonValue& fields) {
    JsonValue document = {{"session_id", kCodexSession},
                          {"transcript_path", kCodexTranscript},
                          {"cwd", project.string()},
                          {"hook_event_name", event},
                          {"model", "gpt-5-codex"}};
    for (const auto& [key, value] : fields.items()) document[key] = value;
    return demo.hookWith("codex", document);
  };
  demo.quick("Codex SessionStart", codex("SessionStart", {{"source", "startup"}}));
  demo.quick("Codex UserPromptSubmit", codex("UserPromptSubmit", {{"prompt", "run the tests"}}));
  demo.quick("Codex Stop", codex("Stop", {{"stop_hook_active", false}, {"last_assistant_message", "All 42 tests pass."}}));
  demo.quick("Claude Code SessionEnd", claude("SessionEnd.json"));

  // The status line: the person's own command rides along and still shows.
  std::cout << "\n== Claude Code status line (the person's own command still shows)\n";
  const JsonValue ownStatusLine = {{"statusLine", {{"type", "command"}, {"command", "echo 'my status line'"}}}};
  AtomicFile::write(settings, Json::write(ownStatusLine, {.pretty = true, .escapeSlashes = false}));
  ClaudeStatusLineInstaller(settings).install(hookProgram);
  const std::string statusCommand = ClaudeSettingsFile::read(settings).at("statusLine").at("command");
  std::cout << "  command " << statusCommand << "\n";
  const JsonValue statusInput = {
      {"session_id", "627c38cf-07ac-4993-adb8-7f1b9301909d"},
      {"session_name", "demo"},
      {"rate_limits",
       {{"five_hour", {{"used_percentage", 42.5}, {"resets_at", 1800000000}}}, {"seven_day", {{"used_percentage", 17}}}}}};
  Demo::printOutput(Demo::start(HookRun{statusCommand, project, Json::write(statusInput)}).get());
  if (const auto usage = UsageSnapshot::load(UsageSnapshot::defaultCacheURL()); usage && usage->fiveHour && usage->sevenDay) {
    std::cout << "  usage   5-hour " << usage->fiveHour->usedPercentage << " %, weekly " << usage->sevenDay->usedPercentage
              << " % (kept in " << UsageSnapshot::defaultCacheURL().string() << ")\n";
  } else {
    std::cout << "  usage   nothing kept\n";
  }

  demo.stopWithAHeldGate("Claude Code PreToolUse Bash (still held when the bridge stops)",
                         claude("PreToolUse-Bash-2.json", {{"session_id", "7d0e91b4-second-session"}}));

  std::cout << "\n== Claude Code PreToolUse Bash with no bridge running\n";
  Demo::printOutput(Demo::start(claude("PreToolUse-Bash.json")).get());

  std::cout << "\n== Claude Code PreToolUse Bash while the host app is frozen (it never answers)\n";
  const Descriptor frozen = frozenBridge(socketPath);
  const auto started = std::chrono::steady_clock::now();
  const std::string output = Demo::start(claude("PreToolUse-Bash.json")).get();
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "  hook    gave up after " << static_cast<int>(waited + 0.5) << " s without a sign of life\n";
  Demo::printOutput(output);
  return 0;
}

}  // namespace

int main() {
  try {
    return run();
  } catch (const std::exception& error) {
    std::cerr << "bridge demo: " << error.what() << "\n";
    return 1;
  }
}
