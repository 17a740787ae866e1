#include "VantrelCore/Sessions/AgentSession.hpp"

#include "VantrelCore/Platform/JsonRecord.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {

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

std::vector<PermissionRequest> AgentSession::waitingPermissions() const {
  std::vector<PermissionRequest> out;
  if (pendingPermission) out.push_back(*pendingPermission);
  if (queuedPermissions) out.insert(out.end(), queuedPermissions->begin(), queuedPermissions->end());
  return out;
}

std::optional<std::string> AgentSession::queueCounter() const {
  if (!pendingPermission) return std::nullopt;
  const long long count = 1 + (queuedPermissions ? static_cast<long long>(queuedPermissions->size()) : 0);
  if (count < 2) return std::nullopt;
  return Localized::format("%lld waiting", {count});
}

bool AgentSession::finishedTurn(const AgentSession* since) const {
  if (!since) return false;
  return since->turns < turns && (status == SessionStatus::idle || status == SessionStatus::done);
}

bool AgentSession::finishIsNews(Date at) const {
  if (!answeredAt) return true;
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
  auto requests = Json::decodeValue<std::vector<PermissionRequest>>(json, key);
  return PermissionQueue(std::make_move_iterator(requests.begin()), std::make_move_iterator(requests.end()));
}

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
    Json::optional("backgroundTasks", &S::backgroundTasks));

}  // namespace

JsonValue AgentSession::toJson() const { return Json::encode(*this, sessionFields); }
AgentSession AgentSession::fromJson(const JsonValue& value) { return Json::decode(value, sessionFields); }

}  // namespace vantrel
