/*
 * Checks the wording and decisions about which agents are connected, why a terminal did not open,
 * and whether agents are treated as present. Connection links are sorted by hook status into
 * connected names and blocked links, and the sentences are built from those lists. Terminal
 * trouble is derived from a numeric code, and presence from an explicit choice with the hook
 * statuses as fallback. One test changes the translation table, which is shared state and has to
 * be cleared again.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Sessions/AgentsConnection.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {
namespace {

using Link = AgentsConnection::Link;

TEST(AgentsConnection, LinksSplitIntoConnectedAndBlocked) {
  const Link claude{"Claude Code", HookInstallStatus::Installed{}, "/h/.claude/settings.json"};
  const Link codex{"Codex", HookInstallStatus::Conflict{"unmanaged Vantrel entries in /h/.codex/config.toml"},
                   "/h/.codex/config.toml"};
  const Link cursor{"Cursor", HookInstallStatus::NotInstalled{}, "/h/.cursor"};
  const AgentsConnection connection({claude, codex, cursor});
  // Connected keeps just the display names, while blocked keeps whole links. A NotInstalled link
  // such as Cursor lands in neither list.
  EXPECT_EQ(connection.connected, std::vector<std::string>{"Claude Code"});
  EXPECT_EQ(connection.blocked, std::vector<Link>{codex});
  EXPECT_FALSE(connection.isNothingConnected());

  const AgentsConnection none({cursor, Link{"Codex", HookInstallStatus::NotInstalled{}, "x"}});
  EXPECT_TRUE(none.connected.empty());
  EXPECT_TRUE(none.blocked.empty());
  EXPECT_TRUE(none.isNothingConnected());

  // Blocked alone still counts as something connected to talk about.
  EXPECT_FALSE(AgentsConnection(std::vector<Link>{codex}).isNothingConnected());
}

TEST(AgentsConnection, NamesAsOnePhrase) {
  EXPECT_EQ(AgentsConnection::names({}), "");
  EXPECT_EQ(AgentsConnection::names({"Codex"}), "Codex");
  EXPECT_EQ(AgentsConnection::names({"Claude Code", "Codex"}), "Claude Code and Codex");
  // Commas separate the names up to the last pair, which is joined by "and" with no comma before
  // it.
  EXPECT_EQ(AgentsConnection::names({"Claude Code", "Codex", "Cursor"}), "Claude Code, Codex and Cursor");
}

TEST(AgentsConnection, EmptyLineSingularAndPlural) {
  EXPECT_EQ(AgentsConnection({"Codex"}, {}).emptyLine(),
            "Codex is connected. Start it in any terminal and it shows up here, with anything it asks.");
  // With two names both the verb and the object change: "is" becomes "are" and "it" becomes
  // "either".
  EXPECT_EQ(AgentsConnection({"Claude Code", "Codex"}, {}).emptyLine(),
            "Claude Code and Codex are connected. Start either in any terminal and it shows up here, with "
            "anything it asks.");
  // Nothing connected: the plural sentence after an empty phrase.
  EXPECT_EQ(AgentsConnection().emptyLine(),
            " are connected. Start either in any terminal and it shows up here, with anything it asks.");
}

TEST(AgentsConnection, BlockedSentence) {
  // Neither the conflict detail "x" nor the path "p" appears in the sentence; the link supplies
  // the agent name alone.
  EXPECT_EQ(AgentsConnection::blockedSentence(Link{"Codex", HookInstallStatus::Conflict{"x"}, "p"}),
            "Codex can't connect yet. Its settings file already has Vantrel lines that Vantrel didn't add, so it "
            "leaves them alone. Delete those lines, then connect again.");
}

TEST(AgentsConnection, OnlyTheAndTemplateIsLocalised) {
  // The table is keyed by the English template. The comma between A and B does not come from it,
  // so it stays while "and" becomes "y".
  Localized::setTable("es", {{"%@ and %@", "%@ y %@"}});
  EXPECT_EQ(AgentsConnection::names({"A", "B", "C"}), "A, B y C");
  // The table outlives the test body, so without this call later tests expecting English could see
  // Spanish.
  Localized::clearTable();
}

TEST(TerminalTrouble, FromCode) {
  const TerminalTrouble denied(-1743, "iTerm");
  EXPECT_EQ(denied, TerminalTrouble(TerminalTrouble::NotAllowed{"iTerm"}));
  EXPECT_TRUE(denied.opensAutomationSettings());
  EXPECT_EQ(denied.sentence(),
            "Vantrel isn't allowed to control iTerm. Allow it under Automation in System Settings, then try again.");

  // Codes other than -1743 that are tried here fall back to DidNotOpen, including 0 and the same
  // number with its sign flipped, so the sign matters.
  for (int code : {0, -1728, 1743}) {
    const TerminalTrouble other(code, "Terminal");
    EXPECT_EQ(other, TerminalTrouble(TerminalTrouble::DidNotOpen{"Terminal"})) << code;
    EXPECT_FALSE(other.opensAutomationSettings());
    EXPECT_EQ(other.sentence(), "Terminal didn't respond, so nothing opened. Check it's working, then try again.");
  }
}

TEST(AgentsPresence, ChoiceThenHooks) {
  using Basis = AgentsPresence::Basis;
  const std::vector<HookInstallStatus> installed = {HookInstallStatus::Installed{}};
  const std::vector<HookInstallStatus> conflict = {HookInstallStatus::NotInstalled{}, HookInstallStatus::Conflict{"c"}};
  const std::vector<HookInstallStatus> nothing = {HookInstallStatus::NotInstalled{}, HookInstallStatus::NotInstalled{}};

  // An explicit choice wins over the hooks: false stays false although a hook is installed, and
  // true below holds with none installed.
  EXPECT_EQ(AgentsPresence::basis(false, installed), Basis{Basis::Chosen{false}});
  EXPECT_FALSE(AgentsPresence::resolve(false, installed));
  EXPECT_FALSE(AgentsPresence::basis(false, installed).isDerived());
  EXPECT_TRUE(AgentsPresence::resolve(true, nothing));

  // With no choice made, a single conflict is enough to count as hooks installed, even beside a
  // NotInstalled entry. Chosen is the one basis that is not derived.
  EXPECT_EQ(AgentsPresence::basis(std::nullopt, conflict), Basis{Basis::HooksInstalled{}});
  EXPECT_TRUE(AgentsPresence::resolve(std::nullopt, conflict));
  EXPECT_TRUE(AgentsPresence::basis(std::nullopt, conflict).isDerived());

  // An empty status list gives the same answer as a list with nothing installed.
  EXPECT_EQ(AgentsPresence::basis(std::nullopt, {}), Basis{Basis::NoHooksInstalled{}});
  EXPECT_FALSE(AgentsPresence::resolve(std::nullopt, {}));
  EXPECT_FALSE(AgentsPresence::resolve(std::nullopt, nothing));
  EXPECT_TRUE(AgentsPresence::basis(std::nullopt, nothing).isDerived());
}

}  // namespace
}  // namespace vantrel
