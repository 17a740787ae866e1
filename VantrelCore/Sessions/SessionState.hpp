#pragma once
// The host app's picture of every coding-agent session, one record per
// session id, shaped by the stream of agent events. Pure: time comes only
// from the events and from the "now" arguments; the caller serialises calls.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "VantrelCore/Agents/AgentEvent.hpp"
#include "VantrelCore/Sessions/AgentSession.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

class SessionState {
 public:
  // The permission gate shown in front.
  struct FocusedGate {
    std::string sessionID;
    std::string requestID;
    bool operator==(const FocusedGate&) const = default;
  };
  using Sessions = std::map<std::string, AgentSession>;
  // Session id -> id of the request its card shows.
  using ShownCards = std::map<std::string, std::string>;

  // The project name of a session first seen through anything but a session start.
  static constexpr std::string_view unknownProject = "session";
  // The summary while the agent works (ends in U+2026).
  static constexpr std::string_view workingLine = "Working\u2026";
  SessionState() = default;
  explicit SessionState(Sessions sessions);

  const Sessions& sessions() const { return sessions_; }

  // --- Applying events ------------------------------------------------------
  // Applies one event; returns the ids of other sessions it superseded (same
  // agent process and terminal), in plain text order. An event of a known
  // session that is not newer than its last one is dropped, unless it names
  // a permission gate. A session's end applied after a question handed back
  // because its hook went, with no prompt, agent work or turn's end in
  // between, turns that question's receipt into an exit, whatever the two
  // stamps say.
  std::vector<std::string> apply(const AgentEvent& event);

  // A Markdown-flavoured message as one line of at most `limit` characters
  // (then "…").
  static std::string displayLine(std::string_view text, std::size_t limit);
  // The summary of a session whose card waits: the request's waiting line
  // (or summary), with " · N more after this" when requests wait behind it.
  static std::string waitingLine(const PermissionRequest& card, std::int64_t behind);

  // --- Read-outs ------------------------------------------------------------
  // Status rank, then newest activity, then id in plain text order.
  std::vector<AgentSession> ordered() const;
  std::optional<FocusedGate> focusedGate() const;
  // The first session (display order) whose shown request differs from the
  // one recorded in `since`; sessions missing from `since` are passed over.
  std::optional<FocusedGate> promotedGate(const ShownCards& since) const;
  ShownCards shownCards() const;
  int attentionCount() const;

  // --- The person's actions (each returns the superseded ids) --------------
  std::vector<std::string> resolveGate(const std::string& sessionID, const std::string& requestID,
                                       PermissionDecision decision, Date at,
                                       std::optional<std::int64_t> questionStep = std::nullopt);
  std::vector<std::string> dismissReceipt(const std::string& sessionID, Date at);
  std::vector<std::string> retitle(const std::string& sessionID, const std::string& to, Date at);

  // --- Housekeeping (idle longer than N: now - lastActivity > N) -----------
  // Removes finished sessions idle longer than `olderThan`; returns how many.
  std::size_t prune(Date now, double olderThan);
  // Sessions that may be evicted on time alone (in id order).
  std::vector<AgentSession> ttlEvictionCandidates(Date now, double olderThan) const;
  // Starting or running sessions idle longer than `olderThan` (in id order).
  std::vector<AgentSession> idleDemotionCandidates(Date now, double olderThan) const;
  // A state read back from disk made fit to show: old finished sessions
  // dropped, waits cleared, injected prompt text cleaned.
  SessionState preparedForRestore(Date now, double retention) const;

  // {"sessions": {id: session}}.
  JsonValue toJson() const;
  // Same, leaving out the sessions whose id is in `excluding`.
  JsonValue toJson(const std::set<std::string>& excluding) const;
  static SessionState fromJson(const JsonValue& value);

  bool operator==(const SessionState& other) const { return sessions_ == other.sessions_; }

 private:
  // How many times each request id stands in one session's queue.
  using QueuedIDs = std::unordered_map<std::string, std::size_t>;
  // An agent process in a terminal: sessions that share one supersede each other.
  struct Terminal {
    std::int32_t agentPID;
    std::string tty;
    bool operator==(const Terminal&) const = default;
  };
  struct TerminalHash {
    std::size_t operator()(const Terminal& t) const;
  };
  static std::optional<Terminal> terminalOf(const AgentSession& session);
  // The terminal whose group holds the session: none when it is done.
  static std::optional<Terminal> groupOf(const AgentSession& session);

  // Applies `event` to the session stored under `id` and supersedes its
  // terminal siblings, keeping the indexes below in step.
  std::vector<std::string> change(const std::string& id, AgentSession& session, const AgentEvent& event);
  // `hookGone`: the time of the session's question receipt when it was
  // written for a gate handed back because its hook went away.
  static void mutate(AgentSession& session, QueuedIDs& queued, std::optional<Date>& hookGone,
                     const AgentEvent& event);
  std::vector<std::string> supersedeTerminalSiblings(const std::string& id, const AgentSession& session);
  std::vector<std::string> applyAction(const std::string& sessionID, AgentEvent::Kind kind, Date at,
                                       std::optional<std::int64_t> questionStep);
  // Moves session `id` from the group of `from` to that of `to`.
  void regroup(const std::string& id, const std::optional<Terminal>& from, const std::optional<Terminal>& to);

  Sessions sessions_;
  // Derived from `sessions_`, so that an event costs the same however many
  // sessions there are: the sessions that are not done, by terminal (an
  // event looks only at its own terminal's); the ids in each queue, by
  // session (a request is found waiting without a scan; no entry for an
  // empty queue).
  std::unordered_map<Terminal, std::set<std::string>, TerminalHash> byTerminal_;
  std::unordered_map<std::string, QueuedIDs> queued_;
  // Not derived and not stored: by session, the time of a question receipt
  // written because the question's hook went away, until the session's end,
  // its next prompt, the agent's next work or turn's end, or another receipt.
  // Held in memory only: after a restart the receipt stays as it was written,
  // whatever end follows.
  std::unordered_map<std::string, Date> hookGone_;
};

}  // namespace vantrel
