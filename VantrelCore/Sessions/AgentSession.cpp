#include "VantrelCore/Sessions/AgentSession.hpp"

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
                           std::optional<std::vector<PermissionRequest>> queuedPermissions)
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

template <class T, class F>
JsonValue list(const std::vector<T>& items, F encode) {
  JsonValue out = JsonValue::array();
  for (const T& item : items) out.push_back(encode(item));
  return out;
}

}  // namespace

JsonValue AgentSession::toJson() const {
  JsonValue out = JsonValue::object();
  out["id"] = id;
  out["agent"] = AgentKinds::toJson(agent);
  out["projectName"] = projectName;
  Json::putOpt(out, "cwd", cwd);
  if (terminal) out["terminal"] = terminal->toJson();
  out["status"] = SessionStatuses::toJson(status);
  out["lastSummary"] = lastSummary;
  Json::putOpt(out, "title", title);
  Json::putOpt(out, "lastPrompt", lastPrompt);
  Json::putOpt(out, "lastResponse", lastResponse);
  Json::putOpt(out, "titleExplicit", titleExplicit);
  Json::putOpt(out, "transcriptPath", transcriptPath);
  if (startedAt) out["startedAt"] = DateCoding::toMilliseconds(*startedAt);
  out["lastActivity"] = DateCoding::toMilliseconds(lastActivity);
  out["lastSequence"] = lastSequence;
  if (pendingPermission) out["pendingPermission"] = pendingPermission->toJson();
  if (queuedPermissions) {
    out["queuedPermissions"] = list(*queuedPermissions, [](const PermissionRequest& r) { return r.toJson(); });
  }
  Json::putOpt(out, "pendingQuestion", pendingQuestion);
  if (jumpTarget) out["jumpTarget"] = jumpTarget->toJson();
  if (questionReceipt) out["questionReceipt"] = questionReceipt->toJson();
  out["turns"] = turns;
  if (answeredAt) out["answeredAt"] = DateCoding::toMilliseconds(*answeredAt);
  if (backgroundTasks) {
    out["backgroundTasks"] = list(*backgroundTasks, [](const BackgroundTask& t) { return t.toJson(); });
  }
  return out;
}

AgentSession AgentSession::fromJson(const JsonValue& value) {
  const JsonValue& object = Json::requireObject(value, "AgentSession");
  AgentSession s;
  s.id = Json::string(object, "id");
  s.agent = AgentKinds::fromJson(Json::required(object, "agent"));
  s.projectName = Json::string(object, "projectName");
  s.cwd = Json::optString(object, "cwd");
  if (const JsonValue* m = Json::member(object, "terminal")) s.terminal = TerminalInfo::fromJson(*m);
  s.status = SessionStatuses::fromJson(Json::required(object, "status"));
  s.lastSummary = Json::string(object, "lastSummary");
  s.title = Json::optString(object, "title");
  s.lastPrompt = Json::optString(object, "lastPrompt");
  s.lastResponse = Json::optString(object, "lastResponse");
  s.titleExplicit = Json::optBool(object, "titleExplicit");
  s.transcriptPath = Json::optString(object, "transcriptPath");
  s.startedAt = DateCoding::optMilliseconds(object, "startedAt");
  s.lastActivity = DateCoding::milliseconds(object, "lastActivity");
  s.lastSequence = Json::uint64(object, "lastSequence");
  if (const JsonValue* m = Json::member(object, "pendingPermission")) {
    s.pendingPermission = PermissionRequest::fromJson(*m);
  }
  s.queuedPermissions = Json::optArray<PermissionRequest>(
      object, "queuedPermissions", [](const JsonValue& e) { return PermissionRequest::fromJson(e); });
  s.pendingQuestion = Json::optString(object, "pendingQuestion");
  if (const JsonValue* m = Json::member(object, "jumpTarget")) s.jumpTarget = JumpTarget::fromJson(*m);
  if (const JsonValue* m = Json::member(object, "questionReceipt")) {
    s.questionReceipt = QuestionReceipt::fromJson(*m);
  }
  s.turns = Json::int64(object, "turns");
  s.answeredAt = DateCoding::optMilliseconds(object, "answeredAt");
  s.backgroundTasks = Json::optArray<BackgroundTask>(object, "backgroundTasks",
                                                     [](const JsonValue& e) { return BackgroundTask::fromJson(e); });
  return s;
}

}  // namespace vantrel
