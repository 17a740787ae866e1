#include "VantrelCore/Desk/DeskAgents.hpp"

#include <algorithm>

#include "VantrelCore/Agents/AgentEvent.hpp"
#include "VantrelCore/Desk/DeskLinks.hpp"
#include "VantrelCore/Desk/Records/DeskSecretCheck.hpp"
#include "VantrelCore/Desk/DeskSupport.hpp"
#include "VantrelCore/Platform/JsonRecord.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Sessions/SessionCardText.hpp"

namespace vantrel {

namespace {

// The first line of `text` that is not blank, trimmed; empty when none.
std::string firstLine(std::string_view text) {
  std::string line;
  for (const std::string& piece : Text::splitLines(text)) {
    line = Text::trimHorizontalWhitespace(piece);
    if (!line.empty()) break;
  }
  return line;
}

// `text` with each line break the row cuts at written as "\n", the one a
// link's password can hold for the secret check.
std::string withPlainLineBreaks(std::string_view text) {
  std::string out;
  for (const std::string& piece : Text::splitLines(text)) {
    if (!out.empty()) out += '\n';
    out += piece;
  }
  return out;
}

constexpr auto kAgentFields = Json::fields(
    Json::required("agent", &DeskAgents::Agent::agent), Json::required("id", &DeskAgents::Agent::id),
    Json::optional("place", &DeskAgents::Agent::place),
    Json::optional("since", &DeskAgents::Agent::since, Json::iso8601),
    Json::required("status", &DeskAgents::Agent::status, SessionStatuses::coder),
    Json::required("title", &DeskAgents::Agent::title), Json::optional("waiting", &DeskAgents::Agent::waiting));

constexpr auto kAgentsFields = Json::fields(Json::required("agents", &DeskAgents::agents),
                                      Json::required("isOn", &DeskAgents::isOn),
                                      Json::optional("surface", &DeskAgents::surface, DeskSurfaces::coder));

constexpr std::size_t kLongestSessionID = 200;

bool stays(const AgentSession& session, bool isOn, Date now) {
  if (session.status == SessionStatus::running) {
    return isOn || SessionCardText::pillStatus(session) == SessionStatus::needsAttention;
  }
  if (!isOn) return SessionStatuses::wantsAttention(session.status);
  return !(session.status == SessionStatus::done && now - session.lastActivity >= DeskAgents::finishedFor);
}

}  // namespace

bool DeskAgents::Agent::needsYou() const { return SessionStatuses::wantsAttention(status); }
bool DeskAgents::Agent::isWorking() const {
  return status == SessionStatus::starting || status == SessionStatus::running;
}
std::string DeskAgents::Agent::openURL() const { return DeskLinks::make(host, "id", id); }

JsonValue DeskAgents::Agent::toJson() const { return Json::encode(*this, kAgentFields); }
DeskAgents::Agent DeskAgents::Agent::fromJson(const JsonValue& json) { return Json::decode(json, kAgentFields); }
JsonValue DeskAgents::toJson() const { return Json::encode(*this, kAgentsFields); }
DeskAgents DeskAgents::fromJson(const JsonValue& json) { return Json::decode(json, kAgentsFields); }

DeskAgents DeskAgents::empty() { return DeskAgents{}; }

DeskAgents DeskAgents::make(const SessionState& state, bool isOn, std::optional<DeskSurface> surface, Date now,
                            long long limit) {
  const std::size_t most = DeskSupport::count(limit);
  DeskAgents snapshot;
  snapshot.isOn = isOn;
  snapshot.surface = surface;
  for (const AgentSession& session : state.ordered()) {
    if (snapshot.agents.size() == most) break;
    if (stays(session, isOn, now)) snapshot.agents.push_back(agent(session));
  }
  return snapshot;
}

DeskAgents::Agent DeskAgents::agent(const AgentSession& session) {
  Agent row;
  row.status = SessionCardText::pillStatus(session);
  const std::string place = SessionCardText::place(session);
  const std::string title = SessionCardText::title(session);
  row.title = cut(title);
  // A title cut from a first prompt goes by the verdict on the whole prompt,
  // which the session keeps; any other by its whole text and its first line
  // as well as by the row's cut: a secret that straddles a cut or a line
  // break (any the row cuts at) would otherwise be judged by its first part
  // and shown. A prompt's title stored before verdicts were kept
  // has none and is not shown: cut, it may hold most of a credential whose
  // mark the cut dropped; whole, it is the prompt with its white space
  // collapsed, which can hide what marked the prompt as secret.
  const bool unjudged = session.title && !session.titleExplicit.value_or(false) && !session.titleFromSecret;
  if (row.title.empty() || session.titleFromSecret.value_or(false) || unjudged ||
      DeskSecretCheck::looksSecret(row.title) || DeskSecretCheck::looksSecret(firstLine(title)) ||
      DeskSecretCheck::looksSecret(title) || DeskSecretCheck::looksSecret(withPlainLineBreaks(title))) {
    row.title = place;
  }
  const std::size_t waiting = session.waitingPermissions().size();
  if (waiting >= 2) row.waiting = static_cast<std::int64_t>(waiting);
  row.agent = std::string(AgentKinds::displayName(session.agent));
  row.id = session.id;
  if (place != row.title) row.place = place;
  if (row.status == SessionStatus::idle || row.status == SessionStatus::done || row.status == SessionStatus::error) {
    row.since = session.lastActivity;
  }
  return row;
}

std::string DeskAgents::cut(std::string_view text) {
  std::string line = firstLine(text);
  if (Text::characterCount(line) <= textLimit) return line;
  return Text::characterPrefix(line, textLimit - 1) + "\u2026";
}

std::optional<std::string> DeskAgents::sessionID(std::string_view url) {
  std::optional<std::string> id = DeskLinks::value(url, host, "id");
  if (!id || Text::characterCount(*id) > kLongestSessionID) return std::nullopt;
  return id;
}

bool DeskAgents::isOpenURL(std::string_view url) {
  return DeskLinks::route(url, host).has_value() && !sessionID(url);
}

std::int64_t DeskAgents::needingYou() const {
  return std::count_if(agents.begin(), agents.end(), [](const Agent& row) { return row.needsYou(); });
}
std::int64_t DeskAgents::working() const {
  return std::count_if(agents.begin(), agents.end(), [](const Agent& row) { return row.isWorking(); });
}

namespace DeskAgentsWords {

const std::string& name() { return Localized::kept("AI agents"); }
const std::string& blurb() {
  return Localized::kept("Your coding agents at work, and which one needs you. Click one to go to it.");
}
const std::string& title() { return Localized::kept("Agents"); }
const std::string& emptyTitle() { return Localized::kept("No agents running"); }
const std::string& emptyLine() { return Localized::kept("Start Claude Code or Codex in a terminal and it shows up here."); }
const std::string& offTitle() { return Localized::kept("Agents are off"); }
const std::string& offLine() { return Localized::kept("Switch them on in Vantrel's Settings."); }
const std::string& answerInNotch() { return Localized::kept("Answer in the notch"); }
const std::string& allQuiet() { return Localized::kept("All quiet"); }
std::string needYou(long long n) { return n == 1 ? Localized::text("1 needs you") : Localized::format("%lld need you", {n}); }
std::string working(long long n) { return n == 1 ? Localized::text("1 working") : Localized::format("%lld working", {n}); }
std::string waiting(long long n) { return Localized::format("%lld waiting", {n}); }

}  // namespace DeskAgentsWords

}  // namespace vantrel
