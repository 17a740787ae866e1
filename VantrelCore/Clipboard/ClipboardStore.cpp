#include "VantrelCore/Clipboard/ClipboardStore.hpp"

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "VantrelCore/Platform/Crypto.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/JsonFileStore.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "VantrelCore/Platform/PathRules.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kImagesFolder = "clipboard-images";
constexpr std::size_t kUuidLength = 36;

const JsonFileStore::CorruptLog kCorruptLog{LogCategory::widgets,
                                            "ignoring corrupt clipboard cache at %{private}s: %{private}s"};

// What this run found of each history file. Their pictures stay for the run
// after a load found the file damaged and left it where it is (a set-aside
// that failed, no file at all) or read nothing from it; a history set aside
// beside the store speaks for itself in every run (`namedAside`). A file that
// holds items that do not decode, with no copy of them made yet, is not
// replaced by a save until one is.
struct ThisRun {
  std::mutex lock;
  std::set<std::string> damaged;
  std::set<std::string> uncopied;
};

ThisRun& thisRun() {
  static ThisRun registry;
  return registry;
}

std::string runKey(const fs::path& file) { return file.lexically_normal().string(); }

void note(std::set<std::string> ThisRun::*which, const fs::path& file, bool holds) {
  ThisRun& registry = thisRun();
  const std::lock_guard guard(registry.lock);
  if (holds) (registry.*which).insert(runKey(file));
  else (registry.*which).erase(runKey(file));
}

bool noted(std::set<std::string> ThisRun::*which, const fs::path& file) {
  ThisRun& registry = thisRun();
  const std::lock_guard guard(registry.lock);
  return (registry.*which).contains(runKey(file));
}

// The entries of a folder; nothing when it cannot be listed whole. A folder
// that is not there has none.
std::optional<std::vector<fs::path>> listing(const fs::path& folder) {
  std::vector<fs::path> entries;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) {
    if (error == std::errc::no_such_file_or_directory) return entries;
    return std::nullopt;
  }
  for (fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) return std::nullopt;
    entries.push_back(it->path());
  }
  if (error) return std::nullopt;
  return entries;
}

// The names of the picture folder's entries; nothing when it cannot be listed.
std::vector<fs::path> entriesOf(const fs::path& folder) { return listing(folder).value_or(std::vector<fs::path>{}); }

// --- Histories set aside ----------------------------------------------------
//
// A history that could not be taken is set aside beside the store as
// "clipboard.json.corrupt" or "clipboard.json.unreadable", or with "-2" to
// "-99" after that when the name is taken; a history holding items that do
// not decode is copied aside under the same names. Each is the person's, to
// be put back by hand, and the pictures it names stay while it is there.

// The reasons a history is set aside for (Files::setAside, Files::copyAside).
constexpr std::array<std::string_view, 2> kSetAsideReasons = {"corrupt", "unreadable"};

bool isDigits(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// Whether `name` is the history file `history` set aside: HISTORY.WHY or
// HISTORY.WHY-N for one of the reasons.
bool isSetAsideName(std::string_view name, std::string_view history) {
  if (name.size() <= history.size() + 1 || !name.starts_with(history) || name[history.size()] != '.') return false;
  const std::string_view rest = name.substr(history.size() + 1);
  return std::ranges::any_of(kSetAsideReasons, [&](std::string_view reason) {
    if (!rest.starts_with(reason)) return false;
    const std::string_view number = rest.substr(reason.size());
    return number.empty() || (number.front() == '-' && isDigits(number.substr(1)));
  });
}

// The UUID a store's picture name begins with, in upper case; empty for any
// other name.
std::string pictureKey(std::string_view name) {
  return ClipboardStore::isStoreImageName(name) ? Uuid::parse(name.substr(0, kUuidLength)).value_or("") : "";
}

// Adds every UUID that stands in the file, in upper case. The file is read
// in windows (a history set aside may be of any size) and taken as bytes, not
// as JSON: a history cut short or holding a bad byte still names the
// pictures whose names stand in it whole, and a UUID names the same picture
// whatever the extension's spelling. False when the file cannot be read.
bool addUuidsIn(const fs::path& file, std::set<std::string>& uuids) {
  constexpr std::size_t window = 1 << 20;
  std::string carried;  // the end of the last window, where a UUID may begin
  for (std::size_t offset = 0;;) {
    const std::optional<std::string> read = Files::readOutsideWindow(file, offset, window);
    if (!read) return false;
    const std::string text = carried + *read;
    for (std::size_t at = 0; at + kUuidLength <= text.size(); ++at) {
      if (text[at + 8] != '-' || text[at + 13] != '-') continue;  // most places, cheaply
      if (std::optional<std::string> uuid = Uuid::parse(std::string_view(text).substr(at, kUuidLength))) {
        uuids.insert(std::move(*uuid));
      }
    }
    if (read->size() < window) return true;
    offset += read->size();
    carried = text.substr(text.size() - (kUuidLength - 1));
  }
}

// The UUIDs that the histories set aside beside `history` name, in upper
// case. Nothing when one of them cannot be read (its mode, another owner, a
// passing error) or the folder cannot be listed: it may name any picture, so
// every picture stays, and the log says why. An item under a set-aside name
// that is no file (a folder, a link that leads to none) names nothing.
std::optional<std::set<std::string>> namedAside(const fs::path& history) {
  const std::optional<std::vector<fs::path>> entries = listing(history.parent_path());
  if (!entries) {
    Log::error(LogCategory::widgets, "cannot list the folder of the clipboard cache %{private}s; keeping every picture",
               {history.string()});
    return std::nullopt;
  }
  std::set<std::string> uuids;
  const std::string historyName = history.filename().string();
  for (const fs::path& entry : *entries) {
    if (!isSetAsideName(entry.filename().string(), historyName)) continue;
    std::optional<Files::Item> item;
    try {
      item = Files::itemAt(entry);
    } catch (const std::exception&) {
      item = Files::Item{};  // cannot be looked at: read below, and fail there
      item->kind = Files::ItemKind::regularFile;
    }
    if (!item || item->kind == Files::ItemKind::folder || item->kind == Files::ItemKind::other) continue;
    if (item->kind == Files::ItemKind::symbolicLink && !Files::isRegularFile(entry)) continue;
    if (!addUuidsIn(entry, uuids)) {
      Log::error(LogCategory::widgets, "cannot read the clipboard cache set aside at %{private}s; keeping every picture",
                 {entry.string()});
      return std::nullopt;
    }
  }
  return uuids;
}

// --- Items that do not decode -------------------------------------------------

// The history file holds items that do not decode beside `decoded`. The next
// save would drop them for good, and the next load would find them again:
// the file as the person left it is copied aside byte for byte under a free
// name (its pictures stay while the copy is there), then `decoded` is written
// back. When no copy can be made the file stays as it is, no save of this run
// replaces it until one can, and every picture stays for the run.
void keepWhatDoesNotDecode(const ClipboardStore& store, const ClipboardHistory& decoded, const std::string& problem) {
  std::optional<fs::path> aside;
  try {
    aside = Files::copyAside(store.fileURL, "corrupt");
  } catch (const std::exception& error) {
    note(&ThisRun::uncopied, store.fileURL, true);
    note(&ThisRun::damaged, store.fileURL, true);
    Log::error(LogCategory::widgets,
               "cannot keep a copy of the clipboard cache at %{private}s, whose items that do not decode were left "
               "out (%{private}s); it stays, and no save replaces it until a copy is made: %{private}s",
               {store.fileURL.string(), problem, error.what()});
    return;
  }
  if (!aside) return;  // gone meanwhile: nothing left to keep or to write back over
  Log::error(LogCategory::widgets,
             "kept the clipboard cache at %{private}s as %{private}s: items that do not decode were left out: "
             "%{private}s",
             {store.fileURL.string(), aside->string(), problem});
  try {
    store.save(decoded);
  } catch (const std::exception& error) {
    Log::error(LogCategory::widgets, "cannot write back the clipboard items that decode at %{private}s: %{private}s",
               {store.fileURL.string(), error.what()});
  }
}

// Before a save replaces a file whose items that do not decode have no copy
// yet, the copy is made; throws, leaving the file, while it cannot be.
void copyWhatDoesNotDecode(const ClipboardStore& store) {
  if (!noted(&ThisRun::uncopied, store.fileURL)) return;
  // Nothing there (gone meanwhile) leaves nothing to keep.
  if (const std::optional<fs::path> aside = Files::copyAside(store.fileURL, "corrupt")) {
    Log::error(LogCategory::widgets,
               "kept the clipboard cache at %{private}s as %{private}s before saving: items that do not decode were "
               "left out of it",
               {store.fileURL.string(), aside->string()});
  }
  note(&ThisRun::uncopied, store.fileURL, false);
}

}  // namespace

ClipboardStore::ClipboardStore(fs::path file)
    : fileURL(std::move(file)), imagesURL(fileURL.parent_path() / kImagesFolder) {}

fs::path ClipboardStore::defaultFileURL() { return Folders::stateFolder() / "clipboard.json"; }

std::string ClipboardStore::displayDirectory() const {
  return PathRules::abbreviatingHome(PathRules::deletingLastComponent(fileURL.string()), Folders::home().string());
}

std::string ClipboardStore::displayFileName() const { return PathRules::lastComponent(fileURL.string()); }

std::string ClipboardStore::displayImagesName() const { return PathRules::lastComponent(imagesURL.string()); }

bool ClipboardStore::isStoreImageName(std::string_view name) {
  if (name.size() < kUuidLength + 2 || name[kUuidLength] != '.') return false;
  if (!Uuid::parse(name.substr(0, kUuidLength))) return false;
  if (std::ranges::any_of(Text::toScalars(name), Text::isControl)) return false;
  return Files::isPlainComponent(name);
}

ClipboardHistory ClipboardStore::load() const {
  std::optional<std::string> skipped;
  const auto decode = [&](const JsonValue& document) {
    return ClipboardHistory::fromJson(document, [&](std::string_view problem) {
      if (!skipped) skipped = std::string(problem);
    });
  };
  JsonFileStore::Loaded<ClipboardHistory> loaded = JsonFileStore::load(fileURL, fileCap, decode, kCorruptLog);
  if (loaded.found == JsonFileStore::Found::corrupt || loaded.found == JsonFileStore::Found::unreadable) {
    note(&ThisRun::damaged, fileURL, true);
  }
  if (!loaded.value) return ClipboardHistory();
  if (skipped) keepWhatDoesNotDecode(*this, *loaded.value, *skipped);
  return loaded.value->dropping([&](const ClipboardItem& item) {
    const auto* image = std::get_if<ClipboardItem::Image>(&item.payload);
    return image != nullptr && (!isStoreImageName(image->file) || !Files::exists(imagesURL / image->file));
  });
}

void ClipboardStore::save(const ClipboardHistory& history) const {
  // Not JsonFileStore::save: a picture folder that cannot be made fails the save before the write.
  const std::string bytes = JsonFileStore::encodeWithin(fileURL, history.toJson(), fileCap);
  copyWhatDoesNotDecode(*this);
  Files::createFolders(fileURL.parent_path());
  Files::createFolders(imagesURL);
  AtomicFile::Options options;
  options.storeCheck = kCorruptLog.category;
  AtomicFile::write(fileURL, bytes, options);
}

fs::path ClipboardStore::imageURL(std::string_view name) const { return imagesURL / name; }

std::string ClipboardStore::writeImage(std::string_view bytes, std::string_view extension) const {
  std::string name = Uuid::make() + "." + std::string(extension);
  if (!isStoreImageName(name)) {
    throw std::invalid_argument("A picture's file extension must be one path component: " + std::string(extension));
  }
  Files::createFolders(fileURL.parent_path());
  Files::createFolders(imagesURL);
  AtomicFile::write(imagesURL / name, bytes, 0600);
  return name;
}

std::map<std::string, std::int64_t> ClipboardStore::imageSizes() const {
  std::map<std::string, std::int64_t> sizes;
  for (const fs::path& entry : entriesOf(imagesURL)) {
    std::int64_t size = 0;
    try {
      const std::optional<Files::Item> item = Files::itemAt(entry);
      if (item && item->kind == Files::ItemKind::regularFile) size = static_cast<std::int64_t>(item->size);
    } catch (const std::exception&) {
      // A size that cannot be read counts as 0.
    }
    sizes.emplace(entry.filename().string(), size);
  }
  return sizes;
}

void ClipboardStore::deleteImage(std::string_view name) const {
  if (!Files::isPlainComponent(name)) return;
  Files::remove(imagesURL / name);
}

std::int64_t ClipboardStore::pruneOrphanedImages(const std::set<std::string>& keeping) const {
  if (noted(&ThisRun::damaged, fileURL)) return 0;
  std::vector<fs::path> orphans;
  for (const fs::path& entry : entriesOf(imagesURL)) {
    if (!keeping.contains(entry.filename().string())) orphans.push_back(entry);
  }
  if (orphans.empty()) return 0;  // the histories set aside need no reading
  const std::optional<std::set<std::string>> aside = namedAside(fileURL);
  if (!aside) return 0;
  std::int64_t count = 0;
  for (const fs::path& entry : orphans) {
    if (aside->contains(pictureKey(entry.filename().string()))) continue;
    Files::remove(entry);
    ++count;
  }
  return count;
}

void ClipboardStore::deleteAllImages() const {
  std::error_code ignored;
  fs::remove_all(imagesURL, ignored);
}

}  // namespace vantrel
