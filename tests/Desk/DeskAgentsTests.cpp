// The agents snapshot: which sessions stay, their rows, title cutting, links
// and texts.
#include <gtest/gtest.h>

#include "VantrelCore/Desk/DeskAgents.hpp"
#include "VantrelCore/Desk/DeskShelf.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "support/SessionEvents.hpp"

namespace vantrel {
namespace agents_tests {

constexpr Date kNow = 1748856600;

AgentSession session(const std::string& id, SessionStatus status, Date lastActivity = kNow - 10,
                     const std::string& summary = "Working") {
  AgentSession s;
  s.id = id;
  s.agent = AgentKind::claudeCode;
  s.projectName = "vantrel";
  s.status = status;
  s.lastSummary = summary;
  s.lastActivity = lastActivity;
  s.title = "Fix the build " + id;
  s.titleFromSecret = false;  // a first prompt's title, judged when it was given
  s.turns = 1;
  return s;
}

SessionState stateOf(const std::vector<AgentSession>& sessions) {
  SessionState::Sessions table;
  for (const auto& s : sessions) table.emplace(s.id, s);
  return SessionState(table);
}

std::vector<std::string> idsOf(const DeskAgents& snapshot) {
  std::vector<std::string> ids;
  for (const auto& row : snapshot.agents) ids.push_back(row.id);
  return ids;
}

TEST(DeskAgents, WhichSessionsStay) {
  const std::vector<AgentSession> sessions = {
      session("asks", SessionStatus::running, kNow - 1, " \n Asking in its terminal instead \n"),
      session("claude", SessionStatus::running, kNow - 2, "Claude needs your permission to use Bash"),
      session("working", SessionStatus::running, kNow - 3),
      session("starting", SessionStatus::starting, kNow - 4),
      session("question", SessionStatus::waitingQuestion, kNow - 5),
      session("idle", SessionStatus::idle, kNow - 100000),
      session("done-recent", SessionStatus::done, kNow - 1799),
      session("done-old", SessionStatus::done, kNow - 1800),
      session("error", SessionStatus::error, kNow - 100000),
  };
  const SessionState state = stateOf(sessions);
  const DeskAgents off = DeskAgents::make(state, false, DeskSurface::black, kNow, 10);
  EXPECT_EQ(idsOf(off), (std::vector<std::string>{"question", "asks", "claude"}));
  EXPECT_FALSE(off.isOn);
  EXPECT_EQ(off.agents[1].status, SessionStatus::needsAttention);  // sorted among the working, shown as waiting
  EXPECT_EQ(off.needingYou(), 3);

  const DeskAgents on = DeskAgents::make(state, true, std::nullopt, kNow, 10);
  EXPECT_EQ(idsOf(on), (std::vector<std::string>{"question", "asks", "claude", "working", "starting", "idle",
                                                 "done-recent", "error"}));
  EXPECT_EQ(on.working(), 2);
  EXPECT_EQ(on.agents[6].since, kNow - 1799);
  EXPECT_EQ(on.agents[3].since, std::nullopt);

  EXPECT_EQ(idsOf(DeskAgents::make(state, true, std::nullopt, kNow, 6)),
            (std::vector<std::string>{"question", "asks", "claude", "working", "starting", "idle"}));
  EXPECT_TRUE(DeskAgents::make(state, true, std::nullopt, kNow, 0).agents.empty());
  EXPECT_THROW((void)DeskAgents::make(state, true, std::nullopt, kNow, -1), std::invalid_argument);
}

TEST(DeskAgents, Rows) {
  AgentSession s = session("abc", SessionStatus::idle);
  s.agent = AgentKind::codex;
  s.pendingPermission = testing::request("r1", "Run ls");
  DeskAgents::Agent row = DeskAgents::agent(s);
  EXPECT_EQ(row.agent, "Codex");
  EXPECT_EQ(row.title, "Fix the build abc");
  EXPECT_EQ(row.place, "vantrel");
  EXPECT_EQ(row.waiting, std::nullopt);  // one request
  s.queuedPermissions = PermissionQueue{testing::request("r2", "Run pwd")};
  EXPECT_EQ(DeskAgents::agent(s).waiting, 2);

  // A title that repeats the place, a secret-looking one, a blank one.
  s.title = "vantrel";
  EXPECT_EQ(DeskAgents::agent(s).place, std::nullopt);
  s.title = "deploy with " + std::string("gh") + "p_" + std::string(36, 'a');
  row = DeskAgents::agent(s);
  EXPECT_EQ(row.title, "vantrel");
  EXPECT_EQ(row.place, std::nullopt);
  s.title = " \n\t\n";
  EXPECT_EQ(DeskAgents::agent(s).title, "vantrel");
  // A token across the 120-character cut: what would show ("gh" "p_" and 14
  // more) no longer looks secret on its own, the whole line does.
  s.title = std::string(100, 'w') + " " + "gh" + "p_" + std::string(36, 'a');
  EXPECT_EQ(DeskAgents::agent(s).title, "vantrel");

  // The JSON of a row without its optional fields holds four keys.
  AgentSession bare = session("x", SessionStatus::running);
  bare.projectName = "Fix the build x";
  EXPECT_EQ(DeskShelf::encoder().encode(DeskAgents::agent(bare)),
            R"({"agent":"Claude Code","id":"x","status":"running","title":"Fix the build x"})");
}

TEST(DeskAgents, CuttingTitles) {
  const std::string long130(130, 'x');
  EXPECT_EQ(DeskAgents::cut(long130), std::string(119, 'x') + "\u2026");
  EXPECT_EQ(DeskAgents::cut(std::string(120, 'y')), std::string(120, 'y'));
  EXPECT_EQ(DeskAgents::cut(std::string(119, 'e') + "\u00e9\u0301z"), std::string(119, 'e') + "\u2026");
  EXPECT_EQ(DeskAgents::cut("\n  Second line \t\nthird"), "Second line");
  EXPECT_EQ(DeskAgents::cut("  \t \r\n\u2028 real\u2029next"), "real");  // a blank first piece is passed over
  EXPECT_EQ(DeskAgents::cut("\n\r\n\u0085"), "");
}

TEST(DeskAgents, Links) {
  const std::vector<std::string> ids = {"abc", "6F1C2A", "with space&and=more#x", "\u00e9t\u00e9/?",
                                        std::string(200, 'i')};
  for (const auto& id : ids) {
    DeskAgents::Agent row;
    row.id = id;
    EXPECT_EQ(DeskAgents::sessionID(row.openURL()), id) << row.openURL();
    EXPECT_FALSE(DeskAgents::isOpenURL(row.openURL()));
  }
  DeskAgents::Agent plain;
  plain.id = "6F1C2A";
  EXPECT_EQ(plain.openURL(), "vantrel://agent?id=6F1C2A");
  EXPECT_EQ(DeskAgents::sessionID("vantrel://agent?x=1&id=abc&id=def"), "abc");
  for (const std::string bad : {"vantrel://agent?id=", "vantrel://clip?id=abc", "vantrel://agent",
                                "VANTREL://agent?id=abc", "vantrel://Agent?id=abc"}) {
    EXPECT_EQ(DeskAgents::sessionID(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(DeskAgents::sessionID("vantrel://agent?id=" + std::string(201, 'i')), std::nullopt);
  EXPECT_TRUE(DeskAgents::isOpenURL(DeskAgents::openURL));
  EXPECT_TRUE(DeskAgents::isOpenURL("vantrel://agent?id="));
  EXPECT_FALSE(DeskAgents::isOpenURL("vantrel://clip"));
}

TEST(DeskAgents, Words) {
  Localized::clearTable();
  EXPECT_EQ(DeskAgentsWords::needYou(1), "1 needs you");
  EXPECT_EQ(DeskAgentsWords::needYou(3), "3 need you");
  EXPECT_EQ(DeskAgentsWords::working(1), "1 working");
  EXPECT_EQ(DeskAgentsWords::working(0), "0 working");
  EXPECT_EQ(DeskAgentsWords::waiting(2), "2 waiting");
  EXPECT_EQ(DeskAgentsWords::offLine(), "Switch them on in Vantrel's Settings.");
}

}  // namespace agents_tests
}  // namespace vantrel
