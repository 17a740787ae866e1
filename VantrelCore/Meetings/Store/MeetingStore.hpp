#pragma once
// The meetings folder: one folder per kept call or in-person meeting, holding
// "meeting.json", "Transcript.md", "Notes.md", the hidden ".Notes as
// written.md" and earlier versions of the notes. Every operation reads the
// files anew; the process remembers only which record files it has already
// read or written whole (by their identity), so that a save does not decode
// the stored record again while it is unchanged. Files are written whole and
// atomically with mode 0600; folders it makes are 0700. Failures to write are
// thrown as std::system_error (std::filesystem_error for a removal). Every
// write of "meeting.json" first makes sure the stored one reads: a record
// that does not read is set aside, and one that stays in place is never
// replaced (MeetingRecordError). An operation that changes the stored record
// throws MeetingRecordError when that record could not be read, and never
// reports a change it did not store.
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "VantrelCore/Desk/DeskTick.hpp"
#include "VantrelCore/Meetings/MeetingNotesWriter.hpp"
#include "VantrelCore/Meetings/MeetingRecord.hpp"
#include "VantrelCore/Platform/Date.hpp"

namespace vantrel {

// The stored "meeting.json" that an operation needed could not be read (it
// stays where it is, or was set aside and logged): the operation stored
// nothing of what it was given. The code is EIO; what() names the file.
struct MeetingRecordError : std::system_error {
  explicit MeetingRecordError(const std::string& what) : std::system_error(EIO, std::generic_category(), what) {}
};

struct MeetingStore {
  static constexpr const char* notesAsWrittenName = ".Notes as written.md";

  // The most a stored record holds, well past any real meeting. A long
  // real meeting (an all-day workshop of ten hours, a line every few
  // seconds, jots and marks) comes to a few megabytes and up to 100,000
  // values; even a day-long recording (24 hours) with both sides talking
  // fast the whole time (about 1,000 characters a minute each, a line every
  // 5 seconds a side), a first-heard copy of every line and a jot and a mark
  // every 10 minutes comes to 16 MB and 450,000 values. A record past either
  // cap is set aside at load like a corrupt one, and a save that would write
  // one fails (EFBIG) and writes nothing, so that whatever the store saves it
  // loads back. At the caps a load or a save of a record costs at most
  // about 145 MiB, and one over a file of tiny values or one long text that
  // is no record under 190 MiB (bench/MeetingsFolderBench.cpp).
  static constexpr std::size_t recordByteCap = 24u << 20;  // 24 MiB
  static constexpr std::size_t recordValueCap = 600'000;

  // One kept meeting: its folder and its record.
  struct Call {
    std::filesystem::path folder;
    MeetingRecord record;
    bool operator==(const Call&) const = default;
  };

  std::filesystem::path root;  // the meetings folder

  explicit MeetingStore(std::filesystem::path root) : root(std::move(root)) {}

  // --- Records and the transcript page ------------------------------------------

  // Makes the meeting's folder (and `root` when missing), named by
  // MeetingFiles::folderName and made unique among what `root` holds. Writes
  // no file.
  std::filesystem::path makeFolder(const MeetingRecord& record, std::string_view timeZone) const;
  // Writes "meeting.json" and then "Transcript.md", the record exactly as given.
  // A stored "meeting.json" that does not read is set aside first (as
  // `loadRecord` does); when it stays in place (it cannot be read, or cannot
  // be set aside) nothing is written and the save throws MeetingRecordError.
  // A record past the caps above throws EFBIG and writes nothing.
  void saveTranscript(const MeetingRecord& record, const std::filesystem::path& in, std::string_view timeZone) const;
  // The stored record; nothing when missing, unreadable or corrupt. The
  // person's bytes are never lost to a later save: a file this process may not
  // read is logged and moved to "meeting.json.unreadable"; one whose read
  // failed for a passing reason (out of descriptors) is logged and left where
  // it is; one that is not a record (bad JSON, cut short, a record that does
  // not decode, past the caps) is logged and moved to "meeting.json.corrupt"; a move takes
  // the first free name and never replaces an earlier copy (StoreFile), the
  // folder's other files untouched. A listing that reads the record does the
  // same. Memory: under 190 MiB at the caps (above).
  std::optional<MeetingRecord> loadRecord(const std::filesystem::path& in) const;
  // The stored record unless its notes were dropped.
  std::optional<MeetingRecord> keptRecord(const std::filesystem::path& in) const;
  // The three setters below do nothing while the folder holds no record and
  // never held one (its first save is still to come). A record that could
  // not be read, now or earlier (a copy set aside beside it), throws
  // MeetingRecordError naming the copy: nothing is stored and no page changes.
  // Stores how the notes were or will be written; writes only on a change.
  void saveNotesWriter(const std::optional<MeetingNotesWriter>& writer, const std::filesystem::path& in) const;
  // Stores the topic in its clean form and rewrites the transcript page.
  void saveTopic(const std::optional<std::string>& topic, const std::filesystem::path& in,
                 std::string_view timeZone) const;
  // Stores (or clears, when blank) the title the user gave and puts the
  // meeting's title on the transcript and both notes pages.
  void saveGivenTitle(std::string_view title, const std::filesystem::path& in, std::string_view timeZone) const;
  // Stores the record with its new voice names and renames the voices on both
  // pages, keeping the user's edits. Without a readable stored record (none,
  // or one set aside) the edits cannot be carried over: a "Notes.md" that
  // holds more than the notes as written is first kept as an earlier version
  // (as `keepEarlierNotes`, logged), then rewritten with the names. A stored
  // record still in place that does not read throws MeetingRecordError and
  // nothing is written. So does a "Notes.md" or ".Notes as written.md" file
  // that cannot be read (std::system_error): the page is never written over
  // unseen nor renamed from a guess. A "Notes.md" that is not UTF-8 is kept as
  // an earlier version, then rewritten with the names.
  void saveNames(const MeetingRecord& of, const std::filesystem::path& in, std::string_view timeZone) const;
  // Applies the user's answer to one word of "Check these words"; returns the
  // record as it now stands.
  std::optional<MeetingRecord> checkWord(std::string_view word, const std::vector<std::string>& heard, bool use,
                                         const std::optional<std::string>& listed, const std::filesystem::path& in,
                                         const std::optional<MeetingRecord>& record, std::string_view timeZone) const;

  // --- Listings -------------------------------------------------------------------

  // Every kept meeting (its notes not dropped), the latest start first; equal
  // starts keep the folder listing's order.
  std::vector<Call> calls() const;
  // The finished kept meetings that a list of at most `limit` rows shows: the
  // latest starts first, on equal starts the later folder name first. Reads
  // only a few hundred bytes of each other folder's record.
  std::vector<Call> latestCalls(std::size_t limit) const;
  // The kept meetings that started from `from` through `through`, ordered as
  // `calls` orders them; decodes only their records.
  std::vector<Call> callsStarted(Date from, Date through) const;
  // Folders whose meeting never ended or whose "Notes.md" is missing, by name.
  std::vector<std::filesystem::path> unfinishedFolders() const;

  // Deletes a meeting folder with everything in it. Refuses (EACCES) anything
  // but a direct, visible child of `root`, symbolic links resolved.
  void remove(const std::filesystem::path& folder) const;

  // --- The notes pages --------------------------------------------------------------

  // Writes the notes to ".Notes as written.md", then with the record's voice
  // names to "Notes.md".
  void saveNotes(std::string_view text, const std::filesystem::path& in) const;
  // Copies "Notes.md", byte for byte (UTF-8 or not), to a new "Notes (earlier
  // version).md" (numbered when taken); returns the name, or nothing when the
  // page is missing or cannot be read.
  std::optional<std::string> keepEarlierNotes(const std::filesystem::path& in) const;
  std::optional<std::string> notesPage(const std::filesystem::path& in) const;
  std::optional<std::string> writtenNotes(const std::filesystem::path& in) const;
  // "Notes.md" differs from the notes as written with the record's names.
  bool notesWereEdited(const std::filesystem::path& in) const;
  void saveEditedNotes(std::string_view text, const std::filesystem::path& in) const;
  // Puts the notes as written (with names) back in "Notes.md"; returns what it
  // held before, or nothing when either page is missing.
  std::optional<std::string> restoreWrittenNotes(const std::filesystem::path& in) const;
  // Brings the waiting line of both pages in line with the writer.
  void setWaitingLine(const std::optional<MeetingNotesWriter>& writer, const std::filesystem::path& in) const;
  void dropWaitingLine(const std::filesystem::path& in) const;
  // Ticks or unticks a to-do from the widget on the named folder's pages:
  // the box with the widget's number or else the only box holding its to-do,
  // as the widget showed it or with the record's voice names written in.
  // True once "Notes.md" holds the asked state; false (nothing written) when
  // the request does not apply.
  bool tick(const DeskTick& tick) const;

 private:
  void saveRecord(const MeetingRecord& record, const std::filesystem::path& in) const;
  void writeTranscript(const MeetingRecord& record, const std::filesystem::path& in, std::string_view timeZone) const;
  std::vector<Call> calls(Date from, Date through) const;
};

}  // namespace vantrel
