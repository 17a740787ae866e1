/*
 * Checks the text a session card shows: the status pill, place, title, activity line, the notice
 * that an agent asks in its own terminal, and the age phrase. Most tests build a session with a
 * helper, then change one field at a time and look at the text again. The rules fall back in
 * steps, for instance from project name to folder to agent name. Tests that fill the shared
 * translation table clear it before they end.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Sessions/SessionCardText.hpp"
#include "support/SessionEvents.hpp"

namespace vantrel {
namespace {

using namespace vantrel::testing;

// The project name "session" is a placeholder that place() skips, so tests that need a real
// project name set their own.
AgentSession session(SessionStatus status, const std::string& summary) {
  AgentSession s;
  s.id = std::string("s");  // not `= "s"`: GCC 12 at -O3 misjudges that copy's length
  s.agent = AgentKind::claudeCode;
  s.projectName = "session";
  s.status = status;
  s.lastSummary = summary;
  return s;
}

TEST(SessionCardText, PillShowsAskingInTerminal) {
  // Surrounding white space does not prevent the match, and "Claude needs your permission" may be
  // followed by more text.
  AgentSession s = session(SessionStatus::running, "  Claude needs your permission to use Bash\n");
  EXPECT_TRUE(SessionCardText::asksInItsTerminal(s));
  EXPECT_EQ(SessionCardText::pillStatus(s), SessionStatus::needsAttention);
  // The summary lifts the pill to needsAttention for a running session; an idle one keeps its own
  // status despite the same text.
  s.status = SessionStatus::idle;
  EXPECT_EQ(SessionCardText::pillStatus(s), SessionStatus::idle);

  s = session(SessionStatus::running, "Asking in its terminal instead");
  EXPECT_EQ(SessionCardText::pillStatus(s), SessionStatus::needsAttention);
  // The match is case-sensitive: a lower-case "claude" leaves the pill as running.
  s = session(SessionStatus::running, "claude needs your permission");
  EXPECT_EQ(SessionCardText::pillStatus(s), SessionStatus::running);
}

TEST(SessionCardText, Place) {
  AgentSession s = session(SessionStatus::idle, "");
  s.projectName = "vantrel";
  EXPECT_EQ(SessionCardText::place(s), "vantrel");
  // The placeholder name is passed over, and the root folder has no last path part to show, so the
  // agent name is used.
  s.projectName = "session";
  s.cwd = "/";
  EXPECT_EQ(SessionCardText::place(s), "Claude Code");
  // A trailing slash does not produce an empty name; the last real part of the path is taken.
  s.cwd = "/Users/me/code/app/";
  EXPECT_EQ(SessionCardText::place(s), "app");
  s.cwd = "/Users/me/code/app";
  EXPECT_EQ(SessionCardText::place(s), "app");
  // Empty strings count as missing here, just like the unset folder further down.
  s.cwd = "";
  s.projectName = "";
  s.agent = AgentKind::unknown;
  EXPECT_EQ(SessionCardText::place(s), "Agent");
  s.agent = AgentKind::codex;
  s.cwd.reset();
  EXPECT_EQ(SessionCardText::place(s), "Codex");
}

TEST(SessionCardText, TitleHiddenWhileFirstPromptIsAnswered) {
  AgentSession s = session(SessionStatus::running, "Working\u2026");
  s.projectName = "proj";
  s.title = "Fix the bug";
  s.lastPrompt = "Fix the bug";
  // The title is held back while it merely repeats the prompt, no turn has ended, there is no
  // response and it was not set explicitly. The steps below break one of these conditions at a
  // time, and each brings the title back.
  EXPECT_EQ(SessionCardText::title(s), "proj");
  s.turns = 1;
  EXPECT_EQ(SessionCardText::title(s), "Fix the bug");
  s.turns = 0;
  s.lastResponse = "Done";
  EXPECT_EQ(SessionCardText::title(s), "Fix the bug");
  s.lastResponse.reset();
  s.titleExplicit = true;
  EXPECT_EQ(SessionCardText::title(s), "Fix the bug");
  s.titleExplicit = false;
  s.lastPrompt.reset();
  EXPECT_EQ(SessionCardText::title(s), "Fix the bug");
  // An empty title is treated as none, so the card shows the place again.
  s.title = "";
  EXPECT_EQ(SessionCardText::title(s), "proj");
}

TEST(SessionCardText, ActivityLine) {
  struct Row {
    SessionStatus status;
    std::string summary;
    std::optional<std::string> expected;
  };
  // A summary that only restates its status is dropped, ignoring letter case and surrounding
  // spaces or punctuation: " running! " while running gives nothing. The same word under another
  // status is kept, as "Working…" is for needsAttention. Idle and done show no activity even for a
  // real summary, and other text is trimmed.
  const std::vector<Row> rows = {
      {SessionStatus::running, "Working\u2026", std::nullopt},
      {SessionStatus::running, " running! ", std::nullopt},
      {SessionStatus::running, "Reading files", "Reading files"},
      {SessionStatus::starting, "Starting.", std::nullopt},
      {SessionStatus::error, "Error!", std::nullopt},
      {SessionStatus::needsAttention, "\u00B7needs you\u00B7", std::nullopt},
      {SessionStatus::needsAttention, "Working\u2026", "Working\u2026"},
      {SessionStatus::idle, "Reading files", std::nullopt},
      {SessionStatus::done, "Reading files", std::nullopt},
      {SessionStatus::running, "  \n", std::nullopt},
      {SessionStatus::running, "  Edit main.cpp \n", "Edit main.cpp"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(SessionCardText::activity(session(row.status, row.summary)), row.expected) << row.summary;
  }
}

TEST(SessionCardText, ActivityOfHandedBackDependsOnReceipt) {
  AgentSession s = session(SessionStatus::needsAttention, "Asking in its terminal instead");
  s.questionReceipt = QuestionReceipt{"Q", std::nullopt, QuestionReceipt::Reason::agentExited, 1};
  EXPECT_EQ(SessionCardText::activity(s), "Asking in its terminal instead");
  // Only the receipt's reason changes between the two checks: agentExited leaves the line visible,
  // ignored hides it.
  s.questionReceipt->reason = QuestionReceipt::Reason::ignored;
  EXPECT_EQ(SessionCardText::activity(s), std::nullopt);
}

TEST(SessionCardText, ActivityLocalisesOnlyTheFixedLines) {
  Localized::setTable("es", {{"Asking in its terminal instead", "Preguntando en su terminal"},
                             {"Working\u2026", "Trabajando\u2026"},
                             {"Working", "Trabajando"}});
  EXPECT_EQ(SessionCardText::activity(session(SessionStatus::needsAttention, "Asking in its terminal instead")),
            "Preguntando en su terminal");
  EXPECT_EQ(SessionCardText::activity(session(SessionStatus::needsAttention, "Working\u2026")), "Trabajando\u2026");
  // Text the agent supplies passes through unchanged, since it has no entry in the table.
  EXPECT_EQ(SessionCardText::activity(session(SessionStatus::running, "Other")), "Other");
  // The localised status word also counts as restating the status.
  EXPECT_EQ(SessionCardText::activity(session(SessionStatus::starting, "Starting")), std::nullopt);
  Localized::clearTable();
}

TEST(SessionCardText, TerminalAsk) {
  // The subject is what follows the "Approve in terminal · " prefix, as the heading already says
  // where the question is being asked.
  AgentSession s = session(SessionStatus::waitingQuestion, "Approve in terminal \u00B7 Run rm -rf build?");
  s.pendingQuestion = "Approve in terminal \u00B7 Run rm -rf build?";
  s.terminal = TerminalInfo{"iTerm.app", std::nullopt, std::nullopt, std::nullopt};
  auto ask = SessionCardText::terminalAsk(s);
  ASSERT_TRUE(ask.has_value());
  EXPECT_EQ(ask->heading, "Claude Code is asking in iTerm");
  EXPECT_EQ(ask->subject, "Run rm -rf build?");
  // The ask shows the question, so the activity line does not repeat it.
  EXPECT_EQ(SessionCardText::activity(s), std::nullopt);

  // An unlisted program keeps its name minus the ".app" ending. The bare word "terminal" names no
  // program, so the heading falls back to "its terminal".
  s.terminal = TerminalInfo{"Hyper.app", std::nullopt, std::nullopt, std::nullopt};
  EXPECT_EQ(SessionCardText::terminalAsk(s)->heading, "Claude Code is asking in Hyper");
  s.terminal = TerminalInfo{"terminal", std::nullopt, std::nullopt, std::nullopt};
  EXPECT_EQ(SessionCardText::terminalAsk(s)->heading, "Claude Code is asking in its terminal");
  s.terminal.reset();
  // With no terminal recorded, the name is taken from the jump target; without either, the general
  // wording is used.
  s.jumpTarget = JumpTarget{std::string("Apple_Terminal"), std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  EXPECT_EQ(SessionCardText::terminalAsk(s)->heading, "Claude Code is asking in Terminal");
  s.jumpTarget.reset();
  EXPECT_EQ(SessionCardText::terminalAsk(s)->heading, "Claude Code is asking in its terminal");

  // A pending permission suppresses the terminal notice even though the question is still set. An
  // empty question suppresses it as well.
  s.pendingPermission = request("r", "Run");
  EXPECT_EQ(SessionCardText::terminalAsk(s), std::nullopt);
  s.pendingPermission.reset();
  s.pendingQuestion = "";
  EXPECT_EQ(SessionCardText::terminalAsk(s), std::nullopt);
}

TEST(SessionCardText, AnswerThereIsBuiltOnce) {
  EXPECT_EQ(SessionCardText::answerThere(), "Vantrel can't answer this one for it. Answer it in the terminal.");
  // Equal addresses show that the calls return a reference to one stored string, not a new one
  // each time.
  EXPECT_EQ(&SessionCardText::answerThere(), &SessionCardText::answerThere());
  // A language chosen after the first lookup still reaches the kept text.
  Localized::setTable("es", {{"Vantrel can't answer this one for it. Answer it in the terminal.", "Respóndela en la terminal."}});
  EXPECT_EQ(SessionCardText::answerThere(), "Respóndela en la terminal.");
  Localized::clearTable();
  EXPECT_EQ(SessionCardText::answerThere(), "Vantrel can't answer this one for it. Answer it in the terminal.");
}

TEST(TerminalName, Pretty) {
  // Names are matched with their letter case: "iTerm.app" gives "iTerm", while "iterm.app" just
  // loses its ending. The ending is removed repeatedly, so "a.app.app" becomes "a".
  const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> rows = {
      {std::nullopt, std::nullopt},   {"", std::nullopt},          {"iTerm.app", "iTerm"},
      {"Apple_Terminal", "Terminal"}, {"tmux", "tmux"},            {"vscode", "VS Code"},
      {"ghostty", "Ghostty"},         {"WezTerm", "WezTerm"},      {"terminal", std::nullopt},
      {"Warp.app", "Warp"},           {"a.app.app", "a"},          {"Ghostty", "Ghostty"},
      {"iterm.app", "iterm"},         {"kitty", "kitty"}};
  for (const auto& [given, pretty] : rows) {
    EXPECT_EQ(TerminalName::pretty(given), pretty) << given.value_or("(none)");
  }
}

TEST(AgoPhrase, Boundaries) {
  const Date now = 1'700'000'000;
  // Ages round down to whole units: 3599 s is 59 minutes and 86399 s is 23 hours. A negative age,
  // meaning a time in the future, reads as just now. For 1e300 the minutes stop at 9.0e15, which
  // gives 6250000000000 days; converting the raw value to an integer would be undefined.
  const std::vector<std::pair<double, std::string>> rows = {
      {59.9, "just now"},        {60, "1 min ago"},         {3599, "59 min ago"},
      {3600, "1 h ago"},         {86399, "23 h ago"},        {86400, "1 day ago"},
      {172799, "1 day ago"},     {172800, "2 days ago"},     {-500, "just now"},
      {1e300, std::to_string(static_cast<long long>(9.0e15) / 1440) + " days ago"}};
  for (const auto& [age, phrase] : rows) EXPECT_EQ(AgoPhrase::since(now - age, now), phrase) << age;
  // Comparisons with NaN are false, so it needs a defined result of its own instead of reaching
  // the integer conversion.
  EXPECT_EQ(AgoPhrase::since(std::nan(""), now), "just now");
}

}  // namespace
}  // namespace vantrel
