#pragma once
// The host app's end of the bridge. It listens on the bridge socket, turns
// every hook payload into agent events through the payload's integration and
// publishes them on `events`; a permission request whose hook waits is judged
// by the policy engine and answered at once (allow or deny by a rule) or held
// as a gate until the person answers, a timer hands it back to the agent's
// terminal, the hook goes away, its session ends, or the server stops.
//
// A hook that waits gets a `hello` as soon as its payload is read, and again
// every second while its request is held, so that it can tell a live bridge
// (whose person may take long to decide) from a stopped or hung one, which
// falls silent. A hook that gave up before its payload was read (the host
// app was stopped) has let its agent decide: nothing is decided or held for
// it. A payload too large to read is answered "ask"; one that the hook
// program cut to fit is held for the person, never allowed by a rule.
//
// The events of a session are published in the order its agent sent them.
// A `sessionEnded` is published first and the gates still held when it is
// read are handed back after it, so a question still waiting then reads as
// one its agent exited before; nothing the agent sent before that end but
// that is read after it is published. A gate whose hook went away is handed
// back when the bridge reads that, published with `hookGone` and stamped by
// the bridge's clock then: an agent that a person quits while its hook waits
// ends the hook first and sends its session's end a moment later; a killed
// agent sends none (its orphaned hook hangs up, and the host app ends the
// session once it finds the agent gone); and a host app stalled meanwhile
// may read the hook's end before the session's, and stamps the hand-back
// seconds after the end's own stamp. The session state reads a `hookGone`
// hand-back followed by its session's end, with no work of the agent
// between, as an exit whatever the stamps.
//
// Failures that reach neither the agent nor the host app (a payload that
// cannot be read, a reply that cannot be written, a thread that cannot be
// started, a job that throws) are logged, category `bridge`, paths private.
//
// All state belongs to one serial executor (the server's actor); the public
// calls run on it and wait for it. One thread feeds it the socket's events;
// each held gate has a timer thread that enters it only to hand its gate back,
// and one more timer paces the signs of life. Every clock read of the bridge,
// its socket server's included, goes through the given Clock, from those
// threads until `stop` returns: the clock must outlive the server (in a test:
// declared before it, never in a narrower scope).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "VantrelCore/Agents/AgentEvent.hpp"
#include "VantrelCore/Integrations/AgentRegistry.hpp"
#include "VantrelCore/Agents/PermissionRequest.hpp"
#include "VantrelCore/Platform/Concurrency.hpp"
#include "VantrelCore/Policy/GateLog.hpp"
#include "VantrelCore/Policy/PolicyEngine.hpp"

namespace vantrel {

class BridgeServer {
 public:
  // The longest hold limit offered to callers: a minute short of the hook
  // program's own one-day wait, so the bridge always answers first.
  static constexpr double longestHold = 86'340;

  // The most gates held at once: each holds its hook's connection, and the
  // bridge takes at most this many connections (fewer when the process may
  // open few files; see UnixSocketServer::Limits). A hook beyond it is turned
  // away at once and its agent asks in its own way.
  static constexpr std::size_t mostGatesHeld = 256;

  // Told of every request that the policy decided (automatic allow or deny,
  // and gates approved after an always-allow answer). Called on the server's
  // executor: it must return quickly; it may call the server's answer,
  // resolve and session calls, but not stop.
  using AutoDecisionHandler = std::function<void(const GateRecord&)>;

  // Nothing listens until start. `clock` must outlive the server.
  BridgeServer(AgentRegistry registry, std::string socketPath, PolicyEngine policy, double holdLimit,
               Clock& clock = SystemClock::shared());
  // Stops the server when it is still running.
  ~BridgeServer();
  BridgeServer(const BridgeServer&) = delete;
  BridgeServer& operator=(const BridgeServer&) = delete;

  // The published agent events, for one reader (the host app). Unbounded:
  // publishing never waits. Finished by stop, after the hand-backs of stop.
  std::shared_ptr<Channel<AgentEvent>> events() const;

  // Starts feeding the executor, then listens. Throws what the socket server
  // throws (SocketError, std::system_error for the folder); a second start,
  // or a start after stop, throws std::logic_error.
  void start();

  void setAutoDecisionHandler(AutoDecisionHandler handler);

  // The person answered a question: the held gate gets "allow" with the
  // answers (or "deny" carrying the reply when there are none). False when no
  // such gate is held, or when its hook is gone (it gave up waiting) and the
  // answer reached nobody: that gate is then handed back, its `deferred`
  // published once, whether the answer or the hook's end is seen first.
  bool answer(const std::string& sessionID, const std::string& requestID, const std::string& choice,
              const std::map<std::string, std::string>& answers);
  // The person decided a permission request. After `alwaysAllow` every other
  // held gate of the session that the policy now allows is approved too.
  // False when no such gate is held, or when its hook is gone (as `answer`).
  bool resolve(const std::string& sessionID, const std::string& requestID, PermissionDecision decision);

  // Hand every gate of the session back to the agent's terminal.
  void sessionEnded(const std::string& sessionID);
  void sessionSuperseded(const std::string& replacedID, const std::string& byID);
  void releaseSession(const std::string& sessionID);

  // Hands every held gate back (their events are published), stops listening
  // and closing every connection, stops the feeding thread and finishes
  // `events`. Idempotent. Must not be called from the auto-decision handler.
  void stop();

  // How many gates are held right now (for diagnostics and measurements).
  std::size_t heldGateCount() const;

 private:
  struct Actor;
  std::unique_ptr<Actor> actor_;
};

}  // namespace vantrel
