/*
 * Derives the texts of a session card from the session's fields, without changing the session. The
 * stored summary line drives both the pill and the activity line: it can turn a running status
 * into a request for attention, and it is hidden where it would repeat something else on the card.
 * The activity line also consults terminalAsk(), so a question is not shown twice. Terminal names
 * and ages are worded by two small helpers at the end.
 */
#include "VantrelCore/Sessions/SessionCardText.hpp"

#include <cmath>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/PathRules.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Sessions/SessionState.hpp"

namespace vantrel {

namespace SessionCardText {

namespace {

constexpr std::string_view kClaudeAsks = "Claude needs your permission";

std::string summaryLine(const AgentSession& s) { return Text::trimWhitespaceAndNewlines(s.lastSummary); }

std::string displayName(AgentKind agent) { return std::string(AgentKinds::displayName(agent)); }

// Strips spaces, tabs, "…", ".", "!" and "·" from both ends, lowercased.
std::string bareWords(std::string_view line) {
  // Works on code points, because "…" and "·" take several bytes in UTF-8 and cannot be stripped
  // bytewise. A line of nothing but such characters ends with begin equal to end and gives an
  // empty string.
  std::u32string scalars = Text::toScalars(line);
  auto strip = [](char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u2026' || c == U'.' || c == U'!' || c == U'\u00B7';
  };
  std::size_t begin = 0, end = scalars.size();
  while (begin < end && strip(scalars[begin])) ++begin;
  while (end > begin && strip(scalars[end - 1])) --end;
  return Text::lowercased(Text::fromScalars(std::u32string_view(scalars).substr(begin, end - begin)));
}

bool restatesStatus(std::string_view line, SessionStatus status) {
  const std::string words = bareWords(line);
  // Running is matched against two fixed English words, so "Working…" counts as a repeat. Other
  // statuses are matched against both the English and the displayed word, since the summary may
  // hold either.
  if (status == SessionStatus::running) return words == "working" || words == "running";
  return words == Text::lowercased(SessionStatuses::englishWord(status)) ||
         words == Text::lowercased(SessionStatuses::word(status));
}

}  // namespace

const std::string& answerThere() {
  return Localized::kept("Vantrel can't answer this one for it. Answer it in the terminal.");
}

bool asksInItsTerminal(const AgentSession& s) {
  const std::string line = summaryLine(s);
  // The handed-back line must match in full, while Claude's notice needs only its opening words,
  // so text after them does not matter.
  return line == handedBack || Text::startsWith(line, kClaudeAsks);
}

SessionStatus pillStatus(const AgentSession& s) {
  if (s.status == SessionStatus::running && asksInItsTerminal(s)) return SessionStatus::needsAttention;
  return s.status;
}

std::string place(const AgentSession& s) {
  if (!s.projectName.empty() && s.projectName != SessionState::unknownProject) return s.projectName;
  if (s.cwd && !s.cwd->empty()) {
    const std::string component = PathRules::lastComponent(*s.cwd);
    // A session in the root folder has no useful folder name and falls through to the agent's
    // name.
    if (!component.empty() && component != "/") return component;
  }
  return displayName(s.agent);
}

std::string title(const AgentSession& s) {
  if (s.title && !s.title->empty()) {
    // An automatic title is held back only while there is a prompt, no response and zero turns. An
    // explicit title is used at once.
    if (s.titleExplicit.value_or(false) || !s.lastPrompt || s.lastResponse || s.turns != 0) return *s.title;
  }
  return place(s);
}

std::optional<std::string> activity(const AgentSession& s) {
  if (s.status == SessionStatus::idle || s.status == SessionStatus::done) return std::nullopt;
  const std::string line = summaryLine(s);
  if (line.empty()) return std::nullopt;
  if (restatesStatus(line, s.status)) return std::nullopt;
  // The early returns must stay ahead of the localising step below, because they compare the
  // summary in its stored wording.
  if (line == handedBack && s.questionReceipt && s.questionReceipt->reason == QuestionReceipt::Reason::ignored) {
    return std::nullopt;
  }
  // Compares with the question as stored, its lead included. While a permission is pending
  // terminalAsk() gives nothing, so the line stays visible.
  if (terminalAsk(s) && s.pendingQuestion && *s.pendingQuestion == line) return std::nullopt;
  if (line == handedBack || line == SessionState::workingLine) return Localized::text(line);
  return line;
}

std::optional<TerminalAsk> terminalAsk(const AgentSession& s) {
  if (s.pendingPermission) return std::nullopt;
  if (!s.pendingQuestion || s.pendingQuestion->empty()) return std::nullopt;
  std::string subject = *s.pendingQuestion;
  // Only the subject loses the lead: "Approve in terminal · make" is shown as "make".
  if (Text::startsWith(subject, approveInTerminal)) subject.erase(0, approveInTerminal.size());

  std::optional<std::string> app;
  // A recorded terminal decides alone. The jump target is asked only when there is none, even if
  // the terminal's app yields no readable name.
  if (s.terminal) app = s.terminal->app;
  else if (s.jumpTarget) app = s.jumpTarget->terminalApp;
  const std::optional<std::string> pretty = TerminalName::pretty(app);

  const std::string agent = displayName(s.agent);
  std::string heading = pretty ? Localized::format("%@ is asking in %@", {agent, *pretty})
                               : Localized::format("%@ is asking in its terminal", {agent});
  return TerminalAsk{std::move(heading), std::move(subject)};
}

}  // namespace SessionCardText

namespace TerminalName {

std::optional<std::string> pretty(const std::optional<std::string>& name) {
  if (!name || name->empty()) return std::nullopt;
  const std::string& n = *name;
  if (n == "iTerm.app") return "iTerm";
  if (n == "Apple_Terminal") return "Terminal";
  if (n == "tmux") return "tmux";
  if (n == "vscode") return "VS Code";
  if (n == "ghostty") return "Ghostty";
  if (n == "WezTerm") return "WezTerm";
  // This generic name gives nothing, so the heading falls back to "its terminal". Unlisted names
  // pass through without ".app".
  if (n == "terminal") return std::nullopt;
  return Text::replaceAll(n, ".app", "");
}

}  // namespace TerminalName

namespace AgoPhrase {

std::string since(Date date, Date now) {
  const double seconds = now - date;
  // Negative, NaN and absurdly large differences are clamped before the cut.
  const double minutesDouble = seconds > 0 ? std::floor(std::min(seconds / 60, 9.0e15)) : 0;
  // The cut to whole minutes rounds down, and so do the divisions below: 7199 seconds are 119
  // minutes and read "1 h ago". From 1440 to 2879 minutes it is "1 day ago", and 2880 gives "2
  // days ago".
  const auto minutes = static_cast<long long>(minutesDouble);
  if (minutes < 1) return Localized::text("just now");
  if (minutes < 60) return Localized::format("%lld min ago", {minutes});
  if (minutes < 1440) return Localized::format("%lld h ago", {minutes / 60});
  if (minutes < 2880) return Localized::text("1 day ago");
  return Localized::format("%lld days ago", {minutes / 1440});
}

}  // namespace AgoPhrase

}  // namespace vantrel
