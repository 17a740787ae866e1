// The hook program's private copy in ~/.vantrel/bin: staged, checked and
// refreshed from the program shipped next to the host app's executable,
// together with the status-line program it hands over to.
#include "VantrelCore/Integrations/HookProgramStaging.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <system_error>
#include <thread>

#include "Integrations/AgentSettingsSupport.hpp"
#include "VantrelCore/Integrations/ClaudeHookInstaller.hpp"
#include "VantrelCore/Integrations/ClaudeSettingsFile.hpp"
#include "VantrelCore/Integrations/ClaudeStatusLineInstaller.hpp"
#include "VantrelCore/Integrations/UsageSnapshot.hpp"
#include "VantrelCore/Platform/Descriptor.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Sessions/SessionNames.hpp"
#include "VantrelCore/Transport/BridgeCodec.hpp"
#include "VantrelCore/Transport/UnixSocketServer.hpp"

extern char** environ;

namespace vantrel {
namespace {

using namespace vantrel::testing;

class HookProgramStagingTest : public TempHome {
 protected:
  HookProgramStagingTest() {
    writeFile(app / "Vantrel", "host app");
    writeFile(shipped(), "#!/bin/sh\necho shipped v2\n");
    fs::permissions(shipped(), fs::perms(0555));
    writeFile(shippedStatusLine(), "#!/bin/sh\necho status line v2\n");
    fs::permissions(shippedStatusLine(), fs::perms(0555));
  }
  fs::path shipped() const { return app / "vantrel-hook"; }
  fs::path shippedStatusLine() const { return app / "vantrel-hook-statusline"; }
  fs::path stagedStatusLine() const { return stagedProgram().parent_path() / "vantrel-hook-statusline"; }
  fs::path app = temp / "Vantrel.app" / "Contents" / "MacOS";
  const std::vector<std::string> pair = {"vantrel-hook", "vantrel-hook-statusline"};
};

TEST_F(HookProgramStagingTest, TheStagedPlaceIsInTheHomeFolder) {
  EXPECT_EQ(HookBinaryStager::defaultStagedURL(), stagedProgram());
}

TEST_F(HookProgramStagingTest, StagingCreatesPrivateFoldersAndAnExecutableCopy) {
  EXPECT_EQ(HookBinaryStager::stage(shipped(), HookBinaryStager::defaultStagedURL()), stagedProgram());
  EXPECT_EQ(readFile(stagedProgram()), readFile(shipped()));
  EXPECT_EQ(readFile(stagedStatusLine()), readFile(shippedStatusLine()));
  EXPECT_EQ(modeOf(stagedProgram()), 0755u);
  EXPECT_EQ(modeOf(stagedStatusLine()), 0755u);
  EXPECT_EQ(modeOf(home / ".vantrel"), 0700u);
  EXPECT_EQ(modeOf(home / ".vantrel" / "bin"), 0700u);
  EXPECT_EQ(namesIn(home / ".vantrel" / "bin"), pair);
  EXPECT_FALSE(HookBinaryStager::isOutdated(shipped(), stagedProgram()));
}

TEST_F(HookProgramStagingTest, StagingOverAnOldCopyReplacesItInOneStep) {
  writeFile(stagedProgram(), "old program");
  fs::permissions(stagedProgram(), fs::perms(0600));
  // An agent that has the old program open keeps reading the old bytes.
  const int reader = ::open(stagedProgram().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const ino_t before = inodeOf(stagedProgram());

  HookBinaryStager::stage(shipped(), stagedProgram());

  EXPECT_NE(inodeOf(stagedProgram()), before);  // a new file renamed in, not rewritten in place
  EXPECT_EQ(readFile(stagedProgram()), readFile(shipped()));
  EXPECT_EQ(modeOf(stagedProgram()), 0755u);
  char buffer[32] = {};
  EXPECT_EQ(::read(reader, buffer, sizeof buffer - 1), 11);
  EXPECT_STREQ(buffer, "old program");
  ::close(reader);
  EXPECT_EQ(namesIn(home / ".vantrel" / "bin"), pair);
}

TEST_F(HookProgramStagingTest, AFailedStagingLeavesTheOldCopyInPlace) {
  writeFile(stagedProgram(), "old program");
  writeFile(stagedStatusLine(), "old status line");
  EXPECT_THROW(HookBinaryStager::stage(app / "missing", stagedProgram()), std::system_error);
  EXPECT_THROW(HookBinaryStager::stage(app, stagedProgram()), std::system_error);  // a folder is no program
  // A shipment without the status-line program stages neither half.
  fs::remove(shippedStatusLine());
  try {
    HookBinaryStager::stage(shipped(), stagedProgram());
    ADD_FAILURE() << "staged a hook program without its status line";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), ENOENT);
  }
  fs::create_directories(shippedStatusLine());
  EXPECT_THROW(HookBinaryStager::stage(shipped(), stagedProgram()), std::system_error);
  EXPECT_EQ(readFile(stagedProgram()), "old program");
  EXPECT_EQ(readFile(stagedStatusLine()), "old status line");
  EXPECT_EQ(namesIn(home / ".vantrel" / "bin"), pair);
}

TEST_F(HookProgramStagingTest, AFolderAtTheStagedPlaceGivesWayToTheProgram) {
  writeFile(stagedProgram() / "inside", "x");
  EXPECT_THROW(HookBinaryStager::stage(app / "missing", stagedProgram()), std::system_error);
  EXPECT_TRUE(fs::is_directory(stagedProgram()));  // a bad source changes nothing
  writeFile(stagedStatusLine() / "inside", "x");
  HookBinaryStager::stage(shipped(), stagedProgram());
  EXPECT_EQ(readFile(stagedProgram()), readFile(shipped()));
  EXPECT_EQ(readFile(stagedStatusLine()), readFile(shippedStatusLine()));
  EXPECT_EQ(modeOf(stagedProgram()), 0755u);
  EXPECT_EQ(namesIn(home / ".vantrel" / "bin"), pair);
}

TEST_F(HookProgramStagingTest, ALinkAtTheStagedPlaceIsReplacedNotFollowed) {
  writeFile(temp / "elsewhere", "someone else's file");
  fs::create_directories(stagedProgram().parent_path());
  fs::create_symlink(temp / "elsewhere", stagedProgram());
  HookBinaryStager::stage(shipped(), stagedProgram());
  EXPECT_FALSE(isLink(stagedProgram()));
  EXPECT_EQ(readFile(temp / "elsewhere"), "someone else's file");
}

TEST_F(HookProgramStagingTest, OnlySizeAndBytesDecideWhetherACopyIsOutdated) {
  EXPECT_TRUE(HookBinaryStager::isOutdated(shipped(), stagedProgram()));  // nothing staged
  HookBinaryStager::stage(shipped(), stagedProgram());
  // Mode and dates do not count.
  fs::permissions(stagedProgram(), fs::perms(0700));
  fs::last_write_time(stagedProgram(), fs::last_write_time(stagedProgram()) - std::chrono::hours(48));
  EXPECT_FALSE(HookBinaryStager::isOutdated(shipped(), stagedProgram()));

  std::string changed = readFile(shipped());
  changed[3] = 'X';  // same size, one byte different
  writeFile(stagedProgram(), changed);
  EXPECT_TRUE(HookBinaryStager::isOutdated(shipped(), stagedProgram()));
  writeFile(stagedProgram(), readFile(shipped()) + "\n");
  EXPECT_TRUE(HookBinaryStager::isOutdated(shipped(), stagedProgram()));
  EXPECT_TRUE(HookBinaryStager::isOutdated(app / "missing", stagedProgram()));

  // The status-line program counts the same way.
  writeFile(stagedProgram(), readFile(shipped()));
  EXPECT_FALSE(HookBinaryStager::isOutdated(shipped(), stagedProgram()));
  std::string changedStatusLine = readFile(shippedStatusLine());
  changedStatusLine[3] = 'X';
  writeFile(stagedStatusLine(), changedStatusLine);
  EXPECT_TRUE(HookBinaryStager::isOutdated(shipped(), stagedProgram()));
  fs::remove(stagedStatusLine());
  EXPECT_TRUE(HookBinaryStager::isOutdated(shipped(), stagedProgram()));
}

TEST_F(HookProgramStagingTest, TheShippedProgramIsFoundBesideTheRealExecutable) {
  EXPECT_EQ(HookBinaryStager::locateSourceHook(std::nullopt), std::nullopt);
  EXPECT_EQ(HookBinaryStager::locateSourceHook(app / "Vantrel"), shipped());
  // Through a link in another folder: next to the link's target, not the link.
  fs::create_directories(temp / "bin");
  fs::create_symlink(app / "Vantrel", temp / "bin" / "vantrel");
  writeFile(temp / "bin" / "vantrel-hook", "decoy");
  EXPECT_EQ(HookBinaryStager::locateSourceHook(temp / "bin" / "vantrel"), shipped());
  fs::remove(shipped());
  EXPECT_EQ(HookBinaryStager::locateSourceHook(app / "Vantrel"), std::nullopt);
}

TEST_F(HookProgramStagingTest, RefreshReplacesOnlyAnOutdatedStagedCopy) {
  // Never stages for the first time.
  EXPECT_FALSE(HookBinaryStager::refreshIfInstalled(app / "Vantrel", stagedProgram()));
  EXPECT_FALSE(fs::exists(home / ".vantrel"));

  writeFile(stagedProgram(), "#!/bin/sh\necho shipped v1\n");
  EXPECT_TRUE(HookBinaryStager::refreshIfInstalled(app / "Vantrel", stagedProgram()));
  EXPECT_EQ(readFile(stagedProgram()), readFile(shipped()));
  EXPECT_EQ(readFile(stagedStatusLine()), readFile(shippedStatusLine()));
  EXPECT_FALSE(HookBinaryStager::refreshIfInstalled(app / "Vantrel", stagedProgram()));

  // A hook program staged alone (before it had a companion) gets its status
  // line at the next refresh, though its own bytes are current.
  fs::remove(stagedStatusLine());
  EXPECT_TRUE(HookBinaryStager::refreshIfInstalled(app / "Vantrel", stagedProgram()));
  EXPECT_EQ(namesIn(home / ".vantrel" / "bin"), pair);

  // Without a shipped program the staged copy is left alone.
  writeFile(stagedProgram(), "older");
  EXPECT_FALSE(HookBinaryStager::refreshIfInstalled(temp / "nowhere" / "Vantrel", stagedProgram()));
  EXPECT_FALSE(HookBinaryStager::refreshIfInstalled(std::nullopt, stagedProgram()));
  EXPECT_EQ(readFile(stagedProgram()), "older");
}

#ifdef VANTREL_HOOK_PROGRAM
// What one run of a program gave: its exit status, what it printed, whether
// all of the input could be written to it, and its peak resident size once it
// had read all of the input but not yet its end.
struct MeasuredRun {
  int status = -1;
  std::string output;
  bool inputTaken = false;
  long peakKiB = -1;
};

// The peak resident size of process `pid` so far, in KiB; -1 when unreadable.
// Its own figure since it started the program, unlike the rusage of a child,
// which counts the pages of the test process it was spawned from.
long peakKiBOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return -1;
}

// Runs `program` with `arguments`, writing `input` through a pipe as an agent
// does. The program's peak is taken once it has taken every byte of the input
// out of the pipe and waits for more: by then it has read all of it, and
// whatever it keeps of the input it holds.
MeasuredRun runMeasured(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& input) {
  int in[2];
  int out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int failed = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  Descriptor writing(in[1]);
  const Descriptor printed(out[0]);
  if (failed != 0) throw std::system_error(failed, std::generic_category(), "posix_spawn " + program);

  MeasuredRun run;
  std::thread reader([&] {
    char buffer[4096];
    for (ssize_t got; (got = ::read(printed.get(), buffer, sizeof buffer)) > 0;) {
      run.output.append(buffer, static_cast<std::size_t>(got));
    }
  });
  // A program that stops reading early must fail the write, not end the test.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  run.inputTaken = writing.writeAll(input) == 0;
  std::signal(SIGPIPE, previous);
  const auto givingUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  for (int unread = 1; run.inputTaken && std::chrono::steady_clock::now() < givingUp;) {
    if (::ioctl(writing.get(), FIONREAD, &unread) != 0 || unread == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  run.peakKiB = peakKiBOf(child);
  writing.reset();  // the input ends
  reader.join();
  ::waitpid(child, &run.status, 0);
  return run;
}

// A Claude Code PreToolUse for a Write of `contentBytes` bytes.
std::string largeWrite(std::size_t contentBytes) {
  return R"({"cwd":"/home/dev/shop","hook_event_name":"PreToolUse","session_id":"0f6c1d2e-5b7a",)"
         R"("tool_input":{"content":")" +
         std::string(contentBytes, 'x') + R"(","file_path":"/home/dev/shop/big.txt"},)"
         R"("tool_name":"Write","tool_use_id":"toolu_large"})";
}

const std::vector<std::string> kPreToolUse = {"--source", "claude-code", "--event", "PreToolUse"};

// The built hook program, staged into the temporary home folder and run as
// the agents run it: with the commands the installers wrote, through /bin/sh,
// or with a hook's JSON written into a pipe.
class StagedHookProgramTest : public TempHome {
 protected:
  fs::path state = temp.path() / "state";
  ScopedEnv stateHome{"VANTREL_STATE_HOME", state.string()};
  ScopedEnv dataHome{"XDG_DATA_HOME", (temp.path() / "data").string()};  // the bridge's socket: none there
};

// With nobody to send it to, a large payload is read to its end (the agent's
// write succeeds) but never held: the program's peak memory stays well below
// the payload's size, whatever that size.
TEST_F(StagedHookProgramTest, WithNoBridgeALargePayloadIsReadButNeverHeld) {
  const fs::path staged = HookBinaryStager::stage(VANTREL_HOOK_PROGRAM, HookBinaryStager::defaultStagedURL());
  const std::string input = largeWrite(64u << 20);
  const MeasuredRun run = runMeasured(staged, kPreToolUse, input);
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  EXPECT_EQ(run.output, "");
  EXPECT_TRUE(run.inputTaken);
  EXPECT_GT(run.peakKiB, 0);
  EXPECT_LT(run.peakKiB, static_cast<long>(input.size() >> 10))
      << "peak " << run.peakKiB / 1024 << " MiB for a " << (input.size() >> 20) << " MiB payload";
}

// With a bridge there, a large payload still reaches it, cut to fit, and the
// bridge's answer is printed.
TEST_F(StagedHookProgramTest, WithABridgeALargePayloadArrivesCutToFitAndItsAnswerIsPrinted) {
  const fs::path staged = HookBinaryStager::stage(VANTREL_HOOK_PROGRAM, HookBinaryStager::defaultStagedURL());
  UnixSocketServer server(SocketPath::defaultPath());
  server.start();
  std::optional<HookPayload> received;
  std::thread bridge([&] {
    while (auto event = server.events()->receive(60)) {
      const auto* got = event->envelope();
      if (!got || !got->envelope.payload()) continue;
      received = *got->envelope.payload();
      got->connection->send(BridgeEnvelope::directive(HookDirective::approved("Write(big.txt)")));
      got->connection->close();
      return;
    }
  });
  const MeasuredRun run = runMeasured(staged, kPreToolUse, largeWrite(3u << 20));
  bridge.join();
  server.stop();
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  EXPECT_TRUE(run.inputTaken);
  EXPECT_NE(run.output.find("\"permissionDecision\":\"allow\""), std::string::npos) << run.output;
  ASSERT_TRUE(received);
  EXPECT_TRUE(received->cut);
  const JsonValue kept = Json::parse(received->payload);
  EXPECT_EQ(kept["tool_use_id"], "toolu_large");
  EXPECT_EQ(kept["tool_input"]["file_path"], "/home/dev/shop/big.txt");
}

TEST_F(StagedHookProgramTest, TheStagedStatusLineShowsThePersonsOwnLineAndKeepsTheUsage) {
  const fs::path built = VANTREL_HOOK_PROGRAM;
  const fs::path staged = HookBinaryStager::stage(built, HookBinaryStager::defaultStagedURL());
  writeFile(claudeSettings(), R"({"statusLine": {"type": "command", "command": "echo 'my own line'"}})");
  ClaudeStatusLineInstaller(claudeSettings()).install(staged.string());
  ClaudeHookInstaller(claudeSettings()).install(staged.string());
  const JsonValue settings = ClaudeSettingsFile::read(claudeSettings());
  const std::string command = settings.at("statusLine").at("command");
  ASSERT_NE(command.find(staged.string()), std::string::npos) << command;

  const std::string input =
      R"({"session_id":"0f6c1d2e-5b7a","session_name":"Fix the parser","rate_limits":)"
      R"({"five_hour":{"used_percentage":42.5,"resets_at":1800000000},"seven_day":{"used_percentage":17}}})";
  EXPECT_EQ(runThroughShell(command, input), "my own line\n");

  const std::optional<UsageSnapshot> usage = UsageSnapshot::load(state / "usage.json");
  ASSERT_TRUE(usage);
  ASSERT_TRUE(usage->fiveHour);
  EXPECT_EQ(usage->fiveHour->usedPercentage, 42.5);
  EXPECT_EQ(usage->fiveHour->resetsAt, Date(1800000000));
  ASSERT_TRUE(usage->sevenDay);
  EXPECT_EQ(usage->sevenDay->usedPercentage, 17);
  EXPECT_EQ(SessionNameCache::load(state / "session-names.json").names.at("0f6c1d2e-5b7a").name, "Fix the parser");

  // The hooks' own commands run the staged program too, which with no bridge
  // says nothing and lets the agent go on.
  for (const auto& [event, groups] : settings.at("hooks").items()) {
    const std::string hook = groups.at(0).at("hooks").at(0).at("command");
    EXPECT_NE(hook.find(staged.string()), std::string::npos) << hook;
    EXPECT_EQ(runThroughShell(hook, R"({"session_id":"0f6c1d2e-5b7a","hook_event_name":")" + event + R"("})"), "")
        << event;
  }
}
#endif

}  // namespace
}  // namespace vantrel
