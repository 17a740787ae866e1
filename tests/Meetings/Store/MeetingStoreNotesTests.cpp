// The notes page files of a meeting folder: saving, earlier versions, edits
// and their undo, the waiting line and ticks from the widget.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Meetings/Store/MeetingStore.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "support/FileHelpers.hpp"
#include "support/LeasedFile.hpp"
#include "support/TempFolder.hpp"

using namespace vantrel;
namespace fs = std::filesystem;

namespace {

constexpr Date kStart = 1741079100;

using vantrel::testing::inodeOf;
using vantrel::testing::modeOf;

MeetingRecord named(std::optional<Date> droppedAt = std::nullopt) {
  MeetingRecord record({.bundleID = "us.zoom.xos", .appName = "zoom.us", .startedAt = kStart, .endedAt = kStart + 60,
                        .droppedAt = droppedAt, .names = {MeetingVoiceName(2, "Jordi", false, false)}});
  return record;
}

const std::string kNotes =
    "# Sync\n\n## To-dos\n- [ ] Send the deck \u2014 Person 2 \u00B7 0:30\n- [ ] Book the room\n";

class MeetingNotesFilesTest : public ::testing::Test {
 protected:
  vantrel::testing::TempFolder temp;
  MeetingStore store{temp / "Meetings"};

  fs::path folderWith(const std::optional<MeetingRecord>& record) {
    const fs::path folder = store.makeFolder(named(), "UTC");
    if (record) store.saveTranscript(*record, folder, "UTC");
    return folder;
  }
};

}  // namespace

TEST_F(MeetingNotesFilesTest, SavedNotesCarryNamesAndEditsAreDetectedAndUndone) {
  const fs::path folder = folderWith(named());
  store.saveNotes(kNotes, folder);
  EXPECT_EQ(*store.writtenNotes(folder), kNotes);
  const std::string shown =
      "# Sync\n\n## To-dos\n- [ ] Send the deck \u2014 Jordi \u00B7 0:30\n- [ ] Book the room\n";
  EXPECT_EQ(*store.notesPage(folder), shown);
  EXPECT_EQ(modeOf(folder / "Notes.md"), 0600u);
  EXPECT_EQ(modeOf(folder / ".Notes as written.md"), 0600u);
  EXPECT_FALSE(store.notesWereEdited(folder));

  store.saveEditedNotes(shown + "- [ ] Mine\n", folder);
  EXPECT_TRUE(store.notesWereEdited(folder));
  EXPECT_EQ(*store.writtenNotes(folder), kNotes);

  EXPECT_EQ(store.restoreWrittenNotes(folder), shown + "- [ ] Mine\n");
  EXPECT_EQ(*store.notesPage(folder), shown);
  EXPECT_FALSE(store.notesWereEdited(folder));
}

TEST_F(MeetingNotesFilesTest, WithoutARecordBothPagesHoldTheSameText) {
  const fs::path folder = folderWith(std::nullopt);
  store.saveNotes(kNotes, folder);
  EXPECT_EQ(*store.notesPage(folder), kNotes);
  EXPECT_EQ(*store.writtenNotes(folder), kNotes);
}

TEST_F(MeetingNotesFilesTest, MissingOrBrokenPages) {
  const fs::path folder = folderWith(named());
  EXPECT_EQ(store.notesPage(folder), std::nullopt);
  EXPECT_FALSE(store.notesWereEdited(folder));
  EXPECT_EQ(store.restoreWrittenNotes(folder), std::nullopt);
  EXPECT_EQ(store.keepEarlierNotes(folder), std::nullopt);

  // A page that is not UTF-8 counts as absent.
  store.saveEditedNotes("bad \xff byte", folder);
  EXPECT_EQ(store.notesPage(folder), std::nullopt);

  // Only the written copy: nothing to restore into.
  store.saveNotes(kNotes, folder);
  fs::remove(folder / "Notes.md");
  EXPECT_EQ(store.restoreWrittenNotes(folder), std::nullopt);
  EXPECT_FALSE(fs::exists(folder / "Notes.md"));
}

TEST_F(MeetingNotesFilesTest, EarlierVersionsAreNumbered) {
  const fs::path folder = folderWith(named());
  store.saveEditedNotes("first", folder);
  EXPECT_EQ(store.keepEarlierNotes(folder), "Notes (earlier version).md");
  store.saveEditedNotes("second", folder);
  EXPECT_EQ(store.keepEarlierNotes(folder), "Notes (earlier version) 2.md");
  EXPECT_EQ(Files::read(folder / "Notes (earlier version).md", 1 << 20), "first");
  EXPECT_EQ(Files::read(folder / "Notes (earlier version) 2.md", 1 << 20), "second");
  EXPECT_EQ(modeOf(folder / "Notes (earlier version) 2.md"), 0600u);
}

TEST_F(MeetingNotesFilesTest, WaitingLines) {
  const fs::path folder = folderWith(named());
  const std::string top = "# Sync\n\nheader\n\n";
  const std::string rest = "## Summary\nx\n";
  store.saveNotes(top + "_" + MeetingFiles::offlineLine + "_\n\n" + rest, folder);

  store.setWaitingLine(MeetingNotesWriter::online(std::nullopt, kStart), folder);
  EXPECT_EQ(*store.notesPage(folder), top + rest);
  EXPECT_EQ(*store.writtenNotes(folder), top + rest);

  // No waiting line: nothing written, whatever the writer.
  const ino_t before = inodeOf(folder / "Notes.md");
  store.setWaitingLine(MeetingNotesWriter::noNotes(MeetingNotesWriter::NoNotesYet::offline, kStart, std::nullopt),
                       folder);
  EXPECT_EQ(inodeOf(folder / "Notes.md"), before);

  // An unclosed "No notes yet." line stays as it is.
  const std::string open = top + "_No notes yet. Soon.\n" + rest;
  store.saveNotes(open, folder);
  store.dropWaitingLine(folder);
  EXPECT_EQ(*store.notesPage(folder), open);

  store.saveNotes(top + "_No notes yet. Soon._\n\n" + rest, folder);
  store.setWaitingLine(MeetingNotesWriter::noNotes(MeetingNotesWriter::NoNotesYet::failed, kStart, std::nullopt),
                       folder);
  EXPECT_EQ(*store.notesPage(folder), top + "_" + MeetingFiles::noNotesFailedLine + "_\n\n" + rest);
  store.dropWaitingLine(folder);
  EXPECT_EQ(*store.writtenNotes(folder), top + rest);
}

TEST_F(MeetingNotesFilesTest, TicksFromTheWidget) {
  const fs::path folder = folderWith(named());
  store.saveNotes(kNotes, folder);
  const std::string name = folder.filename().string();

  EXPECT_TRUE(store.tick(DeskTick{name, 0, "Send the deck", true, kStart}));
  EXPECT_NE(store.notesPage(folder)->find("- [x] Send the deck \u2014 Jordi"), std::string::npos);
  EXPECT_NE(store.writtenNotes(folder)->find("- [x] Send the deck \u2014 Person 2"), std::string::npos);

  // Already in that state: applied, nothing written.
  const ino_t before = inodeOf(folder / "Notes.md");
  EXPECT_TRUE(store.tick(DeskTick{name, 0, "Send the deck", true, kStart}));
  EXPECT_EQ(inodeOf(folder / "Notes.md"), before);

  // A text that is not the box's: refused, neither page written.
  EXPECT_FALSE(store.tick(DeskTick{name, 1, "Something else", true, kStart}));
  EXPECT_EQ(inodeOf(folder / "Notes.md"), before);

  for (const std::string& bad : std::vector<std::string>{"..", ".", "", "a/b", ".hidden", std::string("x\0y", 3)}) {
    EXPECT_FALSE(store.tick(DeskTick{bad, 0, "Send the deck", false, kStart})) << bad;
  }
  EXPECT_FALSE(store.tick(DeskTick{name, -1, "Send the deck", false, kStart}));
  EXPECT_FALSE(store.tick(DeskTick{"missing", 0, "Send the deck", false, kStart}));
}

TEST_F(MeetingNotesFilesTest, ATickFindsItsToDoWhereTheWidgetCountedABoxTheEditDoesNot) {
  const fs::path folder = folderWith(named());
  store.saveNotes(kNotes, folder);
  const std::string name = folder.filename().string();
  // An indent of no-break spaces: the widget's snapshot counts that box.
  store.saveEditedNotes("# Sync\n\n## To-dos\n\u00A0\u00A0- [ ] Mine\n- [ ] Book the room\n", folder);
  ASSERT_EQ(DeskTodos::boxes(*store.notesPage(folder)).size(), 2u);

  EXPECT_TRUE(store.tick(DeskTick{name, 1, "Book the room", true, kStart}));
  EXPECT_NE(store.notesPage(folder)->find("- [x] Book the room"), std::string::npos);
  EXPECT_FALSE(store.tick(DeskTick{name, 1, "Not on the page", true, kStart}));
}

TEST_F(MeetingNotesFilesTest, TheWrittenCopyIsTickedOnlyWhereTheSameToDoStands) {
  const fs::path folder = folderWith(named());
  store.saveNotes(kNotes, folder);
  const std::string name = folder.filename().string();
  // The user added a to-do at the top of "Notes.md": its boxes are numbered
  // one higher than those of the written copy.
  store.saveEditedNotes(
      "# Sync\n\n## To-dos\n- [ ] Mine\n- [ ] Send the deck \u2014 Jordi \u00B7 0:30\n- [ ] Book the room\n", folder);

  EXPECT_TRUE(store.tick(DeskTick{name, 2, "Book the room", true, kStart}));
  EXPECT_EQ(*store.writtenNotes(folder), "# Sync\n\n## To-dos\n- [ ] Send the deck \u2014 Person 2 \u00B7 0:30\n"
                                        "- [x] Book the room\n");

  // A to-do the written copy does not hold leaves it alone.
  EXPECT_TRUE(store.tick(DeskTick{name, 0, "Mine", true, kStart}));
  EXPECT_EQ(*store.writtenNotes(folder), "# Sync\n\n## To-dos\n- [ ] Send the deck \u2014 Person 2 \u00B7 0:30\n"
                                        "- [x] Book the room\n");
  EXPECT_NE(store.notesPage(folder)->find("- [x] Mine"), std::string::npos);
}

TEST_F(MeetingNotesFilesTest, TicksNeedAKeptRecordAndANotesPage) {
  const fs::path dropped = folderWith(named(kStart + 100));
  store.saveNotes(kNotes, dropped);
  EXPECT_FALSE(store.tick(DeskTick{dropped.filename().string(), 0, "Send the deck", true, kStart}));

  const fs::path noPage = folderWith(named());
  EXPECT_FALSE(store.tick(DeskTick{noPage.filename().string(), 0, "Send the deck", true, kStart}));

  // Without the written copy the tick applies to "Notes.md" alone.
  const fs::path onlyNotes = folderWith(named());
  store.saveEditedNotes("- [ ] a\n", onlyNotes);
  EXPECT_TRUE(store.tick(DeskTick{onlyNotes.filename().string(), 0, "a", true, kStart}));
  EXPECT_EQ(*store.notesPage(onlyNotes), "- [x] a\n");
  EXPECT_FALSE(fs::exists(onlyNotes / ".Notes as written.md"));
}

TEST_F(MeetingNotesFilesTest, ATickFromASnapshotTakenBeforeTheVoicesWereNamedIsWritten) {
  MeetingRecord record({.bundleID = "us.zoom.xos", .appName = "zoom.us", .startedAt = kStart, .endedAt = kStart + 60});
  const fs::path folder = folderWith(record);
  const std::string written = "# Sync\n\n## To-dos\n- [ ] Send Person 2 the signed contract \u2014 Person 1 \u00B7 0:00\n"
                              "- [ ] Book the room\n";
  store.saveNotes(written, folder);
  const std::string name = folder.filename().string();
  // The widget's snapshot reads the page as it stands before the naming.
  const auto boxes = DeskTodos::boxes(*store.notesPage(folder));
  ASSERT_EQ(boxes.front().text, "Send Person 2 the signed contract");

  record.name(1, "Ana", false);
  record.name(2, "Ben", false);
  store.saveNames(record, folder, "UTC");
  const std::string named = "# Sync\n\n## To-dos\n- [ ] Send Ben the signed contract \u2014 Ana \u00B7 0:00\n"
                            "- [ ] Book the room\n";
  ASSERT_EQ(*store.notesPage(folder), named);

  EXPECT_TRUE(store.tick(DeskTick{name, 0, boxes.front().text, true, kStart}));
  EXPECT_EQ(*store.notesPage(folder), Text::replaceAll(named, "[ ] Send", "[x] Send"));
  EXPECT_EQ(*store.writtenNotes(folder), Text::replaceAll(written, "[ ] Send", "[x] Send"));

  // Named either way, a to-do the page does not hold is still refused and
  // nothing is written.
  const ino_t before = inodeOf(folder / "Notes.md");
  for (const std::string other : {"Send Person 1 the signed contract", "Send Ana the signed contract"}) {
    EXPECT_FALSE(store.tick(DeskTick{name, 0, other, false, kStart})) << other;
  }
  EXPECT_EQ(inodeOf(folder / "Notes.md"), before);
}

// Naming the voices rewrites "Notes.md": a page it could not read for a
// passing reason (out of descriptors; here a lease by another process,
// support/LeasedFile.hpp says why) holds the person's edits all the same.
// Either the naming fails, or the person's own line survives, on the page or
// kept as an earlier version. The near miss: the same page, readable, is
// renamed with the line kept.
TEST_F(MeetingNotesFilesTest, NamingTheVoicesNeverWritesOverAPageItCouldNotRead) {
  for (const bool leased : {false, true}) {
    SCOPED_TRACE(leased ? "leased" : "readable");
    MeetingRecord record = named();
    const fs::path folder = folderWith(record);
    store.saveNotes(kNotes, folder);
    const std::string edited = *store.notesPage(folder) + "My own line about Jordi.\n";
    store.saveEditedNotes(edited, folder);
    record.name(2, "Irene", false);
    std::string seen;
    {
      std::optional<vantrel::testing::LeaseByAnother> lease;
      if (leased) lease.emplace(folder / "Notes.md");
      try {
        store.saveNames(record, folder, "UTC");
        seen = "returned";
      } catch (const std::exception& error) {
        seen = std::string("failed: ") + error.what();
      }
    }
    SCOPED_TRACE(seen);
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      const std::string text = vantrel::testing::readFile(entry.path());
      if (text.find("My own line") != std::string::npos) kept = true;
    }
    EXPECT_TRUE(kept || seen.rfind("failed: ", 0) == 0) << "the person's line is gone: " << *store.notesPage(folder);
    if (!leased) {
      EXPECT_EQ(seen, "returned");
      EXPECT_NE(store.notesPage(folder)->find("Irene"), std::string::npos);
    }
  }
}

// A "Notes.md" that is not UTF-8 (saved by another editor in Latin-1, say)
// cannot be renamed in place and stays so on every later try: naming the
// voices keeps its bytes exactly as an earlier version and writes the page
// anew, with a readable record and without one, a second time too.
TEST_F(MeetingNotesFilesTest, NamingTheVoicesKeepsANotesPageThatIsNotUtf8) {
  const std::string latin1 = "# Sync\n\nCaf\xE9 with Jordi, my own line.\n";
  for (const bool withRecord : {true, false}) {
    SCOPED_TRACE(withRecord ? "a readable record" : "no record");
    MeetingRecord record = named();
    const fs::path folder = folderWith(withRecord ? std::optional<MeetingRecord>(record) : std::nullopt);
    store.saveNotes(kNotes, folder);
    for (const char* name : {"Irene", "Marta"}) {
      SCOPED_TRACE(name);
      vantrel::testing::writeFile(folder / "Notes.md", latin1);
      record.name(2, name, false);
      store.saveNames(record, folder, "UTC");
      EXPECT_NE(store.notesPage(folder)->find(name), std::string::npos);
    }
    std::vector<std::string> copies;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().filename().string().rfind("Notes (earlier version)", 0) != 0) continue;
      copies.push_back(vantrel::testing::readFile(entry.path()));
    }
    EXPECT_EQ(copies, (std::vector<std::string>{latin1, latin1})) << "each page's bytes, kept once";
  }
}

// Naming the voices reads ".Notes as written.md" to tell the person's lines
// from the written ones. When that read fails for a passing reason (a lease
// by another process, as out of descriptors) the names must not be stored
// while "Notes.md" goes on showing the earlier ones: either nothing is
// stored, or the page shows the new names. The next naming, once the page
// reads again, brings the page in line all the same. The near miss: the
// written copy readable.
TEST_F(MeetingNotesFilesTest, NamingTheVoicesWhileTheWrittenNotesCannotBeReadLeavesNoStaleNames) {
  for (const bool leased : {false, true}) {
    SCOPED_TRACE(leased ? "written copy leased" : "written copy readable");
    MeetingRecord record = named();
    const fs::path folder = folderWith(record);
    store.saveNotes(kNotes, folder);
    const std::string edited = *store.notesPage(folder) + "My own line.\n";
    store.saveEditedNotes(edited, folder);
    record.name(2, "Irene", false);
    std::string seen = "returned";
    {
      std::optional<vantrel::testing::LeaseByAnother> lease;
      if (leased) lease.emplace(folder / ".Notes as written.md");
      try {
        store.saveNames(record, folder, "UTC");
      } catch (const std::exception& error) {
        seen = std::string("failed: ") + error.what();
      }
    }
    SCOPED_TRACE(seen);
    const bool stored = store.loadRecord(folder) == record;
    const std::string page = *store.notesPage(folder);
    EXPECT_NE(page.find("My own line."), std::string::npos);
    if (stored) {
      EXPECT_NE(page.find("Send the deck \u2014 Irene"), std::string::npos) << "names stored, page stale:\n" << page;
    }

    // The next naming, the lease gone.
    store.saveNames(record, folder, "UTC");
    EXPECT_EQ(store.loadRecord(folder), record);
    EXPECT_EQ(*store.notesPage(folder),
              "# Sync\n\n## To-dos\n- [ ] Send the deck \u2014 Irene \u00B7 0:30\n- [ ] Book the room\nMy own line.\n");
  }
}

// Something at "Notes.md" that is no page and holds none of the person's
// words (a dangling link) stays so on every try: naming the voices must not
// refuse the names for good over it. The names are stored and the item there
// is not written through. The near miss: no "Notes.md" at all.
TEST_F(MeetingNotesFilesTest, NamingTheVoicesIsNotRefusedForGoodOverADanglingLinkAtTheNotesPage) {
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "a dangling link at Notes.md" : "no Notes.md");
    MeetingRecord record = named();
    const fs::path folder = folderWith(record);
    store.saveNotes(kNotes, folder);
    fs::remove(folder / "Notes.md");
    if (link) fs::create_symlink(temp / "nowhere.md", folder / "Notes.md");
    record.name(2, "Irene", false);
    for (int attempt = 1; attempt <= 2; ++attempt) {
      SCOPED_TRACE(attempt);
      try {
        store.saveNames(record, folder, "UTC");
      } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
      }
    }
    EXPECT_EQ(store.loadRecord(folder), record) << "the names the person gave";
    EXPECT_FALSE(fs::exists(temp / "nowhere.md"));
  }
}
