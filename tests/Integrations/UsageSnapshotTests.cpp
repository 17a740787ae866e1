// Reading the agent's rate-limit figures and the "usage.json" cache.
#include "VantrelCore/Integrations/UsageSnapshot.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Sessions/SessionNames.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

using testing::modeOf;
using testing::readFile;
using testing::ScopedEnv;
using testing::writeFile;

// GoogleTest builds a new fixture for each test, so no cache file carries over from one to the
// next. The members initialise in declaration order and each uses the one above it, so temp_ has
// to stay first. The "state" folder does not exist at the start, which lets the tests tell whether
// a call created it.
class UsageCacheTest : public ::testing::Test {
 protected:
  testing::TempFolder temp_;
  fs::path folder_ = temp_.path();
  fs::path cache_ = folder_ / "state" / "usage.json";
};

// --- parse -------------------------------------------------------------------

TEST(UsageSnapshotParse, ReadsTheWindowsThatCarryAFigure) {
  // The fraction .25 is exact in binary, so snapshots can be compared with ==. Each expected
  // snapshot repeats this value, which shows that parse passes the capture time through unrounded.
  const Date at = 1'700'000'000.25;
  using W = RateLimitWindow;
  struct Case {
    const char* label;
    std::string json;
    std::optional<UsageSnapshot> expected;
  };
  // A window counts only when used_percentage is a JSON number, and 0 is a real figure. A bad or
  // absent resets_at costs just the reset time, and a malformed window does not take the other one
  // with it. Once neither window is left, the whole result is nullopt rather than a snapshot with
  // two empty windows.
  const std::vector<Case> cases = {
      {"both windows", R"({"rate_limits":{"five_hour":{"used_percentage":42,"resets_at":1800000000},)"
                       R"("seven_day":{"used_percentage":42.5,"resets_at":1800000000.5}}})",
       UsageSnapshot{W{42.0, 1800000000.0}, W{42.5, 1800000000.5}, at}},
      {"a figure without a reset time", R"({"rate_limits":{"seven_day":{"used_percentage":0}}})",
       UsageSnapshot{std::nullopt, W{0, std::nullopt}, at}},
      {"a reset time that is not a number", R"({"rate_limits":{"five_hour":{"used_percentage":1,"resets_at":"1"}}})",
       UsageSnapshot{W{1, std::nullopt}, std::nullopt, at}},
      {"figures beyond 100 are kept", R"({"rate_limits":{"five_hour":{"used_percentage":130.75}}})",
       UsageSnapshot{W{130.75, std::nullopt}, std::nullopt, at}},
      {"other keys ignored", R"({"model":{},"rate_limits":{"extra":1,"five_hour":{"used_percentage":3,"x":[]}}})",
       UsageSnapshot{W{3, std::nullopt}, std::nullopt, at}},
      {"one window of the wrong shape", R"({"rate_limits":{"five_hour":[1],"seven_day":{"used_percentage":9}}})",
       UsageSnapshot{std::nullopt, W{9, std::nullopt}, at}},
      {"a figure given as text", R"({"rate_limits":{"five_hour":{"used_percentage":"42"}}})", std::nullopt},
      {"a figure given as a boolean", R"({"rate_limits":{"five_hour":{"used_percentage":true}}})", std::nullopt},
      {"a null figure", R"({"rate_limits":{"five_hour":{"used_percentage":null}}})", std::nullopt},
      {"windows without figures", R"({"rate_limits":{"five_hour":{"resets_at":5},"seven_day":{}}})", std::nullopt},
      {"no window", R"({"rate_limits":{}})", std::nullopt},
      {"rate limits not an object", R"({"rate_limits":[{"used_percentage":1}]})", std::nullopt},
      {"no rate limits", R"({"session_id":"x"})", std::nullopt},
      {"top level not an object", R"([1,2])", std::nullopt},
      {"not JSON", "{\"rate_limits\":", std::nullopt},
      {"trailing garbage", R"({"rate_limits":{"five_hour":{"used_percentage":1}}} tail)", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Malformed text has to come back as nullopt too: an exception from parse would fail the row.
    EXPECT_EQ(UsageSnapshot::parse(c.json, at), c.expected);
  }
}

TEST(RateLimitWindow, HasRolledOnceItsResetTimeIsReached) {
  // A window without a reset time never counts as rolled, however late the clock. With one, the
  // bound is inclusive: a reset at 1000 has not rolled at 999.999 but has at exactly 1000.
  EXPECT_FALSE((RateLimitWindow{50, std::nullopt}.hasRolled(1e12)));
  EXPECT_FALSE((RateLimitWindow{50, 1000.0}.hasRolled(999.999)));
  EXPECT_TRUE((RateLimitWindow{50, 1000.0}.hasRolled(1000)));
  EXPECT_TRUE((RateLimitWindow{50, 1000.0}.hasRolled(1000.001)));
}

TEST(UsageSnapshot, OnlyOtherWindowsOrAnAgedCaptureNeedSaving) {
  const UsageSnapshot kept{RateLimitWindow{42.5, 1800000000.0}, RateLimitWindow{7, std::nullopt}, 1000};
  // The defaults repeat the figures of the kept snapshot, so a row that passes just a time differs
  // from it in capture time alone.
  const auto at = [&](Date capturedAt, std::optional<RateLimitWindow> fiveHour = RateLimitWindow{42.5, 1800000000.0},
                      std::optional<RateLimitWindow> sevenDay = RateLimitWindow{7, std::nullopt}) {
    return UsageSnapshot{fiveHour, sevenDay, capturedAt};
  };
  struct Case {
    const char* label;
    std::optional<UsageSnapshot> cached;
    UsageSnapshot fresh;
    bool saves;
  };
  // With equal figures, the age of the cache decides, and only ages from 0 up to but not including
  // 60 seconds skip the save. 1059.9 - 1000 = 59.9 skips, 60 saves, and -0.1 saves as well, so a
  // cache stamped ahead of the clock cannot block saving. The rows at 1001 are one second old, so
  // their saves can come only from the changed window.
  const std::vector<Case> cases = {
      {"no cache", std::nullopt, at(1000), true},
      {"same figures, same moment", kept, at(1000), false},
      {"same figures, just under a minute on", kept, at(1059.9), false},
      {"same figures, a minute on", kept, at(1060), true},
      {"same figures, captured later than now", kept, at(999.9), true},
      {"other five-hour figure", kept, at(1001, RateLimitWindow{43, 1800000000.0}), true},
      {"other five-hour reset", kept, at(1001, RateLimitWindow{42.5, 1800018000.0}), true},
      {"five-hour reset now unknown", kept, at(1001, RateLimitWindow{42.5, std::nullopt}), true},
      {"weekly window gone", kept, at(1001, RateLimitWindow{42.5, 1800000000.0}, std::nullopt), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(UsageSnapshot::needsSaving(c.cached, c.fresh, 60), c.saves);
  }
}

// --- the cache file ----------------------------------------------------------

TEST_F(UsageCacheTest, SavesMillisecondsAndLeavesOutWhatIsUnknown) {
  UsageSnapshot snapshot{RateLimitWindow{42.5, 1800000000.0}, RateLimitWindow{7, std::nullopt}, 1700000000.5};
  snapshot.save(cache_);

  const JsonValue written = Json::parse(readFile(cache_));
  EXPECT_EQ(written.size(), 3u);
  // Times are seconds in memory and milliseconds in the file: 1700000000.5 becomes 1700000000500.
  EXPECT_EQ(written["capturedAt"].get<double>(), 1700000000500.0);
  EXPECT_EQ(written["fiveHour"]["resetsAt"].get<double>(), 1800000000000.0);
  EXPECT_EQ(written["fiveHour"]["usedPercentage"].get<double>(), 42.5);
  EXPECT_EQ(written["sevenDay"].size(), 1u);  // no "resetsAt"
  EXPECT_EQ(written["sevenDay"]["usedPercentage"].get<double>(), 7.0);

  // Loading divides the milliseconds back into seconds, and the missing resetsAt returns as
  // nullopt, so the round trip is exact.
  EXPECT_EQ(UsageSnapshot::load(cache_), snapshot);
  // The file is readable and writable by its owner alone, and the folder that save creates is
  // closed to others as well.
  EXPECT_EQ(modeOf(cache_), 0600u);
  EXPECT_EQ(modeOf(cache_.parent_path()), 0700u);
}

TEST_F(UsageCacheTest, TheCacheFileKeepsItsBytes) {
  UsageSnapshot snapshot{RateLimitWindow{42.5, 1800000000.25}, RateLimitWindow{7, std::nullopt}, 1700000000.5};
  snapshot.save(cache_);
  // Pins the exact text: keys in alphabetical order, no spaces, and whole numbers without a
  // decimal point, so 7.0 is written as 7. A change of number type or key order in the writer
  // fails here even if load still copes.
  EXPECT_EQ(readFile(cache_),
            R"({"capturedAt":1700000000500,"fiveHour":{"resetsAt":1800000000250,"usedPercentage":42.5},)"
            R"("sevenDay":{"usedPercentage":7}})");
  // The smallest step the file can hold: 0.001 s is 1 ms. Unknown windows are left out rather than
  // written as null.
  UsageSnapshot bare{std::nullopt, std::nullopt, 0.001};
  bare.save(cache_);
  EXPECT_EQ(readFile(cache_), R"({"capturedAt":1})");
}

// The second snapshot lacks the five-hour window, so a save that merged with the old file would
// bring back the figure 10.
TEST_F(UsageCacheTest, EachSaveReplacesTheWholeCache) {
  UsageSnapshot both{RateLimitWindow{10, 2000.0}, RateLimitWindow{20, 3000.0}, 1000};
  UsageSnapshot weeklyOnly{std::nullopt, RateLimitWindow{21, 3000.0}, 1100};
  both.save(cache_);
  weeklyOnly.save(cache_);
  EXPECT_EQ(UsageSnapshot::load(cache_), weeklyOnly);
  // No temporary files are left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(cache_.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(UsageCacheTest, AMissingFileLoadsAsNothing) {
  EXPECT_EQ(UsageSnapshot::load(cache_), std::nullopt);
  // A directory at the path is treated like a missing file instead of raising an error.
  EXPECT_EQ(UsageSnapshot::load(folder_), std::nullopt);  // a folder is not a cache
  EXPECT_FALSE(fs::exists(cache_.parent_path()));           // loading creates nothing
}

TEST_F(UsageCacheTest, ACorruptFileLoadsAsNothingAndIsKeptAside) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"not JSON", "{\"capturedAt\":"},
      {"empty", ""},
      {"not an object", "[1700000000000]"},
      {"no capturedAt", R"({"fiveHour":{"usedPercentage":3}})"},
      {"capturedAt as text", R"({"capturedAt":"1700000000000"})"},
      {"a window without its figure", R"({"capturedAt":1,"fiveHour":{"resetsAt":2}})"},
      {"a window of the wrong type", R"({"capturedAt":1,"sevenDay":42})"},
  };
  for (const auto& [label, bytes] : cases) {
    SCOPED_TRACE(label);
    // Clears the copy set aside by the previous row, so each row has to produce its own.
    fs::remove_all(cache_.parent_path());
    writeFile(cache_, bytes);
    EXPECT_EQ(UsageSnapshot::load(cache_), std::nullopt);
    // The suffix goes after the full name, giving usage.json.corrupt, and the bytes are kept
    // unchanged.
    EXPECT_EQ(readFile(cache_.string() + ".corrupt"), bytes);
  }
  // The next status-line call writes a fresh cache over the bad one.
  UsageSnapshot fresh{RateLimitWindow{1, std::nullopt}, std::nullopt, 5};
  fresh.save(cache_);
  EXPECT_EQ(UsageSnapshot::load(cache_), fresh);
}

TEST_F(UsageCacheTest, AnOldFileStillLoadsWithItsOwnCaptureTime) {
  // Written long ago, by a build that also wrote keys this one does not know:
  // how old it is, is the readout's business, not the loader's.
  writeFile(cache_, R"({"capturedAt":1600000000000,"sevenDay":{"usedPercentage":88,"resetsAt":1600100000000,)"
                    R"("note":"x"},"fiveHour":null,"version":1})");
  // A null window reads as absent and unknown keys are skipped. That differs from a window of the
  // wrong type, such as the number 42, which makes the whole file corrupt.
  const std::optional<UsageSnapshot> loaded = UsageSnapshot::load(cache_);
  // ASSERT ends the test here if nothing loaded, before the optional is dereferenced below.
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, (UsageSnapshot{std::nullopt, RateLimitWindow{88, 1600100000.0}, 1600000000.0}));
  // The reset at 1600100000 lies before the time asked about, so the old figure loads but is
  // recognisably out of date.
  EXPECT_TRUE(loaded->sevenDay->hasRolled(1700000000));
  EXPECT_FALSE(fs::exists(cache_.string() + ".corrupt"));
}

TEST_F(UsageCacheTest, ASaveThatCannotWriteThrowsAndLeavesTheBlockerAlone) {
  // A regular file stands where the cache's folder would have to be. No folder can be made there
  // whatever the user's rights, so the failure does not depend on permissions.
  writeFile(folder_ / "blocker", "x");
  UsageSnapshot snapshot{RateLimitWindow{1, std::nullopt}, std::nullopt, 5};
  EXPECT_ANY_THROW(snapshot.save(folder_ / "blocker" / "usage.json"));
  EXPECT_EQ(readFile(folder_ / "blocker"), "x");
}

// --- location ----------------------------------------------------------------

TEST_F(UsageCacheTest, TheCacheLiesInTheStateFolder) {
  ScopedEnv data("XDG_DATA_HOME", (folder_ / "data").string());
  {
    // This variable takes precedence over XDG_DATA_HOME and names the folder itself, so no
    // "Vantrel" part is added. The braces end its scope before the loop below sets the same
    // variable again.
    ScopedEnv state("VANTREL_STATE_HOME", (folder_ / "mine").string());
    EXPECT_EQ(UsageSnapshot::defaultCacheURL(), folder_ / "mine" / "usage.json");
    // The session-name cache must resolve to the same folder, so both locations have to change
    // together.
    EXPECT_EQ(SessionNameCache::defaultURL().parent_path(), UsageSnapshot::defaultCacheURL().parent_path());
  }
  for (const std::optional<std::string>& unset : {std::optional<std::string>(), std::optional<std::string>("")}) {
    ScopedEnv state("VANTREL_STATE_HOME", unset);
    // The fallback does add the application's own folder below the data home.
    EXPECT_EQ(UsageSnapshot::defaultCacheURL(), folder_ / "data" / "Vantrel" / "usage.json");
    EXPECT_EQ(SessionNameCache::defaultURL().parent_path(), UsageSnapshot::defaultCacheURL().parent_path());
  }
  EXPECT_FALSE(fs::exists(folder_ / "mine"));  // naming the file creates nothing
  EXPECT_FALSE(fs::exists(folder_ / "data"));
}

}  // namespace
}  // namespace vantrel
