// The status-line mode end to end: what lands in "usage.json" and
// "session-names.json", and what the person's previous command prints.
#include "VantrelCore/Integrations/StatusLineBridge.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "VantrelCore/Integrations/UsageSnapshot.hpp"
#include "VantrelCore/Platform/Base64.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/JsonFileStore.hpp"
#include "VantrelCore/Sessions/SessionNames.hpp"
#include "support/FileHelpers.hpp"
#include "support/Processes.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The raw literals join into one JSON object. The session name keeps two leading spaces and one
// trailing space, and the weekly window has no reset time, so tests can check that neither the
// padding nor the missing value is altered on the way to disk.
const std::string kFullInput =
    R"({"session_id":"s-1","session_name":"  Fix the parser ","model":{"id":"x"},)"
    R"("rate_limits":{"five_hour":{"used_percentage":42.5,"resets_at":1800000000},)"
    R"("seven_day":{"used_percentage":7}}})";

using testing::processIsGone;
using testing::readFile;

// Measured on the steady clock, so a change of the system time during a test cannot distort the
// bounds on how long a chain took.
double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Gives each test its own folder and runs the bridge against two files under "state". The fixture
// does not create that subfolder, so the first save has to make it, and a test can put something
// else in its place to make saving fail.
class StatusLineBridgeTest : public ::testing::Test {
 protected:
  // The bridge takes the chained command as Base64, so a plain command is encoded here; no command
  // stays no chain at all. Tests of malformed chain values have to call the bridge directly,
  // because this helper would turn them into well-formed ones.
  std::string process(std::string_view input, const std::optional<std::string>& command, double timeout = 10) {
    std::optional<std::string> chain;
    if (command) chain = Base64::encode(*command);
    return StatusLineBridge::process(input, cache_, names_, chain, timeout);
  }

  // Members are initialised in the order they are declared: the folder path comes from this object
  // and both file paths come from the folder. Moving this line down would have them read a member
  // that is not built yet.
  testing::TempFolder temp_;
  fs::path folder_ = temp_.path();
  fs::path cache_ = folder_ / "state" / "usage.json";
  fs::path names_ = folder_ / "state" / "session-names.json";
};

TEST_F(StatusLineBridgeTest, WithoutAChainTheFiguresAndTheNameAreKeptAndNothingIsPrinted) {
  // The bridge stamps its records with the current time, so the test takes the time on both sides
  // of the call and expects the stamps to lie between them.
  const Date before = currentDate();
  EXPECT_EQ(process(kFullInput, std::nullopt), "");
  const Date after = currentDate();

  const std::optional<UsageSnapshot> usage = UsageSnapshot::load(cache_);
  ASSERT_TRUE(usage);
  EXPECT_EQ(usage->fiveHour, (RateLimitWindow{42.5, 1800000000.0}));
  // A window without a reset time must load with none, not with zero, which would read as a reset
  // long past.
  EXPECT_EQ(usage->sevenDay, (RateLimitWindow{7, std::nullopt}));
  EXPECT_GE(usage->capturedAt, before);
  EXPECT_LE(usage->capturedAt, after);

  const SessionNameCache names = SessionNameCache::load(names_);
  // Checked with an assertion that ends the test, because the lookup below throws when the session
  // is not there.
  ASSERT_EQ(names.names.size(), 1u);
  const auto& entry = names.names.at("s-1");
  EXPECT_EQ(entry.name, "  Fix the parser ");  // kept as the agent gave it
  EXPECT_GE(entry.at, before);
  EXPECT_LE(entry.at, after);
}

TEST_F(StatusLineBridgeTest, UsageAndNameAreKeptIndependently) {
  // Each case says separately whether the figures and the name should reach disk. A fault in one
  // part of the input must not cost the other: a missing name still saves usage, and missing usage
  // still saves the name.
  struct Case {
    const char* label;
    std::string input;
    bool savesUsage;
    bool recordsName;
  };
  const std::vector<Case> cases = {
      {"both", kFullInput, true, true},
      {"usage without a name", R"({"session_id":"s-1","rate_limits":{"seven_day":{"used_percentage":3}}})", true,
       false},
      {"name without usage", R"({"session_id":"s-1","session_name":"Docs"})", false, true},
      {"empty name", R"({"session_id":"s-1","session_name":""})", false, false},
      {"numeric session id", R"({"session_id":17,"session_name":"Docs"})", false, false},
      {"name that is not text", R"({"session_id":"s-1","session_name":["Docs"]})", false, false},
      {"missing session id", R"({"session_name":"Docs"})", false, false},
      {"not an object", R"(["session_id","s-1"])", false, false},
      {"not JSON", "status: {broken", false, false},
      {"windows without a figure", R"({"rate_limits":{"five_hour":{"resets_at":1}}})", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Without this, a file saved by one case would still be there for the next, and a case that
    // should save nothing would find it.
    fs::remove_all(folder_ / "state");
    EXPECT_EQ(process(c.input, std::nullopt), "");
    EXPECT_EQ(UsageSnapshot::load(cache_).has_value(), c.savesUsage);
    // Loading names from a file that does not exist gives an empty cache, so zero entries is the
    // expected result when nothing was written.
    EXPECT_EQ(SessionNameCache::load(names_).names.size(), c.recordsName ? 1u : 0u);
  }
}

// The status line runs several times a second per session: figures and a
// name that are already kept, and kept lately, are not written again.
TEST_F(StatusLineBridgeTest, UnchangedFiguresAndNameAreNotWrittenAgain) {
  process(kFullInput, std::nullopt);
  const std::string usageBefore = readFile(cache_);
  const std::string namesBefore = readFile(names_);
  // The inode tells a skipped save from a save that happened, whatever the bytes in the file.
  const ino_t usageFile = testing::inodeOf(cache_);
  const ino_t namesFile = testing::inodeOf(names_);

  // Other keys may change (cost, duration): not what the files hold.
  const std::string sameFigures =
      R"({"session_id":"s-1","session_name":"  Fix the parser ","cost":{"total_cost_usd":0.5},)"
      R"("rate_limits":{"seven_day":{"used_percentage":7},"five_hour":{"resets_at":1800000000,"used_percentage":42.5}}})";
  // The second input has another key order and an extra cost, so the comparison has to be made on
  // the figures and the name rather than on the input text. Going back to the first input
  // afterwards must not cause a write either.
  for (const std::string& input : {kFullInput, sameFigures, kFullInput}) {
    EXPECT_EQ(process(input, std::nullopt), "");
    EXPECT_EQ(testing::inodeOf(cache_), usageFile);  // every save renames a new file in
    EXPECT_EQ(testing::inodeOf(names_), namesFile);
    EXPECT_EQ(readFile(cache_), usageBefore);
    EXPECT_EQ(readFile(names_), namesBefore);
  }
}

TEST_F(StatusLineBridgeTest, ChangedFiguresOrNameAreWrittenAtOnce) {
  // Puts both files in place, so that the loop has inodes to compare and the first case has
  // figures to differ from.
  process(kFullInput, std::nullopt);
  struct Case {
    const char* label;
    std::string input;
    bool usage;
    bool name;
  };
  // The cases build on each other and their order matters: each changes one thing from what the
  // cases before it left. The third, for example, repeats the 43 percent and the reset time of the
  // second and drops the weekly window alone.
  const std::vector<Case> cases = {
      {"five-hour figure", R"({"rate_limits":{"five_hour":{"used_percentage":43,"resets_at":1800000000},)"
                           R"("seven_day":{"used_percentage":7}}})", true, false},
      {"five-hour reset", R"({"rate_limits":{"five_hour":{"used_percentage":43,"resets_at":1800018000},)"
                          R"("seven_day":{"used_percentage":7}}})", true, false},
      {"weekly window gone", R"({"rate_limits":{"five_hour":{"used_percentage":43,"resets_at":1800018000}}})", true,
       false},
      {"new name", R"({"session_id":"s-1","session_name":"Fix the lexer"})", false, true},
      {"another session", R"({"session_id":"s-2","session_name":"Fix the lexer"})", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Taken again for each case, since a save in the case before has already replaced one of the
    // files.
    const ino_t usageFile = testing::inodeOf(cache_);
    const ino_t namesFile = testing::inodeOf(names_);
    process(c.input, std::nullopt);
    // Comparing both files in each case also shows that they are written separately: new figures
    // leave the names file in place, and a new name leaves the usage file in place.
    EXPECT_EQ(testing::inodeOf(cache_) != usageFile, c.usage);
    EXPECT_EQ(testing::inodeOf(names_) != namesFile, c.name);
  }
  const std::optional<UsageSnapshot> usage = UsageSnapshot::load(cache_);
  ASSERT_TRUE(usage);
  // The last two cases carry no rate limits, so the figures of the third case must still be there,
  // with its missing weekly window.
  EXPECT_EQ(usage->fiveHour, (RateLimitWindow{43, 1800018000.0}));
  EXPECT_EQ(usage->sevenDay, std::nullopt);
  const SessionNameCache names = SessionNameCache::load(names_);
  EXPECT_EQ(names.names.at("s-1").name, "Fix the lexer");
  // A second session is added beside the first and does not push it out.
  EXPECT_EQ(names.names.at("s-2").name, "Fix the lexer");
}

// The host app shows figures as old half an hour after their capture, so a
// capture that is no longer recent is renewed though the figures are the same.
TEST_F(StatusLineBridgeTest, AnAgedCaptureOfTheSameFiguresIsRenewed) {
  const Date now = currentDate();
  for (const Date kept : {now - 10 * 60, now + 3600 /* a clock set back since */}) {
    SCOPED_TRACE(kept - now);
    // Both files are written through their stores instead of the bridge, because the bridge would
    // stamp them with the current time. The figures and the name equal those in the full input, so
    // nothing but the age of the record differs.
    UsageSnapshot old;
    old.fiveHour = RateLimitWindow{42.5, 1800000000.0};
    old.sevenDay = RateLimitWindow{7, std::nullopt};
    old.capturedAt = kept;
    old.save(cache_);
    SessionNameCache names;
    names.names["s-1"] = {"  Fix the parser ", kept};
    JsonFileStore::save(names_, names.toJson(), SessionNameCache::fileCap);

    const Date before = currentDate();
    process(kFullInput, std::nullopt);
    const std::optional<UsageSnapshot> usage = UsageSnapshot::load(cache_);
    ASSERT_TRUE(usage);
    EXPECT_EQ(usage->fiveHour, old.fiveHour);
    EXPECT_GE(usage->capturedAt, before);
    EXPECT_GE(SessionNameCache::load(names_).names.at("s-1").at, before);
  }
}

TEST_F(StatusLineBridgeTest, InputThatIsNotJsonLeavesTheFilesAloneAndStillReachesTheCommand) {
  // Fills both files first, so there is something the unreadable input could damage.
  process(kFullInput, std::nullopt);
  const std::string usageBefore = readFile(cache_);
  const std::string namesBefore = readFile(names_);

  // The control bytes and the final newline check that the command gets the input byte for byte,
  // and not a parsed or tidied copy.
  const std::string garbage = "not json \x01\x02 at all\n";
  EXPECT_EQ(process(garbage, "cat"), garbage);
  EXPECT_EQ(readFile(cache_), usageBefore);
  EXPECT_EQ(readFile(names_), namesBefore);
}

TEST_F(StatusLineBridgeTest, ACatChainGetsTheSameInputAndItsOutputIsReturned) {
  // The input has no newline at its end, so equality also shows that none is added to the output.
  EXPECT_EQ(process(kFullInput, "cat"), kFullInput);
  EXPECT_TRUE(UsageSnapshot::load(cache_));
}

TEST_F(StatusLineBridgeTest, ACompoundChainRunsThroughTheShell) {
  // Pipes, variables, quoting and standard error (discarded) as a person's
  // own status-line script would use them.
  const std::string command =
      R"(input=$(cat); name=$(printf '%s' "$input" | grep -o '"session_name":"[^"]*"' | tr 'a-z' 'A-Z'); )"
      R"(echo "$name | $(printf '%s' "$input" | wc -c | tr -d ' ') bytes"; echo oops >&2)";
  // The shell's $(cat) strips trailing newlines, but this input has none, so the byte count equals
  // its full size. The spaces around the name survive because the command quotes its variables,
  // and "oops" must be absent since it went to standard error.
  EXPECT_EQ(process(kFullInput, command),
            "\"SESSION_NAME\":\"  FIX THE PARSER \" | " + std::to_string(kFullInput.size()) + " bytes\n");
}

TEST_F(StatusLineBridgeTest, AFailingChainStillHasItsOutputReturned) {
  EXPECT_EQ(process(kFullInput, "echo 'my status line'; exit 1"), "my status line\n");
  // The shell kills itself here, so it ends by a signal and not with an exit code; what it had
  // already written to the pipe still counts.
  EXPECT_EQ(process(kFullInput, "echo partial; kill -KILL $$"), "partial\n");
  EXPECT_EQ(process(kFullInput, "/no/such/program/anywhere"), "");  // the shell starts, the program does not
  EXPECT_TRUE(UsageSnapshot::load(cache_));
}

TEST_F(StatusLineBridgeTest, ABadChainValueStartsNothing) {
  // The command leaves a file as well as printing, so a chain that ran while its output was
  // dropped would still be noticed.
  const fs::path marker = folder_ / "ran";
  const std::string touch = "touch '" + marker.string() + "'; echo ran";
  struct Case {
    const char* label;
    std::string chain;
  };
  const std::vector<Case> cases = {
      {"not Base64", "echo hi"},
      {"Base64 with white space", Base64::encode(touch) + "\n"},
      {"Base64 without padding", Base64::encode(touch + "x").substr(0, Base64::encode(touch + "x").size() - 2)},
      {"bytes that are not UTF-8", Base64::encode("\xff\xfe" + touch)},
      {"a NUL byte inside", Base64::encode(touch + std::string(1, '\0') + "; echo more")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Called directly and not through the fixture's helper, which would encode the bad value once
    // more and make it valid.
    EXPECT_EQ(StatusLineBridge::process(kFullInput, cache_, names_, c.chain, 10), "");
    EXPECT_FALSE(fs::exists(marker));
  }
  // The steps before the chain still ran.
  EXPECT_TRUE(UsageSnapshot::load(cache_));
  // The same session came in with every case, and its name still takes one entry.
  EXPECT_EQ(SessionNameCache::load(names_).names.size(), 1u);
  // The same command, well encoded, does run.
  EXPECT_EQ(process(kFullInput, touch), "ran\n");
  // This control run shows that the command itself works, so the missing marker above comes from
  // the refused encoding.
  EXPECT_TRUE(fs::exists(marker));
}

TEST_F(StatusLineBridgeTest, ASlowChainIsEndedAtItsDeadlineKeepingWhatItPrinted) {
  // Deadlines long enough for a shell to start on a loaded machine; the
  // commands would take far longer than the bound on their own.
  const auto start = Clock::now();
  // The first word is printed before the sleep and is kept; the last would need the full 60
  // seconds. The bound of 30 seconds sits between the 2-second deadline and that sleep, so the
  // test cannot pass by waiting the command out.
  EXPECT_EQ(process(kFullInput, "echo before; sleep 60; echo after", 2.0), "before\n");
  EXPECT_LT(secondsSince(start), 30.0);

  const auto again = Clock::now();
  EXPECT_EQ(process(kFullInput, "sleep 60; echo x", 2.0), "");
  EXPECT_LT(secondsSince(again), 30.0);
}

TEST_F(StatusLineBridgeTest, AChainThatFloodsItsOutputReturnsOnTime) {
  const auto start = Clock::now();
  // Data is ready to read at every moment here, so the deadline has to be checked between reads
  // and not just while waiting for output.
  const std::string output = process(kFullInput, "yes | cat", 2.0);  // never ends by itself
  EXPECT_LT(secondsSince(start), 30.0);
  EXPECT_FALSE(output.empty());
  // How much arrives before the deadline depends on the machine, so the start of the output is
  // compared and not its length or its end.
  EXPECT_EQ(output.substr(0, 4), "y\ny\n");
}

TEST_F(StatusLineBridgeTest, TheWholeProcessGroupEndsAtTheDeadline) {
  // A background child keeps the output pipe open after the shell is gone;
  // neither it nor its reading may outlive the deadline.
  const fs::path pidFile = folder_ / "child.pid";
  // The shell writes down the process id of its background child, then prints and exits. The sleep
  // inherits the shell's output pipe, so the reader sees no end of file when the shell is gone.
  const std::string command = "sleep 30 & echo $! > '" + pidFile.string() + "'; echo drawn";
  const auto start = Clock::now();
  EXPECT_EQ(process(kFullInput, command, 2.0), "drawn\n");
  // Shorter than the child's own 30 seconds, so a child found gone below was ended and did not
  // simply finish.
  EXPECT_LT(secondsSince(start), 20.0);

  const pid_t child = static_cast<pid_t>(std::stol(readFile(pidFile)));
  EXPECT_TRUE(processIsGone(child));
}

TEST_F(StatusLineBridgeTest, AChainThatNeverReadsItsInputDoesNotStopTheHookProgram) {
  // Eight times 1,048,576 bytes plus one, so the write cannot finish unless somebody reads the
  // other end.
  const std::string large = "x" + std::string(8 << 20, 'p');  // far beyond any pipe buffer
  // The shell exits with most of the input unread. Writing to a pipe without a reader raises
  // SIGPIPE, which by default ends the writing process, so the bridge has to survive that and
  // still return the output.
  EXPECT_EQ(process(large, "echo quick"), "quick\n");
  // Here the shell closes its input itself and goes on running, so the reader can vanish well
  // before the command ends.
  EXPECT_EQ(process(large, "exec 0<&-; echo closed"), "closed\n");
}

TEST_F(StatusLineBridgeTest, AChainThatReadsNothingButWaitsIsEndedByTheDeadline) {
  // The input pipe fills up and is never drained: the deadline still ends the wait.
  const std::string large = std::string(8 << 20, 'z');
  const auto start = Clock::now();
  // Unlike a command that exits, this one keeps the read end open while it sleeps, so the write
  // does not fail but blocks. The line printed before the sleep must still come back.
  EXPECT_EQ(process(large, "echo waiting; sleep 60", 2.0), "waiting\n");
  EXPECT_LT(secondsSince(start), 30.0);
}

TEST_F(StatusLineBridgeTest, AFailedSaveDoesNotStopTheChain) {
  // The cache's folder is a plain file, so neither file can be written.
  fs::create_directories(folder_);
  std::ofstream(folder_ / "state") << "in the way";
  EXPECT_EQ(process(kFullInput, "echo still drawn"), "still drawn\n");
  // The bridge must not clear away what stands where its folder should be.
  EXPECT_EQ(readFile(folder_ / "state"), "in the way");
}

}  // namespace
}  // namespace vantrel
