#include "VantrelCore/Clipboard/ClipboardStore.hpp"

#include <algorithm>
#include <mutex>
#include <stdexcept>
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

// The history files whose load found them corrupt in this run. Their
// pictures stay: the history that named them was set aside, not emptied.
struct CorruptThisRun {
  std::mutex lock;
  std::set<std::string> files;
};

CorruptThisRun& corruptThisRun() {
  static CorruptThisRun registry;
  return registry;
}

std::string runKey(const fs::path& file) { return file.lexically_normal().string(); }

void noteCorrupt(const fs::path& file) {
  CorruptThisRun& registry = corruptThisRun();
  const std::lock_guard guard(registry.lock);
  registry.files.insert(runKey(file));
}

bool foundCorrupt(const fs::path& file) {
  CorruptThisRun& registry = corruptThisRun();
  const std::lock_guard guard(registry.lock);
  return registry.files.contains(runKey(file));
}

// The names of the picture folder's entries; nothing when it cannot be listed.
std::vector<fs::path> entriesOf(const fs::path& folder) {
  std::vector<fs::path> entries;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    entries.push_back(it->path());
  }
  return entries;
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
  JsonFileStore::Loaded<ClipboardHistory> loaded = JsonFileStore::load(fileURL, fileCap, ClipboardHistory::fromJson, kCorruptLog);
  if (loaded.found == JsonFileStore::Found::corrupt || loaded.found == JsonFileStore::Found::unreadable) {
    noteCorrupt(fileURL);
  }
  if (!loaded.value) return ClipboardHistory();
  return loaded.value->dropping([&](const ClipboardItem& item) {
    const auto* image = std::get_if<ClipboardItem::Image>(&item.payload);
    return image != nullptr && (!isStoreImageName(image->file) || !Files::exists(imagesURL / image->file));
  });
}

void ClipboardStore::save(const ClipboardHistory& history) const {
  // Not JsonFileStore::save: a picture folder that cannot be made fails the save before the write.
  const std::string bytes = JsonFileStore::encodeWithin(fileURL, history.toJson(), fileCap);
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
  if (foundCorrupt(fileURL)) return 0;
  std::int64_t count = 0;
  for (const fs::path& entry : entriesOf(imagesURL)) {
    if (keeping.contains(entry.filename().string())) continue;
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
