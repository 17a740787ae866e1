// What the host app reads from the sessions (order, the gate in front),
// the person's own actions, and housekeeping over time.
#include <algorithm>

#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Sessions/SessionState.hpp"
#include "VantrelCore/Agents/SubmittedPrompt.hpp"

namespace vantrel {

namespace {

// Strictly longer: with a limit of 60, a session idle for exactly 60 stays and one idle for 61
// counts. A last activity later than `now` gives a negative difference, so it never counts as
// idle.
bool idleLongerThan(const AgentSession& s, Date now, double seconds) { return now - s.lastActivity > seconds; }

// The lower rank comes first. The id settles equal ranks and times, so the order stays the same
// from call to call.
bool displaysBefore(const AgentSession& a, const AgentSession& b) {
  const int rankA = SessionStatuses::sortRank(a.status);
  const int rankB = SessionStatuses::sortRank(b.status);
  if (rankA != rankB) return rankA < rankB;
  if (a.lastActivity != b.lastActivity) return a.lastActivity > b.lastActivity;
  return Text::plainCompare(a.id, b.id) < 0;
}

// The sessions in display order, without copying them.
std::vector<const AgentSession*> displayOrder(const SessionState::Sessions& sessions) {
  std::vector<const AgentSession*> out;
  out.reserve(sessions.size());
  // The pointers lead into the map's own nodes, so they hold only while no session is erased; the
  // callers here use them up within one const call.
  for (const auto& entry : sessions) out.push_back(&entry.second);
  std::sort(out.begin(), out.end(), [](const AgentSession* a, const AgentSession* b) { return displaysBefore(*a, *b); });
  return out;
}

}  // namespace

std::vector<AgentSession> SessionState::ordered() const {
  std::vector<AgentSession> out;
  out.reserve(sessions_.size());
  for (const AgentSession* s : displayOrder(sessions_)) out.push_back(*s);
  return out;
}

// Walks the display order past sessions without a shown request, so the first gate found belongs
// to the session the person sees highest.
std::optional<SessionState::FocusedGate> SessionState::focusedGate() const {
  for (const AgentSession* s : displayOrder(sessions_)) {
    if (s->pendingPermission) return FocusedGate{s->id, s->pendingPermission->id};
  }
  return std::nullopt;
}

std::optional<SessionState::FocusedGate> SessionState::promotedGate(const ShownCards& since) const {
  for (const AgentSession* s : displayOrder(sessions_)) {
    if (!s->pendingPermission) continue;
    auto shown = since.find(s->id);
    // `shownCards` records only sessions that showed a request, so an absent one had none then,
    // and its request now is new, not one moved up. With `since` {A: r1}, A now showing r2 is
    // returned, while B showing r3 is passed over.
    if (shown == since.end()) continue;
    if (shown->second != s->pendingPermission->id) return FocusedGate{s->id, s->pendingPermission->id};
  }
  return std::nullopt;
}

SessionState::ShownCards SessionState::shownCards() const {
  ShownCards cards;
  for (const auto& [id, s] : sessions_) {
    if (s.pendingPermission) cards[id] = s.pendingPermission->id;
  }
  return cards;
}

int SessionState::attentionCount() const {
  return static_cast<int>(std::count_if(sessions_.begin(), sessions_.end(), [](const auto& entry) {
    return SessionStatuses::wantsAttention(entry.second.status);
  }));
}

// Turns a person's action into an event and hands it to `change`, so the indexes and the terminal
// siblings follow as for an agent's event. It counts as activity: `mutate` raises `lastActivity`
// to `at`. An unknown session is not created.
std::vector<std::string> SessionState::applyAction(const std::string& sessionID, AgentEvent::Kind kind, Date at,
                                                   std::optional<std::int64_t> questionStep) {
  auto found = sessions_.find(sessionID);
  if (found == sessions_.end()) return {};
  AgentSession& s = found->second;
  AgentEvent event;
  event.sessionID = sessionID;
  event.agent = s.agent;
  // The last sequence is reused, not advanced, so the agent's next event still counts as newer.
  // `apply` would drop a retitle carrying this number, which is why `change` is called directly.
  event.sequence = s.lastSequence;
  event.timestamp = at;
  event.kind = std::move(kind);
  event.questionStep = questionStep;
  return change(found->first, s, event);
}

// `questionStep` matters only for a deferred decision, where it picks the question the receipt
// quotes.
std::vector<std::string> SessionState::resolveGate(const std::string& sessionID, const std::string& requestID,
                                                   PermissionDecision decision, Date at,
                                                   std::optional<std::int64_t> questionStep) {
  std::vector<std::string> superseded =
      applyAction(sessionID, AgentEvent::PermissionResolved{requestID, decision}, at, questionStep);
  // A deferred gate goes back to the agent unanswered, so it leaves `answeredAt` alone.
  if (decision != PermissionDecision::deferred) {
    auto found = sessions_.find(sessionID);
    if (found != sessions_.end()) found->second.answeredAt = at;
  }
  return superseded;
}

std::vector<std::string> SessionState::dismissReceipt(const std::string& sessionID, Date at) {
  return applyAction(sessionID, AgentEvent::QuestionReceiptDismissed{}, at, std::nullopt);
}

// The event also marks the title explicit, which keeps it through the cleaning in
// `preparedForRestore`.
std::vector<std::string> SessionState::retitle(const std::string& sessionID, const std::string& to, Date at) {
  return applyAction(sessionID, AgentEvent::TitleChanged{to}, at, std::nullopt);
}

std::size_t SessionState::prune(Date now, double olderThan) {
  return std::erase_if(sessions_, [&](const auto& entry) {
    if (entry.second.status != SessionStatus::done || !idleLongerThan(entry.second, now, olderThan)) return false;
    // Done sessions stand in no terminal group; a queue read from disk may be indexed.
    queued_.erase(entry.first);
    // A session can be done and still hold a mark, for instance when a sibling superseded it. Left
    // here, the mark would be picked up by `change` for a later session of the same id.
    hookGone_.erase(entry.first);
    return true;
  });
}

std::vector<AgentSession> SessionState::idleDemotionCandidates(Date now, double olderThan) const {
  std::vector<AgentSession> out;
  for (const auto& [id, s] : sessions_) {
    const bool active = s.status == SessionStatus::starting || s.status == SessionStatus::running;
    if (active && idleLongerThan(s, now, olderThan)) out.push_back(s);
  }
  return out;
}

// A session alone on its process in a known terminal is not listed, however long idle. Two
// sessions with agentPID 412 make the process shared, so either may be listed once idle long
// enough.
std::vector<AgentSession> SessionState::ttlEvictionCandidates(Date now, double olderThan) const {
  std::map<std::int32_t, int> sessionsPerProcess;
  for (const auto& [id, s] : sessions_) {
    // Counts sessions of every status, done ones too, and needs no tty.
    if (s.jumpTarget && s.jumpTarget->agentPID) ++sessionsPerProcess[*s.jumpTarget->agentPID];
  }
  std::vector<AgentSession> out;
  for (const auto& [id, s] : sessions_) {
    switch (s.status) {
      case SessionStatus::starting:
      case SessionStatus::running:
      case SessionStatus::idle:
      case SessionStatus::error: break;
      // Sessions waiting for the person are exempt at any age; done ones are left to `prune`.
      case SessionStatus::needsAttention:
      case SessionStatus::waitingQuestion:
      case SessionStatus::done: continue;
    }
    if (!idleLongerThan(s, now, olderThan)) continue;
    const bool knownTerminal = s.jumpTarget && s.jumpTarget->agentPID && s.jumpTarget->tty;
    const bool sharedProcess = knownTerminal && sessionsPerProcess[*s.jumpTarget->agentPID] >= 2;
    if (!knownTerminal || sharedProcess) out.push_back(s);
  }
  return out;
}

// Works on copies; the state it is called on stays as it was.
SessionState SessionState::preparedForRestore(Date now, double retention) const {
  Sessions kept;
  for (const auto& [id, stored] : sessions_) {
    if (stored.status == SessionStatus::done && idleLongerThan(stored, now, retention)) continue;
    AgentSession s = stored;
    s.pendingPermission.reset();
    s.queuedPermissions.reset();
    s.pendingQuestion.reset();
    s.questionReceipt.reset();
    s.backgroundTasks.reset();
    // Restored, it is the session the app holds again, and never cut: a later
    // save marks it only when that save cuts something.
    s.cut.reset();
    // The waits were cleared above, so a status asking for attention would point at nothing. A
    // running session stays running, left to `idleDemotionCandidates`.
    if (s.status == SessionStatus::starting || SessionStatuses::wantsAttention(s.status)) {
      s.status = SessionStatus::idle;
    }
    if (s.lastPrompt && SubmittedPrompt::needsCleaning(*s.lastPrompt)) {
      const SubmittedPrompt prompt = SubmittedPrompt::classify(*s.lastPrompt);
      if (const auto* typed = std::get_if<SubmittedPrompt::Typed>(&prompt.value)) {
        s.lastPrompt = displayLine(typed->text, 200);
      } else {
        s.lastPrompt.reset();
      }
    }
    // A missing flag counts as not explicit. Once the title is gone, the next typed prompt writes
    // a new one.
    if (s.title && !s.titleExplicit.value_or(false) && SubmittedPrompt::needsCleaning(*s.title)) s.title.reset();
    kept.emplace(id, std::move(s));
  }
  // The constructor rebuilds the terminal groups from the kept sessions.
  return SessionState(std::move(kept));
}

}  // namespace vantrel
