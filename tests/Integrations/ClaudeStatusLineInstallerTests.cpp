// Claude Code's status line pointed at the hook program, with the person's own
// command chained in Base64 and put back on uninstall; and the settings reader.
#include "VantrelCore/Integrations/ClaudeStatusLineInstaller.hpp"

#include <gtest/gtest.h>

#include "Integrations/AgentSettingsSupport.hpp"
#include "VantrelCore/Integrations/ClaudeHookInstaller.hpp"
#include "VantrelCore/Integrations/ClaudeSettingsFile.hpp"
#include "VantrelCore/Integrations/ConfigFileWriter.hpp"
#include "VantrelCore/Integrations/StatusLineBridge.hpp"
#include "VantrelCore/Platform/Base64.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {
namespace {

using namespace vantrel::testing;

// The helpers work on the settings file itself and keep no copy: written() parses it anew on each
// call, so a check after install or uninstall sees what is on disk at that moment.
class ClaudeStatusLineTest : public TempHome {
 protected:
  ClaudeStatusLineInstaller installer;
  std::string program() const { return stagedProgram().string(); }
  JsonValue written() const { return Json::parse(readFile(claudeSettings())); }
  JsonValue statusLine() const { return written().at("statusLine"); }
  void writeSettings(const JsonValue& settings) const { writeFile(claudeSettings(), Json::write(settings)); }
  // The JSON becomes the status line as it stands, so it may also be something other than an
  // object. The model member is an unrelated setting that has to survive.
  JsonValue withStatusLine(const std::string& json) const {
    JsonValue settings = JsonValue::object();
    settings["statusLine"] = Json::parse(json);
    settings["model"] = "opus";
    return settings;
  }
};

TEST_F(ClaudeStatusLineTest, InstallWithoutAStatusLineWritesTypeAndCommandOnly) {
  EXPECT_FALSE(installer.isInstalled());
  installer.install(program());
  JsonValue expected = JsonValue::object();
  expected["type"] = "command";
  expected["command"] = "'" + program() + "' --statusline";
  EXPECT_EQ(statusLine(), expected);
  EXPECT_TRUE(installer.isInstalled());
}

TEST_F(ClaudeStatusLineTest, InstallChainsThePersonsCommandAndKeepsPadding) {
  // Quotes, a substitution and a pipe would all take effect in the shell if this were pasted into
  // the new command. As Base64 it is a single word that needs no quoting.
  const std::string theirs = "~/bin/status.sh --color \"$(whoami)\" | head -1";
  writeSettings(withStatusLine(Json::write(JsonValue{{"type", "command"}, {"command", theirs}, {"padding", 0},
                                                     {"refresh", 3}})));
  installer.install(program());
  const JsonValue line = statusLine();
  EXPECT_EQ(line.at("command"), "'" + program() + "' --statusline --chain-b64 " + Base64::encode(theirs));
  EXPECT_EQ(line.at("padding"), 0);
  EXPECT_FALSE(line.contains("refresh"));  // other members are not carried over
  EXPECT_EQ(written().at("model"), "opus");

  // A second install keeps the chain instead of chaining our own command.
  installer.install(program());
  // line was read before the second install. Had that one encoded the current command, the chain
  // would lead back to the hook program, and a single uninstall would no longer bring the person's
  // command back.
  EXPECT_EQ(statusLine().at("command"), line.at("command"));

  installer.uninstall();
  EXPECT_EQ(statusLine().at("command"), theirs);
  EXPECT_EQ(statusLine().at("type"), "command");
  EXPECT_EQ(statusLine().at("padding"), 0);
  EXPECT_FALSE(installer.isInstalled());
}

TEST_F(ClaudeStatusLineTest, PaddingOfAnyTypeIsCopiedUnchanged) {
  writeSettings(withStatusLine(R"({"type":"command","command":"x","padding":{"left":2}})"));
  installer.install(program());
  EXPECT_EQ(statusLine().at("padding"), Json::parse(R"({"left":2})"));
}

TEST_F(ClaudeStatusLineTest, AnEmptyOrMissingCommandIsNotChained) {
  for (const char* old : {R"({"type":"command","command":""})", R"({"type":"command"})",
                          R"({"type":"command","command":7})", R"("not an object")"}) {
    SCOPED_TRACE(old);
    writeSettings(withStatusLine(old));
    installer.install(program());
    EXPECT_EQ(statusLine().at("command"), "'" + program() + "' --statusline");
    installer.uninstall();
    // Without a chain there is nothing to put back, so uninstall takes the whole member out rather
    // than leaving an empty command behind.
    EXPECT_FALSE(written().contains("statusLine"));
    EXPECT_EQ(written().at("model"), "opus");
  }
}

TEST_F(ClaudeStatusLineTest, InstallThenUninstallLeavesAFileInOurFormByteIdentical) {
  JsonValue original = withStatusLine(R"({"type":"command","command":"~/bin/status.sh","padding":1})");
  original["hooks"] = JsonValue::object();
  original["env"] = JsonValue{{"PATH_EXTRA", "/opt/bin"}};
  // Only a file already in the serialiser's layout can come back byte for byte, because the
  // installer writes that layout whatever it read. The empty hooks object has to survive as well.
  const std::string bytes = ClaudeSettingsFile::serialise(original);
  writeFile(claudeSettings(), bytes);
  installer.install(program());
  installer.uninstall();
  EXPECT_EQ(readFile(claudeSettings()), bytes);
}

// Uninstall puts the person's command back in place of its chain. Escaped, a
// command of control characters takes six bytes for each of them, the chain
// four for every three: putting it back makes the file longer. Every install
// leaves that room below the reader's cap, so that both uninstalls still
// read the file back on a file near the cap.
TEST_F(ClaudeStatusLineTest, InstallsLeaveRoomBelowTheReadCapForPuttingThePersonsCommandBack) {
  const ClaudeHookInstaller hooks(claudeSettings());
  // The 6000 control characters take 36000 bytes as escapes but 8000 as Base64, so the install
  // shrinks the file by about 28000 bytes, and uninstall needs them back. Counting only the
  // current size would let the hooks use up that room.
  const JsonValue original = claudeSettingsOfSize(
      ClaudeSettingsFile::fileCap - 1000,
      withStatusLine(Json::write(JsonValue{{"type", "command"}, {"command", std::string(6000, '\x01')}})));
  writeFile(claudeSettings(), Json::write(original));

  installer.install(program());
  // The hooks would fit below the cap, but not with the command put back.
  const std::string withOurs = wholeFile(claudeSettings());
  EXPECT_THROW(hooks.install(program()), ConfigFileError);
  EXPECT_TRUE(wholeFile(claudeSettings()) == withOurs);

  installer.uninstall();
  // The hooks were refused, so this finds none of its own, but it still has to read the file,
  // which by now has grown back to its full length.
  hooks.uninstall();
  EXPECT_TRUE(wholeFile(claudeSettings()) == ClaudeSettingsFile::serialise(original));
}

TEST_F(ClaudeStatusLineTest, UninstallOfAStatusLineThatIsNotOursWritesNothing) {
  for (const char* line : {R"({"type":"command","command":"/x/vantrel-hook --source claude-code"})",
                           R"({"type":"command","command":"my-status --statusline"})", R"({"command":3})"}) {
    SCOPED_TRACE(line);
    const std::string bytes = Json::write(withStatusLine(line));
    writeFile(claudeSettings(), bytes);
    EXPECT_FALSE(installer.isInstalled());
    installer.uninstall();
    EXPECT_EQ(readFile(claudeSettings()), bytes);
  }
  // Equal bytes alone would not rule out a rewrite with the same content; a backup beside the file
  // would show one.
  EXPECT_FALSE(fs::exists(ConfigFileWriter::backupPath(claudeSettings())));
}

TEST_F(ClaudeStatusLineTest, AChainThatDoesNotDecodeMakesUninstallRemoveTheStatusLine) {
  // "//79" gives the bytes FF FE FD, none of which occurs in UTF-8. The empty chain leaves the
  // flag with no word after it.
  for (const std::string chain : {"not-base64!", "//79", ""}) {  // "//79" decodes, but not to UTF-8
    SCOPED_TRACE(chain);
    writeSettings(withStatusLine(
        Json::write(JsonValue{{"type", "command"}, {"command", "'/x/vantrel-hook' --statusline --chain-b64 " + chain}})));
    // Ownership rests on the program and the --statusline flag, not on the chain. If a broken
    // chain made the line look foreign, uninstall would leave the hook program in place.
    EXPECT_TRUE(installer.isInstalled());
    installer.uninstall();
    EXPECT_FALSE(written().contains("statusLine"));
  }
}

// The substitution holds no literal space, so it stays one word until a shell expands ${IFS}. The
// raw string needs a delimiter of its own because the text contains a closing parenthesis followed
// by a quote.
TEST_F(ClaudeStatusLineTest, ReinstallingDropsAChainThatIsNotBase64) {
  // Carried over unquoted into a shell command line: only a Base64 word may pass.
  writeSettings(withStatusLine(
      R"json({"type":"command","command":"'/x/vantrel-hook' --statusline --chain-b64 $(touch${IFS}owned)"})json"));
  installer.install(program());
  EXPECT_EQ(statusLine().at("command"), "'" + program() + "' --statusline");
}

TEST_F(ClaudeStatusLineTest, EarlierProductCommandsAreOursToo) {
  const std::string theirs = "echo earlier";
  writeSettings(withStatusLine(Json::write(JsonValue{
      {"type", "command"}, {"command", "'/Users/a/.brumello/bin/brumello-hook' --statusline --chain-b64 " + Base64::encode(theirs)}})));
  // The line counts as installed before this installer has written anything. Installing then swaps
  // the program path and keeps the encoded word, instead of chaining the old hook command.
  EXPECT_TRUE(installer.isInstalled());
  installer.install(program());
  EXPECT_EQ(statusLine().at("command"), "'" + program() + "' --statusline --chain-b64 " + Base64::encode(theirs));
}

TEST(ClaudeStatusLineCommands, OursAndItsChain) {
  struct Case {
    const char* command;
    bool ours;
    std::optional<std::string> chain;
  };
  // Ownership and chain are separate answers: --chain-b64 with no word after it is still ours but
  // has no chain. Shell quoting is undone before the program name is compared, so the last path,
  // with a quote and a space in it, is one word, while vantrel-hook.sh is a different program.
  const std::vector<Case> cases = {
      {"'/h/.vantrel/bin/vantrel-hook' --statusline", true, std::nullopt},
      {"'/h/.vantrel/bin/vantrel-hook' --statusline --chain-b64 ZWNobw==", true, "ZWNobw=="},
      {"\"/h/vantrel-hook\"   --statusline  --chain-b64  YQ==", true, "YQ=="},
      {"/h/brumello-hook --statusline --chain-b64", true, std::nullopt},
      {"/h/vantrel-hook --source claude-code", false, std::nullopt},
      {"my-status --statusline", false, std::nullopt},
      {"/h/vantrel-hook.sh --statusline", false, std::nullopt},
      {"'/o'\\''b c/vantrel-hook' --statusline", true, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClaudeStatusLineInstaller::isOurCommand(c.command), c.ours) << c.command;
    EXPECT_EQ(ClaudeStatusLineInstaller::chainArgument(c.command), c.chain) << c.command;
  }
}

TEST_F(ClaudeStatusLineTest, ABadSettingsFileIsNeverRewritten) {
  // An array and null are valid JSON but cannot hold a status line, so they are refused like
  // broken text. isInstalled answers false instead of throwing; install and uninstall throw, so
  // their caller learns that nothing was changed.
  for (const std::string bytes : {"{not json", "[]", "null"}) {
    SCOPED_TRACE(bytes);
    writeFile(claudeSettings(), bytes);
    EXPECT_FALSE(installer.isInstalled());
    EXPECT_THROW(installer.install(program()), ConfigFileError);
    EXPECT_THROW(installer.uninstall(), ConfigFileError);
    EXPECT_EQ(readFile(claudeSettings()), bytes);
  }
}

TEST_F(ClaudeStatusLineTest, TheReaderTakesMissingAndEmptyFilesAsEmptyObjects) {
  EXPECT_EQ(ClaudeSettingsFile::read(claudeSettings()), JsonValue::object());
  writeFile(claudeSettings(), "");
  EXPECT_EQ(ClaudeSettingsFile::read(claudeSettings()), JsonValue::object());
  writeFile(claudeSettings(), "{\"a\": [1, \"b/c\"]}");
  EXPECT_EQ(ClaudeSettingsFile::read(claudeSettings()), Json::parse("{\"a\": [1, \"b/c\"]}"));
  // The written form sorts the keys, indents by two spaces, leaves the slash unescaped and ends in
  // a line break. The byte comparisons above depend on it.
  EXPECT_EQ(ClaudeSettingsFile::serialise(Json::parse("{\"b\": \"x/y\", \"a\": 1}")),
            "{\n  \"a\" : 1,\n  \"b\" : \"x/y\"\n}\n");
}

class ClaudeStatusLineAwkwardHomeTest : public AwkwardHome {};

TEST_F(ClaudeStatusLineAwkwardHomeTest, TheCommandRunsThroughTheShellAndTheChainComesBack) {
  const fs::path program = makeRecordingProgram();
  // The command reads its standard input, so it shows whether the payload gets through the chain.
  // At 18 bytes the payload fits into head -c 20 and appears whole.
  const std::string theirs = "printf 'their line: %s' \"$(cat | head -c 20)\"";
  writeFile(claudeSettings(), Json::write(JsonValue{{"statusLine", {{"type", "command"}, {"command", theirs}}}}));

  ClaudeStatusLineInstaller installer;
  installer.install(program.string());
  const std::string command = Json::parse(readFile(claudeSettings())).at("statusLine").at("command");
  // Each argument appears in brackets, followed by the input, so this output shows that the shell
  // split off exactly three arguments and kept the program's path in one piece.
  EXPECT_EQ(runThroughShell(command, "{\"session_id\":\"s\"}"),
            "[--statusline][--chain-b64][" + Base64::encode(theirs) + "]|{\"session_id\":\"s\"}");

  // The hook program's status-line mode runs the chained command as it was.
  const auto chain = ClaudeStatusLineInstaller::chainArgument(command);
  ASSERT_TRUE(chain);
  EXPECT_EQ(StatusLineBridge::process("{\"session_id\":\"s\"}", temp / "usage.json", temp / "names.json", chain, 10),
            "their line: {\"session_id\":\"s\"}");

  installer.uninstall();
  EXPECT_EQ(Json::parse(readFile(claudeSettings())).at("statusLine").at("command"), theirs);
}

}  // namespace
}  // namespace vantrel
