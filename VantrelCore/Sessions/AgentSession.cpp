/*
 * Answers questions about a session's waiting requests and finished turns, maps the session to and
 * from JSON, and makes the size-limited copy meant for storage. The copy is built in two stages:
 * requests are first copied roughly, so that huge texts are not duplicated, then every limited
 * text and list is cut to its exact size and the copy is marked if anything was lost. Encoding and
 * decoding share one field table and cut nothing themselves, so the limits hold only for a session
 * that went through `storedCopy` before `toJson`.
 */
#include "VantrelCore/Sessions/AgentSession.hpp"

#include <algorithm>

#include "VantrelCore/Platform/JsonRecord.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

// The initialisers follow the declaration order of the members, which is why `queuedPermissions`
// stands right after `pendingPermission` although its parameter comes last. Inside the parentheses
// each name means the parameter, not the member.
AgentSession::AgentSession(std::string id, AgentKind agent, std::string projectName, std::optional<std::string> cwd,
                           std::optional<TerminalInfo> terminal, SessionStatus status, std::string lastSummary,
                           std::optional<std::string> title, std::optional<std::string> lastPrompt,
                           std::optional<std::string> lastResponse, std::optional<bool> titleExplicit,
                           std::optional<std::string> transcriptPath, std::optional<Date> startedAt,
                           Date lastActivity, std::uint64_t lastSequence,
                           std::optional<PermissionRequest> pendingPermission,
                           std::optional<std::string> pendingQuestion, std::optional<JumpTarget> jumpTarget,
                           std::optional<QuestionReceipt> questionReceipt, std::int64_t turns,
                           std::optional<PermissionQueue> queuedPermissions)
    : id(std::move(id)),
      agent(agent),
      projectName(std::move(projectName)),
      cwd(std::move(cwd)),
      terminal(std::move(terminal)),
      status(status),
      lastSummary(std::move(lastSummary)),
      title(std::move(title)),
      lastPrompt(std::move(lastPrompt)),
      lastResponse(std::move(lastResponse)),
      titleExplicit(titleExplicit),
      transcriptPath(std::move(transcriptPath)),
      startedAt(startedAt),
      lastActivity(lastActivity),
      lastSequence(lastSequence),
      pendingPermission(std::move(pendingPermission)),
      queuedPermissions(std::move(queuedPermissions)),
      pendingQuestion(std::move(pendingQuestion)),
      jumpTarget(std::move(jumpTarget)),
      questionReceipt(std::move(questionReceipt)),
      turns(turns) {}

// Returns copies, the shown request first and then the queue from its front; the result is empty
// when nothing waits.
std::vector<PermissionRequest> AgentSession::waitingPermissions() const {
  std::vector<PermissionRequest> out;
  if (pendingPermission) out.push_back(*pendingPermission);
  if (queuedPermissions) out.insert(out.end(), queuedPermissions->begin(), queuedPermissions->end());
  return out;
}

std::optional<std::string> AgentSession::queueCounter() const {
  if (!pendingPermission) return std::nullopt;
  // The shown request counts as one, so one queued request gives "2 waiting" and a shown request
  // alone gives no counter.
  const long long count = 1 + (queuedPermissions ? static_cast<long long>(queuedPermissions->size()) : 0);
  if (count < 2) return std::nullopt;
  return Localized::format("%lld waiting", {count});
}

bool AgentSession::finishedTurn(const AgentSession* since) const {
  // Without an earlier copy there is nothing to compare, so a session seen for the first time does
  // not count as having finished a turn.
  if (!since) return false;
  return since->turns < turns && (status == SessionStatus::idle || status == SessionStatus::done);
}

bool AgentSession::finishIsNews(Date at) const {
  if (!answeredAt) return true;
  // The limit itself counts as news: 19.9 seconds after the answer is still quiet, 20 is not. A
  // time before the answer gives a negative difference and is quiet too.
  return at - *answeredAt >= quietAfterAnswer;
}

namespace {

using S = AgentSession;

// The queue is stored as the JSON array of its requests, like any list.
JsonValue queueToJson(const PermissionQueue& queue) {
  JsonValue out = JsonValue::array();
  for (const PermissionRequest& request : queue) out.push_back(request.toJson());
  return out;
}
PermissionQueue queueFromJson(const JsonValue& json, std::string_view key) {
  // Decoded as a vector first, then moved element by element into the deque, so the request texts
  // are not copied a second time.
  auto requests = Json::decodeValue<std::vector<PermissionRequest>>(json, key);
  return PermissionQueue(std::make_move_iterator(requests.begin()), std::make_move_iterator(requests.end()));
}

// The one list of stored fields, used in both directions. A member added to the session is neither
// written nor read until it has an entry here, and a required entry would make records lacking
// that key fail to decode; `storedCopy` needs the new member as well.
constexpr auto sessionFields = Json::fields(
    Json::required("id", &S::id),
    Json::required("agent", &S::agent, AgentKinds::coder),
    Json::required("projectName", &S::projectName),
    Json::optional("cwd", &S::cwd),
    Json::optional("terminal", &S::terminal),
    Json::required("status", &S::status, SessionStatuses::coder),
    Json::required("lastSummary", &S::lastSummary),
    Json::optional("title", &S::title),
    Json::optional("lastPrompt", &S::lastPrompt),
    Json::optional("lastResponse", &S::lastResponse),
    Json::optional("titleExplicit", &S::titleExplicit),
    Json::optional("titleFromSecret", &S::titleFromSecret),
    Json::optional("transcriptPath", &S::transcriptPath),
    Json::optional("startedAt", &S::startedAt, Json::milliseconds),
    Json::required("lastActivity", &S::lastActivity, Json::milliseconds),
    Json::required("lastSequence", &S::lastSequence),
    Json::optional("pendingPermission", &S::pendingPermission),
    Json::optional("queuedPermissions", &S::queuedPermissions, Json::with(queueToJson, queueFromJson)),
    Json::optional("pendingQuestion", &S::pendingQuestion),
    Json::optional("jumpTarget", &S::jumpTarget),
    Json::optional("questionReceipt", &S::questionReceipt),
    Json::required("turns", &S::turns),
    Json::optional("answeredAt", &S::answeredAt, Json::milliseconds),
    Json::optional("backgroundTasks", &S::backgroundTasks), Json::optional("cut", &S::cut));

// The bytes a text takes in "sessions.json": the store's writer, escapes and all.
std::size_t storedTextBytes(const std::string& text) { return Json::write(JsonValue(text)).size() - 2; }

// Cuts the text to `most` stored bytes; true when it did.
bool cutStoredText(std::string& text, std::size_t most) {
  constexpr std::size_t escapeMost = 6;  // the most one byte takes: a control character's escape
  // A cheap way out that avoids serialising short texts: with a limit of 2048, up to 341 bytes fit
  // even if each becomes six.
  if (text.size() * escapeMost <= most) return false;
  // A text already longer than the limit unescaped goes straight to the cut; only one that might
  // fit is serialised to measure it.
  if (text.size() <= most && storedTextBytes(text) <= most) return false;
  // Kept bytes shrink in proportion to what they take stored, by one at
  // least: an escaped text fits at the second try, a mixed one soon after.
  std::size_t keep = most - 3;  // room for the mark
  // Each try cuts the original text again, so the mark is added once and not on top of an earlier
  // one. The loop ends because `keep` falls by at least one each time and 0 is accepted whatever
  // its size. The limit must be at least 3, or the subtraction above would wrap around; the
  // callers here go no lower than 64.
  for (;;) {
    std::string kept = Text::cutShort(text, keep);
    const std::size_t stored = storedTextBytes(kept);
    if (stored <= most || keep == 0) {
      text = std::move(kept);
      return true;
    }
    // If keeping 2045 bytes takes 4093 stored against a limit of 2048, the next try keeps 2045 *
    // 2048 / 4093 = 1023. `keep` is above 0 here, so subtracting one cannot wrap.
    keep = std::min(keep - 1, keep * most / stored);
  }
}

bool cutStoredText(std::optional<std::string>& text, std::size_t most) {
  // An absent text stays absent and counts as not cut.
  return text && cutStoredText(*text, most);
}

// Keeps the first `most` elements (the last, with `newest`); true when it dropped any.
template <class List>
bool keepFirst(List& list, std::size_t most) {
  if (list.size() <= most) return false;
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(most), list.end());
  return true;
}
template <class List>
bool keepLast(List& list, std::size_t most) {
  if (list.size() <= most) return false;
  // Drops from the front, so the list must be ordered oldest first: 20 elements held to 16 lose
  // the first four.
  list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(most));
  return true;
}

// The request's texts (all but its id) and question lists held to `most`
// stored bytes each and the kept counts; true when anything was cut.
bool cutStoredRequestAt(PermissionRequest& r, std::size_t most) {
  bool wasCut = false;
  // The results are joined with |=, which always evaluates its right side; a short-circuiting ||
  // would stop cutting after the first text that was too long.
  for (std::string* text : {&r.toolName, &r.summary}) wasCut |= cutStoredText(*text, most);
  for (std::optional<std::string>* text : {&r.activity, &r.refusal, &r.command, &r.diff, &r.target}) {
    wasCut |= cutStoredText(*text, most);
  }
  std::vector<QuestionPrompt> questions = r.questions();
  const bool hadQuestions = !questions.empty();
  // Surplus questions go before the loop, so no work is spent on texts that would be dropped
  // anyway.
  bool questionsCut = keepFirst(questions, S::keptQuestions);
  for (QuestionPrompt& q : questions) {
    questionsCut |= cutStoredText(q.question, most);
    questionsCut |= cutStoredText(q.header, most);
    questionsCut |= keepFirst(q.options, S::keptOptions);
    for (QuestionOption& option : q.options) {
      questionsCut |= cutStoredText(option.label, most);
      questionsCut |= cutStoredText(option.detail, most);
    }
  }
  // The questions were edited in a separate list, so they must be written back. This is skipped
  // when nothing changed, leaving the request's own fields exactly as they were.
  if (hadQuestions && questionsCut) r.setQuestions(std::move(questions));
  return wasCut || questionsCut;
}

// The request held to `S::keptRequestBytes`: its texts cut to
// `S::keptTextBytes`, then shorter by halves while it does not fit.
bool cutStoredRequest(PermissionRequest& request) {
  // The limits tried are 2048, 1024, 512, 256, 128 and 64. Each round starts from the request as
  // given, so texts are not cut twice.
  for (std::size_t most = S::keptTextBytes;; most /= 2) {
    PermissionRequest copy = request;
    const bool wasCut = cutStoredRequestAt(copy, most);
    // At 64 the next half would fall below the least, so that round's result is taken whatever its
    // size; this also ends the loop.
    if (most / 2 < S::leastKeptTextBytes || Json::write(copy.toJson()).size() <= S::keptRequestBytes) {
      if (wasCut) request = std::move(copy);
      return wasCut;
    }
  }
}

// A copy of the request to cut a stored copy from: its texts longer than
// twice `S::keptTextBytes` keep only that many first bytes and its lists only
// the elements kept, which cuts to the same copy without copying a whole
// edit's text at every save.
PermissionRequest roughCopy(const PermissionRequest& r) {
  // This is 4096 bytes. A longer text is certain to be cut, and the cut keeps at most 2045 of its
  // bytes, so nothing after the first 4096 can affect the result, not even a character split at
  // that point.
  constexpr std::size_t enough = 2 * S::keptTextBytes;
  auto rough = [](const std::string& text) { return text.size() > enough ? text.substr(0, enough) : text; };
  auto roughOptional = [&](const std::optional<std::string>& text) {
    return text ? std::optional<std::string>(rough(*text)) : std::nullopt;
  };
  auto roughPrompt = [&](const QuestionPrompt& q) {
    QuestionPrompt out{rough(q.question), roughOptional(q.header), {}, q.multiSelect};
    // The <= lets one element more than the kept count through, so that the later cut still
    // notices the surplus: of 12 options 9 are copied, then 8 kept and the cut reported. With <
    // the loss would go unmarked.
    for (std::size_t i = 0; i < q.options.size() && i <= S::keptOptions; ++i) {
      out.options.push_back(QuestionOption{rough(q.options[i].label), roughOptional(q.options[i].detail)});
    }
    return out;
  };
  PermissionRequest out;
  // The id is copied whole, as it is what an answer names. Fields are assigned one by one, so one
  // added to the request must be added here too or it is missing from stored copies.
  out.id = r.id;
  out.toolName = rough(r.toolName);
  out.summary = rough(r.summary);
  out.activity = roughOptional(r.activity);
  out.refusal = roughOptional(r.refusal);
  out.command = roughOptional(r.command);
  out.diff = roughOptional(r.diff);
  out.target = roughOptional(r.target);
  if (r.question) out.question = roughPrompt(*r.question);
  if (r.laterQuestions) {
    // Creates the list even when the source list is empty, so present but empty stays distinct
    // from absent.
    out.laterQuestions.emplace();
    for (std::size_t i = 0; i < r.laterQuestions->size() && i <= S::keptQuestions; ++i) {
      out.laterQuestions->push_back(roughPrompt((*r.laterQuestions)[i]));
    }
  }
  out.createdAt = r.createdAt;
  return out;
}

}  // namespace

// Works on a new object and leaves this session untouched. Everything is copied first, the
// requests roughly, then cut in place, and the mark is set last from the collected results.
AgentSession AgentSession::storedCopy() const {
  // Every field but the requests, which are copied roughly below.
  AgentSession s(id, agent, projectName, cwd, terminal, status, lastSummary, title, lastPrompt, lastResponse,
                 titleExplicit, transcriptPath, startedAt, lastActivity, lastSequence, std::nullopt,
                 pendingQuestion, jumpTarget, questionReceipt, turns, std::nullopt);
  // The constructor does not take these four, so leaving out an assignment would silently drop the
  // value from the stored copy.
  s.answeredAt = answeredAt;
  s.backgroundTasks = backgroundTasks;
  s.titleFromSecret = titleFromSecret;
  s.cut = cut;
  // A rough copy loses nothing a cut keeps, so a request left whole is the
  // same as the one held.
  if (pendingPermission) s.pendingPermission = roughCopy(*pendingPermission);
  if (queuedPermissions) {
    s.queuedPermissions.emplace();
    // One more than will be kept, so that the later cut sees the surplus: 256 queued requests
    // beside a shown one, of which 255 stay, or 257 without one, of which 256 stay.
    const std::size_t room = keptRequests - (pendingPermission ? 1 : 0) + 1;
    for (std::size_t i = 0; i < queuedPermissions->size() && i < room; ++i) {
      s.queuedPermissions->push_back(roughCopy((*queuedPermissions)[i]));
    }
  }
  const std::size_t most = keptTextBytes;
  bool wasCut = false;
  wasCut |= cutStoredText(s.projectName, most);
  wasCut |= cutStoredText(s.cwd, most);
  if (s.terminal) {
    wasCut |= cutStoredText(s.terminal->app, most);
    for (std::optional<std::string>* text : {&s.terminal->tty, &s.terminal->sessionID, &s.terminal->windowTitle}) {
      wasCut |= cutStoredText(*text, most);
    }
  }
  wasCut |= cutStoredText(s.lastSummary, most);
  for (std::optional<std::string>* text :
       {&s.title, &s.lastPrompt, &s.lastResponse, &s.transcriptPath, &s.pendingQuestion}) {
    wasCut |= cutStoredText(*text, most);
  }
  if (s.jumpTarget) {
    JumpTarget& j = *s.jumpTarget;
    for (std::optional<std::string>* text : {&j.terminalApp, &j.tty, &j.tmuxPane, &j.bundleID}) {
      wasCut |= cutStoredText(*text, most);
    }
  }
  if (s.questionReceipt) {
    wasCut |= cutStoredText(s.questionReceipt->question, most);
    wasCut |= cutStoredText(s.questionReceipt->header, most);
  }
  if (s.pendingPermission) wasCut |= cutStoredRequest(*s.pendingPermission);
  if (s.queuedPermissions) {
    // The shown request uses one of the 256 places. The queue loses its back, so the requests next
    // in line stay.
    wasCut |= keepFirst(*s.queuedPermissions, keptRequests - (s.pendingPermission ? 1 : 0));
    for (PermissionRequest& request : *s.queuedPermissions) wasCut |= cutStoredRequest(request);
    // Keeps the rule that a queue is absent rather than empty; this applies when the session held
    // an empty one.
    if (s.queuedPermissions->empty()) s.queuedPermissions.reset();
  }
  if (s.backgroundTasks) wasCut |= keepLast(*s.backgroundTasks, keptBackgroundTasks);
  // Only ever sets the mark. A copy that was already marked keeps it even if nothing more is cut,
  // and an uncut one leaves it absent.
  if (wasCut) s.cut = true;
  return s;
}

// Writes the session as it is, at full length.
JsonValue AgentSession::toJson() const { return Json::encode(*this, sessionFields); }
AgentSession AgentSession::fromJson(const JsonValue& value) { return Json::decode(value, sessionFields); }

}  // namespace vantrel
