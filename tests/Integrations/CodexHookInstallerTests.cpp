// The managed block of hooks in Codex's config.toml: installed, checked and
// removed with everything outside it untouched, and always valid TOML.
#include "VantrelCore/Integrations/CodexHookInstaller.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "Integrations/AgentSettingsSupport.hpp"
#include "VantrelCore/Integrations/ConfigFileWriter.hpp"
#include "VantrelCore/Platform/Json.hpp"

#if __has_include(<toml++/toml.h>)
#include <toml++/toml.h>
#define VANTREL_TEST_TOMLPP 1
#endif

namespace vantrel {
namespace {

using namespace vantrel::testing;

const std::string kStart = "# >>> vantrel hooks (managed block \xE2\x80\x94 do not edit)";
const std::string kEnd = "# <<< vantrel hooks";
const std::vector<std::string> kEvents = {"SessionStart", "UserPromptSubmit", "Stop"};

// The document a real TOML parser reads from `text`, as JSON; a parse error fails the test.
JsonValue parseToml(const std::string& text) {
#ifdef VANTREL_TEST_TOMLPP
  try {
    toml::table table = toml::parse(text);
    std::ostringstream json;
    json << toml::json_formatter{table};
    return Json::parse(json.str());
  } catch (const toml::parse_error& error) {
    ADD_FAILURE() << "not valid TOML: " << error.description() << "\n" << text;
    return JsonValue::object();
  }
#else
  // Without toml++: Python's own TOML reader.
  SubprocessRequest request;
  request.executable = "/usr/bin/python3";
  request.arguments = {"-c", "import sys, tomllib, json; print(json.dumps(tomllib.loads(sys.stdin.read())))"};
  request.input = text;
  request.timeout = 20;
  auto output = Subprocess::outputOnSuccess(request);
  if (!output) {
    ADD_FAILURE() << "not valid TOML:\n" << text;
    return JsonValue::object();
  }
  return Json::parse(*output);
#endif
}

// The command Codex runs for `event`, as the TOML parser reads it.
std::string commandFor(const JsonValue& document, const std::string& event) {
  const JsonValue& entries = document.at("hooks").at(event);
  EXPECT_EQ(entries.size(), 1u) << event;
  const JsonValue& hook = entries.at(0).at("hooks").at(0);
  EXPECT_EQ(hook.at("type"), "command");
  return hook.at("command");
}

class CodexHookInstallerTest : public TempHome {
 protected:
  CodexHookInstaller installer;
  std::string program() const { return stagedProgram().string(); }
  std::string config() const { return readFile(codexConfig()); }
};

TEST_F(CodexHookInstallerTest, AMissingFileGetsOnlyTheBlock) {
  EXPECT_EQ(installer.configPath(), codexConfig().string());
  EXPECT_EQ(installer.status(), HookInstallStatus::NotInstalled{});
  installer.uninstall();
  EXPECT_FALSE(fs::exists(codexConfig()));

  installer.install(program());
  const std::string text = config();
  EXPECT_EQ(text, CodexHookInstaller::block(program()) + "\n");
  EXPECT_TRUE(text.starts_with(kStart + "\n"));
  EXPECT_TRUE(text.ends_with("\n" + kEnd + "\n"));
  EXPECT_EQ(modeOf(codexConfig()), 0600u);
  EXPECT_EQ(modeOf(codexConfig().parent_path()), 0700u);

  const JsonValue document = parseToml(text);
  EXPECT_EQ(document.at("hooks").size(), 3u);
  for (const std::string& event : kEvents) {
    // Appended, not "'" + …: GCC 12 at -O3 misjudges that copy's length.
    EXPECT_EQ(commandFor(document, event),
              std::string("'").append(program()).append("' --source codex --event ").append(event));
  }
  EXPECT_EQ(installer.status(), HookInstallStatus::Installed{});
  EXPECT_TRUE(installer.upgrade().empty());  // the shared default adds nothing
}

TEST_F(CodexHookInstallerTest, TheBlockHasItsFixedLines) {
  EXPECT_EQ(CodexHookInstaller::block("/h/.vantrel/bin/vantrel-hook"),
            kStart +
                "\n[[hooks.SessionStart]]\n"
                "hooks = [{ type = \"command\", command = \"'/h/.vantrel/bin/vantrel-hook' --source codex --event SessionStart\" }]\n"
                "[[hooks.UserPromptSubmit]]\n"
                "hooks = [{ type = \"command\", command = \"'/h/.vantrel/bin/vantrel-hook' --source codex --event UserPromptSubmit\" }]\n"
                "[[hooks.Stop]]\n"
                "hooks = [{ type = \"command\", command = \"'/h/.vantrel/bin/vantrel-hook' --source codex --event Stop\" }]\n" +
                kEnd);
}

TEST_F(CodexHookInstallerTest, ALineWithoutAFinalBreakGetsOneBlankLineBeforeTheBlock) {
  writeFile(codexConfig(), "model = \"o3\"");
  installer.install(program());
  EXPECT_EQ(config(), "model = \"o3\"\n\n" + CodexHookInstaller::block(program()) + "\n");
}

TEST_F(CodexHookInstallerTest, InstallingAgainGivesTheSameFileWithBlankLinesShrunkToOne) {
  writeFile(codexConfig(), "model = \"o3\"\n\n\n\n");
  installer.install(program());
  const std::string first = config();
  EXPECT_EQ(first, "model = \"o3\"\n\n\n\n\n" + CodexHookInstaller::block(program()) + "\n");
  installer.install(program());
  const std::string second = config();
  EXPECT_EQ(second, "model = \"o3\"\n\n" + CodexHookInstaller::block(program()) + "\n");
  installer.install(program());
  EXPECT_EQ(config(), second);
}

TEST_F(CodexHookInstallerTest, InstallThenUninstallLeavesThePersonsFileByteIdentical) {
  const std::string original = fixture("codex-with-settings.toml");
  writeFile(codexConfig(), original);
  fs::permissions(codexConfig(), fs::perms(0644));

  installer.install(program());
  const JsonValue document = parseToml(config());
  EXPECT_EQ(document.at("model"), "o3");
  EXPECT_EQ(document.at("profiles").at("fast").at("model"), "o4-mini");
  EXPECT_EQ(document.at("mcp_servers").at("docs").at("args"), Json::parse("[\"-y\", \"docs-server\"]"));
  for (const std::string& event : kEvents) EXPECT_FALSE(commandFor(document, event).empty());
  EXPECT_EQ(modeOf(codexConfig()), 0644u);

  installer.uninstall();
  EXPECT_EQ(config(), original);
  EXPECT_EQ(readFile(ConfigFileWriter::backupPath(codexConfig())), original);
}

TEST_F(CodexHookInstallerTest, AnEarlierProductBlockIsRecognisedReplacedAndRemoved) {
  writeFile(codexConfig(), fixture("codex-earlier-block.toml"));
  EXPECT_EQ(installer.status(), HookInstallStatus::Installed{});

  installer.install(program());
  const std::string installed = config();
  EXPECT_EQ(installed.find("brumello"), std::string::npos);
  // The blank lines around the old block stay; trailing ones before the new block shrink to one.
  EXPECT_EQ(installed, "model = \"o3\"\n\n\n[profiles.fast]\nmodel = \"o4-mini\"\n\n" +
                           CodexHookInstaller::block(program()) + "\n");
  EXPECT_EQ(parseToml(installed).at("profiles").at("fast").at("model"), "o4-mini");

  writeFile(codexConfig(), fixture("codex-earlier-block.toml"));
  installer.uninstall();
  EXPECT_EQ(config(), "model = \"o3\"\n\n\n[profiles.fast]\nmodel = \"o4-mini\"\n");
}

TEST_F(CodexHookInstallerTest, EntriesOutsideABlockAreAConflictAndUninstallLeavesThem) {
  const std::string bytes =
      "[[hooks.Stop]]\nhooks = [{ type = \"command\", command = \"/opt/vantrel-hook --source codex --event Stop\" }]\n";
  writeFile(codexConfig(), bytes);
  EXPECT_EQ(installer.status(), HookInstallStatus::Conflict{"unmanaged Vantrel entries in " + codexConfig().string()});
  installer.uninstall();
  EXPECT_EQ(config(), bytes);
  EXPECT_FALSE(fs::exists(ConfigFileWriter::backupPath(codexConfig())));
}

TEST_F(CodexHookInstallerTest, EveryBlockIsRemovedAndInstallLeavesExactlyOne) {
  // The earlier name's block beside the current one, and a copy a sync tool
  // merged in: any block left behind would keep a hook running, or run it twice.
  const std::string earlier =
      "# >>> brumello hooks (managed block \xE2\x80\x94 do not edit)\n[[hooks.Stop]]\n"
      "hooks = [{ type = \"command\", command = \"/b/brumello-hook --source codex --event Stop\" }]\n"
      "# <<< brumello hooks";
  const std::string block = CodexHookInstaller::block("/h/vantrel-hook");
  const std::string twice = "a = 1\n" + block + "\nb = 2\n" + earlier + "\n" + block + "\n";
  writeFile(codexConfig(), twice);
  installer.uninstall();
  EXPECT_EQ(config(), "a = 1\nb = 2\n");
  EXPECT_EQ(installer.status(), HookInstallStatus::NotInstalled{});

  writeFile(codexConfig(), twice);
  installer.install(program());
  const std::string text = config();
  EXPECT_EQ(text, "a = 1\nb = 2\n\n" + CodexHookInstaller::block(program()) + "\n");
  const JsonValue document = parseToml(text);
  for (const std::string& event : kEvents) {
    // Appended, not "'" + …: GCC 12 at -O3 misjudges that copy's length.
    EXPECT_EQ(commandFor(document, event),
              std::string("'").append(program()).append("' --source codex --event ").append(event));
  }
}

TEST_F(CodexHookInstallerTest, AFileThatWouldNotBeValidTomlWithTheBlockIsLeftAloneAndInstallSaysWhy) {
  // The person keeps their own hooks as a table; the block's [[hooks.Stop]]
  // would define that key a second time, and Codex would refuse to start.
  const std::string own =
      "model = \"o3\"\n\n[hooks]\nStop = [{ hooks = [{ type = \"command\", command = \"notify-send done\" }] }]\n";
  writeFile(codexConfig(), own);
  try {
    installer.install(program());
    ADD_FAILURE() << "wrote a config Codex cannot read";
  } catch (const ConfigFileError& error) {
    const std::string text = error.what();
    EXPECT_NE(text.find("hooks.Stop"), std::string::npos) << text;
    EXPECT_NE(text.find(codexConfig().string()), std::string::npos) << text;
  }
  EXPECT_EQ(config(), own);
  EXPECT_FALSE(fs::exists(ConfigFileWriter::backupPath(codexConfig())));
  EXPECT_EQ(installer.status(), HookInstallStatus::NotInstalled{});

  // Hooks of other events as a table do not clash with the block's tables.
  const std::string other = "[hooks]\nNotification = []\n";
  writeFile(codexConfig(), other);
  EXPECT_NO_THROW(installer.install(program()));
  EXPECT_EQ(installer.status(), HookInstallStatus::Installed{});
}

// The line numbers a refusal names.
std::vector<int> linesNamedIn(const std::string& text) {
  std::vector<int> lines;
  const std::regex number("line ([0-9]+)");
  for (auto match = std::sregex_iterator(text.begin(), text.end(), number); match != std::sregex_iterator(); ++match) {
    lines.push_back(std::stoi((*match)[1]));
  }
  return lines;
}

// A refusal names the line of the person's own file to look at, never a line
// of the text Vantrel would have written (which has its block in it and none
// of the old blocks).
TEST_F(CodexHookInstallerTest, ARefusalNamesTheLineOfThePersonsOwnFile) {
  const std::string oldBlock = CodexHookInstaller::block("/old/vantrel-hook") + "\n";
  struct Case {
    const char* label;
    std::string file;
    int line;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"own Stop in a hooks table", "model = \"o3\"\n\n[hooks]\nStop = [{ hooks = [] }]\n", 4, "hooks.Stop"},
      {"the same below an old block", oldBlock + "\nmodel = \"o3\"\n\n[hooks]\nStop = [{ hooks = [] }]\n", 13,
       "hooks.Stop"},
      {"the same above an old block", "[hooks]\nStop = [{ hooks = [] }]\n\n" + oldBlock, 2, "hooks.Stop"},
      {"hooks as an array", "a = 1\n\n\nhooks = []\n", 4, "hooks"},
      {"hooks as an inline table", oldBlock + "hooks = { Notification = [] }\n", 9, "hooks"},
      {"a dotted key", "a = 1\nhooks.SessionStart = 1\n", 2, "hooks.SessionStart"},
      {"a table of its own", "a = 1\n[hooks.UserPromptSubmit]\nx = 1\n", 2, "hooks.UserPromptSubmit"},
      {"not TOML as it stands", oldBlock + "a = 1\nb = \n", 10, "as it stands"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    writeFile(codexConfig(), c.file);
    try {
      installer.install(program());
      ADD_FAILURE() << "wrote a config Codex cannot read";
    } catch (const ConfigFileError& error) {
      const std::string text = error.what();
      EXPECT_EQ(linesNamedIn(text), std::vector<int>{c.line}) << text;
      EXPECT_NE(text.find(c.says), std::string::npos) << text;
      EXPECT_NE(text.find(codexConfig().string()), std::string::npos) << text;
    }
    EXPECT_EQ(config(), c.file);
  }
}

TEST_F(CodexHookInstallerTest, ADamagedEndMarkerTakesOnlyTheBlocksOwnLines) {
  writeFile(codexConfig(), fixture("codex-damaged-end-marker.toml"));
  EXPECT_EQ(installer.status(), HookInstallStatus::Installed{});

  installer.install(program());
  const std::string text = config();
  // The person's table below the damaged block is still there; the old entries are gone.
  EXPECT_EQ(text, "model = \"o3\"\n\n# <<< vantrel hoo\n\n[profiles.fast]\nmodel = \"o4-mini\"\n\n" +
                      CodexHookInstaller::block(program()) + "\n");
  const JsonValue document = parseToml(text);
  EXPECT_EQ(document.at("profiles").at("fast").at("model"), "o4-mini");
  EXPECT_EQ(commandFor(document, "Stop"), "'" + program() + "' --source codex --event Stop");
}

TEST_F(CodexHookInstallerTest, ADamagedStartMarkerIsAConflictAndNothingOfItIsLost) {
  std::string damaged = fixture("codex-earlier-block.toml");
  damaged.replace(damaged.find("# >>> brumello"), 14, "# >> brumello");
  writeFile(codexConfig(), damaged);
  EXPECT_TRUE(installer.status().isConflict());
  installer.uninstall();
  EXPECT_EQ(config(), damaged);

  installer.install(program());
  EXPECT_EQ(config(), damaged + "\n" + CodexHookInstaller::block(program()) + "\n");
  EXPECT_EQ(installer.status(), HookInstallStatus::Installed{});
}

TEST(CodexManagedBlock, RemovalRules) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const std::string block = CodexHookInstaller::block("/h/vantrel-hook");
  const std::vector<Case> cases = {
      {"", ""},
      {"a = 1", "a = 1"},  // no block: unchanged, even without a final break
      {block, ""},
      {block + "\n\n", ""},
      {"a = 1\n" + block + "\n \t\n\n", "a = 1\n"},
      {"a = 1\n\n" + block + "\nb = 2", "a = 1\n\nb = 2\n"},
      // A start marker with nothing of the block after it: only the marker goes.
      {"a = 1\n" + kStart + "\nb = 2\n", "a = 1\nb = 2\n"},
      // Either end marker closes either start marker.
      {kStart + "\nx = 1\n# <<< brumello hooks\ny = 2\n", "y = 2\n"},
      // Markers count at the start of a line only.
      {"# note: " + kStart + "\n", "# note: " + kStart + "\n"},
      // Every block goes, the damaged ones too.
      {"a = 1\n" + block + "\nb = 2\n" + block + "\n", "a = 1\nb = 2\n"},
      {kStart + "\n" + block + "\nc = 3\n", "c = 3\n"},
  };
  for (const Case& c : cases) {
    const std::string once = CodexHookInstaller::removingManagedBlock(c.text);
    EXPECT_EQ(once, c.expected) << c.text;
    EXPECT_EQ(CodexHookInstaller::removingManagedBlock(once), once) << c.text;
  }
}

TEST(CodexManagedBlock, TomlStringsEscapeWhatTomlRequires) {
  EXPECT_EQ(CodexHookInstaller::tomlString("plain /path"), "\"plain /path\"");
  EXPECT_EQ(CodexHookInstaller::tomlString("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(CodexHookInstaller::tomlString("t\tn\nr\r\x01\x7F"), "\"t\\tn\\nr\\r\\u0001\\u007F\"");
  EXPECT_EQ(CodexHookInstaller::tomlString("caf\xC3\xA9"), "\"caf\xC3\xA9\"");
}

TEST_F(CodexHookInstallerTest, AConfigThatIsNotUtf8IsLeftAloneAndInstallFails) {
  const std::string bytes = "model = \"o3\"\nname = \"\xFF\xFE\"\n";
  writeFile(codexConfig(), bytes);
  EXPECT_EQ(installer.status(), HookInstallStatus::NotInstalled{});
  try {
    installer.install(program());
    FAIL();
  } catch (const ConfigFileError& error) {
    EXPECT_NE(std::string(error.what()).find("not UTF-8"), std::string::npos) << error.what();
  }
  installer.uninstall();
  EXPECT_EQ(config(), bytes);
  EXPECT_FALSE(fs::exists(ConfigFileWriter::backupPath(codexConfig())));
}

TEST_F(CodexHookInstallerTest, AConfigThatCannotBeReadIsLeftAloneAndInstallFails) {
  fs::create_directories(codexConfig() / "sub");  // a folder: open works, read does not
  EXPECT_EQ(installer.status(), HookInstallStatus::NotInstalled{});
  EXPECT_THROW(installer.install(program()), ConfigFileError);
  installer.uninstall();
  EXPECT_TRUE(fs::is_directory(codexConfig() / "sub"));
}

// Past the cap, status and uninstall cannot read the file: the hooks would
// stay, reported as not installed, with no way to remove them. An install
// is written only when uninstall can read it back.
TEST_F(CodexHookInstallerTest, AnInstallIsWrittenOnlyWhenUninstallCanReadItBack) {
  const auto ofSize = [](std::size_t size) {
    const std::string head = "model = \"o3\"\n# ";
    return head + std::string(size - head.size() - 1, 'x') + "\n";
  };
  const std::size_t blockSize = CodexHookInstaller::block(program()).size();
  struct Case {
    std::string name;
    std::string bytes;
    bool installs;
  };
  const std::vector<Case> cases = {
      {"no room for the block", ofSize(CodexHookInstaller::configCap - blockSize), false},
      {"room for the block", ofSize(CodexHookInstaller::configCap - blockSize - 16), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(ConfigFileWriter::backupPath(codexConfig()));
    writeFile(codexConfig(), c.bytes);
    if (!c.installs) {
      try {
        installer.install(program());
        ADD_FAILURE() << "wrote " << fs::file_size(codexConfig()) << " bytes";
      } catch (const ConfigFileError& error) {
        EXPECT_NE(std::string(error.what()).find("larger than 16 MB"), std::string::npos) << error.what();
      }
      EXPECT_TRUE(wholeFile(codexConfig()) == c.bytes);
      EXPECT_FALSE(fs::exists(ConfigFileWriter::backupPath(codexConfig())));
      EXPECT_EQ(installer.status(), HookInstallStatus::NotInstalled{});
      continue;
    }
    installer.install(program());
    EXPECT_LE(fs::file_size(codexConfig()), CodexHookInstaller::configCap);
    EXPECT_EQ(installer.status(), HookInstallStatus::Installed{});
    installer.uninstall();
    EXPECT_EQ(installer.status(), HookInstallStatus::NotInstalled{});
    EXPECT_TRUE(wholeFile(codexConfig()) == c.bytes);
  }
}

TEST_F(CodexHookInstallerTest, AConfigBehindALinkIsEditedWhereItLives) {
  const fs::path real = home / "dotfiles" / "codex.toml";
  writeFile(real, "model = \"o3\"\n");
  fs::create_directories(codexConfig().parent_path());
  fs::create_symlink("../dotfiles/codex.toml", codexConfig());
  installer.install(program());
  EXPECT_TRUE(isLink(codexConfig()));
  EXPECT_EQ(readFile(real), "model = \"o3\"\n\n" + CodexHookInstaller::block(program()) + "\n");
  installer.uninstall();
  EXPECT_EQ(readFile(real), "model = \"o3\"\n");
}

// A home folder whose name holds every character that could break the TOML
// string or the shell word.
class CodexAwkwardHomeTest : public TempHome {
 protected:
  CodexAwkwardHomeTest() : TempHome("o'brien \"q\" back\\slash $HOME") {}
};

TEST_F(CodexAwkwardHomeTest, TheWrittenCommandsParseAsTomlAndRunTheProgram) {
  const fs::path program = makeRecordingProgram();
  writeFile(codexConfig(), fixture("codex-with-settings.toml"));
  CodexHookInstaller installer;
  installer.install(program.string());

  const JsonValue document = parseToml(readFile(codexConfig()));
  EXPECT_EQ(document.at("model"), "o3");
  for (const std::string& event : kEvents) {
    SCOPED_TRACE(event);
    const std::string command = commandFor(document, event);
    EXPECT_EQ(runThroughShell(command), "[--source][codex][--event][" + event + "]");
  }
  installer.uninstall();
  EXPECT_EQ(readFile(codexConfig()), fixture("codex-with-settings.toml"));
}

}  // namespace
}  // namespace vantrel
