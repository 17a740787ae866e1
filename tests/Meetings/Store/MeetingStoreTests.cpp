// The meetings folder store on temporary workspaces: folders, records, the
// transcript page, titles, names, topics, words, listings and removal.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "VantrelCore/Meetings/Store/CallsCard.hpp"
#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Meetings/Store/MeetingStore.hpp"
#include "VantrelCore/Calls/Records/OngoingCall.hpp"
#include "VantrelCore/Meetings/WorkspaceLayout.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

using namespace vantrel;
namespace fs = std::filesystem;

namespace {

// Start times below are offsets from this one. Tests pass "UTC" when naming folders, so the
// "2025-03-04 09.05" prefix does not depend on the machine's time zone.
constexpr Date kStart = 1741079100;  // 2025-03-04T09:05:00Z

using vantrel::testing::inodeOf;
using vantrel::testing::modeOf;

// Reads up to 1 MiB. A file that gives no value becomes "<missing>", so a comparison fails with a
// readable text instead of touching an empty optional.
std::string read(const fs::path& path) { return Files::read(path, 1 << 20).value_or("<missing>"); }

// Builds a record whose two lines both hold "data hub", once in lower case and once as "Data Hub",
// which the checkWord tests rely on. The second line belongs to speaker 2, shown as "Person 2"
// until a test names them. An end of nullopt stands for a meeting that is still running.
MeetingRecord meeting(Date start, std::optional<Date> end, std::string title = "Weekly planning") {
  return MeetingRecord({
      .bundleID = "us.zoom.xos",
      .appName = "zoom.us",
      .startedAt = start,
      .endedAt = end,
      .segments = {MeetingSegment(MeetingSpeaker::me, 1, 3, "Hello, data hub people."),
                   MeetingSegment(MeetingSpeaker::them, 5, 8, "Person 2 speaking about Data Hub.", 2)},
      .event = MeetingEvent{std::move(title), start, {"Ana", "Bo"}},
  });
}

// GoogleTest builds a new fixture for each test, so no folder or record carries over from one test
// to the next.
class MeetingStoreTest : public ::testing::Test {
 protected:
  vantrel::testing::TempFolder temp;
  // The member order matters: layout is built from temp and store from layout, and members are
  // initialised in the order they are declared.
  WorkspaceLayout layout{temp / "Vantrel"};
  MeetingStore store{layout.meetings()};

  // Makes the folder first and then writes meeting.json and Transcript.md into it. The order is
  // needed because saveTranscript throws when the folder does not exist. Returns the folder for
  // further calls.
  fs::path saved(const MeetingRecord& record) {
    const fs::path folder = store.makeFolder(record, "UTC");
    store.saveTranscript(record, folder, "UTC");
    return folder;
  }
};

}  // namespace

// Folder names join the start time, written with a dot instead of a colon, and the title. No test
// step creates the root or the meetings folder before makeFolder, so the 0700 modes are checked on
// all three levels.
TEST_F(MeetingStoreTest, MakesPrivateFoldersWithUniqueNames) {
  const MeetingRecord record = meeting(kStart, kStart + 600);
  const fs::path first = store.makeFolder(record, "UTC");
  EXPECT_EQ(first, layout.meetings() / "2025-03-04 09.05 \u2013 Weekly planning");
  EXPECT_EQ(modeOf(layout.meetings()), 0700u);
  EXPECT_EQ(modeOf(layout.root), 0700u);
  EXPECT_EQ(modeOf(first), 0700u);
  EXPECT_TRUE(fs::is_empty(first));

  // The same record asked for twice gets a second folder with " 2" appended, not the existing one.
  EXPECT_EQ(store.makeFolder(record, "UTC").filename(), "2025-03-04 09.05 \u2013 Weekly planning 2");
  // A hidden item with the name also counts as taken.
  fs::create_directory(layout.meetings() / "2025-03-04 09.05 \u2013 Other");
  EXPECT_EQ(store.makeFolder(meeting(kStart, std::nullopt, "Other"), "UTC").filename(),
            "2025-03-04 09.05 \u2013 Other 2");
}

// Compares the files with what the record and MeetingFiles produce for the same input, then reads
// the record back through loadRecord and calls, so writing and parsing must agree in full.
TEST_F(MeetingStoreTest, SavesListsAndLoadsARecord) {
  const MeetingRecord record = meeting(kStart, kStart + 42 * 60);
  const fs::path folder = saved(record);

  EXPECT_EQ(modeOf(folder / "meeting.json"), 0600u);
  EXPECT_EQ(modeOf(folder / "Transcript.md"), 0600u);
  EXPECT_EQ(read(folder / "meeting.json"), record.jsonFileText());
  EXPECT_EQ(read(folder / "Transcript.md"), MeetingFiles::transcript(record, "UTC"));
  EXPECT_EQ(store.loadRecord(folder), record);
  EXPECT_EQ(store.calls(), (std::vector<MeetingStore::Call>{{folder, record}}));

  // Only the record and the transcript page: no temporary file is left behind.
  std::set<std::string> names;
  // Directory iteration has no fixed order, so the names go into a set before they are compared.
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"meeting.json", "Transcript.md"}));
}

// A save that arrives after the removal must fail and not create the folder again; otherwise a
// deleted meeting would reappear in the listings.
TEST_F(MeetingStoreTest, ALateWriteDoesNotBringBackARemovedFolder) {
  const MeetingRecord record = meeting(kStart, kStart + 60);
  const fs::path folder = saved(record);
  store.remove(folder);
  EXPECT_THROW(store.saveTranscript(record, folder, "UTC"), std::system_error);
  EXPECT_FALSE(fs::exists(folder));
}

// Covers three states in turn: no record at all, a record that is not JSON, and a folder standing
// where the record file belongs. loadRecord answers nullopt to each and does not throw.
TEST_F(MeetingStoreTest, UnreadableRecordsGiveNothing) {
  const fs::path folder = store.makeFolder(meeting(kStart, std::nullopt), "UTC");
  EXPECT_EQ(store.loadRecord(folder), std::nullopt);
  // Before the first save there is no record yet: the setters do nothing and
  // report nothing. (A record that could not be read makes them throw:
  // MeetingStoreDamagedRecordTests.)
  store.saveTopic("Budget", folder, "UTC");
  store.saveGivenTitle("Title", folder, "UTC");
  store.saveNotesWriter(MeetingNotesWriter::online(std::nullopt, kStart), folder);
  // Neither setter may create a file on its own: a record made from a title or topic alone would
  // lack the meeting's start and lines.
  EXPECT_FALSE(fs::exists(folder / "Transcript.md"));
  EXPECT_FALSE(fs::exists(folder / "meeting.json"));

  AtomicFile::write(folder / "meeting.json", "{not json");
  EXPECT_EQ(store.loadRecord(folder), std::nullopt);
  // create_directory on the next line throws if meeting.json is still a regular file, so the test
  // relies on the failed load having taken the damaged file away from that name. Removing a
  // ".corrupt" file that is not there is no error.
  fs::remove(folder / "meeting.json.corrupt");
  fs::create_directory(folder / "meeting.json");
  EXPECT_EQ(store.loadRecord(folder), std::nullopt);
}

// Uses the inode of meeting.json to tell whether a write happened. A save puts a new file in
// place, so the inode changes, as the EXPECT_NE below confirms; equal inodes mean the file was
// left alone.
TEST_F(MeetingStoreTest, ANotesWriterIsWrittenOnlyWhenItChanges) {
  const fs::path folder = saved(meeting(kStart, kStart + 60));
  const fs::path file = folder / "meeting.json";
  const ino_t before = inodeOf(file);
  // The stored record has no writer yet, so nullopt equals what is there and nothing is written.
  store.saveNotesWriter(std::nullopt, folder);
  EXPECT_EQ(inodeOf(file), before);

  const auto writer = MeetingNotesWriter::mac(kStart + 100, true, MeetingNotesWriter::MacWhy::offline);
  store.saveNotesWriter(writer, folder);
  const ino_t written = inodeOf(file);
  EXPECT_NE(written, before);
  EXPECT_EQ(store.loadRecord(folder)->notesWriter, writer);
  // The same value a second time must also leave the file alone.
  store.saveNotesWriter(writer, folder);
  EXPECT_EQ(inodeOf(file), written);
}

TEST_F(MeetingStoreTest, TopicsAreCleanedAndWrittenOnce) {
  const MeetingRecord record = meeting(kStart, kStart + 60, "");
  const fs::path folder = saved(record);
  const ino_t before = inodeOf(folder / "meeting.json");
  // A topic of blanks and a missing topic are both ignored: they neither write the record nor
  // clear anything.
  store.saveTopic("  ", folder, "UTC");
  store.saveTopic(std::nullopt, folder, "UTC");
  EXPECT_EQ(inodeOf(folder / "meeting.json"), before);

  // Cleaning drops the "Title:" label, the quotes and the closing full stop, so "Budget review" is
  // what reaches the record and the transcript heading.
  store.saveTopic("Title: \"Budget review.\"", folder, "UTC");
  EXPECT_EQ(store.loadRecord(folder)->topic, "Budget review");
  EXPECT_EQ(read(folder / "Transcript.md").substr(0, 16), "# Budget review\n");
  const ino_t written = inodeOf(folder / "meeting.json");
  // The comparison is made with the cleaned topic: this text equals the stored one, so the inode
  // stays the same.
  store.saveTopic("Budget review", folder, "UTC");
  EXPECT_EQ(inodeOf(folder / "meeting.json"), written);
}

// A given title replaces the first heading in the transcript, in the notes page and in the copy
// kept as written. The rest of each notes page must come through unchanged.
TEST_F(MeetingStoreTest, GivenTitlesReachTheTranscriptAndBothPages) {
  const fs::path folder = saved(meeting(kStart, kStart + 60));
  store.saveNotes("# Weekly planning\n\nheader\n\n## Summary\nx\n", folder);

  // The title has to fit on one heading line, so the line break turns into a space.
  store.saveGivenTitle("Line one\nline two", folder, "UTC");
  EXPECT_EQ(store.loadRecord(folder)->givenTitle, "Line one line two");
  EXPECT_EQ(read(folder / "Transcript.md").substr(0, 20), "# Line one line two\n");
  EXPECT_EQ(*store.notesPage(folder), "# Line one line two\n\nheader\n\n## Summary\nx\n");
  EXPECT_EQ(*store.writtenNotes(folder), "# Line one line two\n\nheader\n\n## Summary\nx\n");
  // The copy kept as written is a hidden file beside the page, with the same 0600 mode as the
  // other files.
  EXPECT_EQ(modeOf(folder / ".Notes as written.md"), 0600u);

  // Blank clears it: the fallback title comes back everywhere; the folder keeps its name.
  store.saveGivenTitle(" \n\t", folder, "UTC");
  // Blanks are stored as no title at all, not as an empty one. The headings then go back to the
  // event's title, "Weekly planning".
  EXPECT_EQ(store.loadRecord(folder)->givenTitle, std::nullopt);
  EXPECT_EQ(read(folder / "Transcript.md").substr(0, 18), "# Weekly planning\n");
  EXPECT_EQ(store.notesPage(folder)->substr(0, 18), "# Weekly planning\n");
  EXPECT_TRUE(fs::exists(folder));
}

// Saving names merges them into the stored record and rewrites "Person 2" in the transcript and
// the notes page. Unlike a given title, it leaves the copy kept as written alone, so that copy
// still holds the original label.
TEST_F(MeetingStoreTest, NamesReachTheRecordTranscriptAndPagesKeepingEdits) {
  MeetingRecord record = meeting(kStart, kStart + 60);
  const fs::path folder = saved(record);
  store.saveNotesWriter(MeetingNotesWriter::online("model", kStart), folder);
  store.saveTopic("Budget", folder, "UTC");
  store.saveNotes("## Summary\nPerson 2 sends the deck.\n", folder);
  // Only the page takes the edit. The copy from saveNotes stays as it was, which the last check
  // before the second renaming shows.
  store.saveEditedNotes("## Summary\nPerson 2 sends the deck.\nMy line about Person 2.\n", folder);

  // The caller's copy lacks the writer and topic saved meanwhile: they are kept.
  record.name(2, "Jordi", false);
  store.saveNames(record, folder, "UTC");
  const auto stored = store.loadRecord(folder);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->names(), record.names());
  EXPECT_EQ(stored->notesWriter, MeetingNotesWriter::online("model", kStart));
  EXPECT_EQ(stored->topic, "Budget");
  // The line of speaker 2 starts at second 5, hence 0:05 after the new name.
  EXPECT_NE(read(folder / "Transcript.md").find("**Jordi** \u00B7 0:05"), std::string::npos);
  EXPECT_EQ(*store.notesPage(folder), "## Summary\nJordi sends the deck.\nMy line about Jordi.\n");
  EXPECT_EQ(*store.writtenNotes(folder), "## Summary\nPerson 2 sends the deck.\n");

  // Renaming again changes only the label in the user's own line.
  record.name(2, "Irene", false);
  store.saveNames(record, folder, "UTC");
  // The page now holds "Jordi" and no longer "Person 2", so the second renaming has to find the
  // earlier name to replace it.
  EXPECT_EQ(*store.notesPage(folder), "## Summary\nIrene sends the deck.\nMy line about Irene.\n");
}

// No saveNotes call runs here, so the edited page is the only text there is. After the renaming
// its earlier wording must still be available through writtenNotes, while the page shows the name.
TEST_F(MeetingStoreTest, NamesWithoutAWrittenCopyKeepTheNotesAsWritten) {
  MeetingRecord record = meeting(kStart, kStart + 60);
  const fs::path folder = saved(record);
  store.saveEditedNotes("Person 2 agreed.\n", folder);
  record.name(2, "Jordi", false);
  store.saveNames(record, folder, "UTC");
  EXPECT_EQ(*store.writtenNotes(folder), "Person 2 agreed.\n");
  EXPECT_EQ(*store.notesPage(folder), "Jordi agreed.\n");
}

// Takes one suggested word through three answers: refused, accepted without a match, and accepted
// with a match. The inode of meeting.json shows which of them write the record.
TEST_F(MeetingStoreTest, CheckWordAnswersThePagesAndTheTranscript) {
  const MeetingRecord record = meeting(kStart, kStart + 60);
  const fs::path folder = saved(record);
  const std::string page =
      "## Summary\nWe moved data hub.\n\n## Check these words\n- **DataHub** \u2014 heard as \u201Cdata hub\u201D\n";
  store.saveNotes(page, folder);
  const fs::path recordFile = folder / "meeting.json";

  // Not used: the record stays, the item leaves both pages.
  const ino_t before = inodeOf(recordFile);
  // With no record passed in, checkWord returns the stored one. The item was the last in its
  // section, so the "Check these words" heading goes with it.
  EXPECT_EQ(store.checkWord("DataHub", {"data hub"}, false, std::nullopt, folder, std::nullopt, "UTC"), record);
  EXPECT_EQ(inodeOf(recordFile), before);
  EXPECT_EQ(*store.notesPage(folder), "## Summary\nWe moved data hub.\n");
  EXPECT_EQ(*store.writtenNotes(folder), "## Summary\nWe moved data hub.\n");

  // Used with a form no line holds: no record written, the given record back.
  EXPECT_EQ(store.checkWord("Zed", {"nowhere"}, true, std::nullopt, folder, record, "UTC"), record);
  EXPECT_EQ(inodeOf(recordFile), before);

  // Used: the lines change and the transcript with them.
  store.saveNotes(page, folder);
  // The page was saved again just before, because the refused answer had already taken the item
  // out of both pages.
  const auto changed = store.checkWord("DataHub", {"data hub"}, true, std::nullopt, folder, std::nullopt, "UTC");
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->segments()[0].text, "Hello, DataHub people.");
  // The match ignores case: "Data Hub" here and "data hub" in the first line both become
  // "DataHub".
  EXPECT_EQ(changed->segments()[1].text, "Person 2 speaking about DataHub.");
  EXPECT_EQ(store.loadRecord(folder), changed);
  EXPECT_NE(read(folder / "Transcript.md").find("Hello, DataHub people."), std::string::npos);
  // The accepted word is also corrected in the page's own text, and the answered section is
  // removed.
  EXPECT_EQ(*store.notesPage(folder), "## Summary\nWe moved DataHub.\n");
}

// A record can hold shadow lines beside its transcript lines. The heard form occurs only in the
// shadow here, so a check for changes that looked at segments alone would skip the save and lose
// the answer.
TEST_F(MeetingStoreTest, CheckWordSavesAnAnswerThatChangesOnlyShadowLines) {
  MeetingRecord record = meeting(kStart, kStart + 60);
  record.replaceSegments({MeetingSegment(MeetingSpeaker::me, 1, 3, "Hola a todos.")});
  record.replaceShadow({{MeetingSegment(MeetingSpeaker::me, 1, 3, "Hello, data hub people."), "en-US"}});
  const fs::path folder = saved(record);

  const auto answered = store.checkWord("DataHub", {"data hub"}, true, std::nullopt, folder, std::nullopt, "UTC");
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->shadow()[0].segment.text, "Hello, DataHub people.");
  EXPECT_EQ(answered->segments(), record.segments());
  EXPECT_EQ(store.loadRecord(folder), answered);  // saved, though no transcript line changed
}

// Two meetings qualify. The dropped one, the folder without a record, the hidden folder and the
// stray file must all be left out without an error.
TEST_F(MeetingStoreTest, CallsListKeptMeetingsNewestFirst) {
  const fs::path older = saved(meeting(kStart, kStart + 60, "Older"));
  const fs::path newer = saved(meeting(kStart + 3600, kStart + 3700, "Newer"));
  MeetingRecord droppedRecord = meeting(kStart + 7200, kStart + 7300, "Dropped");
  droppedRecord.droppedAt = kStart + 7400;
  const fs::path dropped = saved(droppedRecord);
  fs::create_directory(layout.meetings() / "no record");
  const fs::path hidden = layout.meetings() / ".hidden";
  fs::create_directory(hidden);
  // This record is valid and starts later than the others, so it would head the list if hidden
  // folders were read.
  store.saveTranscript(meeting(kStart + 9000, kStart + 9100), hidden, "UTC");
  AtomicFile::write(layout.meetings() / "stray.txt", "x");

  const auto calls = store.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].folder, newer);
  EXPECT_EQ(calls[1].folder, older);
  // keptRecord hides a dropped meeting, while loadRecord still returns it: dropping marks the
  // record and does not delete it.
  EXPECT_EQ(store.keptRecord(dropped), std::nullopt);
  EXPECT_TRUE(store.loadRecord(dropped));
  // A meetings folder that does not exist yet gives an empty list, not an exception.
  EXPECT_TRUE(MeetingStore(temp / "missing").calls().empty());
}

// A meeting is unfinished when it has no end or no notes: "B running" has notes but no end, "A no
// notes" the reverse. The expected order puts the earlier start first, the opposite of calls().
TEST_F(MeetingStoreTest, UnfinishedFolders) {
  const fs::path running = saved(meeting(kStart + 100, std::nullopt, "B running"));
  store.saveNotes("notes", running);
  const fs::path noNotes = saved(meeting(kStart, kStart + 60, "A no notes"));
  const fs::path done = saved(meeting(kStart + 200, kStart + 260, "C done"));
  store.saveNotes("notes", done);
  fs::create_directory(layout.meetings() / "no record");
  EXPECT_EQ(store.unfinishedFolders(), (std::vector<fs::path>{noNotes, running}));
}

// Removal accepts only a visible, real folder directly inside the meetings folder. Anything else
// is refused with EACCES and stays on disk.
TEST_F(MeetingStoreTest, RemoveOnlyDirectVisibleChildren) {
  const fs::path folder = saved(meeting(kStart, kStart + 60));
  fs::create_directory(folder / "inner");
  const fs::path hidden = layout.meetings() / ".hidden";
  fs::create_directory(hidden);
  const fs::path outside = temp / "outside";
  fs::create_directory(outside);
  const fs::path link = layout.meetings() / "link";
  fs::create_directory_symlink(outside, link);

  // The last path starts inside a valid meeting but leads through ".." to the hidden folder, so
  // checking only how the path begins would not be enough.
  for (const fs::path& refused : {folder / "inner", layout.meetings(), hidden, link, folder / ".." / ".hidden"}) {
    try {
      store.remove(refused);
      // Reached only when remove did not throw, which is itself the failure.
      ADD_FAILURE() << "removed " << refused;
    } catch (const std::system_error& error) {
      EXPECT_EQ(error.code().value(), EACCES) << refused;
    }
  }
  EXPECT_TRUE(fs::exists(folder / "inner"));
  EXPECT_TRUE(fs::exists(hidden));
  // The target of the link must survive too, not just the link.
  EXPECT_TRUE(fs::exists(outside));

  // A "." in the path changes nothing about where it leads, so this still counts as a direct
  // child.
  store.remove(layout.meetings() / "." / folder.filename());
  EXPECT_FALSE(fs::exists(folder));
}

// --- The Calls tab's cheap listing -------------------------------------------------------

TEST_F(MeetingStoreTest, LatestCallsGiveTheRowsOfAFullListing) {
  // Seven finished meetings, one with the same start as another, one running,
  // one dropped, one whose record is not laid out as the store writes it, one
  // corrupt and one that reads only in its ends.
  for (int i = 0; i < 7; ++i) saved(meeting(kStart + i * 600, kStart + i * 600 + 60, "M" + std::to_string(i)));
  // Starts at the same second as M6, so the quick listing must order equal starts just as the full
  // one does.
  saved(meeting(kStart + 6 * 600, kStart + 6 * 600 + 30, "M6 twin"));
  saved(meeting(kStart + 9000, std::nullopt, "Running"));
  MeetingRecord dropped = meeting(kStart + 9600, kStart + 9700, "Dropped");
  dropped.droppedAt = kStart + 9800;
  saved(dropped);
  const MeetingRecord compact = meeting(kStart + 5 * 600 + 1, kStart + 5 * 600 + 61, "Compact");
  const fs::path compactFolder = store.makeFolder(compact, "UTC");
  // Writes the JSON through Json::write instead of jsonFileText, so the quick listing cannot count
  // on the store's own layout.
  AtomicFile::write(compactFolder / "meeting.json", Json::write(compact.toJson()));
  const fs::path corrupt = saved(meeting(kStart + 20000, kStart + 20060, "Corrupt"));
  std::string text = read(corrupt / "meeting.json");
  // Breaks the JSON in the middle and leaves its start and end intact. With the newest start of
  // all, this meeting would come first if a reader trusted the ends alone.
  text.replace(text.find("\"segments\""), 10, "\"segments\" : [}");
  AtomicFile::write(corrupt / "meeting.json", text);

  const auto page = [this](const fs::path& folder) { return store.notesPage(folder); };
  const auto quick = store.latestCalls(CallsCard::limit);
  EXPECT_EQ(quick.size(), CallsCard::limit);
  EXPECT_EQ(CallsCard::rows(quick, page), CallsCard::rows(store.calls(), page));
  // The two M6 meetings start at +3600 and Compact at +3001, just ahead of M5 at +3000, so Compact
  // is third. The running, dropped and corrupt meetings take no row above it.
  EXPECT_EQ(CallsCard::rows(quick, page)[2].title, "Compact");

  const Date from = kStart + 600;
  const Date through = kStart + 3000;
  std::vector<MeetingStore::Call> expected;
  for (const auto& call : store.calls()) {
    if (call.record.startedAt >= from && call.record.startedAt <= through) expected.push_back(call);
  }
  // M1 to M5 start at +600, +1200, +1800, +2400 and +3000, so both bounds are inclusive. Compact,
  // at +3001, falls one second outside.
  EXPECT_EQ(expected.size(), 5u);
  EXPECT_EQ(store.callsStarted(from, through), expected);
}
