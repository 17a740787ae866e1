// The bridge end to end: starts the bridge on "bridge-demo.sock" in a
// temporary folder with a sample policy, sends recorded Claude Code and Codex
// hook payloads through the hook client, and prints every published agent
// event and every directive a hook received, with what the hook program
// would print back to its agent.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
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

#include "VantrelCore/Integrations/AgentRegistry.hpp"
#include "VantrelCore/Platform/Concurrency.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Policy/PolicyEngine.hpp"
#include "VantrelCore/Policy/PolicyStore.hpp"
#include "VantrelCore/Bridge/BridgeServer.hpp"
#include "VantrelCore/Transport/HookClient.hpp"
#include "VantrelCore/Transport/UnixSocketServer.hpp"

namespace fs = std::filesystem;
using namespace vantrel;

namespace {

// Held requests go back to the agent's terminal after this many seconds.
constexpr int kAskTimeout = 2;

const char* kSamplePolicy =
    "# Sample policy of the bridge demo.\n"
    "version: 1\n"
    "ask_timeout: 2\n"
    "allow:\n"
    "  - Read\n"
    "  - Bash(git status)\n"
    "deny:\n"
    "  - WebFetch\n";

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
    if (k->target.agentPID) detail += "pid " + std::to_string(*k->target.agentPID);
    if (k->target.tty) detail += (detail.empty() ? "tty " : ", tty ") + *k->target.tty;
  } else if (const auto* k = std::get_if<AgentEvent::TurnEnded>(&event.kind)) {
    if (k->assistantMessage) detail = "\"" + *k->assistantMessage + "\"";
  }
  std::string line = "  event   " + std::string(AgentKinds::rawValue(event.agent)) + " " + shortID(event.sessionID) +
                     " #" + std::to_string(event.sequence) + " " + std::string(AgentEvent::caseName(event.kind));
  if (!detail.empty()) line += " " + detail;
  return line;
}

class Demo {
 public:
  Demo(BridgeServer& bridge, std::string socketPath, fs::path fixtures)
      : bridge_(bridge), socketPath_(std::move(socketPath)), fixtures_(std::move(fixtures)) {
    bridge_.setAutoDecisionHandler([this](const GateRecord& record) {
      std::lock_guard lock(recordsLock_);
      records_.push_back(record);
    });
  }

  // A payload as the hook program builds it for one recorded agent hook.
  // `changes` replaces fields of the recorded hook JSON.
  HookPayload payload(const std::string& source, const std::string& fixture,
                      const JsonValue& changes = JsonValue::object()) const {
    JsonValue document = Json::parse(readFile(fixtures_ / fixture));
    for (const auto& [key, value] : changes.items()) document[key] = value;
    const std::string json = Json::write(document, {.escapeSlashes = false});
    HookPayload p;
    p.source = source;
    p.eventName = Json::optString(document, "hook_event_name");
    const auto integration = AgentRegistry::shared().integration(source);
    p.wantsDirective = integration && integration->isBlocking(p.eventName);
    p.cwd = Json::optString(document, "cwd");
    if (source == "claude-code") {
      p.terminal = TerminalInfo{"xterm", "/dev/pts/7", {}, {}};
      p.agentPID = 4242;
    }
    p.payload = json;
    p.receivedAt = SystemClock::shared().now();
    return p;
  }

  // The hook program's call, on its own thread as in its own process.
  std::future<std::optional<HookDirective>> sendHook(const HookPayload& p) {
    return std::async(std::launch::async, [path = socketPath_, p] {
      // A hook that wants no directive still reads the bridge's ack here, so
      // that the demo's lines come out in order.
      return UnixSocketClient::send(path, {BridgeEnvelope::hookPayload(p)}, true, HookDirective::blockingWait);
    });
  }

  // Prints every event published so far (the bridge is idle when this runs).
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

  static void printAnswer(const HookPayload& p, const std::optional<HookDirective>& directive) {
    if (!directive) {
      std::cout << "  hook    ack\n";
      return;
    }
    std::cout << "  hook    directive " << HookDirective::rawValue(directive->action);
    if (directive->reason) std::cout << " \"" << *directive->reason << "\"";
    std::cout << "\n";
    const auto integration = AgentRegistry::shared().integration(p.source);
    const auto output = integration ? integration->directiveOutput(*directive, p.eventName, p.payload) : std::nullopt;
    if (output) {
      std::cout << "  prints  " << *output << "\n";
    } else {
      std::cout << "  prints  nothing (the agent asks in its own terminal)\n";
    }
  }

  // A hook whose answer comes at once: acknowledged, or decided by policy.
  void quick(const std::string& title, const std::string& source, const std::string& fixture,
             const JsonValue& changes = JsonValue::object()) {
    std::cout << "\n== " << title << "\n";
    const HookPayload p = payload(source, fixture, changes);
    const auto directive = sendHook(p).get();
    drainEvents();
    printAnswer(p, directive);
  }

  // A hook held for the person; `answer` decides it once its request is shown,
  // or, without one, the ask timeout hands it back.
  void held(const std::string& title, const std::string& fixture, std::optional<PermissionDecision> answer) {
    std::cout << "\n== " << title << "\n";
    const HookPayload p = payload("claude-code", fixture);
    auto hook = sendHook(p);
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
    const auto directive = hook.get();
    drainEvents();
    printAnswer(p, directive);
  }

  // Stop hands every held gate back before the event stream ends.
  void stopWithAHeldGate(const std::string& title, const std::string& fixture, const JsonValue& changes) {
    std::cout << "\n== " << title << "\n";
    const HookPayload p = payload("claude-code", fixture, changes);
    auto hook = sendHook(p);
    if (!eventsUntil([](const AgentEvent& e) { return std::holds_alternative<AgentEvent::PermissionRequested>(e.kind); },
                     10)) {
      throw std::runtime_error("the request was not held");
    }
    std::cout << "  bridge  stop\n";
    bridge_.stop();
    while (auto event = bridge_.events()->receive(5)) std::cout << describe(*event) << "\n";
    std::cout << "  event stream ended\n";
    printAnswer(p, hook.get());
  }

 private:
  BridgeServer& bridge_;
  std::string socketPath_;
  fs::path fixtures_;
  std::mutex recordsLock_;
  std::vector<GateRecord> records_;
};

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

  // Everything this run writes stays in the temporary folder.
  ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  ::setenv("VANTREL_STATE_HOME", (root / "state").c_str(), 1);
  ::setenv("VANTREL_POLICY_HOME", (root / "policy").c_str(), 1);
  fs::create_directories(root / "policy");
  const fs::path policyFile = PolicyStore::defaultGlobalFileURL();
  std::ofstream(policyFile) << kSamplePolicy;

  const std::string socketPath = SocketPath::listening(true);
  std::cout << "Vantrel bridge demo\n"
            << "socket  " << socketPath << "\n"
            << "policy  " << policyFile.string() << ": allow Read, Bash(git status); deny WebFetch; ask_timeout "
            << kAskTimeout << "\n";

  BridgeServer bridge(AgentRegistry::shared(), socketPath, PolicyEngine(PolicyStore(policyFile)),
                      BridgeServer::longestHold);
  bridge.start();
  Demo demo(bridge, socketPath, *fixtures);

  demo.quick("Claude Code SessionStart (no answer wanted)", "claude-code", "claude-code/SessionStart.json");
  demo.quick("Claude Code UserPromptSubmit", "claude-code", "claude-code/UserPromptSubmit.json");
  demo.quick("Claude Code PreToolUse Read (allowed by policy)", "claude-code", "claude-code/PreToolUse-Read.json");
  demo.quick("Claude Code PreToolUse WebFetch (denied by policy)", "claude-code",
             "claude-code/PreToolUse-WebFetch.json");
  demo.held("Claude Code PreToolUse Bash with rm -rf (risky: held, then answered)", "claude-code/PreToolUse-Bash.json",
            PermissionDecision::allowOnce);
  demo.held("Claude Code PreToolUse Write (held, then handed back by its timer)",
            "claude-code/PreToolUse-Write.json", std::nullopt);
  // Codex sends Claude-style hook JSON of its own session.
  const JsonValue codexSession = {{"session_id", "0199f3a2-codex-demo"}};
  demo.quick("Codex UserPromptSubmit", "codex", "claude-code/UserPromptSubmit.json", codexSession);
  demo.quick("Codex PreToolUse Bash (Codex asks in its own terminal)", "codex",
             "claude-style/Codex-PreToolUse-no-session.json", codexSession);
  demo.quick("Claude Code SessionEnd", "claude-code", "claude-code/SessionEnd.json");

  demo.stopWithAHeldGate("Claude Code PreToolUse Bash (still held when the bridge stops)",
                         "claude-code/PreToolUse-Bash-2.json", {{"session_id", "7d0e91b4-second-session"}});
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
