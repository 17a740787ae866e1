#include "VantrelCore/Platform/Defaults.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <type_traits>

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "support/FileHelpers.hpp"
#include "support/InChild.hpp"
#include "support/LeasedFile.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

using testing::modeOf;
using testing::readFile;
using testing::ScopedEnv;
using testing::TempFolder;
using testing::writeFile;

TEST(MemoryDefaults, TypedReads) {
  MemoryDefaults d;
  d.set("app.language", "es");
  d.set("addOns.seeded", true);
  d.set("crashReports.sentCount", 3);
  d.set("whole", 4.0);
  d.set("fraction", 4.5);
  EXPECT_EQ(d.string("app.language"), "es");
  EXPECT_EQ(d.boolean("addOns.seeded"), true);
  EXPECT_EQ(d.integer("crashReports.sentCount"), 3);
  EXPECT_EQ(d.integer("whole"), 4);
  EXPECT_FALSE(d.integer("fraction"));
  // A value of another type is no value of the asked type.
  EXPECT_FALSE(d.string("addOns.seeded"));
  EXPECT_FALSE(d.boolean("crashReports.sentCount"));
  EXPECT_FALSE(d.integer("app.language"));
  EXPECT_FALSE(d.string("missing"));
}

TEST(MemoryDefaults, TheBoolReadAndThePresenceTest) {
  MemoryDefaults d;
  struct Case {
    const char* key;
    JsonValue value;
    bool read;
  };
  const std::vector<Case> cases = {
      {"true", true, true},
      {"false", false, false},
      {"one", 1, true},
      {"minus", -2, true},
      {"half", 0.5, true},
      {"zero", 0, false},
      {"zeroPoint", 0.0, false},
      {"trueText", "true", true},
      {"yesText", "YES", true},
      {"oneText", "1", true},
      {"yesLower", "yes", false},
      {"trueUpper", "TRUE", false},
      {"twoText", "2", false},
      {"spaced", " 1", false},
      {"empty", "", false},
      {"list", JsonValue::array({true}), false},
      {"object", JsonValue::object({{"a", true}}), false},
  };
  for (const auto& c : cases) d.set(c.key, c.value);
  for (const auto& c : cases) {
    EXPECT_EQ(d.boolValue(c.key), c.read) << c.key;
    EXPECT_TRUE(d.contains(c.key)) << c.key;  // a stored false is present too
  }
  EXPECT_FALSE(d.boolValue("missing"));
  EXPECT_FALSE(d.contains("missing"));
  d.remove("true");
  EXPECT_FALSE(d.contains("true"));
}

TEST(MemoryDefaults, RemoveAndNullClearTheKey) {
  MemoryDefaults d;
  d.set("a", 1);
  d.set("b", 2);
  d.remove("a");
  d.set("b", nullptr);
  d.remove("never set");
  EXPECT_FALSE(d.value("a"));
  EXPECT_FALSE(d.value("b"));
  EXPECT_TRUE(d.all().empty());
}

TEST(FileDefaults, PersistsAsAPrivateJsonObject) {
  TempFolder tmp;
  const fs::path file = tmp.path() / "state" / "defaults.json";
  {
    FileDefaults d(file);
    EXPECT_TRUE(d.all().empty());
    EXPECT_FALSE(fs::exists(file));  // nothing written before the first change
    d.set("meetings.locale", "es-ES");
    d.set("path", "/tmp/x");
    d.set("gone", 1);
    d.remove("gone");
  }
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_EQ(readFile(file), "{\n  \"meetings.locale\" : \"es-ES\",\n  \"path\" : \"\\/tmp\\/x\"\n}\n");
  FileDefaults again(file);
  EXPECT_EQ(again.string("meetings.locale"), "es-ES");
  EXPECT_EQ(again.string("path"), "/tmp/x");
  EXPECT_FALSE(again.value("gone"));
}

TEST(FileDefaults, CorruptFileIsMovedAsideAndReadAsEmpty) {
  for (const char* corrupt : {"{\"a\":", "[1,2]", "\"text\"", "\xFF\xFE"}) {
    TempFolder tmp;
    const fs::path file = tmp.path() / "defaults.json";
    writeFile(file, corrupt);
    const fs::path aside = tmp.path() / "defaults.json.corrupt";
    {
      FileDefaults d(file);
      EXPECT_TRUE(d.all().empty()) << corrupt;
      ASSERT_TRUE(fs::exists(aside)) << corrupt;
      EXPECT_EQ(readFile(aside), corrupt);
      d.set("k", true);
    }
    EXPECT_EQ(readFile(aside), corrupt);  // the save keeps the old copy
    EXPECT_EQ(FileDefaults(file).boolean("k"), true);
  }
}

TEST(FileDefaults, NamedSuitesAreSeparatePrivateFilesInTheStateFolder) {
  TempFolder tmp;
  ScopedEnv state("VANTREL_STATE_HOME", (tmp / "state").string());
  EXPECT_EQ(FileDefaults::suiteFile("group.crash-reports"), tmp / "state" / "group.crash-reports.defaults.json");
  EXPECT_EQ(FileDefaults::standard()->file(), tmp / "state" / "com.vantrel.app.defaults.json");
  const std::vector<std::string> unusable = {"", ".", "..", ".hidden", "a/b", "/abs", std::string("a\0b", 3),
                                            std::string(201, 'n')};
  for (const std::string& name : unusable) {
    EXPECT_EQ(FileDefaults::suiteFile(name), std::nullopt) << name;
    EXPECT_EQ(FileDefaults::suite(name), nullptr) << name;
  }
  {
    auto crash = FileDefaults::suite("group.crash-reports");
    auto app = FileDefaults::standard();
    ASSERT_TRUE(crash && app);
    EXPECT_FALSE(fs::exists(tmp / "state"));  // opening writes nothing
    crash->set("crashReports.sentCount", 2);
    app->set("app.language", "es");
  }
  EXPECT_EQ(modeOf(tmp / "state"), 0700u);
  EXPECT_EQ(modeOf(tmp / "state" / "group.crash-reports.defaults.json"), 0600u);
  EXPECT_EQ(FileDefaults::suite("group.crash-reports")->integer("crashReports.sentCount"), 2);
  EXPECT_FALSE(FileDefaults::suite("group.crash-reports")->contains("app.language"));
  EXPECT_EQ(FileDefaults::standard()->string("app.language"), "es");
}

TEST(FileDefaults, ConcurrentChangesAllReachTheFile) {
  TempFolder tmp;
  const fs::path file = tmp.path() / "defaults.json";
  // One object shared by the threads, then an object of each thread's own.
  for (const bool ownObjects : {false, true}) {
    SCOPED_TRACE(ownObjects ? "an object each" : "one object");
    fs::remove(file);
    {
      FileDefaults d(file);
      std::vector<std::thread> threads;
      for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&d, &file, ownObjects, t] {
          std::optional<FileDefaults> own;
          if (ownObjects) own.emplace(file);
          FileDefaults& to = ownObjects ? *own : d;
          for (int i = 0; i < 10; ++i) to.set(std::string("k").append(std::to_string(t)).append(".").append(std::to_string(i)), i);
        });
      }
      for (auto& t : threads) t.join();
      EXPECT_EQ(d.all().size(), 40u);
    }
    EXPECT_EQ(FileDefaults(file).all().size(), 40u);
  }
}

// The app keeps its own object on a suite while the library opens the same
// suite for a moment (the crash-report allowance does at each take): a save
// through either must carry what the other changed.
TEST(FileDefaults, EveryOpenOfOneFileSharesOneState) {
  TempFolder tmp;
  const fs::path file = tmp.path() / "state" / "defaults.json";
  {
    FileDefaults app(file);
    FileDefaults other(tmp.path() / "state" / "." / "defaults.json");  // another spelling of the path
    FileDefaults elsewhere(tmp.path() / "state" / "other.json");
    other.set("crashReports.sentCount", 1);
    app.set("app.language", "es");
    EXPECT_EQ(app.integer("crashReports.sentCount"), 1);
    other.setAll({{"crashReports.sentCount", 2}, {"meetings.locale", "es-ES"}});
    app.remove("meetings.locale");
    EXPECT_FALSE(other.contains("meetings.locale"));
    EXPECT_TRUE(elsewhere.all().empty());
    EXPECT_EQ(readFile(file), "{\n  \"app.language\" : \"es\",\n  \"crashReports.sentCount\" : 2\n}\n");
  }
  // Once every object is gone, the next open reads what the last save wrote.
  writeFile(file, "{\"app.language\":\"fr\"}");
  EXPECT_EQ(FileDefaults(file).all(), (std::map<std::string, JsonValue>{{"app.language", "fr"}}));
}

// Every object on a suite holds the suite's one state: one moved from would
// hold none, and its next read or change would crash.
static_assert(!std::is_move_constructible_v<FileDefaults> && !std::is_move_assignable_v<FileDefaults>);

// Spellings that reach the file through a symbolic link to a folder (the
// state folder under a linked home, say): one file is one state, and two
// files are two, whatever the letters of their paths. "link/.." is not the
// folder that holds "link" when the link leads elsewhere.
TEST(FileDefaults, OneFileIsOneStateThroughLinkedFolders) {
  TempFolder tmp;
  fs::create_directories(tmp.path() / "state" / "sub");
  fs::create_directories(tmp.path() / "top");
  fs::create_directory_symlink(tmp.path() / "state", tmp.path() / "linked");
  fs::create_directory_symlink(tmp.path() / "state" / "sub", tmp.path() / "top" / "link");
  struct Case {
    const char* name;
    fs::path first;
    fs::path second;
    bool sameFile;
  };
  const std::vector<Case> cases = {
      {"a link to the folder", tmp.path() / "state" / "defaults.json", tmp.path() / "linked" / "defaults.json", true},
      {"a link to the folder, then ..", tmp.path() / "state" / "defaults.json",
       tmp.path() / "top" / "link" / ".." / "defaults.json", true},
      {"another file whose path spells the same after ..", tmp.path() / "top" / "defaults.json",
       tmp.path() / "top" / "link" / ".." / "defaults.json", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(tmp.path() / "state" / "defaults.json");
    fs::remove(tmp.path() / "top" / "defaults.json");
    writeFile(c.first, "{\"app.language\":\"es\"}");
    if (!c.sameFile) writeFile(c.second, "{\"meetings.locale\":\"es-ES\"}");
    {
      FileDefaults first(c.first);
      FileDefaults second(c.second);
      EXPECT_EQ(second.string("meetings.locale"), c.sameFile ? std::nullopt : std::optional<std::string>("es-ES"));
      first.set("crashReports.sentCount", 1);
      second.set("app.theme", "dark");
      EXPECT_EQ(first.string("app.theme"), c.sameFile ? std::optional<std::string>("dark") : std::nullopt);
    }
    if (c.sameFile) {
      EXPECT_EQ(FileDefaults(c.first).all(), (std::map<std::string, JsonValue>{
                                                 {"app.language", "es"}, {"app.theme", "dark"}, {"crashReports.sentCount", 1}}));
    } else {
      EXPECT_EQ(FileDefaults(c.first).all(), (std::map<std::string, JsonValue>{
                                                 {"app.language", "es"}, {"crashReports.sentCount", 1}}));
      EXPECT_EQ(FileDefaults(c.second).all(), (std::map<std::string, JsonValue>{
                                                  {"app.theme", "dark"}, {"meetings.locale", "es-ES"}}));
    }
  }
}

// A suite whose load met a passing read error (out of descriptors; here a
// lease, support/LeasedFile.hpp says why) holds nothing of the person's
// file: no object on it may save until a load takes the file, and another
// open meanwhile must not end that hold behind the first object's back.
TEST(FileDefaults, AStateWhoseLoadFailedRefusesChangesUntilALoadTakesTheFile) {
  TempFolder tmp;
  const fs::path file = tmp.path() / "defaults.json";
  const std::string persons = "{\"app.language\":\"es\",\"meetings.locale\":\"es-ES\"}";
  writeFile(file, persons);
  const testing::LeaseByAnother lease(file);
  const auto answer = testing::inChild([&] {
    Log::Capture capture;  // the log reaches no socket
    std::string seen;
    FileDefaults app(file);
    seen += std::to_string(app.all().size());
    const FileDefaults second(file);
    seen += " " + std::to_string(second.all().size());
    try {
      app.set("app.language", "de");
      seen += " saved";
    } catch (const std::system_error&) {
      seen += " refused";
    }
    lease.letGo();
    seen += readFile(file) == persons ? " kept" : " written";
    // The read this change retries is the load that takes the file: the
    // change applies to what it read.
    app.set("crashReports.sentCount", 1);
    seen += " " + second.string("app.language").value_or("-") + " " + app.string("meetings.locale").value_or("-");
    return seen;
  });
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->text, "0 0 refused kept es es-ES");
  EXPECT_EQ(FileDefaults(file).all(), (std::map<std::string, JsonValue>{
                                          {"app.language", "es"}, {"crashReports.sentCount", 1}, {"meetings.locale", "es-ES"}}));
}

// A suite whose load found the file corrupt and could not set it aside
// (every name taken) took nothing of it either: the store rule refuses its
// changes "until a load takes it". Once the person puts a good file there
// (another program's save by rename), the next change, or the next open
// while the app's object lives (the crash-report allowance opens at each
// take), is such a load: it takes the good file. The near miss: while the
// corrupt file stands, the change is refused and its bytes stay.
TEST(FileDefaults, AStateWhoseCorruptFileStayedTakesTheGoodFilePutInItsPlace) {
  TempFolder tmp;
  const fs::path file = tmp.path() / "defaults.json";
  const std::string corrupt = "{\"app.lang";
  writeFile(file, corrupt);
  writeFile(file.string() + ".corrupt", "copy 1");
  for (int number = 2; number <= Files::kAsideNames; ++number) {
    writeFile(file.string() + ".corrupt-" + std::to_string(number), "copy " + std::to_string(number));
  }
  const auto answer = testing::inChild([&] {
    Log::Capture capture;  // the log reaches no socket
    const auto changing = [](FileDefaults& defaults, const char* key) {
      try {
        defaults.set(key, "dark");
        return std::string(" saved");
      } catch (const std::system_error&) {
        return std::string(" refused");
      }
    };
    FileDefaults app(file);
    std::string seen = changing(app, "app.theme");
    seen += readFile(file) == corrupt ? " kept" : " written";
    const fs::path other = tmp.path() / ".another-program.tmp";
    writeFile(other, "{\"app.language\":\"es\"}");
    fs::rename(other, file);
    const FileDefaults later(file);
    seen += " " + later.string("app.language").value_or("-");
    seen += changing(app, "app.theme");
    return seen;
  });
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->text, " refused kept es saved");
  EXPECT_EQ(FileDefaults(file).all(),
            (std::map<std::string, JsonValue>{{"app.language", "es"}, {"app.theme", "dark"}}));
}

// A corrupt suite is set aside at the open; another process of the app (it
// read the file before it broke) saves its own file there a moment later,
// here while the set-aside is being logged. That file is no file this state
// read: the app's next change must read it first, not save its empty suite
// over the other process's settings. The near miss: the other save lands
// after the open.
TEST(FileDefaults, AFileSavedJustAfterACorruptOneWasSetAsideIsReadBeforeTheNextChange) {
  TempFolder tmp;
  const fs::path file = tmp.path() / "defaults.json";
  const auto othersSave = [&] {
    const fs::path other = tmp.path() / ".another-process.tmp";
    writeFile(other, "{\"app.language\":\"es\"}");
    fs::rename(other, file);
  };
  for (const bool duringTheSetAside : {true, false}) {
    SCOPED_TRACE(duringTheSetAside ? "saved while the set-aside is logged" : "saved after the open");
    fs::remove_all(tmp.path());
    writeFile(file, "{\"app.lang");
    const auto answer = testing::inChild([&] {
      bool saved = false;
      Log::setSink([&](const LogEntry&) {
        if (duringTheSetAside && !saved && !fs::exists(file)) {
          saved = true;
          othersSave();
        }
      });
      FileDefaults app(file);
      Log::setSink([](const LogEntry&) {});
      if (!duringTheSetAside) othersSave();
      app.set("app.theme", "dark");
      return app.string("app.language").value_or("-");
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->text, "es");
    EXPECT_EQ(FileDefaults(file).all(),
              (std::map<std::string, JsonValue>{{"app.language", "es"}, {"app.theme", "dark"}}));
  }
}

// The app opened its suite through a linked folder (the state folder under a
// linked home) while a read failed for a passing reason; another object on
// the same file, spelt without the link (the same state), is the open whose
// read takes the file. The store rule's hold ends with that load, whichever
// spelling made it: the app's next change saves, as does the other's. The
// near miss: the retry made through the link's own spelling.
TEST(FileDefaults, ALoadRetriedThroughAnotherSpellingEndsTheHoldForEverySpelling) {
  TempFolder tmp;
  fs::create_directories(tmp.path() / "state");
  fs::create_directory_symlink(tmp.path() / "state", tmp.path() / "linked");
  const fs::path real = tmp.path() / "state" / "defaults.json";
  const fs::path linked = tmp.path() / "linked" / "defaults.json";
  struct Case {
    const char* name;
    fs::path retriedThrough;
  };
  for (const Case& c : {Case{"retried without the link", real}, Case{"retried through the link", linked}}) {
    SCOPED_TRACE(c.name);
    writeFile(real, "{\"app.language\":\"es\"}");
    const testing::LeaseByAnother lease(real);
    const auto answer = testing::inChild([&] {
      Log::Capture capture;  // the log reaches no socket
      FileDefaults app(linked);
      lease.letGo();
      const FileDefaults other(c.retriedThrough);
      std::string seen = app.string("app.language").value_or("-");
      try {
        app.set("app.theme", "dark");
        seen += " saved";
      } catch (const std::system_error& error) {
        seen += std::string(" refused: ") + error.what();
      }
      return seen;
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->text, "es saved");
    EXPECT_EQ(FileDefaults(real).all(),
              (std::map<std::string, JsonValue>{{"app.language", "es"}, {"app.theme", "dark"}}));
  }
}

// An object's path may name another file later than its open: the linked
// state folder pointed elsewhere, or a relative state folder
// (VANTREL_STATE_HOME=state) after the working folder changed; or the folder
// a linked state folder leads to is made after the open (nothing stood there
// then). A save through the first object must not write its old file's copy
// over the change an object opened since saved in the file the path now
// names: the first keeps to the file it read, or, where that is the same
// file, reads it again first. The near miss: the link left as it was.
TEST(FileDefaults, AnObjectWhosePathNowNamesAnotherFileNeverDropsAChangeSavedThere) {
  TempFolder tmp;
  const fs::path first = tmp.path() / "first";
  const fs::path second = tmp.path() / "second";
  const fs::path unmade = tmp.path() / "unmade";
  const fs::path link = tmp.path() / "linked";
  struct Case {
    const char* name;
    fs::path path;                         // the object's path, as given
    std::function<void()> pointElsewhere;  // after the first open
    fs::path nowNames;                     // the file the path names then
    fs::path linkedAtOpen;                 // where the link leads at the open
    fs::path read;                         // the file the first object read
  };
  const std::vector<Case> cases = {
      {"the linked folder pointed elsewhere", link / "defaults.json",
       [&] {
         fs::remove(link);
         fs::create_directory_symlink(second, link);
       },
       second / "defaults.json", first, first / "defaults.json"},
      {"the working folder changed under a relative path", "defaults.json", [&] { fs::current_path(second); },
       second / "defaults.json", first, first / "defaults.json"},
      {"the linked folder made after the open", link / "defaults.json", [&] { fs::create_directory(unmade); },
       unmade / "defaults.json", unmade, unmade / "defaults.json"},
      {"nothing changed", link / "defaults.json", [] {}, first / "defaults.json", first, first / "defaults.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(link);
    fs::remove_all(first);
    fs::remove_all(second);
    fs::remove_all(unmade);
    writeFile(first / "defaults.json", "{\"app.language\":\"es\"}");
    writeFile(second / "defaults.json", "{\"app.language\":\"fr\"}");
    fs::create_directory_symlink(c.linkedAtOpen, link);
    const auto answer = testing::inChild([&] {
      fs::current_path(first);
      FileDefaults app(c.path);
      c.pointElsewhere();
      FileDefaults later(c.path);
      later.set("app.theme", "dark");
      app.set("crashReports.sentCount", 1);
      return later.string("app.theme").value_or("-") + " " + app.string("app.theme").value_or("-");
    });
    ASSERT_TRUE(answer);
    const bool oneFile = c.read == c.nowNames;
    EXPECT_EQ(answer->text, oneFile ? "dark dark" : "dark -");
    EXPECT_EQ(FileDefaults(c.nowNames).string("app.theme"), "dark");
    EXPECT_EQ(FileDefaults(c.read).integer("crashReports.sentCount"), 1);
    if (!oneFile) {
      EXPECT_EQ(FileDefaults(c.read).string("app.language"), "es");
    }
  }
}

}  // namespace
}  // namespace vantrel
