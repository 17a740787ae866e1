#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>

#include "VantrelCore/CrashReports/CleanExitMarker.hpp"
#include "VantrelCore/CrashReports/CrashReportAllowance.hpp"
#include "VantrelCore/CrashReports/CrashReportPolicy.hpp"
#include "VantrelCore/Platform/Defaults.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "support/FileHelpers.hpp"
#include "support/InChild.hpp"
#include "support/LeasedFile.hpp"
#include "support/StepKiller.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace {

using testing::ScopedEnv;
using testing::TempFolder;

TEST(CrashReportPolicyTest, UsableDSN) {
  const std::string good = "https://key@reports.example.com/42";
  struct Case {
    std::optional<JsonValue> value;
    bool bundled;
    std::optional<std::string> dsn;
  };
  const std::vector<Case> cases = {
      {good, true, good},
      {" \n" + good + "\t ", true, good},
      {"HTTPS://key@reports.example.com/42", true, "HTTPS://key@reports.example.com/42"},
      {good, false, std::nullopt},
      {"https://reports.example.com/42", true, std::nullopt},   // no user part
      {"https://@reports.example.com/42", true, std::nullopt},  // an empty user part
      {"http://key@reports.example.com/42", true, std::nullopt},
      {"https://key@reports.example.com", true, std::nullopt},
      {"https://key@reports.example.com/", true, std::nullopt},
      {"https://key@/42", true, std::nullopt},
      {"key@reports.example.com/42", true, std::nullopt},
      {"https://key@reports example.com/42", true, std::nullopt},
      {"", true, std::nullopt},
      {JsonValue(42), true, std::nullopt},
      {JsonValue::array({good}), true, std::nullopt},
      {std::nullopt, true, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CrashReportPolicy::usableDSN(c.value, c.bundled), c.dsn) << (c.value ? c.value->dump() : "none");
  }
}

TEST(CrashReportPolicyTest, RunningAndAsking) {
  EXPECT_TRUE(CrashReportPolicy::shouldRun("dsn", true));
  EXPECT_FALSE(CrashReportPolicy::shouldRun("dsn", false));
  EXPECT_FALSE(CrashReportPolicy::shouldRun(std::nullopt, true));
  EXPECT_TRUE(CrashReportPolicy::asksAfterUnexpectedQuit(true, false, false, true));
  EXPECT_FALSE(CrashReportPolicy::asksAfterUnexpectedQuit(true, true, false, true));  // already consented
  EXPECT_FALSE(CrashReportPolicy::asksAfterUnexpectedQuit(true, false, true, true));
  EXPECT_FALSE(CrashReportPolicy::asksAfterUnexpectedQuit(true, false, false, false));
  EXPECT_FALSE(CrashReportPolicy::asksAfterUnexpectedQuit(false, false, false, true));
}

// 2025-03-01 12:00 in Madrid (UTC+1).
constexpr Date kNoonMadrid = 1'740'826'800;

class CrashReportAllowanceTest : public ::testing::Test {
 protected:
  TempFolder folder;
  ScopedEnv state{"VANTREL_STATE_HOME", folder.file("state")};

  FileDefaults suite() { return FileDefaults(*FileDefaults::suiteFile("crash")); }
};

TEST_F(CrashReportAllowanceTest, FiveADayThenTheNextDayAgain) {
  CrashReportAllowance allowance("crash", CrashReportAllowance::perDay, "Europe/Madrid");
  for (int i = 1; i <= 5; ++i) {
    EXPECT_TRUE(allowance.take(kNoonMadrid + i)) << i;
    EXPECT_EQ(suite().integer(CrashReportAllowance::countKey), i);
  }
  EXPECT_FALSE(allowance.take(kNoonMadrid + 6));
  EXPECT_EQ(suite().integer(CrashReportAllowance::countKey), 5);
  EXPECT_EQ(suite().string(CrashReportAllowance::dayKey), "2025-03-01");
  EXPECT_TRUE(allowance.take(kNoonMadrid + 86400));
  EXPECT_EQ(suite().string(CrashReportAllowance::dayKey), "2025-03-02");
  EXPECT_EQ(suite().integer(CrashReportAllowance::countKey), 1);
}

TEST_F(CrashReportAllowanceTest, LocalMidnightStartsANewDay) {
  CrashReportAllowance allowance("crash", 1, "Europe/Madrid");
  const Date midnight = kNoonMadrid + 12 * 3600;  // 2025-03-02 00:00 in Madrid, 23:00 UTC
  EXPECT_TRUE(allowance.take(midnight - 1));
  EXPECT_FALSE(allowance.take(midnight - 0.5));
  EXPECT_TRUE(allowance.take(midnight));
  EXPECT_EQ(suite().string(CrashReportAllowance::dayKey), "2025-03-02");
  // The same instants in UTC are one day.
  CrashReportAllowance utc("utc", 1, "UTC");
  EXPECT_TRUE(utc.take(midnight - 1));
  EXPECT_FALSE(utc.take(midnight));
}

TEST_F(CrashReportAllowanceTest, StoredDayOrLimitZero) {
  FileDefaults stored = suite();
  stored.set(CrashReportAllowance::dayKey, "2025-02-28");
  stored.set(CrashReportAllowance::countKey, 5);
  CrashReportAllowance allowance("crash", 5, "Europe/Madrid");
  EXPECT_TRUE(allowance.take(kNoonMadrid));
  EXPECT_EQ(suite().integer(CrashReportAllowance::countKey), 1);

  CrashReportAllowance none("zero", 0, "UTC");
  EXPECT_FALSE(none.take(kNoonMadrid));
  EXPECT_TRUE(FileDefaults(*FileDefaults::suiteFile("zero")).all().empty());
}

TEST_F(CrashReportAllowanceTest, UnnamedOrUnusableSuiteFallsBackToTheStandardOne) {
  CrashReportAllowance unnamed(std::nullopt, 2, "UTC");
  CrashReportAllowance bad("../escape", 2, "UTC");
  EXPECT_TRUE(unnamed.take(kNoonMadrid));
  EXPECT_TRUE(bad.take(kNoonMadrid));
  EXPECT_FALSE(unnamed.take(kNoonMadrid));
  EXPECT_EQ(FileDefaults::standard()->integer(CrashReportAllowance::countKey), 2);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "escape.defaults.json"));
}

TEST_F(CrashReportAllowanceTest, EightThreadsNeverTakeMoreThanTheDay) {
  CrashReportAllowance allowance("crash", CrashReportAllowance::perDay, "UTC");
  std::atomic<int> granted{0};
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([&] {
        for (int i = 0; i < 4; ++i) {
          if (allowance.take(kNoonMadrid)) ++granted;
        }
      });
    }
  }
  EXPECT_EQ(granted.load(), 5);
  EXPECT_EQ(suite().integer(CrashReportAllowance::countKey), 5);
}

// The host app keeps its own object on the suite of the counters and changes
// a setting between reports: its saves must carry the day's count.
TEST_F(CrashReportAllowanceTest, TheAppsOwnObjectOnTheSuiteNeverDropsTheDaysCount) {
  struct Case {
    std::optional<std::string> suiteName;
    std::function<std::unique_ptr<FileDefaults>()> appsObject;
  };
  const std::vector<Case> cases = {
      {"crash", [] { return FileDefaults::suite("crash"); }},
      {std::nullopt, [] { return FileDefaults::standard(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suiteName.value_or("standard"));
    const std::unique_ptr<FileDefaults> app = c.appsObject();
    CrashReportAllowance allowance(c.suiteName, 3, "UTC");
    int granted = 0;
    for (int report = 0; report < 6; ++report) {
      app->set("app.language", report % 2 == 0 ? "es" : "de");
      if (allowance.take(kNoonMadrid + report)) ++granted;
    }
    EXPECT_EQ(granted, 3);
    EXPECT_EQ(app->integer(CrashReportAllowance::countKey), 3);
    EXPECT_EQ(FileDefaults(app->file()).string("app.language"), "de");
  }
}

// The app's suite was loaded while a read of it failed for a passing reason
// (out of descriptors; here a lease, support/LeasedFile.hpp says why): a take
// must not end that hold, and the app's next change must not write its empty
// state over the person's settings.
TEST_F(CrashReportAllowanceTest, ASuiteWhoseLoadFailedKeepsEveryKeyThroughATakeAndTheAppsNextChange) {
  const std::filesystem::path file = *FileDefaults::suiteFile(FileDefaults::standardSuite);
  testing::writeFile(file, R"({"app.language":"es","meetings.locale":"es-ES"})");
  const testing::LeaseByAnother lease(file);
  const auto answer = testing::inChild([&] {
    Log::Capture capture;  // the log reaches no socket
    const std::unique_ptr<FileDefaults> app = FileDefaults::standard();
    lease.letGo();
    CrashReportAllowance allowance(std::nullopt, 3, "UTC");
    const bool taken = allowance.take(kNoonMadrid);
    app->set("app.theme", "dark");
    return std::string(taken ? "taken" : "refused");
  });
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->text, "taken");
  EXPECT_EQ(FileDefaults(file).all(), (std::map<std::string, JsonValue>{{"app.language", "es"},
                                                                        {"app.theme", "dark"},
                                                                        {"crashReports.sentCount", 1},
                                                                        {"crashReports.sentDay", "2025-03-01"},
                                                                        {"meetings.locale", "es-ES"}}));
}

// The same hold, with the day's allowance already used up in the file: the
// take decides on what the file holds, never on the empty state the failed
// load left. The near miss: a day with one report left still takes it.
TEST_F(CrashReportAllowanceTest, ATakeOnASuiteWhoseLoadFailedCountsWhatTheFileHolds) {
  const std::filesystem::path file = *FileDefaults::suiteFile(FileDefaults::standardSuite);
  struct Case {
    int sent;
    const char* answer;
    long long count;
  };
  for (const Case& c : {Case{3, "refused", 3}, Case{2, "taken", 3}}) {
    SCOPED_TRACE(c.sent);
    testing::writeFile(file, R"({"app.language":"es","crashReports.sentCount":)" + std::to_string(c.sent) +
                                 R"(,"crashReports.sentDay":"2025-03-01"})");
    const testing::LeaseByAnother lease(file);
    const auto answer = testing::inChild([&] {
      Log::Capture capture;  // the log reaches no socket
      const std::unique_ptr<FileDefaults> app = FileDefaults::standard();
      lease.letGo();
      CrashReportAllowance allowance(std::nullopt, 3, "UTC");
      return std::string(allowance.take(kNoonMadrid) ? "taken" : "refused");
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->text, c.answer);
    EXPECT_EQ(FileDefaults(file).integer(CrashReportAllowance::countKey), c.count);
  }
}

// The take's own open meets a passing read error (out of descriptors; here a
// lease, support/LeasedFile.hpp says why) that is over a moment later, before
// its change: the change's read then takes the file, and the take must not
// store the count it made from the empty state the open left (the day's
// allowance already used up in the file). The near miss: the error lasts
// through the take, which is refused.
TEST_F(CrashReportAllowanceTest, AReadErrorOverBetweenTheTakesOpenAndItsChangeNeverCountsFromEmpty) {
  const std::filesystem::path file = *FileDefaults::suiteFile("crash");
  for (const bool overBeforeTheChange : {true, false}) {
    SCOPED_TRACE(overBeforeTheChange ? "over before the change" : "lasting");
    testing::writeFile(file, R"({"crashReports.sentCount":3,"crashReports.sentDay":"2025-03-01"})");
    std::optional<testing::ChildAnswer> answer;
    {
      const testing::LeaseByAnother lease(file);
      answer = testing::inChild([&] {
        bool over = !overBeforeTheChange;
        Log::setSink([&](const LogEntry& entry) {
          // The open's failed read is logged before the take reads its count.
          if (over || entry.message.find("cannot read the store") == std::string::npos) return;
          over = true;
          lease.letGo();
        });
        CrashReportAllowance allowance("crash", 3, "UTC");
        return std::string(allowance.take(kNoonMadrid) ? "taken" : "refused");
      });
    }
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->text, "refused");
    EXPECT_EQ(FileDefaults(file).integer(CrashReportAllowance::countKey), 3);
  }
}

// Another process of the person's (a second run of the app, say) took the
// day's reports from the same suite, and changed a setting, while this run
// holds its own object on it: this run's take counts what the file holds, and its save keeps the
// setting the other process changed there. The near miss: no object of this
// run holds the suite, and the take opens it afresh.
TEST_F(CrashReportAllowanceTest, ATakeCountsWhatAnotherProcessStoredWhileTheAppHoldsTheSuite) {
  const std::filesystem::path file = *FileDefaults::suiteFile(FileDefaults::standardSuite);
  for (const bool appHoldsTheSuite : {true, false}) {
    SCOPED_TRACE(appHoldsTheSuite ? "the app holds the suite" : "nothing holds the suite");
    testing::writeFile(file, R"({"app.language":"es"})");
    const std::unique_ptr<FileDefaults> app = appHoldsTheSuite ? FileDefaults::standard() : nullptr;
    // Its save, by rename, as this library's own.
    const std::filesystem::path saved = folder.file("another-process.tmp");
    testing::writeFile(saved, R"({"app.language":"de","crashReports.sentCount":3,"crashReports.sentDay":"2025-03-01"})");
    std::filesystem::rename(saved, file);
    CrashReportAllowance allowance(std::nullopt, 3, "UTC");
    EXPECT_FALSE(allowance.take(kNoonMadrid));
    const FileDefaults stored(file);
    EXPECT_EQ(stored.integer(CrashReportAllowance::countKey), 3);
    EXPECT_EQ(stored.string("app.language"), "de");
  }
}

// A take that starts a new day writes its day and its count together: a kill
// between two separate saves would leave the new day with the old day's count,
// and that whole day would then refuse every report.
TEST_F(CrashReportAllowanceTest, AKillDuringATakeNeverLeavesTheNewDayWithTheOldCount) {
  // Odd days take three reports, even days one: an even day stored with a
  // count above one can only be the day before's count.
  const auto takesOn = [](long day) { return day % 2 != 0 ? 3 : 1; };
  const auto dayOf = [](long day) { return CrashReportAllowance::dayText(kNoonMadrid + day * 86400.0, "UTC"); };
  const std::uint32_t seed = std::random_device{}();
  testing::StepKiller killer(seed);
  long first = 1;
  for (int round = 0; round < 40; ++round) {
    const int further = killer.round(first, [&](long day) {
      CrashReportAllowance allowance("crash", CrashReportAllowance::perDay, "UTC");
      for (int i = 0; i < takesOn(day); ++i) {
        if (!allowance.take(kNoonMadrid + day * 86400.0)) throw std::runtime_error("refused");
      }
    });
    const FileDefaults stored = suite();
    const std::optional<std::string> storedDay = stored.string(CrashReportAllowance::dayKey);
    if (storedDay) {
      std::optional<long> day;
      for (long d = 1; d <= first + further; ++d) {
        if (dayOf(d) == *storedDay) day = d;
      }
      ASSERT_TRUE(day) << *storedDay << ", seed " << seed;
      const long long count = stored.integer(CrashReportAllowance::countKey).value_or(0);
      EXPECT_GE(count, 1) << *storedDay << ", seed " << seed;
      EXPECT_LE(count, takesOn(*day)) << *storedDay << ", seed " << seed;
    }
    first += further + 2;
  }
}

TEST(CleanExitMarkerTest, TellsACrashFromACleanExit) {
  TempFolder folder;
  const CleanExitMarker marker{folder.path() / "Vantrel" / "deeper" / "running"};
  EXPECT_FALSE(marker.beginRun());
  EXPECT_EQ(testing::readFile(marker.url), std::to_string(::getpid()) + "\n");
  EXPECT_EQ(testing::modeOf(marker.url) & 0777, 0644u);
  EXPECT_TRUE(marker.beginRun());  // no endRun in between: the last run crashed
  marker.endRun();
  EXPECT_FALSE(std::filesystem::exists(marker.url));
  marker.endRun();
  EXPECT_FALSE(marker.beginRun());
}

TEST(CleanExitMarkerTest, StandardMarkerIgnoresTheStateOverrideAndFailuresAreSilent) {
  TempFolder folder;
  ScopedEnv data("XDG_DATA_HOME", folder.file("data"));
  ScopedEnv state("VANTREL_STATE_HOME", folder.file("state"));
  EXPECT_EQ(CleanExitMarker::standard().url, folder.path() / "data" / "Vantrel" / "running");

  testing::writeFile(folder.path() / "file", "x");
  const CleanExitMarker blocked{folder.path() / "file" / "running"};
  EXPECT_FALSE(blocked.beginRun());
  blocked.endRun();
}

}  // namespace
}  // namespace vantrel
