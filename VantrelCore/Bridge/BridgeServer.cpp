#include "VantrelCore/Bridge/BridgeServer.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "VantrelCore/Platform/Numbers.hpp"
#include "VantrelCore/Policy/PolicyStore.hpp"
#include "VantrelCore/Transport/BridgeEnvelope.hpp"
#include "VantrelCore/Transport/HookDirective.hpp"
#include "VantrelCore/Transport/UnixSocketServer.hpp"

namespace vantrel {

namespace {

using Connection = std::shared_ptr<ClientConnection>;

// Every answer to a hook: at most one line, then the connection is closed
// whatever happened, so a hook never waits on a connection we are done with.
void reply(const Connection& connection, const BridgeEnvelope& envelope) {
  connection->send(envelope);
  connection->close();
}

void replyDirective(const Connection& connection, HookDirective directive) {
  reply(connection, BridgeEnvelope::directive(std::move(directive)));
}

// Whole milliseconds since 1970, the fraction cut off.
std::uint64_t wholeMilliseconds(Date at) { return Numbers::saturating<std::uint64_t>(std::floor(at * 1000.0)); }

// The project a request belongs to: the agent's project folder when its hook
// names one, else the top of the repository that holds the working folder,
// else the working folder. The working folder follows the agent's `cd`; the
// project, and with it the policy that applies, does not.
std::optional<std::string> projectRootOf(const HookPayload& payload) {
  if (payload.projectDir && !payload.projectDir->empty() && payload.projectDir->front() == '/') {
    return payload.projectDir;
  }
  if (!payload.cwd) return std::nullopt;
  if (auto top = PolicyStore::repositoryTop(*payload.cwd)) return top;
  return payload.cwd;
}

const PermissionRequest* permissionRequestOf(const AgentEvent& event) {
  const auto* requested = std::get_if<AgentEvent::PermissionRequested>(&event.kind);
  return requested ? &requested->request : nullptr;
}

}  // namespace

struct BridgeServer::Actor {
  struct Gate {
    Connection connection;
    PermissionRequest request;
    AgentKind agent = AgentKind::unknown;
    std::optional<std::string> projectRoot;
    Date arrivedAt = 0;
    double askTimeout = 0;
    std::unique_ptr<CancellableTimer> timeout;
    // Names the timer that is armed now; a timer that fired before it was
    // re-armed or its gate released finds a different number and does nothing.
    std::uint64_t timerToken = 0;
    // Its payload came cut to fit: nobody has seen all of the request.
    bool cut = false;
  };

  // Seconds between the signs of life that a held hook hears; the hook gives
  // up after a few silent ones (UnixSocketClient::livenessWait).
  static constexpr double signOfLifeEvery = 1;

  Actor(AgentRegistry r, std::string path, PolicyEngine p, double limit, Clock& c)
      : registry(std::move(r)),
        policy(std::move(p)),
        holdLimit(limit),
        clock(c),
        events(std::make_shared<Channel<AgentEvent>>()),
        server(std::move(path), UnixSocketServer::Limits{.maxConnections = mostGatesHeld}, c) {}

  // --- Fixed at creation ---------------------------------------------------
  const AgentRegistry registry;
  const PolicyEngine policy;
  const double holdLimit;
  Clock& clock;
  const std::shared_ptr<Channel<AgentEvent>> events;

  // --- Owned by the executor --------------------------------------------------
  AutoDecisionHandler onAutoDecision;
  std::map<std::string, std::vector<Gate>> gates;  // oldest first; no empty lists
  std::map<std::string, std::uint64_t> emittedUpTo;
  // When each ended session's `sessionEnded` was received: what the agent
  // did before that and reaches the bridge only now is not published.
  std::map<std::string, Date> endedAt;
  // Armed while any gate is held: the next sign of life to the held hooks.
  std::unique_ptr<CancellableTimer> signOfLife;
  Date lastSignOfLife = 0;
  std::uint64_t nextTimerToken = 0;
  bool stopped = false;

  // --- Lifecycle, guarded by lifecycleLock (the caller's side) -------------
  std::mutex lifecycleLock;
  bool started = false;
  bool finished = false;
  UnixSocketServer server;
  std::jthread ingestThread;

  // Last, so it is destroyed first: its queued jobs still see everything above.
  SerialExecutor executor{LogCategory::bridge};

  // Runs `job` on the executor and waits; inline when already on it (the
  // auto-decision handler calling back in).
  template <class F>
  auto onActor(F job) -> std::invoke_result_t<F> {
    if (executor.isCurrent()) return job();
    return executor.sync(std::move(job));
  }

  // --- Publishing -------------------------------------------------------------

  // Publishes one event. Its number is raised above the highest one already
  // published for its session: two payloads of one session that arrive within
  // a few milliseconds get overlapping numbers from their receipt times, and
  // the session state drops an event that is not newer than the last.
  void emit(AgentEvent event) {
    const auto found = emittedUpTo.find(event.sessionID);
    if (found != emittedUpTo.end()) {
      if (event.sequence <= found->second && found->second < UINT64_MAX) event.sequence = found->second + 1;
      found->second = std::max(found->second, event.sequence);
    } else {
      emittedUpTo.emplace(event.sessionID, event.sequence);
    }
    events->send(std::move(event));
  }

  // The number of an event the server makes itself: now in milliseconds, or
  // one above the session's last published number when that is later.
  std::uint64_t stamp(const std::string& sessionID) const {
    const std::uint64_t now = wholeMilliseconds(clock.now());
    const auto found = emittedUpTo.find(sessionID);
    if (found != emittedUpTo.end()) {
      return std::max(now, found->second < UINT64_MAX ? found->second + 1 : UINT64_MAX);
    }
    return std::max<std::uint64_t>(now, 1);
  }

  void emitResolved(const std::string& sessionID, AgentKind agent, const std::string& requestID,
                    PermissionDecision decision, bool hookGone = false) {
    AgentEvent event;
    event.sessionID = sessionID;
    event.agent = agent;
    event.sequence = stamp(sessionID);
    event.timestamp = clock.now();
    event.kind = AgentEvent::PermissionResolved{requestID, decision, hookGone};
    emit(std::move(event));
  }

  void tellAutoDecision(const PermissionRequest& request, GateOutcome outcome, const std::optional<std::string>& agent,
                        const std::optional<std::string>& projectRoot, const std::string& rule) {
    if (!onAutoDecision) return;
    onAutoDecision(GateRecord::make(request, outcome, agent, projectRoot, clock.now(), rule));
  }

  // --- Ingest -------------------------------------------------------------------

  void handle(const TransportEvent& event) {
    if (const auto* envelope = event.envelope()) {
      // A client's hello, directive or ack gets no reply; the connection stays.
      if (const HookPayload* payload = envelope->envelope.payload()) ingest(*payload, envelope->connection);
    } else if (const auto* oversized = event.oversized()) {
      // A payload too large to read: nobody can check it, so the agent asks
      // the person. A hook that waits for nothing never reads this.
      replyDirective(oversized->connection, HookDirective::tooLarge());
    } else if (const auto* gone = event.disconnected()) {
      forget(gone->connection);
    }
  }

  void ingest(const HookPayload& payload, const Connection& connection) {
    if (stopped) {
      // Read before stop closed everything; nobody is left to hold it for.
      connection->close();
      return;
    }
    // A waiting hook learns at once that the bridge is alive and has its
    // payload; without this it gives up after a few seconds.
    if (payload.wantsDirective) connection->send(BridgeEnvelope::hello());
    // A waiting hook that has already given up (the host app was stopped
    // while it waited) has let its agent decide: nothing is decided or held
    // for it, and its request is not shown.
    const bool abandoned = payload.wantsDirective && connection->isAbandoned();
    const AgentRegistry::IntegrationRef integration = registry.integration(payload.source);
    if (!integration) {
      reply(connection, BridgeEnvelope::ack());
      return;
    }
    const HookContext context{payload.source, payload.cwd, payload.terminal, payload.agentPID, payload.receivedAt};
    std::vector<AgentEvent> list;
    // An unreadable payload is acknowledged without events.
    try {
      list = integration->decodeEvents(payload.payload, context);
    } catch (const std::exception& error) {
      list.clear();
      Log::bridge().error("cannot read a %{public}s hook payload: %{private}s", {payload.source, error.what()});
    } catch (...) {
      list.clear();
      Log::bridge().error("cannot read a %{public}s hook payload", {payload.source});
    }
    // Received before its session ended, but read after: too late to show.
    std::erase_if(list, [&](const AgentEvent& event) {
      const auto ended = endedAt.find(event.sessionID);
      return ended != endedAt.end() && payload.receivedAt <= ended->second;
    });

    const bool asks = payload.wantsDirective && !list.empty() && permissionRequestOf(list.back());
    if (asks && abandoned) {
      // Neither the request nor where its agent waits is shown: that hook is
      // gone, and its agent decided in its own terminal.
      list.pop_back();
      publish(std::move(list), payload.receivedAt);
      connection->close();
      return;
    }

    const bool hasTTY = payload.terminal && payload.terminal->tty;
    if (!list.empty() && (payload.agentPID || hasTTY)) {
      const AgentEvent& first = list.front();
      AgentEvent jump;
      jump.sessionID = first.sessionID;
      jump.agent = first.agent;
      jump.sequence = first.sequence > 0 ? first.sequence - 1 : 0;
      jump.timestamp = payload.receivedAt;
      JumpTarget target;
      if (payload.terminal) {
        target.terminalApp = payload.terminal->app;
        target.tty = payload.terminal->tty;
      }
      target.agentPID = payload.agentPID;
      jump.kind = AgentEvent::JumpTargetUpdated{std::move(target)};
      list.insert(list.begin(), std::move(jump));
    }

    if (asks) {
      permissionRoad(payload, connection, std::move(list));
      return;
    }

    publish(std::move(list), payload.receivedAt);
    reply(connection, BridgeEnvelope::ack());
  }

  // Publishes a payload's events in order, then hands back the held gates of
  // each session that ended in it. The end comes first: the host app reads a
  // question still waiting then as one its agent exited before, not as one
  // it asked in its terminal instead.
  void publish(std::vector<AgentEvent> list, Date receivedAt) {
    std::vector<std::string> ended;
    for (AgentEvent& event : list) {
      if (AgentEvent::endsTheSession(event.kind)) {
        ended.push_back(event.sessionID);
        Date& at = endedAt[event.sessionID];
        at = std::max(at, receivedAt);
      }
      emit(std::move(event));
    }
    for (const std::string& sessionID : ended) handBackSession(sessionID);
  }

  void permissionRoad(const HookPayload& payload, const Connection& connection, std::vector<AgentEvent> list) {
    AgentEvent last = std::move(list.back());
    list.pop_back();
    publish(std::move(list), payload.receivedAt);
    const bool cut = payload.cut.value_or(false);

    const PermissionRequest request = *permissionRequestOf(last);
    const std::optional<std::string> projectRoot = projectRootOf(payload);
    const GateDecision decision = policy.plan(request, projectRoot);

    // A rule that allows what was cut short may not allow all of it: the
    // person decides such a request (a deny rule denies it all the same).
    const auto* allow = std::get_if<PolicyVerdict::Allow>(&decision.verdict.value);
    if (allow && !cut) {
      replyDirective(connection, HookDirective::approved(allow->rule));
      const std::string& shown = request.activity ? *request.activity : request.command ? *request.command : request.summary;
      emitActivity(last, Localized::format("Auto-approved \u00B7 %@", {shown}));
      tellAutoDecision(request, GateOutcome::autoAllowed, payload.source, projectRoot, allow->rule);
      return;
    }
    if (const auto* deny = std::get_if<PolicyVerdict::Deny>(&decision.verdict.value)) {
      replyDirective(connection, HookDirective::denied(deny->rule));
      const std::string& shown = request.refusal ? *request.refusal : request.command ? *request.command : request.summary;
      emitActivity(last, Localized::format("Auto-denied \u00B7 %@", {shown}));
      tellAutoDecision(request, GateOutcome::autoDenied, payload.source, projectRoot, deny->rule);
      return;
    }

    // Ask: the person decides; the hook keeps waiting on its connection. The
    // gate arrives now, read before its event is out, so whoever sees the
    // event knows the gate's clock has already started.
    const Date now = clock.now();
    const std::string sessionID = last.sessionID;
    const AgentKind agent = last.agent;
    emit(std::move(last));
    std::vector<Gate>& queue = gates[sessionID];
    Gate gate;
    gate.connection = connection;
    gate.request = request;
    gate.agent = agent;
    gate.projectRoot = projectRoot;
    gate.arrivedAt = now;
    gate.askTimeout = decision.askTimeout;
    gate.cut = cut;
    queue.push_back(std::move(gate));
    arm(sessionID, queue.size() - 1, now);
    if (!signOfLife) lastSignOfLife = now;  // its hello went out with the payload read
    keepHooksInformed(now);
  }

  // The request's event becomes an activity line with the same session, agent,
  // number and time.
  void emitActivity(const AgentEvent& requestEvent, std::string summary) {
    AgentEvent event;
    event.sessionID = requestEvent.sessionID;
    event.agent = requestEvent.agent;
    event.sequence = requestEvent.sequence;
    event.timestamp = requestEvent.timestamp;
    event.kind = AgentEvent::Activity{std::move(summary)};
    emit(std::move(event));
  }

  // --- Gates and timers -------------------------------------------------------

  // While gates are held, their hooks hear a `hello` every second. It comes
  // from the executor, so a host app whose bridge is stopped or stuck falls
  // silent and its hooks give up, while a person who takes long to decide
  // keeps them waiting.
  void keepHooksInformed(Date now) {
    if (signOfLife || gates.empty() || stopped) return;
    // Paced from the last sign, so that no second of the clock goes without
    // one; after a jump of the clock (a sleeping Mac), from now.
    Date next = lastSignOfLife + signOfLifeEvery;
    if (!(next >= now)) next = now + signOfLifeEvery;
    try {
      signOfLife = std::make_unique<CancellableTimer>(clock, next, [this, next] {
        executor.post([this, next] { showSignOfLife(next); });
      });
    } catch (const std::system_error& error) {
      // No thread: the held hooks give up after a few seconds, as with a stopped host.
      signOfLife.reset();
      Log::bridge().error("no thread for the held hooks' signs of life: %{public}s", {error.what()});
    }
  }

  void showSignOfLife(Date at) {
    signOfLife.reset();
    lastSignOfLife = at;
    for (const auto& [sessionID, queue] : gates) {
      for (const Gate& gate : queue) gate.connection->sendIfReading(BridgeEnvelope::hello());
    }
    keepHooksInformed(clock.now());
  }

  // (Re)arms the timer of the gate at `index` of the session's queue: every
  // gate waits at most the hold limit from its arrival; the head waits at
  // most its ask timeout from `now`.
  void arm(const std::string& sessionID, std::size_t index, Date now) {
    const auto found = gates.find(sessionID);
    if (found == gates.end() || index >= found->second.size()) return;
    Gate& gate = found->second[index];
    gate.timeout.reset();
    Date deadline = gate.arrivedAt + holdLimit;
    if (index == 0 && gate.askTimeout > 0) deadline = std::min(deadline, now + gate.askTimeout);
    if (std::isnan(deadline)) deadline = now;
    const std::uint64_t token = ++nextTimerToken;
    gate.timerToken = token;
    try {
      gate.timeout = std::make_unique<CancellableTimer>(clock, deadline, [this, sessionID, token] {
        executor.post([this, sessionID, token] { timerFired(sessionID, token); });
      });
    } catch (const std::system_error& error) {
      // No thread for a timer: the gate stays held until it is answered, its
      // hook goes away, its session ends or the server stops.
      gate.timeout.reset();
      Log::bridge().error("no timer thread for a held gate: %{public}s", {error.what()});
    }
  }

  void timerFired(const std::string& sessionID, std::uint64_t token) {
    auto gate = release(sessionID, [token](const Gate& g) { return g.timerToken == token; });
    if (gate) handBack(std::move(*gate), sessionID);
  }

  // Takes the first gate of the session that `matches` out of the queue and
  // stops its timer; a new head starts its ask timeout now.
  template <class Match>
  std::optional<Gate> release(const std::string& sessionID, Match matches) {
    const auto found = gates.find(sessionID);
    if (found == gates.end()) return std::nullopt;
    std::vector<Gate>& queue = found->second;
    const auto position = std::find_if(queue.begin(), queue.end(), matches);
    if (position == queue.end()) return std::nullopt;
    const bool wasHead = position == queue.begin();
    Gate gate = std::move(*position);
    queue.erase(position);
    gate.timeout.reset();
    if (queue.empty()) {
      gates.erase(found);
    } else if (wasHead) {
      arm(sessionID, 0, clock.now());
    }
    return gate;
  }

  std::optional<Gate> release(const std::string& sessionID, const std::string& requestID) {
    return release(sessionID, [&requestID](const Gate& g) { return g.request.id == requestID; });
  }

  // Sends a gate (already out of the table) its answer. False when its hook
  // is gone (it gave up while the host app was stopped, and its agent went
  // its own way) or the answer could not be written: the gate is then handed
  // back, so the host app shows what the agent did, once; the later end of
  // its connection finds no gate.
  bool answerGate(Gate gate, const std::string& sessionID, HookDirective directive) {
    const Connection connection = gate.connection;
    if (connection->isAbandoned() || !connection->send(BridgeEnvelope::directive(std::move(directive)))) {
      handBack(std::move(gate), sessionID, HandBack::hookGone);
      return false;
    }
    connection->close();
    return true;
  }

  // Why a gate goes back. A hook that went away was ended by its agent or
  // went with it: when a person ends the agent while it waits, the agent ends
  // the hook first and its session a moment later; a killed agent's hook hangs
  // up and the host app ends the session later. The host app tells such an
  // end apart from a hand-back by the timer, the session's end or a stop by
  // this mark.
  enum class HandBack { bridge, hookGone };

  // Hands a gate (already out of the table) back to the agent's terminal.
  void handBack(Gate gate, const std::string& sessionID, HandBack why = HandBack::bridge) {
    gate.timeout.reset();
    replyDirective(gate.connection, HookDirective{HookDirective::Action::deferToAgent, std::nullopt, std::nullopt});
    emitResolved(sessionID, gate.agent, gate.request.id, PermissionDecision::deferred, why == HandBack::hookGone);
  }

  void handBackSession(const std::string& sessionID) {
    const auto found = gates.find(sessionID);
    if (found == gates.end()) return;
    std::vector<Gate> queue = std::move(found->second);
    gates.erase(found);
    for (Gate& gate : queue) gate.timeout.reset();  // nothing restarts: the whole queue goes
    for (Gate& gate : queue) handBack(std::move(gate), sessionID);
  }

  void forget(const Connection& connection) {
    struct Held {
      std::string sessionID;
      std::string requestID;
    };
    std::vector<Held> held;
    for (const auto& [sessionID, queue] : gates) {
      for (const Gate& gate : queue) {
        if (gate.connection->id() == connection->id()) held.push_back({sessionID, gate.request.id});
      }
    }
    for (const Held& h : held) {
      // Matched by connection too: another hook may wait on the same request id.
      auto gate = release(h.sessionID, [&](const Gate& g) {
        return g.request.id == h.requestID && g.connection->id() == connection->id();
      });
      if (gate) handBack(std::move(*gate), h.sessionID, HandBack::hookGone);
    }
  }

  // After an always-allow answer: approve every held gate of the session that
  // the policy now allows.
  void settleByPolicy(const std::string& sessionID) {
    struct Held {
      std::string requestID;
      PermissionRequest request;
      std::optional<std::string> projectRoot;
      bool cut = false;
    };
    std::vector<Held> snapshot;
    if (const auto found = gates.find(sessionID); found != gates.end()) {
      for (const Gate& gate : found->second) {
        snapshot.push_back({gate.request.id, gate.request, gate.projectRoot, gate.cut});
      }
    }
    for (const Held& held : snapshot) {
      const GateDecision decision = policy.plan(held.request, held.projectRoot);
      const auto* allow = std::get_if<PolicyVerdict::Allow>(&decision.verdict.value);
      if (!allow) continue;
      if (held.cut) continue;  // nobody has seen all of it
      auto gate = release(sessionID, held.requestID);
      if (!gate) continue;
      const AgentKind agent = gate->agent;
      const PermissionRequest request = gate->request;
      const std::optional<std::string> projectRoot = gate->projectRoot;
      if (!answerGate(std::move(*gate), sessionID, HookDirective::approved(allow->rule))) continue;
      emitResolved(sessionID, agent, request.id, PermissionDecision::allowOnce);
      tellAutoDecision(request, GateOutcome::autoAllowed, std::string(AgentKinds::rawValue(agent)), projectRoot,
                       allow->rule);
    }
  }

  std::size_t heldCount() const {
    std::size_t count = 0;
    for (const auto& [sessionID, queue] : gates) count += queue.size();
    return count;
  }
};

BridgeServer::BridgeServer(AgentRegistry registry, std::string socketPath, PolicyEngine policy, double holdLimit,
                           Clock& clock)
    : actor_(std::make_unique<Actor>(std::move(registry), std::move(socketPath), std::move(policy), holdLimit, clock)) {}

BridgeServer::~BridgeServer() {
  stop();
  // Timer jobs still queued run now and find nothing; the gates are gone.
  actor_->executor.shutdown();
}

std::shared_ptr<Channel<AgentEvent>> BridgeServer::events() const { return actor_->events; }

void BridgeServer::start() {
  Actor& actor = *actor_;
  std::lock_guard lock(actor.lifecycleLock);
  if (actor.started) throw std::logic_error("the bridge server is already started");
  if (actor.finished) throw std::logic_error("a stopped bridge server is not started again");
  actor.started = true;
  // The feeder runs first, so nothing the socket reports is missed.
  const std::shared_ptr<Channel<TransportEvent>> transport = actor.server.events();
  actor.ingestThread = std::jthread([&actor, transport](std::stop_token stop) {
    while (auto event = transport->receive()) {
      if (stop.stop_requested()) break;
      // Handed over in order; the executor runs them one after another.
      const bool posted = actor.executor.post([&actor, event = std::move(*event)] {
        // Never leave the hook hanging on a payload that could not be handled.
        try {
          actor.handle(event);
        } catch (const std::exception& error) {
          Log::bridge().error("cannot handle what a hook sent: %{private}s", {error.what()});
          if (const auto* envelope = event.envelope()) envelope->connection->close();
        } catch (...) {
          Log::bridge().error("cannot handle what a hook sent");
          if (const auto* envelope = event.envelope()) envelope->connection->close();
        }
      });
      if (!posted) break;
    }
  });
  actor.server.start();
}

void BridgeServer::setAutoDecisionHandler(AutoDecisionHandler handler) {
  actor_->onActor([this, &handler] { actor_->onAutoDecision = std::move(handler); });
}

bool BridgeServer::answer(const std::string& sessionID, const std::string& requestID, const std::string& choice,
                          const std::map<std::string, std::string>& answers) {
  return actor_->onActor([&] {
    auto gate = actor_->release(sessionID, requestID);
    if (!gate) return false;
    return actor_->answerGate(std::move(*gate), sessionID, HookDirective::answered(answers, choice));
  });
}

bool BridgeServer::resolve(const std::string& sessionID, const std::string& requestID, PermissionDecision decision) {
  return actor_->onActor([&] {
    auto gate = actor_->release(sessionID, requestID);
    if (!gate) return false;
    HookDirective directive = HookDirective::from(decision);
    // What was allowed was not all of the request: the agent shows it whole
    // and asks there.
    if (gate->cut && directive.action == HookDirective::Action::allow) directive = HookDirective::tooLarge();
    const bool delivered = actor_->answerGate(std::move(*gate), sessionID, std::move(directive));
    gate.reset();
    // The person's rule holds for the session's other gates all the same.
    if (decision == PermissionDecision::alwaysAllow) actor_->settleByPolicy(sessionID);
    return delivered;
  });
}

void BridgeServer::sessionEnded(const std::string& sessionID) {
  actor_->onActor([&] { actor_->handBackSession(sessionID); });
}

void BridgeServer::sessionSuperseded(const std::string& replacedID, const std::string&) {
  // Nothing moves to the session that replaced it.
  actor_->onActor([&] { actor_->handBackSession(replacedID); });
}

void BridgeServer::releaseSession(const std::string& sessionID) {
  actor_->onActor([&] { actor_->handBackSession(sessionID); });
}

void BridgeServer::stop() {
  Actor& actor = *actor_;
  if (actor.executor.isCurrent()) throw std::logic_error("stop called from the bridge server's own executor");
  std::lock_guard lock(actor.lifecycleLock);
  if (actor.finished) return;
  actor.finished = true;
  // 1. Every held gate goes back to its agent, its event published.
  actor.executor.sync([&actor] {
    actor.stopped = true;
    std::vector<std::string> sessions;
    for (const auto& entry : actor.gates) sessions.push_back(entry.first);
    for (const std::string& sessionID : sessions) actor.handBackSession(sessionID);
    actor.gates.clear();
    actor.signOfLife.reset();
  });
  // 2. No more listening, every connection closed, the transport stream finished.
  actor.server.stop();
  // 3. The feeder ends (it may still be handing over what was read before).
  if (actor.ingestThread.joinable()) {
    actor.ingestThread.request_stop();
    actor.ingestThread.join();
  }
  // 4. The host app has received the hand-backs; now the stream ends.
  actor.executor.sync([&actor] { actor.events->finish(); });
}

std::size_t BridgeServer::heldGateCount() const {
  return actor_->onActor([this] { return actor_->heldCount(); });
}

}  // namespace vantrel
