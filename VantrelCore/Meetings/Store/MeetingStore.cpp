// The meeting store's records, transcript pages, listings and removal.
#include "VantrelCore/Meetings/Store/MeetingStore.hpp"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <mutex>
#include <set>
#include <system_error>
#include <tuple>

#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Voices/MeetingNaming.hpp"
#include "VantrelCore/Notes/Records/MeetingNotes.hpp"
#include "VantrelCore/Meetings/MeetingPageEdit.hpp"
#include "VantrelCore/Meetings/Store/MeetingPageRenames.hpp"
#include "VantrelCore/Meetings/Store/MeetingStoreFiles.hpp"
#include "VantrelCore/Voices/MeetingWordCheck.hpp"
#include "VantrelCore/Meetings/WorkspaceLayout.hpp"
#include "VantrelCore/Platform/FileIdentity.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/JsonFileStore.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace fs = std::filesystem;

namespace {

fs::path recordFile(const fs::path& folder) { return folder / MeetingFiles::recordName; }

const JsonFileStore::CorruptLog kRecordLog{LogCategory::app,
                                           "ignoring corrupt meeting record at %{private}s: %{private}s"};

const JsonFileStore::Style kRecordStyle{JsonWriteOptions{.pretty = true, .escapeSlashes = true}, false};

// --- Records this process has seen whole --------------------------------------------
//
// Every write of a record first makes sure that the stored one reads, and a
// long call is saved again and again while it grows: decoding the whole
// stored record each time would cost seconds and a tree as large as the
// record per save. The file a save replaces is nearly always the one this
// process wrote or read whole a moment before; its identity (device, inode,
// size, change and modification times) tells so without reading it, as any
// change of its bytes or a replacement gives it a new one. Anything else
// (another process's write, the person's edit, a file restored by hand) is
// read whole once.
class SeenRecords {
 public:
  bool has(const Files::Identity& identity) const {
    const std::lock_guard lock(mutex_);
    return std::find(seen_.begin(), seen_.end(), identity) != seen_.end();
  }
  void add(const Files::Identity& identity) {
    const std::lock_guard lock(mutex_);
    if (std::find(seen_.begin(), seen_.end(), identity) != seen_.end()) return;
    if (seen_.size() >= kMost) seen_.pop_front();
    seen_.push_back(identity);
  }
  void drop(const Files::Identity& identity) {
    const std::lock_guard lock(mutex_);
    std::erase(seen_, identity);
  }

 private:
  static constexpr std::size_t kMost = 64;  // a few meetings open at once, with room
  mutable std::mutex mutex_;
  std::deque<Files::Identity> seen_;
};

SeenRecords& seenRecords() {
  static SeenRecords records;
  return records;
}

// Reads and decodes the record. One that does not read (over either cap
// included) is logged and set aside as "meeting.json.corrupt"
// (the first free name: an earlier copy stays; the folder's other files stay
// as they are); one this process may not read is logged and set aside as
// "meeting.json.unreadable"; one whose read failed for a passing reason (out
// of descriptors) is logged and left where it is, and no save of this process
// replaces it (StoreFile).
// A record that decoded is remembered when the file did not change while it
// was read.
JsonFileStore::Loaded<MeetingRecord> readRecord(const fs::path& file) {
  const std::optional<Files::Identity> before = Files::identityOf(file);
  JsonFileStore::Loaded<MeetingRecord> loaded = JsonFileStore::load(
      file, MeetingStore::recordByteCap, &MeetingRecord::fromJson, kRecordLog, MeetingStore::recordValueCap);
  if (loaded.value && before && Files::identityOf(file) == before) seenRecords().add(*before);
  return loaded;
}

// The names a set-aside copy of the record takes: "meeting.json.corrupt",
// "meeting.json.unreadable", each maybe with "-N". The answer is the "N" ("" for
// the name without one); nothing for any other name.
std::optional<std::string_view> asideCopyNumber(std::string_view name) {
  const std::string prefix = std::string(MeetingFiles::recordName) + ".";
  if (!Text::startsWith(name, prefix)) return std::nullopt;
  name.remove_prefix(prefix.size());
  for (const std::string_view why : {std::string_view("corrupt"), std::string_view("unreadable")}) {
    if (!Text::startsWith(name, why)) continue;
    const std::string_view rest = name.substr(why.size());
    if (rest.empty()) return rest;
    if (rest.size() > 1 && rest.front() == '-' &&
        std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return rest.substr(1);
    }
  }
  return std::nullopt;
}

// The aside name `number` (1 to Files::kAsideNames) that a set-aside for
// `why` tries for the file named `name`.
std::string asideNameOf(const std::string& name, std::string_view why, int number) {
  return name + "." + std::string(why) + (number == 1 ? std::string() : "-" + std::to_string(number));
}

// The names of the folder's items that carry an aside name. When the folder
// cannot be listed (out of descriptors, a folder the app may only pass
// through), the names a set-aside takes are looked at one by one, which needs
// neither a descriptor nor the right to list, so that no copy goes unseen; a
// name that cannot be looked at counts as taken.
std::set<std::string> asideNamesIn(const fs::path& folder) {
  std::set<std::string> names;
  if (const std::optional<std::set<std::string>> listed = MeetingStoreFiles::listedNames(folder)) {
    for (const std::string& name : *listed) {
      if (asideCopyNumber(name)) names.insert(name);
    }
    return names;
  }
  for (const std::string_view why : {std::string_view("corrupt"), std::string_view("unreadable")}) {
    for (int number = 1; number <= Files::kAsideNames; ++number) {
      const std::string name = asideNameOf(MeetingFiles::recordName, why, number);
      try {
        if (!Files::itemAt(folder / name)) continue;
      } catch (const std::system_error&) {
        // Not told either way: taken, so that no setter takes the meeting for a new one.
      }
      names.insert(name);
    }
  }
  return names;
}

// Of the aside names in the folder, the copy set aside last: the file whose
// change time (a move sets it) is the latest, on equal times the higher
// number, as a set-aside takes the next free one. An item that is not a file
// (a folder that took the name) holds no copy; when no copy is a file, the
// first name. Nothing when the folder has none.
std::optional<std::string> latestAsideCopyIn(const fs::path& folder) {
  const std::set<std::string> names = asideNamesIn(folder);
  if (names.empty()) return std::nullopt;
  std::optional<std::string> latest;
  std::tuple<std::int64_t, std::size_t, std::string_view> latestKey{};
  for (const std::string& name : names) {
    const std::optional<Files::Identity> identity = Files::identityOf(folder / name);
    if (!identity) continue;
    const std::string_view number = *asideCopyNumber(name);
    const auto key = std::make_tuple(identity->changed, number.size(), number);
    if (!latest || key > latestKey) {
      latest = name;
      latestKey = key;
    }
  }
  return latest ? latest : *names.begin();
}

// The aside name under which the file known by `identity` now stands, the
// copy a set-aside for `why` made of it: a move keeps the file's device and
// inode. Looked up name by name, as the set-aside tried them, never by a
// listing of the folder, which a passing error (out of descriptors) empties.
std::optional<std::string> asideCopyOf(const fs::path& file, const Files::Identity& identity, std::string_view why) {
  for (int number = 1; number <= Files::kAsideNames; ++number) {
    const std::string name = asideNameOf(file.filename().string(), why, number);
    const std::optional<Files::Identity> there = Files::identityOf(file.parent_path() / name);
    if (there && there->device == identity.device && there->inode == identity.inode) return name;
  }
  return std::nullopt;
}

// The stored record that an operation changes. Nothing when the folder holds
// none and never did (its record is not written yet). A record that could not
// be read (it stays in place, or was set aside now or earlier) throws
// MeetingRecordError saying that `what` was not stored and naming the copy.
std::optional<MeetingRecord> recordToChange(const fs::path& in, std::string_view what) {
  const fs::path file = recordFile(in);
  const std::optional<Files::Identity> before = Files::identityOf(file);
  JsonFileStore::Loaded<MeetingRecord> stored = readRecord(file);
  if (stored.value) return std::move(stored.value);
  std::string why;
  if (stored.found == JsonFileStore::Found::missing) {
    const std::optional<std::string> aside = latestAsideCopyIn(in);
    if (!aside) return std::nullopt;
    why = "is missing, and a record that did not read was set aside as " + *aside;
  } else {
    const bool stays = MeetingStoreFiles::itemExists(file);
    const bool unreadable = stored.found == JsonFileStore::Found::unreadable;
    why = std::string(unreadable ? "cannot be read (" : "does not read (") + stored.problem +
          (stays ? "); it stays where it is" : "); it was set aside");
    const std::optional<std::string> made =
        stays || !before ? std::nullopt : asideCopyOf(file, *before, unreadable ? "unreadable" : "corrupt");
    if (made) why += " as " + *made;
  }
  throw MeetingRecordError("the stored meeting record " + file.string() + " " + why + "; " + std::string(what) +
                           " is not stored");
}

// --- A cheap look at "meeting.json" ------------------------------------------------
//
// Listing the Calls tab needs only the start, end and drop time of every
// meeting, but a long call's record is megabytes of transcript. The store
// writes the record pretty-printed with sorted keys, so its top-level keys are
// the lines that begin with exactly two spaces and a quote (a string never
// holds a raw line break), "droppedAt" and "endedAt" come right after the
// short "appName" and "bundleID", and "startedAt" comes second to last, after
// the transcript. Reading a few kilobytes at each end is enough. Any file that
// does not have that shape is decoded whole instead.

constexpr std::size_t kPeekWindow = 4096;

struct Glance {
  Date startedAt = 0;
  std::optional<Date> endedAt;
  bool dropped = false;
};

// The ISO 8601 string value that starts at `at` (just after its opening quote).
std::optional<Date> dateValue(std::string_view text, std::size_t at) {
  const auto close = text.find('"', at);
  if (close == std::string_view::npos) return std::nullopt;
  return DateCoding::parseIso8601(text.substr(at, close - at));
}

// Reads the top-level keys of the head up to the first key after "endedAt".
bool glanceHead(std::string_view head, Glance& glance) {
  constexpr std::string_view keyStart = "\n  \"";
  if (!Text::startsWith(head, "{\n  \"")) return false;
  std::string previous;
  for (std::size_t at = head.find(keyStart); at != std::string_view::npos; at = head.find(keyStart, at + 1)) {
    const std::size_t nameStart = at + keyStart.size();
    const auto nameEnd = head.find('"', nameStart);
    if (nameEnd == std::string_view::npos) return false;
    const std::string key(head.substr(nameStart, nameEnd - nameStart));
    if (key.find('\\') != std::string::npos || key <= previous) return false;
    previous = key;
    if (key > "endedAt") return true;
    const std::string_view separator = " : \"";
    if (head.substr(nameEnd + 1, separator.size()) != separator) {
      if (key == "droppedAt" || key == "endedAt") return false;
      continue;
    }
    if (key != "droppedAt" && key != "endedAt") continue;
    const auto date = dateValue(head, nameEnd + 1 + separator.size());
    if (!date) return false;
    if (key == "droppedAt") glance.dropped = true;
    if (key == "endedAt") glance.endedAt = date;
  }
  return false;
}

bool glanceTail(std::string_view tail, Glance& glance) {
  std::string_view body = tail;
  while (!body.empty() && (body.back() == '\n' || body.back() == ' ')) body.remove_suffix(1);
  if (!Text::endsWith(body, "\n}")) return false;
  constexpr std::string_view key = "\n  \"startedAt\" : \"";
  const auto at = body.rfind(key);
  if (at == std::string_view::npos) return false;
  const auto date = dateValue(body, at + key.size());
  if (!date) return false;
  glance.startedAt = *date;
  return true;
}

// The glance at a record laid out as the store writes it; nothing when
// unsure. A file that is missing, not regular or unreadable is unsure too:
// the whole decode then finds that out.
std::optional<Glance> peek(const fs::path& file) {
  const std::optional<Files::FileEnds> ends = Files::readOutsideEnds(file, kPeekWindow, kPeekWindow);
  if (!ends || ends->head.size() != std::min(ends->size, kPeekWindow)) return std::nullopt;
  const std::string& tail = ends->tail.empty() ? ends->head : ends->tail;
  Glance glance;
  if (!glanceHead(ends->head, glance) || !glanceTail(tail, glance)) return std::nullopt;
  return glance;
}

struct Candidate {
  fs::path folder;
  std::string name;  // canonically composed, for the order of equal starts
  Glance glance;
  std::optional<MeetingRecord> record;
};

bool sameGlance(const Glance& glance, const MeetingRecord& record) {
  return glance.startedAt == record.startedAt && glance.dropped == record.droppedAt.has_value() &&
         glance.endedAt == record.endedAt;
}

// Latest start first; on equal starts the later name first.
bool shownBefore(const Candidate& a, const Candidate& b) {
  if (a.glance.startedAt != b.glance.startedAt) return a.glance.startedAt > b.glance.startedAt;
  return a.name > b.name;
}

}  // namespace

// --- Records ---------------------------------------------------------------------------

fs::path MeetingStore::makeFolder(const MeetingRecord& record, std::string_view timeZone) const {
  Files::createFolders(root, 0700);
  const std::string wanted = MeetingFiles::folderName(record, timeZone);
  const std::string name = WorkspaceLayout::uniqueName(wanted, MeetingStoreFiles::names(root));
  if (!Files::isPlainComponent(name) || name.front() == '.') {
    throw std::system_error(EINVAL, std::generic_category(), "unusable meeting folder name " + name);
  }
  const fs::path folder = root / name;
  Files::makeFolder(folder, 0700);
  return folder;
}

void MeetingStore::saveRecord(const MeetingRecord& record, const fs::path& in) const {
  // The stored record may be the only copy of a meeting: one that does not
  // read is set aside before it is replaced, and one still in place after
  // that (it cannot be read, or not be set aside) is never replaced. The
  // check comes first so that a save never holds the stored record's tree
  // and the new record's text at once.
  const fs::path file = recordFile(in);
  const std::optional<Files::Identity> replaced = Files::identityOf(file);
  if (!replaced || !seenRecords().has(*replaced)) {
    const JsonFileStore::Loaded<MeetingRecord> stored = readRecord(file);
    const bool unreadable = stored.found == JsonFileStore::Found::unreadable;
    if ((unreadable || stored.found == JsonFileStore::Found::corrupt) && MeetingStoreFiles::itemExists(file)) {
      throw MeetingRecordError("the stored meeting record " + file.string() +
                               (unreadable ? " cannot be read (" : " does not read and cannot be set aside (") +
                               stored.problem + "); it stays where it is and the new record is not saved");
    }
  }
  // An encoding error, or a record past what a load takes, stops before any write.
  const std::string text =
      JsonFileStore::encodeWithin(file, record.toJson(), recordByteCap, kRecordStyle, recordValueCap);
  MeetingStoreFiles::write(text, file);
  if (replaced) seenRecords().drop(*replaced);
  // Remembered only when the file standing there now is the one just written.
  const std::optional<Files::Identity> written = Files::identityOf(file);
  if (written && written->size == text.size()) seenRecords().add(*written);
}

void MeetingStore::writeTranscript(const MeetingRecord& record, const fs::path& in, std::string_view timeZone) const {
  MeetingStoreFiles::write(MeetingFiles::transcript(record, timeZone), in / MeetingFiles::transcriptName);
}

void MeetingStore::saveTranscript(const MeetingRecord& record, const fs::path& in, std::string_view timeZone) const {
  saveRecord(record, in);
  writeTranscript(record, in, timeZone);
}

std::optional<MeetingRecord> MeetingStore::loadRecord(const fs::path& in) const {
  return readRecord(recordFile(in)).value;
}

std::optional<MeetingRecord> MeetingStore::keptRecord(const fs::path& in) const {
  auto record = loadRecord(in);
  if (!record || record->droppedAt) return std::nullopt;
  return record;
}

void MeetingStore::saveNotesWriter(const std::optional<MeetingNotesWriter>& writer, const fs::path& in) const {
  auto record = recordToChange(in, "the notes writer");
  if (!record || record->notesWriter == writer) return;
  record->notesWriter = writer;
  saveRecord(*record, in);
}

void MeetingStore::saveTopic(const std::optional<std::string>& topic, const fs::path& in,
                             std::string_view timeZone) const {
  const auto cleaned = MeetingNotes::cleanedTitle(topic);
  if (!cleaned) return;
  auto record = recordToChange(in, "the topic");
  if (!record || record->topic == cleaned) return;
  record->topic = cleaned;
  saveRecord(*record, in);
  writeTranscript(*record, in, timeZone);
}

void MeetingStore::saveGivenTitle(std::string_view title, const fs::path& in, std::string_view timeZone) const {
  auto record = recordToChange(in, "the title");
  if (!record) return;
  std::string cleaned = Text::trimHorizontalWhitespace(Text::join(Text::splitLines(title), " "));
  if (cleaned.empty()) {
    record->givenTitle.reset();
  } else {
    record->givenTitle = std::move(cleaned);
  }
  saveRecord(*record, in);
  writeTranscript(*record, in, timeZone);

  const std::string fileTitle = MeetingFiles::title(*record, true);
  MeetingStoreFiles::editNotesPages(
      in, [&](const std::string& page) { return MeetingPageEdit::retitled(page, fileTitle); });
}

namespace {

// The stored record whose notes writer and topic a save carries over.
// Nothing when there is none; one that is still in place but did not read
// throws (saving without it would lose what only it holds).
std::optional<MeetingRecord> storedToCarry(const fs::path& in) {
  const fs::path file = recordFile(in);
  JsonFileStore::Loaded<MeetingRecord> stored = readRecord(file);
  if (!stored.value && stored.found != JsonFileStore::Found::missing && MeetingStoreFiles::itemExists(file)) {
    throw MeetingRecordError("the stored meeting record " + file.string() + " cannot be read (" + stored.problem +
                             "); it stays where it is and the new record is not saved");
  }
  return std::move(stored.value);
}

// Takes what the notes writing and the topic step saved when the caller's
// copy of the record lacks it.
void carryOver(MeetingRecord& record, const std::optional<MeetingRecord>& stored, const fs::path& in) {
  if (record.notesWriter && record.topic) return;
  if (!stored) {
    if (!asideNamesIn(in).empty()) {
      Log::error(LogCategory::app,
                 "the meeting record in %{private}s was set aside; the record is saved without the notes writer "
                 "and topic that only it held",
                 {in.string()});
    }
    return;
  }
  if (!record.notesWriter) record.notesWriter = stored->notesWriter;
  if (!record.topic) record.topic = stored->topic;
}

}  // namespace

void MeetingStore::saveNames(const MeetingRecord& of, const fs::path& in, std::string_view timeZone) const {
  // The stored record, read once: it fills what the caller's copy lacks and
  // is the old record whose names the notes page shows.
  const std::optional<MeetingRecord> old = storedToCarry(in);
  MeetingRecord record = of;
  carryOver(record, old, in);
  // Both pages are read before anything is stored. A page file that could
  // not be read (a lease, out of descriptors) may hold the person's edits
  // ("Notes.md") or the labels the renaming starts from (the notes as
  // written): "Notes.md" is never written over unseen, nor renamed from a
  // guess. Something there that is no file (a link to nothing) holds neither.
  const fs::path notesFile = in / MeetingFiles::notesName;
  const fs::path writtenFile = in / notesAsWrittenName;
  const std::optional<std::string> notesBytes = MeetingStoreFiles::read(notesFile);
  const std::optional<std::string> writtenBytes = MeetingStoreFiles::read(writtenFile);
  for (const auto& [file, bytes] : {std::pair{notesFile, notesBytes}, std::pair{writtenFile, writtenBytes}}) {
    if (!bytes && Files::isRegularFile(file)) {
      throw std::system_error(EIO, std::generic_category(),
                              "the notes page " + file.string() +
                                  " could not be read; the voice names are not stored and no page changed");
    }
  }
  saveRecord(record, in);
  writeTranscript(record, in, timeZone);

  const std::optional<std::string> notes =
      notesBytes && Text::isValidUtf8(*notesBytes) ? notesBytes : std::nullopt;
  const std::optional<std::string> written =
      writtenBytes && Text::isValidUtf8(*writtenBytes) ? writtenBytes : std::nullopt;
  if (!notes && !written) return;
  const std::string writtenText = written ? *written : *notes;
  if (!MeetingStoreFiles::itemExists(writtenFile)) MeetingStoreFiles::write(writtenText, writtenFile);
  const std::string page = notes && old ? MeetingPageEdit::renamed(*notes, writtenText, *old, record)
                                        : MeetingNaming::apply(writtenText, record);
  // Without the old record the person's own lines cannot be carried over
  // (which names the page shows is not known): the page as the person left
  // it is kept as an earlier version first, unless the new page holds it
  // whole or it is the written notes themselves. A page that is not UTF-8
  // cannot be renamed in place and stays so on any later try: its bytes are
  // kept the same way rather than the names refused for good. A copy that
  // could not be made (the page unreadable by now) stops the write.
  const bool notUtf8 = notesBytes && !notes;
  if (notUtf8 || (notes && !old && *notes != page && *notes != writtenText)) {
    const std::optional<std::string> kept = keepEarlierNotes(in);
    if (!kept && MeetingStoreFiles::itemExists(notesFile)) {
      throw std::system_error(EIO, std::generic_category(),
                              "the notes page " + notesFile.string() +
                                  " could not be kept as an earlier version; it is not rewritten with the names");
    }
    Log::error(LogCategory::app,
               notUtf8 ? "the notes page in %{private}s is not UTF-8; it is kept as %{private}s and written anew "
                         "with the names"
                       : "no readable meeting record in %{private}s to carry the notes page's edits over to the new "
                         "names; the page as it was is kept as %{private}s",
               {in.string(), kept.value_or("nothing")});
  }
  MeetingStoreFiles::write(page, notesFile);
}

std::optional<MeetingRecord> MeetingStore::checkWord(std::string_view word, const std::vector<std::string>& heard,
                                                     bool use, const std::optional<std::string>& listed,
                                                     const fs::path& in, const std::optional<MeetingRecord>& record,
                                                     std::string_view timeZone) const {
  // "Use it" changes the stored record: over one that could not be read it
  // throws before any page says the word was taken. Any other answer changes
  // only the pages and goes ahead.
  std::optional<MeetingRecord> result =
      record ? record : use ? recordToChange(in, "the use of the checked word") : loadRecord(in);
  const std::vector<std::string> forms = MeetingWordCheck::forms(heard, listed, word);
  if (use && result) {
    MeetingRecord copy = *result;
    // Saved whenever the record changed, also when only shadow lines did.
    if (MeetingWordCheck::use(word, forms, copy).recordChanged) {
      if (!copy.notesWriter || !copy.topic) carryOver(copy, storedToCarry(in), in);
      saveRecord(copy, in);
      writeTranscript(copy, in, timeZone);
      result = std::move(copy);
    }
  }
  MeetingStoreFiles::editNotesPages(in, [&](const std::string& page) {
    return MeetingWordCheck::answer(page, word, heard, use, listed);
  });
  return result;
}

// --- Listings ------------------------------------------------------------------------------

std::vector<MeetingStore::Call> MeetingStore::calls() const {
  std::vector<Call> result;
  for (const auto& entry : MeetingStoreFiles::visibleEntries(root)) {
    auto record = keptRecord(entry);
    if (record) result.push_back(Call{entry, std::move(*record)});
  }
  std::stable_sort(result.begin(), result.end(),
                   [](const Call& a, const Call& b) { return a.record.startedAt > b.record.startedAt; });
  return result;
}

std::vector<MeetingStore::Call> MeetingStore::calls(Date from, Date through) const {
  std::vector<Call> result;
  for (auto& call : calls()) {
    if (call.record.startedAt >= from && call.record.startedAt <= through) result.push_back(std::move(call));
  }
  return result;
}

std::vector<MeetingStore::Call> MeetingStore::latestCalls(std::size_t limit) const {
  std::vector<Candidate> candidates;
  for (const auto& entry : MeetingStoreFiles::visibleEntries(root)) {
    Candidate candidate{entry, Text::nfc(entry.filename().string()), {}, std::nullopt};
    const std::optional<Glance> seen = peek(recordFile(entry));
    if (seen) {
      candidate.glance = *seen;
    } else {
      candidate.record = loadRecord(entry);
      if (!candidate.record) continue;
      candidate.glance = Glance{candidate.record->startedAt, candidate.record->endedAt,
                                candidate.record->droppedAt.has_value()};
    }
    if (candidate.glance.dropped || !candidate.glance.endedAt) continue;
    candidates.push_back(std::move(candidate));
  }
  std::stable_sort(candidates.begin(), candidates.end(), shownBefore);

  std::vector<Call> result;
  for (auto& candidate : candidates) {
    if (result.size() >= limit) break;
    auto record = candidate.record ? std::move(candidate.record) : loadRecord(candidate.folder);
    if (!record) continue;  // not readable as a whole: not a kept call
    if (!sameGlance(candidate.glance, *record)) {
      // The file changed under us or is not laid out as the store writes it:
      // take the long way.
      std::vector<Candidate> all;
      for (auto& call : calls()) {
        if (!call.record.endedAt) continue;
        Glance glance{call.record.startedAt, call.record.endedAt, false};
        all.push_back(Candidate{call.folder, Text::nfc(call.folder.filename().string()), glance, std::move(call.record)});
      }
      std::stable_sort(all.begin(), all.end(), shownBefore);
      result.clear();
      for (auto& entry : all) {
        if (result.size() >= limit) break;
        result.push_back(Call{entry.folder, std::move(*entry.record)});
      }
      return result;
    }
    result.push_back(Call{candidate.folder, std::move(*record)});
  }
  return result;
}

std::vector<MeetingStore::Call> MeetingStore::callsStarted(Date from, Date through) const {
  std::vector<Call> result;
  for (const auto& entry : MeetingStoreFiles::visibleEntries(root)) {
    const std::optional<Glance> seen = peek(recordFile(entry));
    if (seen && (seen->dropped || seen->startedAt < from || seen->startedAt > through)) continue;
    auto record = loadRecord(entry);
    if (!record) continue;
    if (seen && !sameGlance(*seen, *record)) return calls(from, through);
    if (record->droppedAt || record->startedAt < from || record->startedAt > through) continue;
    result.push_back(Call{entry, std::move(*record)});
  }
  std::stable_sort(result.begin(), result.end(),
                   [](const Call& a, const Call& b) { return a.record.startedAt > b.record.startedAt; });
  return result;
}

std::vector<fs::path> MeetingStore::unfinishedFolders() const {
  std::vector<fs::path> result;
  for (const auto& entry : MeetingStoreFiles::visibleEntries(root)) {
    const auto record = loadRecord(entry);
    if (!record) continue;
    if (!record->endedAt || !MeetingStoreFiles::itemExists(entry / MeetingFiles::notesName)) result.push_back(entry);
  }
  std::stable_sort(result.begin(), result.end(), [](const fs::path& a, const fs::path& b) {
    return Text::plainCompare(a.filename().string(), b.filename().string()) < 0;
  });
  return result;
}

void MeetingStore::remove(const fs::path& folder) const {
  const fs::path target = fs::weakly_canonical(folder);
  const fs::path meetings = fs::weakly_canonical(root);
  const std::string name = target.filename().string();
  if (target.parent_path() != meetings || name.empty() || name.front() == '.') {
    throw std::system_error(EACCES, std::generic_category(), "not a meeting folder: " + folder.string());
  }
  fs::remove_all(target);
}

}  // namespace vantrel
