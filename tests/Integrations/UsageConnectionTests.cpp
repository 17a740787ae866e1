// The usage link on a real settings file: the status line follows the
// person's wish while this system's hooks are installed.
#include <gtest/gtest.h>

#include "Integrations/AgentSettingsSupport.hpp"
#include "VantrelCore/Integrations/UsageReadout.hpp"
#include "VantrelCore/Platform/Base64.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {
namespace {

using namespace vantrel::testing;
using Change = UsageConnectionChange;
using State = UsageConnectionState;

// Runs the real installers for hooks and status line against a settings file in a temporary home.
// Tests change the file through the connection or write it directly, then read it back from disk,
// so they check what another program would find there.
class UsageConnectionTest : public TempHome {
 protected:
  // A base class is built before the members, so TempHome's constructor has run by the time the
  // connection is made.
  UsageConnection connection = makeUsageConnection();
  std::string program() const { return stagedProgram().string(); }
  // Parses the file anew at each call and gives a null value when there is no status line.
  JsonValue statusLine() const { return Json::parse(readFile(claudeSettings())).value("statusLine", JsonValue()); }
};

TEST_F(UsageConnectionTest, WithoutOurHooksNothingIsTouched) {
  EXPECT_EQ(connection.state(), State::hooksMissing);
  EXPECT_EQ(connection.sync(true, program()), Change::None{});
  EXPECT_FALSE(fs::exists(claudeSettings()));

  writeFile(claudeSettings(), "{\"statusLine\": {\"type\": \"command\", \"command\": \"mine\"}}");
  EXPECT_EQ(connection.sync(true, program()), Change::None{});
  EXPECT_EQ(connection.sync(false, program()), Change::None{});
  // The whole text is compared, so even rewriting the file with the same content but other spacing
  // would fail.
  EXPECT_EQ(readFile(claudeSettings()), "{\"statusLine\": {\"type\": \"command\", \"command\": \"mine\"}}");
}

TEST_F(UsageConnectionTest, TheStatusLineFollowsTheWishAndPutsThePersonsCommandBack) {
  // The padding is there to show that disconnecting brings back the whole entry and not just its
  // command.
  writeFile(claudeSettings(), "{\"statusLine\": {\"type\": \"command\", \"command\": \"mine\", \"padding\": 2}}");
  connection.hooks.install(program());
  EXPECT_EQ(connection.state(), State::replaced);

  // The wish cannot be met without a program path; the failed attempt must leave the file fit for
  // the next sync, which connects.
  EXPECT_EQ(connection.sync(true, std::nullopt), Change::Failed{"Vantrel can't find its hook binary."});
  EXPECT_EQ(connection.sync(true, program()), Change::Connected{});
  EXPECT_EQ(connection.state(), State::connected);
  // The person's command travels as Base64, so its own quotes and spaces cannot break the shell
  // line around it.
  EXPECT_EQ(statusLine().at("command"), "'" + program() + "' --statusline --chain-b64 " + Base64::encode("mine"));
  EXPECT_EQ(connection.sync(true, program()), Change::None{});

  EXPECT_EQ(connection.sync(false, program()), Change::Disconnected{});
  EXPECT_EQ(connection.state(), State::replaced);
  EXPECT_EQ(statusLine(), Json::parse("{\"type\": \"command\", \"command\": \"mine\", \"padding\": 2}"));
  EXPECT_EQ(connection.sync(false, program()), Change::None{});
  // Taking the status line away must leave the hooks installed, or the next wish to connect would
  // do nothing.
  EXPECT_EQ(connection.hooks.status(), HookInstallStatus::Installed{});
}

TEST_F(UsageConnectionTest, ALinkReplacedByAnotherToolIsRestoredChainingThatTool) {
  connection.hooks.install(program());
  ASSERT_EQ(connection.sync(true, program()), Change::Connected{});
  JsonValue settings = Json::parse(readFile(claudeSettings()));
  // Changes the command alone, as another tool would when it takes over the status line.
  settings["statusLine"]["command"] = "other-tool statusline";
  writeFile(claudeSettings(), Json::write(settings));
  EXPECT_EQ(connection.state(), State::replaced);

  // The new chain must hold the other tool's command, not the link that was there before, which
  // would have the status line call itself.
  EXPECT_EQ(connection.sync(true, program()), Change::Connected{});
  EXPECT_EQ(statusLine().at("command"),
            "'" + program() + "' --statusline --chain-b64 " + Base64::encode("other-tool statusline"));
}

TEST_F(UsageConnectionTest, ASettingsFileThatIsNotJsonReadsAsHooksMissing) {
  writeFile(claudeSettings(), "{ broken");
  // A file that cannot be parsed gives a state and no exception, and that state makes the sync
  // below stop before it writes.
  EXPECT_EQ(connection.state(), State::hooksMissing);
  EXPECT_EQ(connection.sync(true, program()), Change::None{});
  EXPECT_EQ(readFile(claudeSettings()), "{ broken");
}

TEST_F(UsageConnectionTest, BothInstallersShareTheGivenFile) {
  const fs::path elsewhere = temp / "claude" / "settings.json";
  UsageConnection other = makeUsageConnection(elsewhere);
  // The hooks are installed through one half of the connection and looked up by its sync. If the
  // two halves used different files, the sync would find no hooks and report no change.
  other.hooks.install(program());
  EXPECT_EQ(other.sync(true, program()), Change::Connected{});
  EXPECT_EQ(other.state(), State::connected);
  EXPECT_EQ(connection.state(), State::hooksMissing);  // the home folder's file is untouched
  EXPECT_FALSE(fs::exists(claudeSettings()));
}

}  // namespace
}  // namespace vantrel
