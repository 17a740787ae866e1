// The eight managed Claude Code hooks: installed, upgraded, checked and
// removed in settings.json, with every other group and member kept.
#include "VantrelCore/Integrations/ClaudeHookInstaller.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

#include "Integrations/AgentSettingsSupport.hpp"
#include "VantrelCore/Integrations/ClaudeSettingsFile.hpp"
#include "VantrelCore/Integrations/ConfigFileWriter.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {
namespace {

using namespace vantrel::testing;

// Written out here instead of being taken from the installer, so an event dropped or renamed there
// makes these tests fail.
const std::vector<std::string> kEvents = {"SessionStart", "UserPromptSubmit", "PreToolUse", "PermissionRequest",
                                          "PostToolUse",  "Stop",             "SessionEnd", "Notification"};

class ClaudeHookInstallerTest : public TempHome {
 protected:
  ClaudeHookInstaller installer;  // made after HOME points at the temporary home
  // No program is put at this path in this fixture's tests, so install has to accept a path where
  // nothing exists yet.
  std::string program() const { return stagedProgram().string(); }
  // Parses the file anew on each call, so a test sees what is on disk and must call it again after
  // each change.
  JsonValue written() const { return Json::parse(readFile(claudeSettings())); }
  // Plain single quotes are enough only because this fixture's path holds no apostrophe. For
  // "Stop" the result ends in "/.vantrel/bin/vantrel-hook' --source claude-code --event Stop".
  std::string ourCommand(const std::string& event) const {
    return "'" + program() + "' --source claude-code --event " + event;
  }
};

// The shape Claude Code reads: "hooks" maps event names to lists of groups of
// {"matcher": text, "hooks": [{"type": "command", "command": text, "timeout": number}]}.
void expectClaudeShape(const JsonValue& settings) {
  // A failed ASSERT here leaves only this helper; the calling test goes on with its next line.
  ASSERT_TRUE(settings.is_object());
  const JsonValue& hooks = settings.at("hooks");
  ASSERT_TRUE(hooks.is_object());
  for (const auto& [event, groups] : hooks.items()) {
    if (!groups.is_array()) continue;  // the person's own odd values are kept as they were
    for (const JsonValue& group : groups) {
      ASSERT_TRUE(group.is_object()) << event;
      // The matcher is optional, as is the timeout below, because groups written by other tools
      // may lack them. The "hooks" list, and a type and command in each hook, are required.
      if (group.contains("matcher")) {
        EXPECT_TRUE(group.at("matcher").is_string()) << event;
      }
      ASSERT_TRUE(group.at("hooks").is_array()) << event;
      for (const JsonValue& hook : group.at("hooks")) {
        EXPECT_EQ(hook.at("type"), "command") << event;
        EXPECT_TRUE(hook.at("command").is_string()) << event;
        if (hook.contains("timeout")) {
          EXPECT_TRUE(hook.at("timeout").is_number()) << event;
        }
      }
    }
  }
}

TEST_F(ClaudeHookInstallerTest, DefaultsToTheSettingsFileInTheHomeFolder) {
  EXPECT_EQ(installer.configPath(), claudeSettings().string());
  // A path given to the constructor takes the place of the default one.
  EXPECT_EQ(ClaudeHookInstaller(home / "other.json").configPath(), (home / "other.json").string());
}

TEST_F(ClaudeHookInstallerTest, AMissingFileGetsOnlyTheEightHooks) {
  // These three calls come before the install on purpose: with no file, status, upgrade and
  // uninstall must each cope and must not create one.
  EXPECT_EQ(installer.status(), HookInstallStatus::NotInstalled{});
  EXPECT_TRUE(installer.upgrade().empty());
  installer.uninstall();
  EXPECT_FALSE(fs::exists(claudeSettings()));

  installer.install(program());
  const JsonValue settings = written();
  expectClaudeShape(settings);
  // "hooks" is the only member, so the install adds nothing else to a new file.
  EXPECT_EQ(settings.size(), 1u);
  ASSERT_EQ(settings.at("hooks").size(), 8u);
  for (const std::string& event : kEvents) {
    SCOPED_TRACE(event);
    const JsonValue& groups = settings.at("hooks").at(event);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].at("matcher"), "");
    ASSERT_EQ(groups[0].at("hooks").size(), 1u);
    const JsonValue& hook = groups[0].at("hooks")[0];
    EXPECT_EQ(hook.at("command"), ourCommand(event));
    const bool blocking = event == "PreToolUse" || event == "PermissionRequest";
    // The two events that wait for a decision get the long timeout; the other six get 5.
    EXPECT_EQ(hook.at("timeout"), blocking ? 86400 : 5);
    // Equality of numbers may hold between 5 and 5.0, so the integer form is checked on its own.
    EXPECT_TRUE(hook.at("timeout").is_number_integer());
  }
  EXPECT_EQ(installer.status(), HookInstallStatus::Installed{});

  // Pretty-printed, keys sorted, slashes as they are.
  const std::string text = readFile(claudeSettings());
  EXPECT_NE(text.find("/.vantrel/bin/vantrel-hook"), std::string::npos);
  EXPECT_EQ(text.find("\\/"), std::string::npos);
  // The quotes in the searched texts make them match the keys and not the event names inside the
  // commands, which have no quote in front.
  EXPECT_LT(text.find("\"Notification\""), text.find("\"SessionStart\""));
  EXPECT_NE(text.find("\n  "), std::string::npos);
}

TEST_F(ClaudeHookInstallerTest, InstallKeepsForeignGroupsAndReplacesEarlierAndManagedOnes) {
  writeFile(claudeSettings(), fixture("claude-mixed-hooks.json"));
  const JsonValue before = Json::parse(fixture("claude-mixed-hooks.json"));

  installer.install(program());
  const JsonValue after = written();
  expectClaudeShape(after);
  const JsonValue& hooks = after.at("hooks");

  // Every member besides "hooks" is as it was.
  for (const char* key : {"env", "model", "statusLine"}) EXPECT_EQ(after.at(key), before.at(key)) << key;
  // Another tool's group stays first; the earlier product's entry is gone.
  ASSERT_EQ(hooks.at("PreToolUse").size(), 2u);
  // The new group is appended after the ones that stay: one foreign group kept and one of ours
  // makes two.
  EXPECT_EQ(hooks.at("PreToolUse")[0], before.at("hooks").at("PreToolUse")[0]);
  // Compares the whole group, matcher and timeout included, with what the installer's own builder
  // gives for this event.
  EXPECT_EQ(hooks.at("PreToolUse")[1], ClaudeHookInstaller::entry("PreToolUse", ClaudeHookInstaller::invocation(program())));
  // A value that is not a list of groups is left alone.
  EXPECT_EQ(hooks.at("Stop"), "not a list of groups");
  // A managed group goes whole, with the foreign hook that shared it.
  ASSERT_EQ(hooks.at("PostToolUse").size(), 1u);
  EXPECT_EQ(hooks.at("PostToolUse")[0].at("hooks")[0].at("command"), ourCommand("PostToolUse"));
  // A command naming the program without " --source " is not ours to replace.
  ASSERT_EQ(hooks.at("Notification").size(), 2u);
  EXPECT_EQ(hooks.at("Notification")[0], before.at("hooks").at("Notification")[0]);
  EXPECT_EQ(hooks.at("SubagentStop"), before.at("hooks").at("SubagentStop"));
  // Seven events written, "Stop" skipped.
  for (const std::string& event : kEvents) {
    if (event == "Stop") continue;
    // Ours is looked up from the back because the events may hold foreign groups in front of it.
    EXPECT_EQ(hooks.at(event).back().at("hooks")[0].at("command"), ourCommand(event)) << event;
  }

  installer.uninstall();
  const JsonValue removed = written();
  for (const char* key : {"env", "model", "statusLine"}) EXPECT_EQ(removed.at(key), before.at(key)) << key;
  // Built by hand from the groups that were foreign from the start. "PostToolUse" is absent: its
  // only group was managed, and an event left without groups loses its key. The foreign hook that
  // shared that group was dropped by the install, and uninstall does not bring it back.
  JsonValue expectedHooks = JsonValue::object();
  expectedHooks["PreToolUse"] = JsonValue::array({before.at("hooks").at("PreToolUse")[0]});
  expectedHooks["Stop"] = "not a list of groups";
  expectedHooks["Notification"] = before.at("hooks").at("Notification");
  expectedHooks["SubagentStop"] = before.at("hooks").at("SubagentStop");
  EXPECT_EQ(removed.at("hooks"), expectedHooks);
  // The remaining "Notification" command names the program but lacks " --source ", so it does not
  // count as an installation.
  EXPECT_EQ(installer.status(), HookInstallStatus::NotInstalled{});
}

TEST_F(ClaudeHookInstallerTest, InstallTwiceGivesTheSameFileAsOnce) {
  writeFile(claudeSettings(), fixture("claude-mixed-hooks.json"));
  installer.install(program());
  const std::string once = readFile(claudeSettings());
  // The second install must replace the groups of the first, not add to them; comparing bytes also
  // catches a change in order or layout.
  installer.install(program());
  EXPECT_EQ(readFile(claudeSettings()), once);
}

TEST_F(ClaudeHookInstallerTest, InstallThenUninstallLeavesAFileInOurFormByteIdentical) {
  JsonValue original = Json::parse(fixture("claude-mixed-hooks.json"));
  // Only foreign groups: what the person had before any install.
  original["hooks"]["PreToolUse"].erase(1);
  original["hooks"].erase("PostToolUse");
  original["hooks"].erase("Notification");
  // The installer writes in this same form, so the round trip can be compared byte for byte. A
  // file laid out differently would come back with the same content but new indentation.
  const std::string bytes = ClaudeSettingsFile::serialise(original);
  writeFile(claudeSettings(), bytes);

  installer.install(program());
  // Without this check an install that did nothing would let the last comparison pass.
  EXPECT_NE(readFile(claudeSettings()), bytes);
  installer.uninstall();
  EXPECT_EQ(readFile(claudeSettings()), bytes);
}

TEST_F(ClaudeHookInstallerTest, UninstallWithoutManagedGroupsWritesNothing) {
  // Laid out on one line, unlike the installer's indented form, so even a rewrite with equal
  // content would show up as changed bytes.
  const std::string bytes = "{\"hooks\": {\"Stop\": [{\"matcher\": \"\", \"hooks\": [{\"type\": \"command\", "
                            "\"command\": \"say done\"}]}]}, \"theme\": \"dark\"}";
  writeFile(claudeSettings(), bytes);
  installer.uninstall();
  EXPECT_EQ(readFile(claudeSettings()), bytes);
  EXPECT_FALSE(fs::exists(ConfigFileWriter::backupPath(claudeSettings())));  // nothing was replaced
}

TEST_F(ClaudeHookInstallerTest, UninstallOfOnlyManagedHooksRemovesTheHooksMember) {
  writeFile(claudeSettings(), "{\"theme\": \"dark\"}");
  installer.install(program());
  installer.uninstall();
  // Compared as parsed values, since the one-line original has been rewritten in the indented
  // form. The "hooks" member goes once its last event is gone.
  EXPECT_EQ(written(), Json::parse("{\"theme\": \"dark\"}"));
}

// The settings as written are indented: a compact file can grow well past
// what the reader takes, and the app could then no longer remove its hooks.
// Whatever an install writes, uninstall reads back.
TEST_F(ClaudeHookInstallerTest, AnInstallIsWrittenOnlyWhenUninstallCanReadItBack) {
  // The cap has to be judged on the indented text about to be written, not on the compact text
  // that was read, which is far below it in each of the three cases.
  const std::size_t cap = ClaudeSettingsFile::fileCap;
  struct Case {
    std::string name;
    std::size_t indentedSize;  // of the person's settings, before the hooks go in
    bool installs;
  };
  // The second case fails through the hooks alone: each command holds at least 54 characters of
  // fixed text and program path, so eight of them take at least 432 bytes where only 400 are left.
  // The third leaves 65,536 bytes, which is ample.
  const std::vector<Case> cases = {
      {"compact, it grows past the cap once indented", cap + 2 * 1024 * 1024, false},
      {"indented, it comes a few hundred bytes below the cap", cap - 400, false},
      {"indented, it leaves room for the hooks", cap - 64 * 1024, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears a backup that an earlier round may have left, so the check for its absence speaks of
    // this round only. Removing a file that does not exist is not an error.
    fs::remove(ConfigFileWriter::backupPath(claudeSettings()));
    const JsonValue original = claudeSettingsOfSize(c.indentedSize, Json::parse("{\"theme\": \"dark\"}"));
    const std::string bytes = Json::write(original);  // compact: about 400 KB
    writeFile(claudeSettings(), bytes);
    if (!c.installs) {
      // A plain try block instead of EXPECT_THROW, because the message is examined too.
      // ADD_FAILURE does not end the test, so the checks on the untouched file still run.
      try {
        installer.install(program());
        ADD_FAILURE() << "wrote " << fs::file_size(claudeSettings()) << " bytes";
      } catch (const ConfigFileError& error) {
        EXPECT_NE(std::string(error.what()).find("larger than 16 MB"), std::string::npos) << error.what();
      }
      // EXPECT_TRUE on the comparison keeps a failure from printing hundreds of kilobytes of text,
      // which EXPECT_EQ would do.
      EXPECT_TRUE(readFile(claudeSettings()) == bytes);
      EXPECT_FALSE(fs::exists(ConfigFileWriter::backupPath(claudeSettings())));
      continue;
    }
    installer.install(program());
    EXPECT_LE(fs::file_size(claudeSettings()), cap);
    // Shows that the file really was written in the large indented form; the compact input alone
    // would be far smaller.
    EXPECT_GT(fs::file_size(claudeSettings()), cap - 64 * 1024);
    installer.uninstall();
    // Uninstall gives back the content in the indented form, not the compact bytes the test
    // started with.
    EXPECT_TRUE(wholeFile(claudeSettings()) == ClaudeSettingsFile::serialise(original));
  }
}

TEST_F(ClaudeHookInstallerTest, EarlierProductHooksCountAsInstalledButAreNotUpgraded) {
  writeFile(claudeSettings(), fixture("claude-earlier-only.json"));
  EXPECT_EQ(installer.status(), HookInstallStatus::Installed{});
  // An upgrade adds nothing when only the earlier product's hooks are there, although status
  // reports them as installed. Only a full install moves them over.
  EXPECT_TRUE(installer.upgrade().empty());
  EXPECT_EQ(readFile(claudeSettings()), fixture("claude-earlier-only.json"));

  installer.install(program());
  const JsonValue hooks = written().at("hooks");
  // One group, not two: the earlier entry was replaced, not joined by a second one that would run
  // as well.
  EXPECT_EQ(hooks.at("SessionStart").size(), 1u);
  EXPECT_EQ(hooks.at("Stop")[0].at("hooks")[0].at("command"), ourCommand("Stop"));
  EXPECT_EQ(readFile(claudeSettings()).find("brumello"), std::string::npos);
}

TEST_F(ClaudeHookInstallerTest, UninstallRemovesEarlierProductHooksToo) {
  writeFile(claudeSettings(), fixture("claude-earlier-only.json"));
  installer.uninstall();
  // The file stays, holding an empty object; uninstall does not delete it.
  EXPECT_EQ(written(), JsonValue::object());
}

TEST_F(ClaudeHookInstallerTest, UpgradeAddsTheMissingEventWithTheInstalledQuotedPath) {
  writeFile(claudeSettings(), fixture("claude-before-permission-request.json"));
  const JsonValue before = Json::parse(fixture("claude-before-permission-request.json"));

  // The result names the events that were added, here the only one the fixture lacks.
  EXPECT_EQ(installer.upgrade(), std::vector<std::string>{"PermissionRequest"});
  const JsonValue after = written();
  const JsonValue& added = after.at("hooks").at("PermissionRequest");
  ASSERT_EQ(added.size(), 1u);
  // The path comes from the commands already in the file, as upgrade takes no argument and this is
  // not the test's own program path. In the shell, '\'' closes the quoted text, adds a literal
  // apostrophe and opens it again, so the program is under /home/o'neil.
  EXPECT_EQ(added[0].at("hooks")[0].at("command"),
            "'/home/o'\\''neil/.vantrel/bin/vantrel-hook' --source claude-code --event PermissionRequest");
  EXPECT_EQ(added[0].at("hooks")[0].at("timeout"), 86400);
  // Nothing else moved.
  JsonValue rest = after;
  // With the added event taken out again, the rest must equal the original, which catches a change
  // to any other group or member.
  rest["hooks"].erase("PermissionRequest");
  EXPECT_EQ(rest, before);

  const std::string upgraded = readFile(claudeSettings());
  // Nothing is missing now, so a second upgrade reports no events and leaves the bytes alone.
  EXPECT_TRUE(installer.upgrade().empty());
  EXPECT_EQ(readFile(claudeSettings()), upgraded);
}

TEST_F(ClaudeHookInstallerTest, UpgradeSkipsEventsHeldByTheEarlierProductOrByOddValues) {
  JsonValue settings = Json::parse(fixture("claude-before-permission-request.json"));
  // An event whose key is present counts as taken, whatever it holds: neither the number 42 nor
  // the earlier product's group is replaced or added to.
  settings["hooks"]["PermissionRequest"] = 42;
  settings["hooks"]["Stop"] = Json::parse(fixture("claude-earlier-only.json")).at("hooks").at("Stop");
  writeFile(claudeSettings(), Json::write(settings));
  EXPECT_TRUE(installer.upgrade().empty());
}

TEST_F(ClaudeHookInstallerTest, StatusSeesAManagedGroupUnderAnyEventName) {
  // "SubagentStop" is not one of the eight events, the path is unquoted and there is no matcher,
  // yet the group counts: status goes by the command, not by the event name.
  writeFile(claudeSettings(),
             "{\"hooks\": {\"SubagentStop\": [{\"hooks\": [{\"type\": \"command\", \"command\": "
             "\"/x/vantrel-hook --source claude-code --event SubagentStop\"}]}]}}");
  EXPECT_EQ(installer.status(), HookInstallStatus::Installed{});
}

TEST_F(ClaudeHookInstallerTest, HooksThatAreNotAnObjectAreReplacedByInstallOnly) {
  writeFile(claudeSettings(), "{\"hooks\": [1, 2], \"x\": 1}");
  // A list under "hooks" cannot hold event names, so status finds nothing and neither upgrade nor
  // uninstall touches the file. Install puts an object in its place: the 1 and 2 are lost, while
  // "x" stays.
  EXPECT_EQ(installer.status(), HookInstallStatus::NotInstalled{});
  EXPECT_TRUE(installer.upgrade().empty());
  installer.uninstall();
  EXPECT_EQ(readFile(claudeSettings()), "{\"hooks\": [1, 2], \"x\": 1}");
  installer.install(program());
  EXPECT_EQ(written().at("hooks").size(), 8u);
  EXPECT_EQ(written().at("x"), 1);
}

TEST(ClaudeHookInstallerGroups, WhatCountsAsAManagedGroup) {
  struct Case {
    const char* group;
    bool managed;
  };
  // A group is managed when "hooks" is a list of objects only and at least one command has either
  // program name as the end of its path, an optional closing quote, and then " --source ". The
  // case of the letters counts. So "say hi" beside a managed command still makes the whole group
  // managed, "vantrel-hooks" and "vantrel-hook-like" fail because the name runs on, and a 7 in the
  // list rules out the entire group.
  const std::vector<Case> cases = {
      {R"({"hooks":[{"command":"'/a/b/vantrel-hook' --source claude-code --event Stop"}]})", true},
      {R"({"hooks":[{"command":"/a/b/brumello-hook --source claude-code --event Stop"}]})", true},
      {R"({"hooks":[{"command":"\"/a b/vantrel-hook\" --source codex"}]})", true},
      {R"({"hooks":[{"command":"say hi"},{"command":"vantrel-hook --source x"}]})", true},
      {R"({"hooks":[{"command":"/a/b/vantrel-hook\t--source claude-code"}]})", false},  // " --source " needs spaces
      {R"({"hooks":[{"command":"/a/b/vantrel-hook --event Stop"}]})", false},
      {R"({"hooks":[{"command":"/a/b/Vantrel-Hook --source claude-code"}]})", false},
      {R"({"hooks":[{"command":"/a/b/vantrel-hooks --source claude-code"}]})", false},
      {R"({"hooks":[{"command":"echo vantrel-hook-like --source x"}]})", false},
      {R"({"hooks":[{"command":"run /opt/vantrel-hook/bin/tool --source x"}]})", false},
      {R"({"hooks":[{"command":42}]})", false},
      {R"({"hooks":[{"command":"/a/vantrel-hook --source x"}, 7]})", false},  // not a list of objects
      {R"({"hooks":{"command":"/a/vantrel-hook --source x"}})", false},
      {R"({"matcher":""})", false},
      {R"([])", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClaudeHookInstaller::isManaged(Json::parse(c.group)), c.managed) << c.group;
  }
}

TEST_F(ClaudeHookInstallerTest, ASettingsFileThatIsNotAJsonObjectIsNeverRewritten) {
  // In turn: an object cut short, three valid JSON values that are not objects, and an object
  // followed by other text.
  for (const std::string bytes : {"{\"hooks\": {", "[1, 2, 3]", "\"text\"", "42", "{\"a\": 1} trailing"}) {
    SCOPED_TRACE(bytes);
    writeFile(claudeSettings(), bytes);
    // Status reports an unreadable file as not installed instead of throwing, while the three
    // calls that could write must throw, so that the person's text is not overwritten.
    EXPECT_EQ(installer.status(), HookInstallStatus::NotInstalled{});
    EXPECT_THROW(installer.install(program()), ConfigFileError);
    EXPECT_THROW(installer.uninstall(), ConfigFileError);
    EXPECT_THROW(installer.upgrade(), ConfigFileError);
    EXPECT_EQ(readFile(claudeSettings()), bytes);
    // No backup either, so the refusal came before any replacement began.
    EXPECT_FALSE(fs::exists(ConfigFileWriter::backupPath(claudeSettings())));
  }
}

TEST_F(ClaudeHookInstallerTest, AnEmptyFileReadsAsAnEmptyObject) {
  // No bytes at all is not valid JSON, but it is accepted as a file without settings, unlike the
  // broken texts above.
  writeFile(claudeSettings(), "");
  installer.install(program());
  EXPECT_EQ(written().size(), 1u);
}

TEST_F(ClaudeHookInstallerTest, AFolderInPlaceOfTheFileIsAReadError) {
  // Creates a folder named settings.json, so the path exists but cannot be read as a file. Status
  // again answers without throwing.
  fs::create_directories(claudeSettings());
  EXPECT_EQ(installer.status(), HookInstallStatus::NotInstalled{});
  EXPECT_THROW(installer.install(program()), std::system_error);
}

TEST_F(ClaudeHookInstallerTest, ASettingsFileBehindLinksIsEditedWhereItLives) {
  const fs::path real = home / "dotfiles" / "claude" / "settings.json";
  writeFile(real, fixture("claude-mixed-hooks.json"));
  fs::permissions(real, fs::perms(0644));
  fs::create_directories(claudeSettings().parent_path());
  // Twenty links deep, each relative to its own folder.
  fs::path next = real;
  // Counts down so that each link points at one already made: l20 leads to the real file, l19 to
  // l20, and so on to l1. The settings path then points at l1, which makes 21 links to follow.
  for (int i = 20; i >= 1; --i) {
    const fs::path link = home / "links" / std::string("l").append(std::to_string(i));
    fs::create_directories(link.parent_path());
    fs::create_symlink(next, link);
    next = link;
  }
  fs::create_symlink(next, claudeSettings());

  installer.install(program());
  // The link must survive: replacing the path itself would leave a separate file there and cut it
  // off from the one in "dotfiles".
  EXPECT_TRUE(isLink(claudeSettings()));
  EXPECT_EQ(modeOf(real), 0644u);
  EXPECT_EQ(Json::parse(readFile(real)).at("hooks").at("SessionStart").size(), 1u);
  EXPECT_EQ(installer.status(), HookInstallStatus::Installed{});
  // The backup holds the bytes from before the install.
  EXPECT_EQ(readFile(ConfigFileWriter::backupPath(claudeSettings())), fixture("claude-mixed-hooks.json"));
}

TEST_F(ClaudeHookInstallerTest, TooManyLinksToAMissingFileFailAndWriteNothing) {
  const fs::path missing = home / "dotfiles" / "settings.json";
  fs::create_directories(claudeSettings().parent_path());
  fs::path next = missing;
  // The same chain with 31 links; the settings path adds one more, and its far end does not exist.
  // Together with the test above this places the limit above 21 links and no higher than 31.
  for (int i = 31; i >= 1; --i) {
    const fs::path link = home / "links" / std::string("l").append(std::to_string(i));
    fs::create_directories(link.parent_path());
    fs::create_symlink(next, link);
    next = link;
  }
  fs::create_symlink(next, claudeSettings());  // 32 links in all
  try {
    installer.install(program());
    FAIL();
  } catch (const std::system_error& error) {
    // The error code has to say that there were too many links, not merely that the file is
    // missing.
    EXPECT_EQ(error.code().value(), ELOOP);
  }
  // Even the folder of the target is not created, so the failure comes before anything is prepared
  // for writing.
  EXPECT_FALSE(fs::exists(missing.parent_path()));
}

TEST_F(ClaudeHookInstallerTest, AReadOnlySettingsFileIsReplacedWholeAndStaysReadOnly) {
  writeFile(claudeSettings(), "{\"model\": \"opus\"}");
  // Mode 0444 stops an ordinary user from opening the file for writing, so it has to be replaced
  // by a new file, which must then be given the old mode.
  fs::permissions(claudeSettings(), fs::perms(0444));
  installer.install(program());
  EXPECT_EQ(modeOf(claudeSettings()), 0444u);
  EXPECT_EQ(written().at("model"), "opus");
  EXPECT_EQ(installer.status(), HookInstallStatus::Installed{});
}

TEST_F(ClaudeHookInstallerTest, APathThatIsNotUtf8IsRefused) {
  // The byte FF occurs in no UTF-8 text, so this path could not be stored in the JSON file as it
  // is. The refusal must come before a file is created.
  EXPECT_THROW(installer.install("/home/\xFF/vantrel-hook"), ConfigFileError);
  EXPECT_FALSE(fs::exists(claudeSettings()));
}

// Has no installer member; the test makes its own in its body, when the base class has already
// pointed HOME at the awkward folder.
class ClaudeHookInstallerAwkwardHomeTest : public AwkwardHome {};

TEST_F(ClaudeHookInstallerAwkwardHomeTest, EveryHookCommandRunsTheProgramThroughTheShell) {
  // Unlike in the tests above, the program must exist and be executable here, because the shell
  // really runs it.
  const fs::path program = makeRecordingProgram();
  ClaudeHookInstaller installer;
  installer.install(program.string());

  const std::string text = readFile(claudeSettings());
  EXPECT_NE(text.find("o'\\\\''brien home"), std::string::npos);  // '\'' as JSON writes it
  const JsonValue hooks = Json::parse(text).at("hooks");
  for (const std::string& event : kEvents) {
    SCOPED_TRACE(event);
    // The first group is ours, as this home had no settings file before the install.
    const std::string command = hooks.at(event)[0].at("hooks")[0].at("command");
    // The brackets show where each argument begins and ends, so a path split at its space or a
    // broken quote cannot pass. A command that fails gives no value, which does not equal the
    // expected text either.
    EXPECT_EQ(runThroughShell(command), "[--source][claude-code][--event][" + event + "]");
  }
  EXPECT_EQ(installer.status(), HookInstallStatus::Installed{});
  // The quoted path is recognised when read back, and with all eight events present there is
  // nothing to add.
  EXPECT_EQ(installer.upgrade(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vantrel
