// The meeting store's operations on the two notes pages of a folder:
// ".Notes as written.md" (the notes as the writer produced them) and
// "Notes.md" (the page the user reads and edits).
#include <set>
#include <string>
#include <vector>

#include "VantrelCore/Desk/DeskTodos.hpp"
#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Voices/MeetingNaming.hpp"
#include "VantrelCore/Meetings/Store/MeetingStore.hpp"
#include "VantrelCore/Meetings/Store/MeetingStoreFiles.hpp"
#include "VantrelCore/Meetings/WorkspaceLayout.hpp"
#include "VantrelCore/Platform/Files.hpp"

namespace vantrel {

namespace fs = std::filesystem;

namespace {

// The written notes with the record's chosen voice names; as they are
// without a readable record.
std::string namedPage(const std::string& written, const std::optional<MeetingRecord>& record) {
  return record ? MeetingNaming::apply(written, *record) : written;
}

// Which box of `page` a tick stands for: the box with the tick's number when
// its to-do matches, else the only box whose to-do matches.
template <class Matches>
std::optional<long long> boxOf(const std::string& page, const DeskTick& tick, Matches matches) {
  const std::vector<std::optional<std::string>> texts = DeskTodos::boxTexts(page);
  const auto index = static_cast<std::size_t>(tick.index);
  if (index < texts.size() && matches(texts[index])) return tick.index;
  std::optional<long long> only;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!matches(texts[i])) continue;
    if (only) return std::nullopt;
    only = static_cast<long long>(i);
  }
  return only;
}

// The written copy numbers its boxes differently from "Notes.md" once the
// user added or deleted a to-do; its to-dos hold the voices' labels, not the
// chosen names.
std::optional<long long> writtenBox(const std::string& written, const DeskTick& tick, const MeetingRecord& record) {
  return boxOf(written, tick, [&](const std::optional<std::string>& text) {
    return text && (*text == tick.text || MeetingNaming::apply(*text, record) == tick.text);
  });
}

}  // namespace

void MeetingStore::saveNotes(std::string_view text, const fs::path& in) const {
  MeetingStoreFiles::write(text, in / notesAsWrittenName);
  MeetingStoreFiles::write(namedPage(std::string(text), loadRecord(in)), in / MeetingFiles::notesName);
}

std::optional<std::string> MeetingStore::keepEarlierNotes(const fs::path& in) const {
  // The bytes as they are, also when they are no UTF-8 page: the copy is
  // what the person keeps of a page about to be written anew.
  const auto page = MeetingStoreFiles::read(in / MeetingFiles::notesName);
  if (!page) return std::nullopt;
  // The write replaces whatever stands at its name, and a folder that cannot
  // be listed (out of descriptors, one the app may write and pass through but
  // not list) gives no names: each chosen name is looked at as well, which
  // needs neither a descriptor nor the right to list. A name that cannot be
  // looked at throws rather than be written over.
  std::set<std::string> taken = MeetingStoreFiles::names(in);
  std::string name = WorkspaceLayout::uniqueName(MeetingFiles::earlierNotesFirstName, taken);
  while (Files::itemAt(in / name)) {
    taken.insert(name);
    name = WorkspaceLayout::uniqueName(MeetingFiles::earlierNotesFirstName, taken);
  }
  MeetingStoreFiles::write(*page, in / name);
  return name;
}

std::optional<std::string> MeetingStore::notesPage(const fs::path& in) const {
  return MeetingStoreFiles::readPage(in / MeetingFiles::notesName);
}

std::optional<std::string> MeetingStore::writtenNotes(const fs::path& in) const {
  return MeetingStoreFiles::readPage(in / notesAsWrittenName);
}

bool MeetingStore::notesWereEdited(const fs::path& in) const {
  const auto page = notesPage(in);
  const auto written = writtenNotes(in);
  if (!page || !written) return false;
  return *page != namedPage(*written, loadRecord(in));
}

void MeetingStore::saveEditedNotes(std::string_view text, const fs::path& in) const {
  MeetingStoreFiles::write(text, in / MeetingFiles::notesName);
}

std::optional<std::string> MeetingStore::restoreWrittenNotes(const fs::path& in) const {
  const auto written = writtenNotes(in);
  if (!written) return std::nullopt;
  auto page = notesPage(in);
  if (!page) return std::nullopt;
  MeetingStoreFiles::write(namedPage(*written, loadRecord(in)), in / MeetingFiles::notesName);
  return page;
}

void MeetingStore::setWaitingLine(const std::optional<MeetingNotesWriter>& writer, const fs::path& in) const {
  MeetingStoreFiles::editNotesPages(
      in, [&](const std::string& page) { return MeetingFiles::withWaitingLine(page, writer); });
}

void MeetingStore::dropWaitingLine(const fs::path& in) const { setWaitingLine(std::nullopt, in); }

bool MeetingStore::tick(const DeskTick& tick) const {
  // The request comes from a file other programs can write: its folder name
  // must be one visible entry of the meetings folder.
  if (!tick.isPlainFolder()) return false;
  const fs::path folder = root / tick.folder;
  const auto record = keptRecord(folder);
  if (!record) return false;
  const fs::path notesFile = folder / MeetingFiles::notesName;
  const auto page = MeetingStoreFiles::readPage(notesFile);
  if (!page) return false;
  // The widget shows the to-do as its last snapshot read it, which may be
  // from before the voices were named: the same to-do with the record's
  // names written in is the one meant. The widget numbers boxes as the page
  // reader does, and on some edited pages (a lone CR, boxes indented with
  // no-break spaces) the reader sees a box the line-by-line edit does not:
  // the only box with the ticked to-do is then the one meant, rather than a
  // tick silently lost.
  const std::string named = MeetingNaming::apply(tick.text, *record);
  const auto box = boxOf(*page, tick, [&](const std::optional<std::string>& text) {
    return text && (*text == tick.text || *text == named);
  });
  if (!box) return false;
  const auto ticked = DeskTodos::ticking(*page, *box, std::nullopt, tick.done);
  if (!ticked) return false;
  if (*ticked != *page) MeetingStoreFiles::write(*ticked, notesFile);

  const fs::path writtenFile = folder / notesAsWrittenName;
  const auto written = MeetingStoreFiles::readPage(writtenFile);
  if (!written) return true;
  // Ticked only where the same to-do stands, never by its number alone.
  const auto writtenAt = writtenBox(*written, tick, *record);
  if (!writtenAt) return true;
  const auto writtenTicked = DeskTodos::ticking(*written, *writtenAt, std::nullopt, tick.done);
  if (writtenTicked && *writtenTicked != *written) MeetingStoreFiles::write(*writtenTicked, writtenFile);
  return true;
}

}  // namespace vantrel
