// A meeting's "meeting.json" damaged on disk: whatever reads or saves the
// record afterwards keeps the person's bytes whole somewhere in the meeting's
// folder, says so in the log or with an error, and leaves the folder's other
// files alone.
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Meetings/Store/MeetingStore.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/JsonFileStore.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "support/DescriptorsTaken.hpp"
#include "support/FileHelpers.hpp"
#include "support/InChild.hpp"
#include "support/TempFolder.hpp"
#include "support/WithoutOverride.hpp"

using namespace vantrel;
namespace fs = std::filesystem;

namespace {

constexpr Date kDamagedStart = 1741079100;  // 2025-03-04T09:05:00Z
constexpr uid_t kNobody = 65534;

MeetingRecord damagedRecordMeeting(std::string title) {
  return MeetingRecord({
      .bundleID = "us.zoom.xos",
      .appName = "zoom.us",
      .startedAt = kDamagedStart,
      .endedAt = kDamagedStart + 600,
      .segments = {MeetingSegment(MeetingSpeaker::me, 1, 3, "Hello, data hub people."),
                   MeetingSegment(MeetingSpeaker::them, 5, 8, "Person 2 speaking about Data Hub.", 2)},
      .event = MeetingEvent{std::move(title), kDamagedStart, {"Ana", "Bo"}},
  });
}

// The stored text of a record cut short in the middle, as a full disk or a
// copy that stopped leaves it.
std::string cutShort(const MeetingRecord& record) {
  const std::string text = record.jsonFileText();
  return text.substr(0, text.size() / 2);
}

// The regular files of the folder named "meeting.json" or "meeting.json."
// plus a suffix (an aside copy) that hold exactly `bytes`.
std::vector<std::string> recordCopiesHolding(const fs::path& folder, const std::string& bytes) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != MeetingFiles::recordName && name.rfind(std::string(MeetingFiles::recordName) + ".", 0) != 0) continue;
    if (entry.is_regular_file() && vantrel::testing::readFile(entry.path()) == bytes) names.push_back(name);
  }
  return names;
}

// The meeting's other files, which no damage to the record may touch.
const std::vector<std::pair<std::string, std::string>> kOtherFiles = {
    {"Transcript.md", "# Weekly planning\n\nthe person's transcript page\n"},
    {"Notes.md", "# Notes\n\n- [ ] the person's edited to-do\n"},
    {".Notes as written.md", "# Notes\n\n- [ ] a to-do\n"},
};

class MeetingStoreDamagedRecord : public ::testing::Test {
 protected:
  vantrel::testing::TempFolder temp;
  MeetingStore store{temp / "Meetings"};
  fs::path folder = temp / "Meetings" / "2025-03-04 09.05 \u2013 Weekly planning";

  void SetUp() override {
    Files::createFolders(folder);
    for (const auto& [name, text] : kOtherFiles) AtomicFile::write(folder / name, text);
  }

  void expectOtherFilesUntouched(bool transcriptToo) const {
    for (const auto& [name, text] : kOtherFiles) {
      if (name == "Transcript.md" && !transcriptToo) continue;
      EXPECT_EQ(vantrel::testing::readFile(folder / name), text) << name;
    }
  }
};

}  // namespace

TEST_F(MeetingStoreDamagedRecord, ACutShortRecordIsLoggedAndSetAsideBeforeASaveReplacesIt) {
  const std::string bytes = cutShort(damagedRecordMeeting("Weekly planning"));
  const fs::path aside = folder / "meeting.json.corrupt";
  const MeetingRecord next = damagedRecordMeeting("Weekly planning again");

  // Read first: the load sets it aside, the save then writes anew.
  AtomicFile::write(folder / "meeting.json", bytes);
  {
    Log::Capture capture;
    EXPECT_EQ(store.loadRecord(folder), std::nullopt);
    ASSERT_EQ(capture.entries().size(), 1u);
    EXPECT_NE(capture.entries()[0].message.find((folder / "meeting.json").string()), std::string::npos);
    EXPECT_EQ(capture.entries()[0].redacted.find("Weekly"), std::string::npos) << "the path is private";
  }
  EXPECT_EQ(vantrel::testing::readFile(aside), bytes);
  EXPECT_FALSE(Files::exists(folder / "meeting.json"));
  expectOtherFilesUntouched(true);
  store.saveTranscript(next, folder, "UTC");
  EXPECT_EQ(vantrel::testing::readFile(folder / "meeting.json"), next.jsonFileText());
  EXPECT_EQ(vantrel::testing::readFile(aside), bytes);

  // Never read: the save itself sets the damaged record aside first.
  Files::remove(aside);
  AtomicFile::write(folder / "meeting.json", bytes);
  {
    Log::Capture capture;
    store.saveTranscript(next, folder, "UTC");
    EXPECT_EQ(capture.entries().size(), 1u);
  }
  EXPECT_EQ(vantrel::testing::readFile(aside), bytes);
  EXPECT_EQ(store.loadRecord(folder), next);
  expectOtherFilesUntouched(false);

  // A whole record is never set aside by a save over it.
  {
    Log::Capture capture;
    Files::remove(aside);
    store.saveTranscript(damagedRecordMeeting("Third"), folder, "UTC");
    EXPECT_FALSE(Files::exists(aside));
    EXPECT_TRUE(capture.entries().empty());
  }
}

// A record grows with the call and its saves know no cap: a load that held
// it to the other stores' count of values would set a whole day's meeting
// aside as corrupt.
TEST_F(MeetingStoreDamagedRecord, ARecordWithMoreValuesThanAStoreHoldsLoadsBack) {
  MeetingRecord record = damagedRecordMeeting("All-day workshop");
  std::vector<MeetingSegment> segments;
  const std::size_t count = JsonFileStore::valueCap / 4;  // each segment is several values
  segments.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    segments.emplace_back(i % 2 ? MeetingSpeaker::them : MeetingSpeaker::me, double(i), double(i) + 0.5, "ok");
  }
  record = MeetingRecord({.bundleID = "us.zoom.xos",
                          .appName = "zoom.us",
                          .startedAt = kDamagedStart,
                          .endedAt = kDamagedStart + double(count),
                          .segments = std::move(segments)});
  const std::string text = record.jsonFileText();
  ASSERT_GT(std::count(text.begin(), text.end(), ','), std::ptrdiff_t(JsonFileStore::valueCap)) << "past the stores' cap";

  Log::Capture capture;
  store.saveTranscript(record, folder, "UTC");
  EXPECT_EQ(store.loadRecord(folder), record);
  EXPECT_FALSE(Files::exists(folder / "meeting.json.corrupt"));
  EXPECT_TRUE(capture.entries().empty());
}

TEST_F(MeetingStoreDamagedRecord, ListingsSetADamagedRecordAsideAndListTheRest) {
  const MeetingRecord whole = damagedRecordMeeting("Whole");
  const fs::path wholeFolder = store.makeFolder(whole, "UTC");
  store.saveTranscript(whole, wholeFolder, "UTC");
  const std::string bytes = cutShort(damagedRecordMeeting("Weekly planning"));
  AtomicFile::write(folder / "meeting.json", bytes);

  Log::Capture capture;
  EXPECT_EQ(store.latestCalls(6), (std::vector<MeetingStore::Call>{{wholeFolder, whole}}));
  EXPECT_EQ(store.calls(), (std::vector<MeetingStore::Call>{{wholeFolder, whole}}));
  EXPECT_EQ(store.unfinishedFolders(), (std::vector<fs::path>{wholeFolder}));
  EXPECT_EQ(capture.entries().size(), 1u);
  EXPECT_EQ(vantrel::testing::readFile(folder / "meeting.json.corrupt"), bytes);
  EXPECT_EQ(vantrel::testing::readFile(wholeFolder / "meeting.json"), whole.jsonFileText());
  expectOtherFilesUntouched(true);
}

// Each damage, read and then saved over or saved over unread: the person's
// bytes stay whole in the folder (in place, or aside under a name that starts
// with "meeting.json."), and either the load logs or the save fails with an
// error; a save that goes through writes the new record. The record has no
// cap, so no file is too large for it.
TEST_F(MeetingStoreDamagedRecord, EveryDamageKeepsThePersonsBytes) {
  enum class Damage { unreadable, cutShort, asideNameTaken };
  struct Case {
    const char* name;
    Damage damage;
  };
  const std::vector<Case> cases = {
      {"unreadable", Damage::unreadable},
      {"cut short", Damage::cutShort},
      {"aside name taken by a folder", Damage::asideNameTaken},
  };
  const bool asRoot = ::geteuid() == 0;
  const MeetingRecord next = damagedRecordMeeting("Saved later");
  for (const auto& [name, damage] : cases) {
    for (const bool readFirst : {true, false}) {
      SCOPED_TRACE(std::string(name) + (readFirst ? ", read first" : ", saved unread"));
      const fs::path record = folder / "meeting.json";
      for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("meeting.json", 0) == 0) fs::remove_all(entry.path());
      }
      for (const auto& [other, text] : kOtherFiles) AtomicFile::write(folder / other, text);
      const std::string bytes = damage == Damage::unreadable ? damagedRecordMeeting("Weekly planning").jsonFileText()
                                                             : cutShort(damagedRecordMeeting("Weekly planning"));
      AtomicFile::write(record, bytes);
      if (damage == Damage::asideNameTaken) Files::createFolders(folder / "meeting.json.corrupt");
      // Unreadable as a file left by a run under sudo is to the person: a
      // root's file of mode 0600 in the person's folder. Mode 000 keeps
      // nothing from root, so as root the load and save run as "nobody".
      const bool dropRights = damage == Damage::unreadable && asRoot;
      if (damage == Damage::unreadable && !asRoot) ::chmod(record.c_str(), 0);
      if (dropRights) {
        ::chmod(temp.path().c_str(), 0711);
        ::chmod((temp / "Meetings").c_str(), 0711);
        ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
      }

      const auto answer = vantrel::testing::inChild([&]() -> std::string {
        if (dropRights && (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                           ::setresuid(kNobody, kNobody, kNobody) != 0)) {
          return "cannot become nobody";
        }
        Log::Capture capture;
        std::string seen;
        if (readFirst) seen += store.loadRecord(folder) ? "loaded;" : "none;";
        try {
          store.saveTranscript(next, folder, "UTC");
          seen += "saved;";
        } catch (const std::exception& error) {
          seen += std::string("refused: ") + error.what() + ";";
        }
        return seen + std::to_string(capture.entries().size()) + " logged";
      });

      if (dropRights) {
        ASSERT_EQ(::chown(folder.c_str(), ::geteuid(), ::getegid()), 0);
      }
      if (damage == Damage::unreadable) ::chmod(record.c_str(), 0600);
      ASSERT_TRUE(answer) << "the child did not answer";
      const std::string& seen = answer->text;
      SCOPED_TRACE(seen);
      ASSERT_NE(seen, "cannot become nobody");
      if (readFirst) {
        EXPECT_EQ(seen.rfind("none;", 0), 0u) << "a damaged record loaded";
      }
      const bool refused = seen.find("refused: ") != std::string::npos;
      EXPECT_TRUE(refused || seen.find(";0 logged") == std::string::npos) << "neither an error nor a log line";
      if (refused) {
        EXPECT_NE(seen.find("meeting.json"), std::string::npos) << "the error names the file";
      } else {
        EXPECT_EQ(vantrel::testing::readFile(record), next.jsonFileText());
      }
      EXPECT_EQ(recordCopiesHolding(folder, bytes).size(), 1u) << "the person's bytes";
      expectOtherFilesUntouched(refused);
    }
  }
}

// --- What the person set on a meeting whose record is damaged ----------------------

namespace {

enum class Damage { cutShort, badByte, noRights, asideNameTaken };

struct DamageCase {
  const char* name;
  Damage damage;
};

const std::vector<DamageCase> kDamages = {
    {"cut short", Damage::cutShort},
    {"a bad byte", Damage::badByte},
    {"mode 000", Damage::noRights},
    {"aside name taken by a folder", Damage::asideNameTaken},
};

// Damages the stored record of `folder` (now holding `text`) and returns the
// bytes that stand there afterwards. Mode 000 keeps nothing from root: the
// store then runs in `asPerson`, which file permissions bind.
std::string damageRecord(const fs::path& folder, Damage damage) {
  const fs::path file = folder / "meeting.json";
  std::string bytes = vantrel::testing::readFile(file);
  switch (damage) {
    case Damage::cutShort: bytes.resize(bytes.size() / 2); break;
    case Damage::badByte:
    case Damage::asideNameTaken: bytes[bytes.find("Hello")] = '\xff'; break;
    case Damage::noRights: break;
  }
  AtomicFile::write(file, bytes);
  if (damage == Damage::noRights) ::chmod(file.c_str(), 0);
  if (damage == Damage::asideNameTaken) Files::createFolders(folder / "meeting.json.corrupt");
  return bytes;
}

std::string asPerson(const std::function<std::string()>& piece) { return vantrel::testing::withoutOverride(piece); }

// The names of the folder's files that hold exactly `bytes`.
std::vector<std::string> filesHolding(const fs::path& folder, const std::string& bytes) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file() && vantrel::testing::readFile(entry.path()) == bytes) {
      names.push_back(entry.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

const std::string kWrittenNotes = "## Summary\nPerson 2 sends the deck.\n";

}  // namespace

// Naming the voices rewrites "Notes.md" from the notes as written; without a
// record to tell which names the page shows, the person's own lines cannot be
// carried over, and the page they left is kept as an earlier version first,
// each time anew. The record saved with the names is what the next load and
// the Calls listing read.
TEST_F(MeetingStoreDamagedRecord, VoiceNamingKeepsThePersonsOwnNotesOverADamagedRecord) {
  for (const auto& [name, damage] : kDamages) {
    SCOPED_TRACE(name);
    MeetingRecord record = damagedRecordMeeting(std::string("Naming, ") + name);
    const fs::path in = store.makeFolder(record, "UTC");
    store.saveTranscript(record, in, "UTC");
    store.saveNotes(kWrittenNotes, in);
    const std::string edited = kWrittenNotes + "My own line about Person 2.\n";
    store.saveEditedNotes(edited, in);

    const std::string firstBytes = damageRecord(in, damage);
    record.name(2, "Jordi", false);
    const std::string logged = asPerson([&] {
      Log::Capture capture;
      store.saveNames(record, in, "UTC");
      return std::to_string(capture.entries().size());
    });
    EXPECT_NE(logged, "0") << "neither an error nor a log line";
    EXPECT_EQ(filesHolding(in, edited), (std::vector<std::string>{"Notes (earlier version).md"}));
    EXPECT_EQ(*store.notesPage(in), "## Summary\nJordi sends the deck.\n");
    EXPECT_EQ(*store.writtenNotes(in), kWrittenNotes);
    EXPECT_EQ(recordCopiesHolding(in, firstBytes).size(), 1u) << "the damaged record's bytes";
    EXPECT_EQ(store.loadRecord(in), record);

    // The second time: the person edits again, the record is damaged again.
    const std::string editedAgain = "## Summary\nJordi sends the deck.\nMy second line about Jordi.\n";
    store.saveEditedNotes(editedAgain, in);
    const std::string secondBytes = damageRecord(in, damage);
    record.name(2, "Irene", false);
    asPerson([&] {
      store.saveNames(record, in, "UTC");
      return std::string();
    });
    EXPECT_EQ(filesHolding(in, edited), (std::vector<std::string>{"Notes (earlier version).md"}));
    EXPECT_EQ(filesHolding(in, editedAgain), (std::vector<std::string>{"Notes (earlier version) 2.md"}));
    EXPECT_EQ(*store.notesPage(in), "## Summary\nIrene sends the deck.\n");
    EXPECT_EQ(recordCopiesHolding(in, secondBytes).size(), 1u);
    EXPECT_EQ(recordCopiesHolding(in, firstBytes).size(), 1u) << "the first episode's copy is kept";

    // The reader: the next load and the listing take the record the names saved.
    EXPECT_EQ(store.loadRecord(in), record);
    const auto calls = store.calls();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                            [&](const MeetingStore::Call& call) { return call.folder == in && call.record == record; }));

    // A near miss: a page that is the notes as written, untouched, is
    // regenerated with no copy.
    MeetingRecord fresh = damagedRecordMeeting(std::string("Untouched, ") + name);
    const fs::path untouched = store.makeFolder(fresh, "UTC");
    store.saveTranscript(fresh, untouched, "UTC");
    store.saveNotes(kWrittenNotes, untouched);
    damageRecord(untouched, damage);
    fresh.name(2, "Ona", false);
    asPerson([&] {
      store.saveNames(fresh, untouched, "UTC");
      return std::string();
    });
    EXPECT_EQ(*store.notesPage(untouched), "## Summary\nOna sends the deck.\n");
    EXPECT_FALSE(Files::exists(untouched / "Notes (earlier version).md"));
  }
}

// The earlier version kept before naming the voices over a record that
// cannot be read never takes the name of one already there, also when the
// folder cannot be listed (a folder the app may write and pass through but
// not list): the earlier version keeps its bytes and the person's page goes
// to the next free name, the first time and the next. The near miss: the
// same folder, listed.
TEST_F(MeetingStoreDamagedRecord, TheKeptNotesNeverReplaceAnEarlierVersion) {
  enum class NoRecord { missing, setAside };
  struct Case {
    const char* name;
    NoRecord noRecord;
    bool unlisted;
  };
  const std::vector<Case> cases = {
      {"record missing, listed", NoRecord::missing, false},
      {"record set aside, listed", NoRecord::setAside, false},
      {"record missing, mode 0300", NoRecord::missing, true},
      {"record set aside, mode 0300", NoRecord::setAside, true},
  };
  const std::string earlierBytes = "## Summary\nan earlier version the person keeps\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeetingRecord record = damagedRecordMeeting(std::string("Earlier version, ") + c.name);
    const fs::path in = store.makeFolder(record, "UTC");
    store.saveTranscript(record, in, "UTC");
    store.saveNotes(kWrittenNotes, in);
    AtomicFile::write(in / "Notes (earlier version).md", earlierBytes);

    struct Run {
      const char* voice;
      std::string edited;
      const char* keptAs;
    };
    const std::vector<Run> runs = {
        {"Jordi", kWrittenNotes + "My own line about Person 2.\n", "Notes (earlier version) 2.md"},
        {"Irene", "## Summary\nJordi sends the deck.\nMy second line about Jordi.\n", "Notes (earlier version) 3.md"},
    };
    for (const Run& run : runs) {
      SCOPED_TRACE(run.voice);
      store.saveEditedNotes(run.edited, in);
      if (c.noRecord == NoRecord::missing) {
        fs::remove(in / "meeting.json");
      } else {
        damageRecord(in, Damage::cutShort);
        ASSERT_EQ(store.loadRecord(in), std::nullopt);
      }
      record.name(2, run.voice, false);

      const fs::perms mode = fs::status(in).permissions();
      if (c.unlisted) fs::permissions(in, fs::perms(0300));
      const auto answer = vantrel::testing::inChild([&]() -> std::string {
        if (c.unlisted && !vantrel::testing::dropFileOverride()) return "cannot drop the file capabilities";
        Log::Capture capture;
        store.saveNames(record, in, "UTC");
        return "returned";
      });
      fs::permissions(in, mode);
      ASSERT_TRUE(answer) << "the child did not answer";
      EXPECT_EQ(answer->text, "returned");
      EXPECT_EQ(vantrel::testing::readFile(in / "Notes (earlier version).md"), earlierBytes) << "the earlier version";
      EXPECT_EQ(filesHolding(in, run.edited), (std::vector<std::string>{run.keptAs})) << "the person's page";
      EXPECT_EQ(*store.notesPage(in), "## Summary\n" + std::string(run.voice) + " sends the deck.\n");
    }
    EXPECT_EQ(filesHolding(in, runs[0].edited), (std::vector<std::string>{runs[0].keptAs})) << "the first run's page";
  }
}

// A topic, a title or a notes writer given for a meeting whose record could
// not be read is not stored, and the caller hears so: the first time (the
// record is set aside or stays) and the second (the record is gone aside).
// No page changes, the damaged bytes stay whole, and the next load finds no
// record rather than one without what was given.
TEST_F(MeetingStoreDamagedRecord, SettersSayWhenTheRecordCouldNotBeRead) {
  struct Setter {
    const char* name;
    std::function<void(const MeetingStore&, const fs::path&)> call;
  };
  const std::vector<Setter> setters = {
      {"topic", [](const MeetingStore& s, const fs::path& in) { s.saveTopic("Budget review", in, "UTC"); }},
      {"title", [](const MeetingStore& s, const fs::path& in) { s.saveGivenTitle("Q3 planning", in, "UTC"); }},
      {"writer",
       [](const MeetingStore& s, const fs::path& in) {
         s.saveNotesWriter(MeetingNotesWriter::online("model", kDamagedStart), in);
       }},
  };
  for (const auto& [damageName, damage] : kDamages) {
    for (const auto& setter : setters) {
      SCOPED_TRACE(std::string(damageName) + ", " + setter.name);
      const MeetingRecord record = damagedRecordMeeting(std::string(setter.name) + ", " + damageName);
      const fs::path in = store.makeFolder(record, "UTC");
      store.saveTranscript(record, in, "UTC");
      store.saveNotes("# " + record.event->title + "\n\n" + kWrittenNotes, in);
      store.saveEditedNotes("# " + record.event->title + "\n\n" + kWrittenNotes + "Mine.\n", in);
      std::vector<std::pair<std::string, std::string>> pages;
      for (const char* page : {"Transcript.md", "Notes.md", ".Notes as written.md"}) {
        pages.emplace_back(page, vantrel::testing::readFile(in / page));
      }
      const std::string bytes = damageRecord(in, damage);

      for (const char* time : {"first", "second"}) {
        SCOPED_TRACE(std::string(time) + " time");
        const std::string seen = asPerson([&] {
          try {
            setter.call(store, in);
            return std::string("stored");
          } catch (const MeetingRecordError& error) {
            return std::string("refused: ") + error.what();
          }
        });
        EXPECT_EQ(seen.rfind("refused: ", 0), 0u) << seen;
        EXPECT_NE(seen.find("meeting.json"), std::string::npos) << seen;
        for (const auto& [page, text] : pages) EXPECT_EQ(vantrel::testing::readFile(in / page), text) << page;
        EXPECT_EQ(recordCopiesHolding(in, bytes).size(), 1u) << "the person's bytes";
      }
      EXPECT_EQ(asPerson([&] { return std::string(store.loadRecord(in) ? "loaded" : "none"); }), "none");
    }
  }
}

// A word of "Check these words" answered "use it" changes the stored record
// (its lines and the transcript); over a record that could not be read (it
// stays, or was set aside) the answer is not stored and the caller hears so,
// whether the folder lists or not: no page is changed to say the word was
// taken while the record and the transcript still hold what was heard. The
// near miss: "not that word" changes no record, and only the pages lose the
// item.
TEST_F(MeetingStoreDamagedRecord, UsingACheckedWordOverARecordThatCouldNotBeReadSaysSo) {
  const std::string page =
      "## Summary\nWe moved data hub.\n\n## Check these words\n- **DataHub** \u2014 heard as \u201Cdata hub\u201D\n";
  for (const auto& [damageName, damage] : kDamages) {
    for (const bool unlisted : {false, true}) {
      for (const bool use : {true, false}) {
        SCOPED_TRACE(std::string(damageName) + (unlisted ? ", mode 0300" : ", listed") + (use ? ", used" : ", not used"));
        const MeetingRecord record = damagedRecordMeeting(std::string("Word, ") + damageName + (unlisted ? " 0300" : "") +
                                                          (use ? " used" : ""));
        const fs::path in = store.makeFolder(record, "UTC");
        store.saveTranscript(record, in, "UTC");
        store.saveNotes(page, in);
        std::vector<std::pair<std::string, std::string>> pages;
        for (const char* name : {"Transcript.md", "Notes.md", ".Notes as written.md"}) {
          pages.emplace_back(name, vantrel::testing::readFile(in / name));
        }
        const std::string bytes = damageRecord(in, damage);
        for (const char* time : {"first", "second"}) {
          SCOPED_TRACE(std::string(time) + " time");
          const fs::perms mode = fs::status(in).permissions();
          if (unlisted) fs::permissions(in, fs::perms(0300));
          const std::string seen = asPerson([&] {
            try {
              store.checkWord("DataHub", {"data hub"}, use, std::nullopt, in, std::nullopt, "UTC");
              return std::string("returned");
            } catch (const MeetingRecordError& error) {
              return std::string("refused: ") + error.what();
            }
          });
          fs::permissions(in, mode);
          EXPECT_EQ(recordCopiesHolding(in, bytes).size(), 1u) << "the person's bytes";
          if (!use) {
            EXPECT_EQ(seen, "returned");
            EXPECT_EQ(*store.notesPage(in), "## Summary\nWe moved data hub.\n");
            continue;
          }
          EXPECT_EQ(seen.rfind("refused: ", 0), 0u) << seen;
          EXPECT_NE(seen.find("meeting.json"), std::string::npos) << seen;
          for (const auto& [name, text] : pages) EXPECT_EQ(vantrel::testing::readFile(in / name), text) << name;
        }
      }
    }
  }
}

// The error names the copy that holds the person's bytes, also when the first
// aside name was taken (by a folder, or by the copy of an earlier episode):
// when the copy is made, the time after, and in a second episode. The copy
// made is named also when the folder's listing fails at that moment (a
// process out of descriptors; here a folder the process may not list), as
// the set-aside itself still succeeds.
TEST_F(MeetingStoreDamagedRecord, TheErrorNamesTheCopyMade) {
  enum class TakenBy { folder, earlierCopy };
  struct Case {
    const char* name;
    Damage damage;
    TakenBy takenBy;
    const char* aside;  // the first aside name, which is taken
    bool unlisted = false;  // the folder cannot be listed when the copy is made
  };
  const std::vector<Case> cases = {
      {"cut short, name taken by a folder", Damage::cutShort, TakenBy::folder, "meeting.json.corrupt"},
      {"cut short, name taken by an earlier copy", Damage::cutShort, TakenBy::earlierCopy, "meeting.json.corrupt"},
      {"mode 000, name taken by a folder", Damage::noRights, TakenBy::folder, "meeting.json.unreadable"},
      {"mode 000, name taken by an earlier copy", Damage::noRights, TakenBy::earlierCopy, "meeting.json.unreadable"},
      {"cut short, earlier copy, folder not listed", Damage::cutShort, TakenBy::earlierCopy, "meeting.json.corrupt",
       true},
      {"mode 000, earlier copy, folder not listed", Damage::noRights, TakenBy::earlierCopy, "meeting.json.unreadable",
       true},
  };
  // The name the error gives after "set aside as ", up to the next ";".
  const auto namedCopy = [](const std::string& seen) {
    const std::string lead = "set aside as ";
    const std::size_t at = seen.find(lead);
    if (at == std::string::npos) return "(none named) " + seen;
    return seen.substr(at + lead.size(), seen.find(';', at) - at - lead.size());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path in = store.makeFolder(damagedRecordMeeting(c.name), "UTC");
    if (c.takenBy == TakenBy::folder) {
      Files::createFolders(in / c.aside);
    } else {
      AtomicFile::write(in / c.aside, "an earlier episode's bytes");
    }
    for (const std::string second : {"-2", "-3"}) {
      SCOPED_TRACE("episode " + second);
      store.saveTranscript(damagedRecordMeeting(std::string(c.name) + ", episode " + second), in, "UTC");
      const std::string bytes = damageRecord(in, c.damage);
      const std::string made = std::string(c.aside) + second;
      for (const char* time : {"first", "second"}) {
        SCOPED_TRACE(std::string(time) + " time");
        const bool unlisted = c.unlisted && std::string(time) == "first";
        const fs::perms mode = fs::status(in).permissions();
        if (unlisted) fs::permissions(in, fs::perms::owner_write | fs::perms::owner_exec);
        const std::string seen = asPerson([&] {
          try {
            store.saveTopic("Budget review", in, "UTC");
            return std::string("stored");
          } catch (const MeetingRecordError& error) {
            return std::string(error.what());
          }
        });
        fs::permissions(in, mode);
        ::chmod((in / made).c_str(), 0600);
        EXPECT_EQ(namedCopy(seen), made) << seen;
        EXPECT_EQ(recordCopiesHolding(in, bytes), std::vector<std::string>{made}) << "the person's bytes";
      }
    }
  }
}

// A meeting whose record an earlier load set aside, given a topic, a title or
// a notes writer while its folder cannot be listed (the process is out of
// descriptors, or the folder is one the app may only pass through): the
// setter still finds the copy and refuses, naming it, rather than take the
// meeting for one whose first save is still to come and return having stored
// nothing. Naming the voices saves the record or fails, and logs that what
// only the set-aside record held is lost. The near miss: a folder with no
// record and no copy is left alone quietly, listed or not.
TEST_F(MeetingStoreDamagedRecord, SettersFindTheCopyAlsoWhenTheFolderCannotBeListed) {
  enum class Listing { listed, outOfDescriptors, writeAndPass, passOnly };
  struct Condition {
    const char* name;
    Listing listing;
  };
  const std::vector<Condition> conditions = {
      {"listed", Listing::listed},
      {"out of descriptors", Listing::outOfDescriptors},
      {"mode 0300", Listing::writeAndPass},
      {"mode 0100", Listing::passOnly},
  };
  enum class Before { loadedOnce, loadedTwice, lastAsideName, nothing };
  struct State {
    const char* name;
    Before before;
    const char* copy;  // the copy the error names; none for the near miss
  };
  const std::vector<State> states = {
      {"set aside by a load", Before::loadedOnce, "meeting.json.corrupt"},
      {"set aside by two loads", Before::loadedTwice, "meeting.json.corrupt-2"},
      {"a copy under the last aside name", Before::lastAsideName, "meeting.json.unreadable-99"},
      {"no record and no copy", Before::nothing, nullptr},
  };
  struct Setter {
    const char* name;
    std::function<void(const MeetingStore&, const fs::path&, const MeetingRecord&)> call;
  };
  const std::vector<Setter> setters = {
      {"topic", [](const MeetingStore& s, const fs::path& in,
                   const MeetingRecord&) { s.saveTopic("Budget review", in, "UTC"); }},
      {"title", [](const MeetingStore& s, const fs::path& in,
                   const MeetingRecord&) { s.saveGivenTitle("Q3 planning", in, "UTC"); }},
      {"writer",
       [](const MeetingStore& s, const fs::path& in, const MeetingRecord&) {
         s.saveNotesWriter(MeetingNotesWriter::online("model", kDamagedStart), in);
       }},
      {"names", [](const MeetingStore& s, const fs::path& in,
                   const MeetingRecord& named) { s.saveNames(named, in, "UTC"); }},
  };
  // Every file of the folder with its bytes.
  const auto contents = [](const fs::path& in) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::directory_iterator(in)) {
      if (entry.is_regular_file()) files.emplace_back(entry.path().filename(), vantrel::testing::readFile(entry.path()));
    }
    std::sort(files.begin(), files.end());
    return files;
  };
  for (const State& state : states) {
    for (const Condition& condition : conditions) {
      for (const Setter& setter : setters) {
        const std::string caseName = std::string(state.name) + ", " + condition.name + ", " + setter.name;
        SCOPED_TRACE(caseName);
        MeetingRecord record = damagedRecordMeeting(caseName);
        const fs::path in = store.makeFolder(record, "UTC");
        if (state.before != Before::nothing) {
          store.saveTranscript(record, in, "UTC");
          store.saveNotes(kWrittenNotes, in);
        }
        for (int load = 0; load < (state.before == Before::loadedTwice ? 2 : 1); ++load) {
          if (state.before != Before::loadedOnce && state.before != Before::loadedTwice) break;
          if (load > 0) store.saveTranscript(record, in, "UTC");
          damageRecord(in, Damage::cutShort);
          ASSERT_EQ(store.loadRecord(in), std::nullopt);
        }
        if (state.before == Before::lastAsideName) fs::rename(in / "meeting.json", in / state.copy);
        ASSERT_FALSE(Files::exists(in / "meeting.json"));
        const auto before = contents(in);
        record.name(2, "Jordi", false);

        const fs::perms mode = fs::status(in).permissions();
        if (condition.listing == Listing::writeAndPass) fs::permissions(in, fs::perms(0300));
        if (condition.listing == Listing::passOnly) fs::permissions(in, fs::perms(0100));
        const auto answer = vantrel::testing::inChild([&]() -> std::string {
          if (condition.listing != Listing::listed && condition.listing != Listing::outOfDescriptors &&
              !vantrel::testing::dropFileOverride()) {
            return "cannot drop the file capabilities";
          }
          // The types caught below, checked while descriptors are free (DescriptorsTaken).
          try {
            throw MeetingRecordError("warm");
          } catch (const MeetingRecordError& error) {
            (void)error.what();
          }
          try {
            throw std::system_error(std::make_error_code(std::errc::too_many_files_open), "warm");
          } catch (const std::exception& error) {
            (void)error.what();
          }
          Log::Capture capture;  // the log reaches no socket
          Log::error(LogCategory::app, "the sink's type checked while descriptors are free", {});
          std::string seen;
          {
            std::optional<vantrel::testing::DescriptorsTaken> taken;
            if (condition.listing == Listing::outOfDescriptors) taken.emplace(0);
            try {
              setter.call(store, in, record);
              seen = "returned";
            } catch (const MeetingRecordError& error) {
              seen = std::string("refused: ") + error.what();
            } catch (const std::exception& error) {
              seen = std::string("failed: ") + error.what();
            }
          }
          for (const auto& entry : capture.entries()) {
            if (entry.message.find("was set aside") != std::string::npos) seen += "; logged the set-aside";
          }
          return seen;
        });
        fs::permissions(in, mode);
        ASSERT_TRUE(answer) << "the child did not answer";
        const std::string& seen = answer->text;
        SCOPED_TRACE(seen);
        ASSERT_NE(seen, "cannot drop the file capabilities");
        const bool naming = std::string(setter.name) == "names";
        if (!naming && state.copy) {
          const std::string named = "set aside as " + std::string(state.copy) + ";";
          EXPECT_EQ(seen.rfind("refused: ", 0), 0u) << "a setter that stored nothing returned";
          EXPECT_NE(seen.find(named), std::string::npos) << "the error names the copy";
        }
        if (!naming && !state.copy) {
          EXPECT_EQ(seen, "returned") << "a meeting whose first save is still to come";
        }
        if (!naming) {
          EXPECT_EQ(contents(in), before) << "nothing is written";
        }
        if (naming) {
          const bool stored = seen.rfind("returned", 0) == 0;
          EXPECT_TRUE(stored || seen.rfind("failed: ", 0) == 0);
          if (stored) {
            EXPECT_EQ(store.loadRecord(in), record);
          }
          EXPECT_EQ(seen.find("logged the set-aside") != std::string::npos, state.copy != nullptr);
        }
        if (state.copy) {
          const auto copy = std::find_if(before.begin(), before.end(),
                                         [&](const auto& file) { return file.first == state.copy; });
          ASSERT_NE(copy, before.end());
          EXPECT_EQ(vantrel::testing::readFile(in / state.copy), copy->second) << "the person's bytes";
        }
      }
    }
  }
}

// --- The record's caps and the saves that skip the stored record's decode -----------

// Past either cap a stored file is not a record a load takes: it is set aside
// and logged like a corrupt one. A save that would write such a record fails
// with EFBIG and leaves the stored record as it was, so that a load always
// takes back what a save wrote.
TEST_F(MeetingStoreDamagedRecord, ARecordPastItsCapsIsSetAsideAndNeverWritten) {
  const fs::path file = folder / "meeting.json";
  const fs::path aside = folder / "meeting.json.corrupt";
  std::string manyValues = "[";
  for (std::size_t i = 0; i < MeetingStore::recordValueCap; ++i) manyValues += "0,";
  manyValues += "0]";
  const std::string tooManyBytes = "{\"topic\":\"" + std::string(MeetingStore::recordByteCap, 'a') + "\"}";
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"more values than the cap", manyValues}, {"more bytes than the cap", tooManyBytes}}) {
    SCOPED_TRACE(name);
    Files::remove(aside);
    AtomicFile::write(file, bytes);
    Log::Capture capture;
    EXPECT_EQ(store.loadRecord(folder), std::nullopt);
    EXPECT_FALSE(capture.entries().empty());
    EXPECT_FALSE(Files::exists(file));
    EXPECT_TRUE(vantrel::testing::readFile(aside) == bytes) << "the file is kept aside whole";
  }

  std::vector<MeetingSegment> segments;
  for (std::size_t i = 0; i <= MeetingStore::recordValueCap / 5; ++i) {  // five values a line
    segments.emplace_back(MeetingSpeaker::me, double(i), double(i), "ok");
  }
  MeetingRecord tooMany = damagedRecordMeeting("Too many");
  tooMany.replaceSegments(std::move(segments));
  const MeetingRecord stored = damagedRecordMeeting("Stored");
  store.saveTranscript(stored, folder, "UTC");
  try {
    store.saveTranscript(tooMany, folder, "UTC");
    ADD_FAILURE() << "a record past the value cap was saved";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), EFBIG);
    EXPECT_NE(std::string(error.what()).find("meeting.json"), std::string::npos);
  }
  EXPECT_EQ(store.loadRecord(folder), stored);
}

// A save skips decoding the stored record only while it is the very file this
// process last wrote or read whole: a record changed in place, made
// unreadable or replaced by another writer since is checked again, and its
// bytes are set aside before the save replaces them.
TEST_F(MeetingStoreDamagedRecord, ARecordChangedSinceThisProcessSawItIsCheckedAgain) {
  const fs::path file = folder / "meeting.json";
  const MeetingRecord record = damagedRecordMeeting("Seen");
  const MeetingRecord next = damagedRecordMeeting("Saved next");
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"cut short in place", [&] { fs::resize_file(file, fs::file_size(file) / 2); }},
      {"made unreadable", [&] { ::chmod(file.c_str(), 0); }},
      {"replaced by another writer", [&] { AtomicFile::write(file, cutShort(record)); }},
  };
  for (const bool loadedFirst : {false, true}) {
    for (const auto& change : changes) {
      SCOPED_TRACE(std::string(change.name) + (loadedFirst ? ", after a load" : ", after a save"));
      for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("meeting.json.", 0) == 0) fs::remove_all(entry.path());
      }
      store.saveTranscript(record, folder, "UTC");
      if (loadedFirst) {
        AtomicFile::write(file, record.jsonFileText());  // not this process's write: seen by the load
        ASSERT_EQ(store.loadRecord(folder), record);
      }
      change.apply();
      const std::string bytes = vantrel::testing::readFile(file);
      const std::string logged = asPerson([&] {
        Log::Capture capture;
        store.saveTranscript(next, folder, "UTC");
        return std::to_string(capture.entries().size());
      });
      EXPECT_NE(logged, "0");
      EXPECT_EQ(recordCopiesHolding(folder, bytes).size(), 1u) << "the changed bytes are kept aside";
      EXPECT_EQ(vantrel::testing::readFile(file), next.jsonFileText());
    }
  }
}
