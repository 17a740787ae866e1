#pragma once
// The texts of a session card: status pill, place, title, activity line,
// the question the agent asks in its own terminal, and the age phrase.
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Sessions/AgentSession.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Agents/SessionStatus.hpp"

namespace vantrel {

namespace SessionCardText {

// Written into a session's summary when a request is handed back to the
// agent's terminal; stored and compared, so never localised when stored.
inline constexpr std::string_view handedBack = "Asking in its terminal instead";
// Leads the question of a request the bridge does not settle, which the
// agent asks in its own terminal; stripped again for the card.
inline constexpr std::string_view approveInTerminal = "Approve in terminal \u00B7 ";
// "Vantrel can't answer this one for it. Answer it in the terminal.",
// localised once on first use.
const std::string& answerThere();

struct TerminalAsk {
  std::string heading;
  std::string subject;
  bool operator==(const TerminalAsk&) const = default;
};

// The agent asks in its terminal (handed back, or Claude Code's own notice).
bool asksInItsTerminal(const AgentSession& session);
// A running session that asks in its terminal shows `needsAttention`.
SessionStatus pillStatus(const AgentSession& session);
// The project, else the folder's last component, else the agent's name.
std::string place(const AgentSession& session);
// The title, unless it only repeats a first prompt still being answered.
std::string title(const AgentSession& session);
// The summary line, unless it says nothing the card does not show already.
std::optional<std::string> activity(const AgentSession& session);
// The question the agent asks in its terminal, when no request is shown.
std::optional<TerminalAsk> terminalAsk(const AgentSession& session);

}  // namespace SessionCardText

namespace TerminalName {
// A terminal program's name as people know it; nothing when unknown.
std::optional<std::string> pretty(const std::optional<std::string>& name);
}  // namespace TerminalName

namespace AgoPhrase {
// "just now", "N min ago", "N h ago", "1 day ago", "N days ago".
std::string since(Date date, Date now);
}  // namespace AgoPhrase

}  // namespace vantrel
