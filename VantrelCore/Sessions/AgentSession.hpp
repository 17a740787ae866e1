#pragma once
// One coding-agent session as the system knows it: who runs it and where,
// its status and card lines, what it waits for, its background work, and
// the counters that order and de-duplicate its events.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "VantrelCore/Agents/AgentEvent.hpp"
#include "VantrelCore/Agents/BackgroundTask.hpp"
#include "VantrelCore/Agents/PermissionRequest.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Agents/QuestionReceipt.hpp"
#include "VantrelCore/Agents/SessionStatus.hpp"
#include "VantrelCore/Agents/TerminalInfo.hpp"

namespace vantrel {

// The requests waiting behind the shown one, first in first out: the front
// leaves as cheaply as the back joins, however long the queue.
using PermissionQueue = std::deque<PermissionRequest>;

struct AgentSession {
  std::string id;                              // the events' session id; the record's identity
  AgentKind agent = AgentKind::unknown;
  std::string projectName;                     // "session" until a session start names the project
  std::optional<std::string> cwd;
  std::optional<TerminalInfo> terminal;
  SessionStatus status = SessionStatus::starting;
  std::string lastSummary;                     // what the session is doing now, one line
  std::optional<std::string> title;
  std::optional<std::string> lastPrompt;       // display line of the person's last typed prompt
  std::optional<std::string> lastResponse;     // display line of the agent's last answer
  std::optional<bool> titleExplicit;           // absent counts as false
  std::optional<std::string> transcriptPath;
  std::optional<Date> startedAt;
  Date lastActivity = 0;                       // never moves back
  std::uint64_t lastSequence = 0;              // highest event number applied
  std::optional<PermissionRequest> pendingPermission;               // the request shown now
  std::optional<PermissionQueue> queuedPermissions;                 // behind it; never empty
  std::optional<std::string> pendingQuestion;
  std::optional<JumpTarget> jumpTarget;
  std::optional<QuestionReceipt> questionReceipt;
  std::int64_t turns = 0;
  std::optional<Date> answeredAt;              // the person last answered a gate in the app
  std::optional<std::vector<BackgroundTask>> backgroundTasks;       // never empty
  // The verdict on the first prompt the title was cut from: true when it
  // looks secret. Absent for a title the agent or the person set, and for a
  // prompt's title stored before verdicts were kept (not known).
  std::optional<bool> titleFromSecret;
  // True when this copy was read from "sessions.json" and a text or list of
  // it was too long to keep whole there (`storedCopy`); absent otherwise,
  // and once restored (what a restored session holds is all it has).
  // Nobody can tell from it what a cut request asked in full.
  std::optional<bool> cut;

  // How long after the person answered a gate a finish is not news.
  static constexpr double quietAfterAnswer = 20;

  // What a stored copy keeps, so that every session with every gate the
  // bridge holds at once fits "sessions.json" whatever the requests carry
  // (an edit's whole new text, a long script). A longer text keeps its first
  // bytes and "…" (Text::cutShort), escapes counted as stored; ids are kept
  // whole, being what events and answers name.
  static constexpr std::size_t keptTextBytes = 2048;
  // The most one stored request takes (compact, escapes counted): its texts
  // are cut shorter, down to `leastKeptTextBytes`, until it fits.
  static constexpr std::size_t keptRequestBytes = 16 * 1024;
  static constexpr std::size_t leastKeptTextBytes = 64;
  // The first questions of a question request and the first options of each
  // (an agent asks one to four questions of two to four options).
  static constexpr std::size_t keptQuestions = 4;
  static constexpr std::size_t keptOptions = 8;
  // The newest background tasks; the requests shown and queued (the bridge
  // holds at most 256 gates at once).
  static constexpr std::size_t keptBackgroundTasks = 16;
  static constexpr std::size_t keptRequests = 256;

  AgentSession() = default;
  // Every field but `answeredAt`, `backgroundTasks`, `titleFromSecret` and
  // `cut` (which start absent); `queuedPermissions` comes last.
  AgentSession(std::string id, AgentKind agent, std::string projectName, std::optional<std::string> cwd,
               std::optional<TerminalInfo> terminal, SessionStatus status, std::string lastSummary,
               std::optional<std::string> title, std::optional<std::string> lastPrompt,
               std::optional<std::string> lastResponse, std::optional<bool> titleExplicit,
               std::optional<std::string> transcriptPath, std::optional<Date> startedAt, Date lastActivity,
               std::uint64_t lastSequence, std::optional<PermissionRequest> pendingPermission,
               std::optional<std::string> pendingQuestion, std::optional<JumpTarget> jumpTarget,
               std::optional<QuestionReceipt> questionReceipt, std::int64_t turns,
               std::optional<PermissionQueue> queuedPermissions);

  bool operator==(const AgentSession&) const = default;

  // The pending request followed by the queued ones.
  std::vector<PermissionRequest> waitingPermissions() const;
  // "N waiting" (localised) when a request is shown and at least two wait.
  std::optional<std::string> queueCounter() const;
  // True when `since` (an earlier copy) had fewer turns and this copy is idle or done.
  bool finishedTurn(const AgentSession* since) const;
  bool finishedTurn(const std::optional<AgentSession>& since) const {
    return finishedTurn(since ? &*since : nullptr);
  }
  // False during `quietAfterAnswer` seconds after the person answered a gate.
  bool finishIsNews(Date at) const;

  // The copy "sessions.json" keeps: every text and list held to the kept
  // sizes above, marked `cut` when one was cut. A copy already within them
  // (a stored copy among them) is returned as it is. The session itself,
  // which the card shows and the answers settle, is never cut.
  AgentSession storedCopy() const;

  // Dates as milliseconds since 1970; absent optionals left out.
  JsonValue toJson() const;
  // The eight required fields must be present with their types.
  static AgentSession fromJson(const JsonValue& value);
};

}  // namespace vantrel
