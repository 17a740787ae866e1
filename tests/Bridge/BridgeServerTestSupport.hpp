#pragma once
// A bridge on a real socket in a short temporary folder, with real policy
// files under VANTREL_POLICY_HOME, the real hook client and recorded Claude
// Code hook payloads; time comes from a ManualClock so timers run on command.
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/Sockets.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"
#include "Transport/FreezableClock.hpp"
#include "VantrelCore/Integrations/AgentRegistry.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Policy/PolicyEngine.hpp"
#include "VantrelCore/Policy/PolicyStore.hpp"
#include "VantrelCore/Bridge/BridgeServer.hpp"
#include "VantrelCore/Transport/HookClient.hpp"

namespace vantrel::testing {

// A recorded payload with some of its fields replaced.
inline std::string fixtureWith(const std::string& relative, const JsonValue& changes) {
  JsonValue document = Json::parse(readFixture(relative));
  for (const auto& [key, value] : changes.items()) document[key] = value;
  return Json::write(document, {.escapeSlashes = false});
}

inline const std::string kSessionID = "627c38cf-07ac-4993-adb8-7f1b9301909d";
inline const std::string kPolicy =
    "version: 1\n"
    "ask_timeout: 300\n"
    "allow:\n"
    "  - Read\n"
    "deny:\n"
    "  - WebFetch\n";

class BridgeFixture : public ::testing::Test {
 public:
  void SetUp() override {
    std::filesystem::create_directories(folder.path() / "policy");
    std::filesystem::create_directories(folder.path() / "state");
    writePolicy(kPolicy);
  }

  void TearDown() override {
    frozenClock.thaw();  // a test that failed while frozen must not hold stop at a clock read
    if (bridge) bridge->stop();
    for (auto& hook : hooks) {
      if (hook.valid()) hook.wait_for(std::chrono::seconds(10));
    }
    bridge.reset();
  }

  void writePolicy(const std::string& text) {
    std::ofstream(folder.path() / "policy" / "policy.yaml", std::ios::binary | std::ios::trunc) << text;
  }

  std::string socketPath() const { return folder.file("b.sock"); }

  // The bridge reads `clock`, or `bridgeClock` when given. The bridge's threads
  // read it until the bridge is destroyed, so it must be one of the fixture's
  // clocks (declared before `bridge`), never one on a test's stack.
  void startBridge(double holdLimit = BridgeServer::longestHold, Clock* bridgeClock = nullptr) {
    bridge = std::make_unique<BridgeServer>(AgentRegistry::shared(), socketPath(),
                                            PolicyEngine(PolicyStore(PolicyStore::defaultGlobalFileURL())), holdLimit,
                                            bridgeClock ? *bridgeClock : static_cast<Clock&>(clock));
    bridge->setAutoDecisionHandler([this](const GateRecord& record) {
      std::lock_guard lock(recordsLock);
      records.push_back(record);
    });
    bridge->start();
  }

  static HookPayload payload(const std::string& json, Date receivedAt, const std::string& source = "claude-code",
                             bool wantsDirective = true) {
    HookPayload p;
    p.source = source;
    const std::optional<JsonValue> document = Json::tryParse(json);
    if (document && document->is_object() && document->contains("hook_event_name")) {
      p.eventName = (*document)["hook_event_name"].get<std::string>();
    }
    p.wantsDirective = wantsDirective;
    p.cwd = "/home/dev/proj";
    p.payload = json;
    p.receivedAt = receivedAt;
    return p;
  }

  // The hook program's call on its own thread; the future holds its directive.
  // It always waits for the reply, also for a payload that wants none (whose
  // `ack` gives nothing), so a test knows when the bridge is done with it. Its
  // wait for a sign of life is as long as its time-out: a slow machine must
  // not make a hook give up here.
  // `liveness`, when given, is the hook's own wait for a sign of life.
  std::shared_future<std::optional<HookDirective>> send(const HookPayload& p, double timeout = 30,
                                                        std::optional<double> liveness = std::nullopt) {
    const std::string path = socketPath();
    auto future = std::async(std::launch::async, [path, p, timeout, liveness] {
                    return UnixSocketClient::send(path, {BridgeEnvelope::hookPayload(p)}, true, timeout,
                                                  liveness.value_or(timeout));
                  }).share();
    hooks.push_back(future);
    return future;
  }

  // Sends and waits for the answer (ack gives nothing).
  std::optional<HookDirective> sendAndWait(const HookPayload& p, double timeout = 30) {
    auto future = send(p, timeout);
    return future.get();
  }

  std::optional<AgentEvent> nextEvent(double seconds = 10) { return bridge->events()->receive(seconds); }

  // The next event that is not a jump-target update.
  std::optional<AgentEvent> nextPlainEvent(double seconds = 10) {
    for (;;) {
      auto event = nextEvent(seconds);
      if (!event || !std::holds_alternative<AgentEvent::JumpTargetUpdated>(event->kind)) return event;
    }
  }

  // Skips events until a permission request arrives; returns it.
  std::optional<AgentEvent> nextRequest(double seconds = 10) {
    for (;;) {
      auto event = nextEvent(seconds);
      if (!event || std::holds_alternative<AgentEvent::PermissionRequested>(event->kind)) return event;
    }
  }

  // The records handed over so far. The handler runs after the hook's reply,
  // so this first waits for the executor to finish what it is doing.
  std::vector<GateRecord> recordsSoFar() {
    if (bridge) bridge->heldGateCount();
    std::lock_guard lock(recordsLock);
    return records;
  }

  static const PermissionRequest& requestOf(const AgentEvent& event) {
    return std::get<AgentEvent::PermissionRequested>(event.kind).request;
  }

  static bool isReady(const std::shared_future<std::optional<HookDirective>>& future) {
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }

  TempFolder folder;
  ScopedEnv policyHome{"VANTREL_POLICY_HOME", folder.file("policy")};
  ScopedEnv stateHome{"VANTREL_STATE_HOME", folder.file("state")};
  // The clocks come before `bridge`: members are destroyed in reverse order,
  // so no clock goes while the bridge's threads may still read it.
  ManualClock clock{1'765'746'000.0};
  // `clock`, but every read stops while it is frozen, as in a stopped host app.
  FreezableClock frozenClock{clock};
  std::unique_ptr<BridgeServer> bridge;
  std::vector<std::shared_future<std::optional<HookDirective>>> hooks;
  std::mutex recordsLock;
  std::vector<GateRecord> records;
};

// The next whole line the bridge writes on a raw connection, "" when it closes.
inline std::string nextLine(int fd, std::string& buffer) {
  for (;;) {
    const std::size_t end = buffer.find('\n');
    if (end != std::string::npos) {
      std::string line = buffer.substr(0, end + 1);
      buffer.erase(0, end + 1);
      return line;
    }
    pollfd wanted{fd, POLLIN, 0};
    if (::poll(&wanted, 1, 10'000) <= 0) return {};
    char chunk[4096];
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got <= 0) return {};
    buffer.append(chunk, static_cast<std::size_t>(got));
  }
}

inline HookDirective deferDirective() { return HookDirective{HookDirective::Action::deferToAgent, {}, {}}; }

}  // namespace vantrel::testing
