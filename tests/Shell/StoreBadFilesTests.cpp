// The stores of the person's data given bad files in the place of theirs
// (tests/support/StoreBadFiles.hpp): the stores that the app shell reaches.
// The gate log and the clipboard history run the same table in their own
// programs (tests/Policy, tests/Clipboard).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "VantrelCore/Calls/Records/CallSnapshot.hpp"
#include "VantrelCore/CrashReports/CrashReportAllowance.hpp"
#include "VantrelCore/Dictation/DictationHistory.hpp"
#include "VantrelCore/Dictation/DictationWords.hpp"
#include "VantrelCore/Dictation/SpokenCommands.hpp"
#include "VantrelCore/Integrations/UsageSnapshot.hpp"
#include "VantrelCore/Platform/Defaults.hpp"
#include "VantrelCore/Sessions/SessionNames.hpp"
#include "VantrelCore/Sessions/SessionRegistry.hpp"
#include "VantrelCore/Voices/MeetingWordMemory.hpp"
#include "support/StoreBadFiles.hpp"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using testing::BadFileStore;
using testing::checkBadFiles;

constexpr Date kNow = 1'740'820'500;
constexpr const char* kId = "0A1B2C3D-0000-4000-8000-00000000000F";

// Bytes as the store itself writes them.
std::string bytesSavedBy(const std::function<void(const fs::path&)>& save) {
  testing::TempFolder scratch;
  save(scratch / "file.json");
  return testing::readFile(scratch / "file.json");
}

TEST(StoreBadFiles, Sessions) {
  checkBadFiles({
      .fileName = "sessions.json",
      .cap = SessionRegistry::fileCap,
      .good = R"({"sessions":{}})",
      .load = [](const fs::path& file) { return SessionRegistry(file).load() ? "state" : "none"; },
      .emptyLoaded = "none",
      .save = [](const fs::path& file) { SessionRegistry(file).save(SessionState()); },
      // No save reaches the cap: what a save keeps is bounded below it
      // (tests/Sessions/SessionStoreBoundTests.cpp).
  });
}

TEST(StoreBadFiles, SessionNames) {
  checkBadFiles({
      .fileName = "session-names.json",
      .cap = SessionNameCache::fileCap,
      .good = R"({"names":{"s1":{"at":1700000000250,"name":"first"}}})",
      .load = [](const fs::path& file) { return std::to_string(SessionNameCache::load(file).names.size()) + " names"; },
      .emptyLoaded = "0 names",
      .save = [](const fs::path& file) { SessionNameCache::record("s2", "second", kNow, file); },
      .saveSized =
          [](const fs::path& file, std::size_t length) {
            SessionNameCache::record("s1", std::string(length, 'a'), kNow, file);
          },
      .savesQuietly = true,
  });
}

TEST(StoreBadFiles, Usage) {
  // Two windows and a date: its own saves cannot grow towards the cap.
  checkBadFiles({
      .fileName = "usage.json",
      .cap = UsageSnapshot::fileCap,
      .good = R"({"capturedAt":1700000000000,"fiveHour":{"usedPercentage":12}})",
      .load = [](const fs::path& file) { return UsageSnapshot::load(file) ? "snapshot" : "none"; },
      .emptyLoaded = "none",
      .save = [](const fs::path& file) { UsageSnapshot{RateLimitWindow{40, std::nullopt}, std::nullopt, kNow}.save(file); },
  });
}

TEST(StoreBadFiles, Defaults) {
  checkBadFiles({
      .fileName = "com.vantrel.app.defaults.json",
      .cap = FileDefaults::fileCap,
      .good = "{\n  \"app.language\" : \"es\"\n}\n",
      .load =
          [](const fs::path& file) {
            const FileDefaults defaults(file);
            if (auto language = defaults.string("app.language")) return "language " + *language;
            return std::to_string(defaults.all().size()) + " keys";
          },
      .emptyLoaded = "0 keys",
      .save = [](const fs::path& file) { FileDefaults(file).set("meetings.locale", "en_US"); },
      .saveSized = [](const fs::path& file,
                      std::size_t length) { FileDefaults(file).set("filler", std::string(length, 'a')); },
  });
}

TEST(StoreBadFiles, ADefaultsChangePastTheCapIsRefusedWhole) {
  // Before, the change stayed in the suite after its save failed, and every
  // later change failed with it.
  testing::TempFolder temp;
  std::map<std::string, JsonValue> held;
  {
    FileDefaults defaults(temp / "suite.json");
    defaults.set("app.language", "es");
    EXPECT_THROW(defaults.setAll({{"app.language", "en"}, {"filler", std::string(FileDefaults::fileCap, 'a')}}),
                 std::system_error);
    EXPECT_EQ(defaults.string("app.language"), "es");
    EXPECT_FALSE(defaults.contains("filler"));
    defaults.set("meetings.locale", "en_US");
    held = defaults.all();
  }
  // Read anew: no object holds the suite any more.
  EXPECT_EQ(FileDefaults(temp / "suite.json").all(), held);
}

TEST(StoreBadFiles, CrashReportAllowance) {
  // Kept in a defaults suite of the state folder; it writes two small keys.
  const std::string today = CrashReportAllowance::dayText(kNow, "UTC");
  const auto take = [](const fs::path& file) {
    testing::ScopedEnv state("VANTREL_STATE_HOME", file.parent_path().string());
    return CrashReportAllowance("crash", CrashReportAllowance::perDay, "UTC").take(kNow) ? "taken" : "refused";
  };
  checkBadFiles({
      .fileName = "crash.defaults.json",
      .cap = FileDefaults::fileCap,
      .good = R"({"crashReports.sentCount":5,"crashReports.sentDay":")" + today + "\"}",
      .load = take,
      .emptyLoaded = "taken",
      .save = [&](const fs::path& file) { take(file); },
      .anyName = false,
  });
}

TEST(StoreBadFiles, DictationHistory) {
  const auto entries = [](std::size_t length) {
    DictationEntry entry;
    entry.id = kId;
    entry.date = kNow;
    entry.text = std::string(length, 'a');
    return std::vector<DictationEntry>{entry};
  };
  checkBadFiles({
      .fileName = "dictation-history.json",
      .cap = DictationHistory::fileCap,
      .good = bytesSavedBy([&](const fs::path& file) {
        DictationHistory::save(entries(5), file, Json::DateStyle::milliseconds);
      }),
      .load =
          [](const fs::path& file) {
            return std::to_string(DictationHistory::load(file, Json::DateStyle::milliseconds).size()) + " entries";
          },
      .emptyLoaded = "0 entries",
      .save = [](const fs::path& file) { DictationHistory::save({}, file, Json::DateStyle::milliseconds); },
      .saveSized = [&](const fs::path& file,
                       std::size_t length) { DictationHistory::save(entries(length), file, Json::DateStyle::milliseconds); },
  });
}

TEST(StoreBadFiles, SavedTexts) {
  checkBadFiles({
      .fileName = "saved-texts.json",
      .cap = SavedText::fileCap,
      .good = R"([{"id":"0A1B2C3D-0000-4000-8000-00000000000F","name":"sig","text":"Best, Ana"}])",
      .load = [](const fs::path& file) { return std::to_string(SavedText::load(file).size()) + " texts"; },
      .emptyLoaded = "0 texts",
      .save = [](const fs::path& file) { SavedText::save({}, file); },
      .saveSized = [](const fs::path& file,
                      std::size_t length) { SavedText::save({{kId, "sig", std::string(length, 'a')}}, file); },
  });
}

TEST(StoreBadFiles, Replacements) {
  // Its corrupt and partly good files are the replacements' own tests.
  checkBadFiles({
      .fileName = "replacements.json",
      .cap = DictationWords::replacementsCap,
      .good = R"([{"heard":"gonna","written":"going to"}])",
      .load =
          [](const fs::path& file) {
            return std::to_string(DictationWords::loadReplacements(file).size()) + " replacements";
          },
      .emptyLoaded = "0 replacements",
      .save = [](const fs::path& file) { DictationWords::saveReplacements({}, file); },
      .saveSized =
          [](const fs::path& file, std::size_t length) {
            DictationWords::saveReplacements({{"gonna", std::string(length, 'a')}}, file);
          },
  });
}

TEST(StoreBadFiles, WordMemory) {
  checkBadFiles({
      .fileName = "word-memory.json",
      .cap = MeetingWordMemory::fileCap,
      .good = R"({"answers":[{"listed":"Vantrel","heard":["van trel"],"written":"Vantrel"}]})",
      .load = [](const fs::path& file) { return std::to_string(MeetingWordMemory::load(file).answers.size()) + " answers"; },
      .emptyLoaded = "0 answers",
      .save = [](const fs::path& file) { MeetingWordMemory{}.save(file); },
      .saveSized =
          [](const fs::path& file, std::size_t length) {
            MeetingWordMemory{{{std::string(length, 'a'), {"heard"}, std::nullopt}}}.save(file);
          },
  });
}

TEST(StoreBadFiles, CallSnapshot) {
  const auto snapshot = [](std::size_t length) {
    return CallSnapshot{OngoingCall{.bundleID = "us.zoom.xos", .appName = std::string(length, 'a'), .startedAt = kNow},
                        kNow + 60};
  };
  checkBadFiles({
      .fileName = "call-snapshot.json",
      .cap = CallSnapshot::fileCap,
      .good = bytesSavedBy([&](const fs::path& file) { snapshot(4).save(file, Json::DateStyle::iso8601); }),
      .load = [](const fs::path& file) { return CallSnapshot::load(file, Json::DateStyle::iso8601) ? "call" : "none"; },
      .emptyLoaded = "none",
      .save = [&](const fs::path& file) { snapshot(4).save(file, Json::DateStyle::iso8601); },
      .saveSized = [&](const fs::path& file,
                       std::size_t length) { snapshot(length).save(file, Json::DateStyle::iso8601); },
  });
}

}  // namespace
}  // namespace vantrel
