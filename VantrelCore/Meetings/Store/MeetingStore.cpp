// The meeting store's records, transcript pages, listings and removal.
#include "VantrelCore/Meetings/Store/MeetingStore.hpp"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <system_error>

#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Voices/MeetingNaming.hpp"
#include "VantrelCore/Notes/Records/MeetingNotes.hpp"
#include "VantrelCore/Meetings/MeetingPageEdit.hpp"
#include "VantrelCore/Meetings/Store/MeetingPageRenames.hpp"
#include "VantrelCore/Meetings/Store/MeetingStoreFiles.hpp"
#include "VantrelCore/Voices/MeetingWordCheck.hpp"
#include "VantrelCore/Meetings/WorkspaceLayout.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/JsonFileStore.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace fs = std::filesystem;

namespace {

fs::path recordFile(const fs::path& folder) { return folder / MeetingFiles::recordName; }

// The record of a long call is as large as its transcript, and its saves
// know no cap: neither does its load, in bytes or in values.
constexpr std::size_t kRecordCap = std::numeric_limits<std::size_t>::max();

const JsonFileStore::CorruptLog kRecordLog{LogCategory::app,
                                           "ignoring corrupt meeting record at %{private}s: %{private}s"};

// A record that does not read is logged and set aside as "meeting.json.corrupt"
// (the first free name: an earlier copy stays; the folder's other files stay
// as they are); one this process may not read is logged and set aside as
// "meeting.json.unreadable"; one whose read failed for a passing reason (out
// of descriptors) is logged and left where it is, and no save of this process
// replaces it (StoreFile).
JsonFileStore::Loaded<MeetingRecord> readRecord(const fs::path& file) {
  return JsonFileStore::load(file, kRecordCap, &MeetingRecord::fromJson, kRecordLog, kRecordCap);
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
  const std::string text = record.jsonFileText();  // an encoding error stops before any write
  // The stored record may be the only copy of a meeting: one that does not
  // read is set aside before it is replaced, and one still in place after
  // that (it cannot be read, or not be set aside) is never replaced.
  const fs::path file = recordFile(in);
  const JsonFileStore::Loaded<MeetingRecord> stored = readRecord(file);
  const bool unreadable = stored.found == JsonFileStore::Found::unreadable;
  if ((unreadable || stored.found == JsonFileStore::Found::corrupt) && MeetingStoreFiles::itemExists(file)) {
    throw std::system_error(EIO, std::generic_category(),
                            "the stored meeting record " + file.string() +
                                (unreadable ? " cannot be read (" : " does not read and cannot be set aside (") +
                                stored.problem + "); it stays where it is and the new record is not saved");
  }
  MeetingStoreFiles::write(text, file);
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
  auto record = loadRecord(in);
  if (!record || record->notesWriter == writer) return;
  record->notesWriter = writer;
  saveRecord(*record, in);
}

void MeetingStore::saveTopic(const std::optional<std::string>& topic, const fs::path& in,
                             std::string_view timeZone) const {
  const auto cleaned = MeetingNotes::cleanedTitle(topic);
  if (!cleaned) return;
  auto record = loadRecord(in);
  if (!record || record->topic == cleaned) return;
  record->topic = cleaned;
  saveRecord(*record, in);
  writeTranscript(*record, in, timeZone);
}

void MeetingStore::saveGivenTitle(std::string_view title, const fs::path& in, std::string_view timeZone) const {
  auto record = loadRecord(in);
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

// Takes what the notes writing and the topic step saved when the caller's
// copy of the record lacks it.
void carryOver(MeetingRecord& record, const MeetingStore& store, const fs::path& in) {
  if (record.notesWriter && record.topic) return;
  const auto stored = store.loadRecord(in);
  if (!stored) return;
  if (!record.notesWriter) record.notesWriter = stored->notesWriter;
  if (!record.topic) record.topic = stored->topic;
}

}  // namespace

void MeetingStore::saveNames(const MeetingRecord& of, const fs::path& in, std::string_view timeZone) const {
  MeetingRecord record = of;
  carryOver(record, *this, in);
  const auto old = loadRecord(in);
  saveRecord(record, in);
  writeTranscript(record, in, timeZone);

  const fs::path notesFile = in / MeetingFiles::notesName;
  const fs::path writtenFile = in / notesAsWrittenName;
  const auto notes = MeetingStoreFiles::readPage(notesFile);
  const auto written = MeetingStoreFiles::readPage(writtenFile);
  if (!notes && !written) return;
  const std::string writtenText = written ? *written : *notes;
  if (!MeetingStoreFiles::itemExists(writtenFile)) MeetingStoreFiles::write(writtenText, writtenFile);
  const std::string page = notes && old ? MeetingPageEdit::renamed(*notes, writtenText, *old, record)
                                        : MeetingNaming::apply(writtenText, record);
  MeetingStoreFiles::write(page, notesFile);
}

std::optional<MeetingRecord> MeetingStore::checkWord(std::string_view word, const std::vector<std::string>& heard,
                                                     bool use, const std::optional<std::string>& listed,
                                                     const fs::path& in, const std::optional<MeetingRecord>& record,
                                                     std::string_view timeZone) const {
  std::optional<MeetingRecord> result = record ? record : loadRecord(in);
  const std::vector<std::string> forms = MeetingWordCheck::forms(heard, listed, word);
  if (use && result) {
    MeetingRecord copy = *result;
    // Saved whenever the record changed, also when only shadow lines did.
    if (MeetingWordCheck::use(word, forms, copy).recordChanged) {
      carryOver(copy, *this, in);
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
