// The one rule for a store file that could not be taken: a passing read
// error beside a lasting one, the same file under another path, a save with
// no load before it, and what a load took written back.
#include "VantrelCore/Platform/StoreFile.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "VantrelCore/Platform/Defaults.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/JsonFileStore.hpp"
#include "support/FileHelpers.hpp"
#include "support/InChild.hpp"
#include "support/LeasedFile.hpp"
#include "support/TempFolder.hpp"
#include "support/WithoutOverride.hpp"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

constexpr std::size_t kCap = 1 << 20;
constexpr JsonFileStore::CorruptLog kLog{LogCategory::policy, "ignoring corrupt gate log at %{private}s: %{private}s"};

JsonValue decodeAny(const JsonValue& document) { return document; }

std::string categories(const std::vector<LogEntry>& entries) {
  std::string names;
  for (const LogEntry& entry : entries) names += Log::categoryName(entry.category) + ";";
  return names;
}

TEST(StoreFile, APassingReadErrorLeavesTheFileAndNoSaveOfThisRunReplacesIt) {
  // Before, a load whose read failed for a passing reason moved the person's
  // file aside as unreadable and the store started empty at every later start.
  TempFolder temp;
  const fs::path file = temp / "gates.json";
  writeFile(file, R"({"n":7})");
  std::optional<testing::ChildAnswer> answer;
  {
    testing::LeasedFile lease(file);
    answer = testing::inChild([&] {
      Log::Capture capture;
      const auto loaded = JsonFileStore::load(file, kCap, decodeAny, kLog);
      std::string seen = "found " + std::to_string(static_cast<int>(loaded.found)) + " errno " + std::to_string(loaded.error);
      try {
        JsonFileStore::save(file, JsonValue{{"n", 0}}, kCap, {}, LogCategory::policy);
        seen += "; saved";
      } catch (const std::system_error& error) {
        seen += "; refused";
      }
      return seen + "; " + categories(capture.entries());
    });
  }
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->text, "found " + std::to_string(static_cast<int>(JsonFileStore::Found::unreadable)) +
                              " errno " + std::to_string(EWOULDBLOCK) + "; refused; policy;");
  EXPECT_EQ(readFile(file), R"({"n":7})");
  EXPECT_FALSE(Files::exists(temp / "gates.json.unreadable"));
  // The hold was that process's own: the next start loads and saves.
  const auto next = testing::inChild([&] {
    const auto loaded = JsonFileStore::load(file, kCap, decodeAny, kLog);
    JsonFileStore::save(file, JsonValue{{"n", loaded.value->at("n").get<int>() + 1}}, kCap, {}, LogCategory::policy);
    return std::string("saved");
  });
  ASSERT_TRUE(next);
  EXPECT_EQ(next->text, "saved");
  EXPECT_EQ(readFile(file), R"({"n":8})");
}

TEST(StoreFile, OnlyAnErrorThatSaysTheProcessMayNotReadSetsAFileAside) {
  TempFolder temp;
  const fs::path file = temp / "defaults.json";
  for (const int error : {EMFILE, ENFILE, ENOMEM, EIO, EWOULDBLOCK, EACCES, EPERM}) {
    SCOPED_TRACE(std::strerror(error));
    writeFile(file, "{}");
    // A permission error is tried once more: this file opens now, so it stays.
    EXPECT_EQ(StoreFile::couldNotRead(file, error, std::strerror(error), LogCategory::app), std::nullopt);
    EXPECT_EQ(readFile(file), "{}");
    EXPECT_EQ(StoreFile::held(file), "not read");
    StoreFile::taken(file);
    EXPECT_EQ(StoreFile::held(file), std::nullopt);
  }
  ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  const std::string aside = testing::withoutOverride([&] {
    return StoreFile::couldNotRead(file, EACCES, "Permission denied", LogCategory::app).value_or("").string();
  });
  EXPECT_EQ(aside, file.string() + ".unreadable");
  EXPECT_FALSE(Files::exists(file));
}

TEST(StoreFile, TheHoldKnowsTheFileUnderAnyPathAndAFileThatTookItsPlace) {
  TempFolder temp;
  fs::create_directory(temp / "state");
  const fs::path file = temp / "state" / "defaults.json";
  writeFile(file, "{\"app.language\":\"es\"}");
  fs::create_symlink(file, temp / "link.json");
  Log::Capture capture;
  StoreFile::couldNotRead(file, EIO, "Input/output error", LogCategory::app);
  EXPECT_EQ(StoreFile::held(file), "not read");
  for (const fs::path& other : {file, temp / "state" / ".." / "state" / "defaults.json"}) {
    SCOPED_TRACE(other.string());
    EXPECT_THROW(JsonFileStore::save(other, JsonValue::object(), kCap), std::system_error);
  }
  AtomicFile::Options followed;
  followed.followLinks = true;
  followed.storeCheck = LogCategory::app;
  EXPECT_THROW(AtomicFile::write(temp / "link.json", "{}", followed), std::system_error);
  EXPECT_EQ(readFile(file), "{\"app.language\":\"es\"}");
  // A near miss: a write that asks for no check is the writer's alone.
  AtomicFile::write(temp / "state" / "other.json", "{}");
  ASSERT_EQ(capture.entries().size(), 1u);
  EXPECT_EQ(capture.entries()[0].redacted,
            "cannot read the store <private> now: Input/output error; it stays where it is, and no save of this run "
            "replaces it until a load takes it");
  StoreFile::taken(file);
}

TEST(StoreFile, AFileAnotherProgramPutsInTheHeldFilesPlaceIsNotWrittenOverUntilALoadTakesIt) {
  // Before, the hold knew the file only by its inode: an editor's or a sync
  // tool's save by rename, or a file deleted and written anew, made a new
  // file that the next save, built on the empty load, wrote over unseen.
  struct Case {
    std::string name;
    std::function<void(const fs::path&)> replace;
  };
  const std::vector<Case> cases = {
      {"saved by rename", [](const fs::path& file) {
         writeFile(file.parent_path() / ".suite.json.sync", R"({"app.language":"de"})");
         fs::rename(file.parent_path() / ".suite.json.sync", file);
       }},
      {"deleted and written anew", [](const fs::path& file) {
         fs::remove(file);
         writeFile(file, R"({"app.language":"de"})");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    const fs::path file = temp / "suite.json";
    writeFile(file, R"({"app.language":"es"})");
    for (const int episode : {1, 2}) {
      SCOPED_TRACE("episode " + std::to_string(episode));
      Log::Capture capture;
      const auto empty = JsonFileStore::load(file, kCap, decodeAny);  // taken: the hold ends
      ASSERT_EQ(empty.found, JsonFileStore::Found::loaded);
      StoreFile::couldNotRead(file, EMFILE, "Too many open files", LogCategory::app);
      c.replace(file);
      EXPECT_EQ(StoreFile::held(file), "not read");
      EXPECT_THROW(JsonFileStore::save(file, JsonValue{{"meetings.locale", "en_US"}}, kCap), std::system_error);
      EXPECT_EQ(readFile(file), R"({"app.language":"de"})");
      // The next load takes the new file, and its saves go on, the second one
      // over the file the first wrote.
      const auto loaded = JsonFileStore::load(file, kCap, decodeAny);
      ASSERT_TRUE(loaded.value);
      EXPECT_EQ(StoreFile::held(file), std::nullopt);
      JsonValue changed = *loaded.value;
      changed["meetings.locale"] = "en_US";
      JsonFileStore::save(file, changed, kCap);
      JsonFileStore::save(file, changed, kCap);
      EXPECT_EQ(readFile(file), R"({"app.language":"de","meetings.locale":"en_US"})");
      EXPECT_EQ(capture.entries().size(), 1u) << "the hold is logged once, and nothing else";
      writeFile(file, R"({"app.language":"es"})");
    }
  }
  // The near miss: nothing stands there any more. The save puts nothing of
  // the person's away, and what it wrote is this run's own.
  TempFolder temp;
  const fs::path file = temp / "suite.json";
  writeFile(file, R"({"app.language":"es"})");
  StoreFile::couldNotRead(file, EMFILE, "Too many open files", LogCategory::app);
  fs::remove(file);
  JsonFileStore::save(file, JsonValue{{"meetings.locale", "en_US"}}, kCap);
  EXPECT_EQ(StoreFile::held(file), std::nullopt);
  JsonFileStore::save(file, JsonValue{{"meetings.locale", "fr_FR"}}, kCap);
  EXPECT_EQ(readFile(file), R"({"meetings.locale":"fr_FR"})");
}

TEST(StoreFile, ALinkAnotherProgramPointsElsewhereIsNoStoreThisRunRead) {
  // The person keeps the store as a link into a folder of dotfiles, and the
  // save writes the file the link leads to. The load could not read it; then
  // their dotfiles tool puts a new link in its place (by rename), leading to
  // another of their files. The store's state still comes from the load that
  // read nothing, and what stands at its path now is no file this run read.
  TempFolder temp;
  fs::create_directory(temp / "dotfiles");
  writeFile(temp / "dotfiles" / "work.json", R"({"app.language":"es"})");
  writeFile(temp / "dotfiles" / "home.json", R"({"app.language":"de"})");
  const fs::path store = temp / "words.json";
  fs::create_symlink(temp / "dotfiles" / "work.json", store);
  Log::Capture capture;
  StoreFile::couldNotRead(store, EMFILE, "Too many open files", LogCategory::app);
  fs::create_symlink(temp / "dotfiles" / "home.json", temp / ".words.json.new");
  fs::rename(temp / ".words.json.new", store);
  AtomicFile::Options options;
  options.followLinks = true;
  options.keepMode = true;
  options.storeCheck = LogCategory::app;
  EXPECT_THROW(AtomicFile::write(store, R"({"meetings.locale":"en_US"})", options), std::system_error);
  EXPECT_EQ(readFile(temp / "dotfiles" / "home.json"), R"({"app.language":"de"})");
  // The near miss: a load takes what the link leads to now, and saves go on.
  ASSERT_TRUE(JsonFileStore::load(store, kCap, decodeAny).value);
  AtomicFile::write(store, R"({"app.language":"de","meetings.locale":"en_US"})", options);
  EXPECT_EQ(readFile(temp / "dotfiles" / "home.json"), R"({"app.language":"de","meetings.locale":"en_US"})");
  EXPECT_EQ(readFile(temp / "dotfiles" / "work.json"), R"({"app.language":"es"})");
  StoreFile::taken(temp / "dotfiles" / "work.json");
}

TEST(StoreFile, ASaveIntoTheGapOfAnotherProgramsRewriteDoesNotEndTheHoldOfAStateNoLoadTook) {
  // A sync tool deletes the file and writes the new one a moment later; this
  // run's save falls between the two. Its state still comes from the load that
  // could not read the file, and no load has taken one since: the sync tool's
  // file is no file this run read, and the next save must leave it.
  TempFolder temp;
  const fs::path file = temp / "suite.json";
  writeFile(file, R"({"app.language":"es"})");
  Log::Capture capture;
  StoreFile::couldNotRead(file, EMFILE, "Too many open files", LogCategory::app);
  fs::remove(file);
  JsonFileStore::save(file, JsonValue{{"meetings.locale", "en_US"}}, kCap);  // nothing of the person's there
  writeFile(temp / ".suite.json.sync", R"({"app.language":"de"})");
  fs::rename(temp / ".suite.json.sync", file);
  EXPECT_EQ(StoreFile::held(file), "not read");
  EXPECT_THROW(JsonFileStore::save(file, JsonValue{{"meetings.locale", "fr_FR"}}, kCap), std::system_error);
  EXPECT_EQ(readFile(file), R"({"app.language":"de"})");
  // The near miss: a load takes the sync tool's file, and saves go on.
  ASSERT_TRUE(JsonFileStore::load(file, kCap, decodeAny).value);
  JsonFileStore::save(file, JsonValue{{"app.language", "de"}, {"meetings.locale", "fr_FR"}}, kCap);
  EXPECT_EQ(readFile(file), R"({"app.language":"de","meetings.locale":"fr_FR"})");
}

TEST(StoreFile, WhileAPathIsHeldThisRunsOwnSavesGoOnAndNoOtherFileThereIsReplaced) {
  // Through a link or not: the store's saves go on over what they wrote
  // themselves, another program's file in between is refused, and a load
  // ends the hold; a second passing error holds the path again.
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "through a link" : "the file itself");
    TempFolder temp;
    fs::create_directory(temp / "dotfiles");
    const fs::path store = temp / "suite.json";
    const fs::path file = linked ? temp / "dotfiles" / "suite.json" : store;
    writeFile(file, R"({"app.language":"es"})");
    if (linked) fs::create_symlink(file, store);
    AtomicFile::Options options;
    options.followLinks = linked;
    options.storeCheck = LogCategory::app;
    Log::Capture capture;
    for (const int episode : {1, 2}) {
      SCOPED_TRACE("episode " + std::to_string(episode));
      StoreFile::couldNotRead(store, EMFILE, "Too many open files", LogCategory::app);
      EXPECT_THROW(AtomicFile::write(store, "first", options), std::system_error);
      fs::remove(file);
      AtomicFile::write(store, "first", options);  // nothing stands there
      AtomicFile::write(store, "second", options);  // over its own
      EXPECT_EQ(StoreFile::held(store), std::nullopt);
      writeFile(temp / ".suite.json.sync", R"({"app.language":"de"})");
      fs::rename(temp / ".suite.json.sync", file);
      EXPECT_EQ(StoreFile::held(store), "not read");
      EXPECT_THROW(AtomicFile::write(store, "third", options), std::system_error);
      EXPECT_EQ(readFile(file), R"({"app.language":"de"})");
      fs::remove(file);
      AtomicFile::write(store, "third", options);
      AtomicFile::write(store, "fourth", options);
      EXPECT_EQ(readFile(file), "fourth");
      // A load takes the file; the next episode holds it, and the path, anew.
      writeFile(temp / ".suite.json.sync", R"({"app.language":"fr"})");
      fs::rename(temp / ".suite.json.sync", file);
      ASSERT_TRUE(JsonFileStore::load(store, kCap, decodeAny).value);
      AtomicFile::write(store, R"({"app.language":"fr"})", options);
      AtomicFile::write(store, R"({"app.language":"es"})", options);
      EXPECT_EQ(readFile(file), R"({"app.language":"es"})");
    }
    if (linked) {
      EXPECT_TRUE(fs::is_symlink(store));
    }
  }
}

TEST(StoreFile, ASaveWithNoLoadBeforeItSetsAsideAFileItMayNotReadLogsItAndKeepsEveryCopy) {
  // Before, such a set-aside was not logged, and it replaced an earlier copy.
  TempFolder temp;
  const fs::path file = temp / "shelf.json";
  writeFile(temp / "shelf.json.unreadable", "an earlier episode");
  writeFile(file, "this episode");
  ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  Log::Capture capture;
  testing::withoutOverride([&] {
    JsonFileStore::save(file, JsonValue::object(), kCap, {}, LogCategory::widgets);
    return std::string();
  });
  EXPECT_EQ(readFile(temp / "shelf.json.unreadable"), "an earlier episode");
  EXPECT_EQ(readFile(temp / "shelf.json.unreadable-2"), "this episode");
  EXPECT_EQ(readFile(file), "{}");
  const std::vector<LogEntry> entries = capture.entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].category, LogCategory::widgets);
  EXPECT_EQ(entries[0].redacted, "the store <private> is unreadable: set aside as <private> before it is replaced");

  // A file it may read is no business of the check (the near miss).
  capture.clear();
  testing::withoutOverride([&] {
    JsonFileStore::save(file, JsonValue::array(), kCap, {}, LogCategory::widgets);
    return std::string();
  });
  EXPECT_EQ(readFile(file), "[]");
  EXPECT_FALSE(Files::exists(temp / "shelf.json.unreadable-3"));
  EXPECT_TRUE(capture.entries().empty());
}

TEST(StoreFile, WithEveryAsideNameTakenTheSaveFailsInAnyProcessAndTheFileStays) {
  // Before, the held path was this process's alone: another process that
  // saved without loading replaced the only copy.
  TempFolder temp;
  const fs::path file = temp / "sessions.json";
  writeFile(file, "the person's sessions");
  ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  writeFile(temp / "sessions.json.unreadable", "1");
  for (int number = 2; number <= Files::kAsideNames; ++number) {
    writeFile(temp / ("sessions.json.unreadable-" + std::to_string(number)), std::to_string(number));
  }
  for (const bool loadFirst : {true, false}) {
    SCOPED_TRACE(loadFirst ? "a run that loads, then saves" : "another process that only saves");
    const auto answer = testing::inChild([&] {
      Log::Capture capture;
      return testing::withoutOverride([&] {
        if (loadFirst) JsonFileStore::load(file, kCap, decodeAny, JsonFileStore::CorruptLog{LogCategory::session, "%s %s"});
        try {
          JsonFileStore::save(file, JsonValue::object(), kCap, {}, LogCategory::session);
          return std::string("saved");
        } catch (const std::system_error& error) {
          return std::string(error.what()).find("sessions.json.unreadable-99 is taken") != std::string::npos
                     ? "refused, " + categories(capture.entries())
                     : std::string(error.what());
        }
      });
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->text, loadFirst ? "refused, session;session;" : "refused, session;");
    EXPECT_EQ(Files::itemAt(file)->size, std::string("the person's sessions").size());
    EXPECT_EQ(readFile(temp / "sessions.json.unreadable"), "1");
  }
}

TEST(StoreFile, WithEveryCorruptNameTakenACorruptFileStaysInAnyProcess) {
  // Before, only the process whose load found the file corrupt refused to
  // replace it; another that saved without loading wrote over the only copy.
  TempFolder temp;
  const fs::path file = temp / "gates.json";
  const std::string persons = R"({"records":[{"id":)";
  writeFile(temp / "gates.json.corrupt", "1");
  for (int number = 2; number <= Files::kAsideNames; ++number) {
    writeFile(temp / ("gates.json.corrupt-" + std::to_string(number)), std::to_string(number));
  }
  struct Case {
    std::string name;
    std::string standing;  // the file at the path
    bool loadFirst;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {"corrupt, a run that loads, then saves", persons, true, "refused, policy;policy;policy;"},
      {"corrupt, another process that only saves", persons, false, "refused, policy;"},
      // Near misses: a good file a run took is its own to save, twice.
      {"good, a run that loads, then saves", "{}", true, "saved, saved again, "},
      // A good file no load of this run took cannot be told from a corrupt
      // one: it stays too, told.
      {"good, another process that only saves", "{}", false, "refused, policy;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(file, c.standing);
    const auto answer = testing::inChild([&] {
      Log::Capture capture;
      if (c.loadFirst) JsonFileStore::load(file, kCap, decodeAny, kLog);
      try {
        JsonFileStore::save(file, JsonValue::object(), kCap, {}, LogCategory::policy);
        JsonFileStore::save(file, JsonValue::object(), kCap, {}, LogCategory::policy);
        return "saved, saved again, " + categories(capture.entries());
      } catch (const std::system_error& error) {
        return std::string(error.code().value() == EEXIST ? "refused, " : error.what()) + categories(capture.entries());
      }
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->text, c.answer);
    EXPECT_EQ(readFile(file), c.standing);
    EXPECT_EQ(readFile(temp / "gates.json.corrupt"), "1");
    EXPECT_EQ(readFile(temp / "gates.json.corrupt-99"), "99");
  }
  // The near miss: a name free, and the rule is as it was: a save with no
  // load before it replaces a file it may read.
  fs::remove(temp / "gates.json.corrupt-57");
  writeFile(file, persons);
  JsonFileStore::save(file, JsonValue::object(), kCap, {}, LogCategory::policy);
  EXPECT_EQ(readFile(file), "{}");
}

TEST(StoreFile, ASaveWritesWhatItsLoadTook) {
  // Before, a compact suite under both caps loaded, and then every change was
  // refused: the same suite indented passed the cap.
  TempFolder temp;
  struct Case {
    std::string name;
    std::string file;
  };
  // Deep lists: each value on a line of its own, indented by its depth.
  std::string deep;
  for (int level = 0; level < 40; ++level) deep += "[";
  for (int value = 0; value < 100'000; ++value) deep += value ? ",1" : "1";
  for (int level = 0; level < 40; ++level) deep += "]";
  const std::vector<Case> cases = {
      {"deep lists", "{\"deep\":" + deep + "}"},
      {"slashes, written unescaped", "{\"paths\":\"" + std::string(3'000'000, '/') + "\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = temp / "suite.json";
    writeFile(file, c.file);
    ASSERT_LE(c.file.size(), FileDefaults::fileCap);
    std::map<std::string, JsonValue> held;
    {
      FileDefaults defaults(file);
      ASSERT_EQ(defaults.all().size(), 1u) << "the load did not take it";
      defaults.set("app.language", "es");
      held = defaults.all();
    }
    const FileDefaults next(file);  // read anew: no object holds the suite any more
    EXPECT_EQ(next.all(), held);
    EXPECT_EQ(next.string("app.language"), "es");
    EXPECT_FALSE(Files::exists(temp / "suite.json.corrupt"));
  }
  // The near miss: a suite that fits indented is still written indented.
  const fs::path small = temp / "small.json";
  FileDefaults(small).set("app.language", "es");
  EXPECT_EQ(readFile(small), "{\n  \"app.language\" : \"es\"\n}\n");
}

}  // namespace
}  // namespace vantrel
