// Every store of the person's data over a file it could not take, run as the
// app runs: one process starts, loads, makes a change and saves; the next
// start, another process, does the same over what the first left. Each bad
// file (permission denied, another owner's file, a read that fails for a
// passing reason, a corrupt file, the same fault a second time, every aside
// name taken) must leave the person's bytes whole somewhere, every earlier
// copy as it was, no good file set aside, and a log line or an error. So must
// another program's save between a load that met a passing error and the
// store's save (by rename, or a file deleted and written anew), and a process
// that saves without loading over a corrupt file no name was left for.
//
// The passing read error is real: the test process holds a write lease on
// the file during the first start, so that every open of it there that must
// not block fails with EWOULDBLOCK, with no hook in the code under test
// (support/LeasedFile.hpp says why not EMFILE). The permission
// faults run on a thread without the file capabilities
// (support/WithoutOverride.hpp), as the tests run as root.
//
// The rows of the clipboard history, the replacements and the meeting record
// hold for the rule of this table; their other mends (pictures a set-aside
// history names, the undecodable items' copy, the replacements' copy and
// link, Notes.md beside a damaged record) are tested with those stores.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "VantrelCore/Calls/Records/CallSnapshot.hpp"
#include "VantrelCore/Clipboard/ClipboardStore.hpp"
#include "VantrelCore/CrashReports/CleanExitMarker.hpp"
#include "VantrelCore/CrashReports/CrashReportAllowance.hpp"
#include "VantrelCore/Desk/DeskShelf.hpp"
#include "VantrelCore/Desk/DeskTick.hpp"
#include "VantrelCore/Dictation/DictationHistory.hpp"
#include "VantrelCore/Dictation/DictationWords.hpp"
#include "VantrelCore/Dictation/SpokenCommands.hpp"
#include "VantrelCore/Integrations/UsageSnapshot.hpp"
#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Meetings/Store/MeetingStore.hpp"
#include "VantrelCore/Platform/Defaults.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "VantrelCore/Policy/GateLogStore.hpp"
#include "VantrelCore/Sessions/SessionNames.hpp"
#include "VantrelCore/Sessions/SessionRegistry.hpp"
#include "VantrelCore/Voices/MeetingWordMemory.hpp"
#include "support/FileHelpers.hpp"
#include "support/InChild.hpp"
#include "support/LeasedFile.hpp"
#include "support/TempFolder.hpp"
#include "support/WithoutOverride.hpp"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

constexpr Date kNow = 1'740'820'500;

// "saved", or "refused" when the save threw.
std::string saving(const std::function<void()>& save) {
  try {
    save();
    return "saved";
  } catch (const std::exception&) {
    return "refused";
  }
}

// One start of the app over the store in `folder`: what its load held, "|",
// and how its save went. It calls `between` after its load, before its save.
using StartFunction = std::function<std::string(const fs::path& folder, const std::function<void()>& between)>;

struct StoreRow {
  std::string name;
  std::string fileName;  // in the store's folder
  std::string good;      // a good file of the person's
  StartFunction start;
  // A store that only writes its file (nothing reads it first): no passing
  // read error and no corrupt file can reach it.
  bool writesOnly = false;
  // Its save loads the file again in the same call, so that no state of an
  // earlier load is written: another program's file is taken in, not kept.
  bool loadsWithItsSave = false;
  // A start that saves without loading first, for a store that has one.
  StartFunction saveOnly = nullptr;
};

enum class Fault {
  permissionDenied,
  othersFile,
  passingReadError,
  corrupt,
  corruptAgain,
  unreadableAgain,
  asideNamesTaken,
  renamedOver,
  deletedAndNew,
  asideNamesTakenThenOnlySaving
};

const char* faultName(Fault fault) {
  switch (fault) {
    case Fault::permissionDenied: return "permission denied (mode 000)";
    case Fault::othersFile: return "another owner's 0600 file";
    case Fault::passingReadError: return "a passing read error (EWOULDBLOCK)";
    case Fault::corrupt: return "corrupt";
    case Fault::corruptAgain: return "corrupt a second time";
    case Fault::unreadableAgain: return "unreadable a second time";
    case Fault::asideNamesTaken: return "every aside name taken";
    case Fault::renamedOver: return "a passing read error, then another program's save by rename";
    case Fault::deletedAndNew: return "a passing read error, then the file deleted and written anew";
    case Fault::asideNamesTakenThenOnlySaving: return "every aside name taken, then a process that only saves";
  }
  return "?";
}

struct Start {
  std::string answer;  // the row's answer
  std::size_t logged = 0;
};

// One start in a process of its own, bound by file permissions.
Start startInChild(const StartFunction& start, const fs::path& folder, const std::function<void()>& between = [] {}) {
  const auto answer = testing::inChild([&] {
    Log::Capture capture;
    const std::string text = testing::withoutOverride([&] { return start(folder, between); });
    return std::to_string(capture.entries().size()) + " " + text;
  });
  if (!answer || answer->text.empty() || answer->text[0] == '!') {
    ADD_FAILURE() << "the start did not answer: " << (answer ? answer->text : "nothing");
    return {};
  }
  const std::string& text = answer->text;
  const std::size_t space = text.find(' ');
  return {text.substr(space + 1), std::stoul(text.substr(0, space))};
}

// The regular files named NAME or NAME.something in the folder, with their bytes.
std::vector<std::pair<std::string, std::string>> copiesOf(const fs::path& file) {
  std::vector<std::pair<std::string, std::string>> copies;
  const std::string name = file.filename().string();
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    const std::string other = entry.path().filename().string();
    if (other != name && other.rfind(name + ".", 0) != 0) continue;
    if (entry.is_regular_file()) copies.emplace_back(other, testing::readFile(entry.path()));
  }
  return copies;
}

void checkRow(const StoreRow& row) {
  // What the store holds from the good file, for the near miss.
  std::string goodHeld;
  {
    testing::TempFolder clean;
    const fs::path file = clean / row.fileName;
    Files::createFolders(file.parent_path());
    testing::writeFile(file, row.good);
    goodHeld = startInChild(row.start, clean.path()).answer;
  }
  for (const Fault fault : {Fault::permissionDenied, Fault::othersFile, Fault::passingReadError, Fault::corrupt,
                            Fault::corruptAgain, Fault::unreadableAgain, Fault::asideNamesTaken, Fault::renamedOver,
                            Fault::deletedAndNew, Fault::asideNamesTakenThenOnlySaving}) {
    const bool replaced = fault == Fault::renamedOver || fault == Fault::deletedAndNew;
    const bool reads = fault == Fault::passingReadError || fault == Fault::corrupt || fault == Fault::corruptAgain ||
                       replaced || fault == Fault::asideNamesTakenThenOnlySaving;
    if (row.writesOnly && reads) continue;
    if (row.loadsWithItsSave && replaced) continue;
    if (fault == Fault::asideNamesTakenThenOnlySaving && !row.saveOnly) continue;
    // After a passing read error, as the first start's load met it.
    const bool passing = fault == Fault::passingReadError || replaced;
    const bool namesTaken = fault == Fault::asideNamesTaken || fault == Fault::asideNamesTakenThenOnlySaving;
    SCOPED_TRACE(row.name + ", " + faultName(fault));
    testing::TempFolder folder;
    const fs::path file = folder / row.fileName;
    Files::createFolders(file.parent_path());
    const bool corrupt = fault == Fault::corrupt || fault == Fault::corruptAgain || (namesTaken && !row.writesOnly);
    const std::string persons = corrupt ? row.good.substr(0, row.good.size() / 2) : row.good;
    testing::writeFile(file, persons);
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    const bool unreadable =
        fault == Fault::permissionDenied || fault == Fault::unreadableAgain || (fault == Fault::asideNamesTaken && row.writesOnly);
    if (unreadable) {
      ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    }
    if (fault == Fault::othersFile) {
      ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    }
    // Earlier copies of earlier episodes.
    std::vector<std::pair<fs::path, std::string>> earlier;
    const std::string why = corrupt ? "corrupt" : "unreadable";
    if (fault == Fault::corruptAgain || fault == Fault::unreadableAgain) {
      earlier.emplace_back(file.string() + "." + why, "the first episode's copy");
    }
    if (namesTaken) {
      earlier.emplace_back(file.string() + "." + why, "copy 1");
      for (int number = 2; number <= Files::kAsideNames; ++number) {
        earlier.emplace_back(file.string() + "." + why + "-" + std::to_string(number), "copy " + std::to_string(number));
      }
    }
    for (const auto& [path, bytes] : earlier) testing::writeFile(path, bytes);

    Start first;
    if (replaced) {
      // The first start's load meets the passing error; then another program
      // saves the person's file anew (the same bytes, a new file), before
      // the start's save.
      const testing::LeaseByAnother lease(file);
      first = startInChild(row.start, folder.path(), [&] {
        lease.letGo();
        const fs::path other = folder / ".another-program.tmp";
        testing::writeFile(other, row.good);
        if (fault == Fault::deletedAndNew) fs::remove(file);
        fs::rename(other, file);
      });
    } else {
      // The first start meets the passing error wherever it opens the file.
      std::optional<testing::LeasedFile> lease;
      if (passing) lease.emplace(file);
      first = startInChild(row.start, folder.path());
    }
    const auto afterFirst = copiesOf(file);
    const Start next =
        startInChild(fault == Fault::asideNamesTakenThenOnlySaving ? row.saveOnly : row.start, folder.path());

    // The person's bytes, whole, somewhere: after the first start, and after
    // the next one too, unless the next start took them in (a passing error
    // gone, the next load takes the file and its save writes it anew).
    const auto keeps = [&](const std::vector<std::pair<std::string, std::string>>& copies) {
      for (const auto& [name, bytes] : copies) {
        if (bytes == persons) return true;
      }
      return false;
    };
    EXPECT_TRUE(keeps(afterFirst)) << "the person's bytes are gone; first start: " << first.answer;
    if (!passing) {
      EXPECT_TRUE(keeps(copiesOf(file))) << "the person's bytes are gone; next start: " << next.answer;
    }
    // Every earlier copy as it was.
    for (const auto& [path, bytes] : earlier) EXPECT_EQ(testing::readFile(path), bytes) << path.filename();
    // A log line or an error, every time.
    EXPECT_TRUE(first.logged > 0 || first.answer.find("refused") != std::string::npos)
        << "nothing told: " << first.answer;
    if (passing) {
      // No good file set aside: it stays, and the next start has it.
      EXPECT_EQ(afterFirst, (std::vector<std::pair<std::string, std::string>>{{file.filename().string(), row.good}}))
          << "a good file was set aside or replaced";
      EXPECT_EQ(copiesOf(file).size(), 1u) << "a copy appeared beside a good file";
      EXPECT_EQ(next.answer.substr(0, next.answer.find('|')), goodHeld.substr(0, goodHeld.find('|')));
    }
    if (namesTaken) {
      EXPECT_EQ(Files::itemAt(file)->size, persons.size()) << "the file was replaced with no copy left";
      // The next start is told again (its own store may log and go on).
      EXPECT_TRUE(next.logged > 0 || next.answer.find("refused") != std::string::npos) << next.answer;
    }
    if (fault == Fault::corruptAgain || fault == Fault::unreadableAgain) {
      EXPECT_EQ(testing::readFile(file.string() + "." + why + "-2"), persons);
    }
    ::chmod(file.c_str(), 0600);
  }
}

// --- The stores ------------------------------------------------------------------

std::string savedBy(const std::function<void(const fs::path&)>& save) {
  testing::TempFolder scratch;
  save(scratch / "file.json");
  return testing::readFile(scratch / "file.json");
}

TEST(StoreFileRoads, Defaults) {
  checkRow({
      .name = "defaults",
      .fileName = "com.vantrel.app.defaults.json",
      .good = "{\n  \"app.language\" : \"es\"\n}\n",
      .start =
          [](const fs::path& folder, const std::function<void()>& between) {
            const auto defaults = std::make_unique<FileDefaults>(folder / "com.vantrel.app.defaults.json");
            between();
            const std::string held = defaults->string("app.language").value_or("none");
            return held + "|" + saving([&] { defaults->set("meetings.locale", "en_US"); });
          },
      // After a load that could not read the suite, its next change reads it first.
      .loadsWithItsSave = true,
  });
}

TEST(StoreFileRoads, CrashReportAllowance) {
  // The take loads and saves in one call: the whole take meets the fault.
  const std::string today = CrashReportAllowance::dayText(kNow, "UTC");
  checkRow({
      .name = "crash-report allowance",
      .fileName = "crash.defaults.json",
      .good = R"({"crashReports.sentCount":5,"crashReports.sentDay":")" + today + "\"}",
      .start =
          [](const fs::path& folder, const std::function<void()>& between) {
            between();
            testing::ScopedEnv state("VANTREL_STATE_HOME", folder.string());
            CrashReportAllowance allowance("crash", CrashReportAllowance::perDay, "UTC");
            const bool taken = allowance.take(kNow);
            return std::string(taken ? "taken|saved" : "used up|refused");
          },
      .loadsWithItsSave = true,
  });
}

TEST(StoreFileRoads, GateLog) {
  checkRow({
      .name = "gate log",
      .fileName = "gates.json",
      .good = savedBy([](const fs::path& file) { GateLogStore(file).save(GateLog()); }),
      .start =
          [](const fs::path& folder, const std::function<void()>& between) {
            const GateLogStore store(folder / "gates.json");
            const GateLog log = store.load();
            between();
            return std::to_string(log.records().size()) + " records|" + saving([&] { store.save(log); });
          },
      .saveOnly = [](const fs::path& folder, const std::function<void()>&) {
        return "not loaded|" + saving([&] { GateLogStore(folder / "gates.json").save(GateLog()); });
      },
  });
}

TEST(StoreFileRoads, Sessions) {
  checkRow({
      .name = "sessions",
      .fileName = "sessions.json",
      .good = R"({"sessions":{}})",
      .start =
          [](const fs::path& folder, const std::function<void()>& between) {
            const SessionRegistry registry(folder / "sessions.json");
            const auto state = registry.load();
            between();
            return std::string(state ? "state" : "none") + "|" + saving([&] { registry.save(state.value_or(SessionState())); });
          },
      .saveOnly = [](const fs::path& folder, const std::function<void()>&) {
        return "not loaded|" + saving([&] { SessionRegistry(folder / "sessions.json").save(SessionState()); });
      },
  });
}

TEST(StoreFileRoads, SessionNames) {
  checkRow({
      .name = "session names",
      .fileName = "session-names.json",
      .good = R"({"names":{"s1":{"at":1700000000250,"name":"first"}}})",
      .start =
          [](const fs::path& folder, const std::function<void()>& between) {
            const fs::path file = folder / "session-names.json";
            const SessionNameCache cache = SessionNameCache::load(file);
            between();
            // Its record loads and saves in one call, and logs a failure.
            const std::string saved = saving([&] { SessionNameCache::record("s2", "second", kNow, file); });
            return std::to_string(cache.names.size()) + " names|" + saved;
          },
      .loadsWithItsSave = true,
  });
}

TEST(StoreFileRoads, UsageSnapshot) {
  checkRow({
      .name = "usage snapshot",
      .fileName = "usage.json",
      .good = R"({"capturedAt":1700000000000,"fiveHour":{"usedPercentage":12}})",
      .start =
          [](const fs::path& folder, const std::function<void()>& between) {
            const fs::path file = folder / "usage.json";
            const auto snapshot = UsageSnapshot::load(file);
            between();
            return std::string(snapshot ? "snapshot" : "none") + "|" +
                   saving([&] { UsageSnapshot{RateLimitWindow{40, std::nullopt}, std::nullopt, kNow}.save(file); });
          },
      .saveOnly = [](const fs::path& folder, const std::function<void()>&) {
        return "not loaded|" + saving([&] {
                 UsageSnapshot{RateLimitWindow{40, std::nullopt}, std::nullopt, kNow}.save(folder / "usage.json");
               });
      },
  });
}

TEST(StoreFileRoads, CallSnapshot) {
  const CallSnapshot call{OngoingCall{.bundleID = "us.zoom.xos", .appName = "zoom.us", .startedAt = kNow}, kNow + 60};
  checkRow({
      .name = "call snapshot",
      .fileName = "call-snapshot.json",
      .good = savedBy([&](const fs::path& file) { call.save(file, Json::DateStyle::iso8601); }),
      .start =
          [&](const fs::path& folder, const std::function<void()>& between) {
            const fs::path file = folder / "call-snapshot.json";
            const auto loaded = CallSnapshot::load(file, Json::DateStyle::iso8601);
            between();
            return std::string(loaded ? "call" : "none") + "|" + saving([&] { call.save(file, Json::DateStyle::iso8601); });
          },
      .saveOnly = [&](const fs::path& folder, const std::function<void()>&) {
        return "not loaded|" + saving([&] { call.save(folder / "call-snapshot.json", Json::DateStyle::iso8601); });
      },
  });
}

TEST(StoreFileRoads, WordMemory) {
  checkRow({
      .name = "word memory",
      .fileName = "word-memory.json",
      .good = R"({"answers":[{"listed":"Vantrel","heard":["van trel"],"written":"Vantrel"}]})",
      .start =
          [](const fs::path& folder, const std::function<void()>& between) {
            const fs::path file = folder / "word-memory.json";
            const MeetingWordMemory memory = MeetingWordMemory::load(file);
            between();
            return std::to_string(memory.answers.size()) + " answers|" + saving([&] { memory.save(file); });
          },
      .saveOnly = [](const fs::path& folder, const std::function<void()>&) {
        return "not loaded|" + saving([&] { MeetingWordMemory().save(folder / "word-memory.json"); });
      },
  });
}

TEST(StoreFileRoads, SavedTexts) {
  checkRow({
      .name = "saved texts",
      .fileName = "saved-texts.json",
      .good = R"([{"id":"0A1B2C3D-0000-4000-8000-00000000000F","name":"sig","text":"Best, Ana"}])",
      .start =
          [](const fs::path& folder, const std::function<void()>& between) {
            const fs::path file = folder / "saved-texts.json";
            const auto texts = SavedText::load(file);
            between();
            return std::to_string(texts.size()) + " texts|" + saving([&] { SavedText::save(texts, file); });
          },
      .saveOnly = [](const fs::path& folder, const std::function<void()>&) {
        return "not loaded|" + saving([&] { SavedText::save({}, folder / "saved-texts.json"); });
      },
  });
}

TEST(StoreFileRoads, DictationHistory) {
  DictationEntry entry;
  entry.id = "0A1B2C3D-0000-4000-8000-00000000000F";
  entry.date = kNow;
  entry.text = "hello there";
  checkRow({
      .name = "dictation history",
      .fileName = "dictation-history.json",
      .good = savedBy([&](const fs::path& file) { DictationHistory::save({entry}, file, Json::DateStyle::milliseconds); }),
      .start =
          [](const fs::path& folder, const std::function<void()>& between) {
            const fs::path file = folder / "dictation-history.json";
            const auto entries = DictationHistory::load(file, Json::DateStyle::milliseconds);
            between();
            return std::to_string(entries.size()) + " entries|" +
                   saving([&] { DictationHistory::save(entries, file, Json::DateStyle::milliseconds); });
          },
      .saveOnly = [](const fs::path& folder, const std::function<void()>&) {
        return "not loaded|" + saving([&] {
                 DictationHistory::save({}, folder / "dictation-history.json", Json::DateStyle::milliseconds);
               });
      },
  });
}

TEST(StoreFileRoads, Replacements) {
  checkRow({
      .name = "replacements",
      .fileName = "replacements.json",
      .good = R"([{"heard":"gonna","written":"going to"}])",
      .start =
          [](const fs::path& folder, const std::function<void()>& between) {
            const fs::path file = folder / "replacements.json";
            const auto list = DictationWords::loadReplacements(file);
            between();
            return std::to_string(list.size()) + " replacements|" + saving([&] { DictationWords::saveReplacements(list, file); });
          },
      .saveOnly = [](const fs::path& folder, const std::function<void()>&) {
        return "not loaded|" + saving([&] { DictationWords::saveReplacements({}, folder / "replacements.json"); });
      },
  });
}

TEST(StoreFileRoads, ClipboardHistory) {
  checkRow({
      .name = "clipboard history",
      .fileName = "clipboard.json",
      .good = R"({"items":[{"copiedAt":1700000000250,"copyCount":1,"fingerprint":"t:x",)"
              R"("id":"6BA7B810-9DAD-41D1-80B4-00C04FD430C8","payload":{"text":{"_0":"kept"}},"pinned":false}]})",
      .start =
          [](const fs::path& folder, const std::function<void()>& between) {
            const ClipboardStore store(folder / "clipboard.json");
            const ClipboardHistory history = store.load();
            between();
            return std::to_string(history.items().size()) + " items|" + saving([&] { store.save(history); });
          },
      .saveOnly = [](const fs::path& folder, const std::function<void()>&) {
        return "not loaded|" + saving([&] { ClipboardStore(folder / "clipboard.json").save(ClipboardHistory()); });
      },
  });
}

TEST(StoreFileRoads, MeetingRecord) {
  // A listing reads the record; the next naming saves what it read. Before, a
  // listing out of descriptors moved a good record aside.
  const MeetingRecord record({.bundleID = "us.zoom.xos", .appName = "zoom.us", .startedAt = kNow, .endedAt = kNow + 600,
                              .segments = {MeetingSegment(MeetingSpeaker::me, 1, 3, "Hello there.")}});
  checkRow({
      .name = "meeting record",
      .fileName = "Meetings/call/meeting.json",
      .good = record.jsonFileText(),
      .start =
          [](const fs::path& folder, const std::function<void()>& between) {
            const MeetingStore store(folder / "Meetings");
            const fs::path meeting = folder / "Meetings" / "call";
            const auto loaded = store.loadRecord(meeting);
            between();
            if (!loaded) return std::string("none|not saved");
            return std::string("record|") + saving([&] { store.saveTranscript(*loaded, meeting, "UTC"); });
          },
      .saveOnly = [&](const fs::path& folder, const std::function<void()>&) {
        return "not loaded|" + saving([&] {
                 MeetingStore(folder / "Meetings").saveTranscript(record, folder / "Meetings" / "call", "UTC");
               });
      },
  });
}

TEST(StoreFileRoads, DeskSnapshotTickAndMarker) {
  // Written with no load before: a file there that the process may not read
  // is set aside, logged, and never replaces an earlier copy.
  checkRow({
      .name = "desk snapshot",
      .fileName = "desk-todos.json",
      .good = R"({"items":[]})",
      .start =
          [](const fs::path& folder, const std::function<void()>&) {
            return "written|" + saving([&] { DeskShelf::save(folder / "desk-todos.json", JsonValue{{"items", JsonValue::array()}}); });
          },
      .writesOnly = true,
  });
  // A tick's name is new for every tick: a file under it was put there.
  const DeskTick tick("call", 0, "Send the notes", true, kNow);
  const std::string tickFile = std::string(DeskShelf::ticksFolder) + "/" + DeskShelf::tickName(tick);
  checkRow({
      .name = "tick file",
      .fileName = tickFile,
      .good = savedBy([&](const fs::path& file) { DeskShelf::save(file, tick); }),
      .start =
          [&](const fs::path& folder, const std::function<void()>&) {
            return "written|" + saving([&] { DeskShelf::save(folder / tickFile, tick); });
          },
      .writesOnly = true,
  });
  checkRow({
      .name = "clean-exit marker",
      .fileName = "running",
      .good = "1234\n",
      .start =
          [](const fs::path& folder, const std::function<void()>&) {
            // It logs its own failures and goes on.
            return std::string(CleanExitMarker{folder / "running"}.beginRun() ? "found|" : "none|") + "written";
          },
      .writesOnly = true,
  });
}

}  // namespace
}  // namespace vantrel
