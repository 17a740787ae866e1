#include "VantrelCore/Platform/Defaults.hpp"

#include <cmath>
#include <limits>

#include "VantrelCore/Platform/Descriptor.hpp"
#include "VantrelCore/Platform/FileIdentity.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/JsonFileStore.hpp"
#include "VantrelCore/Platform/StoreFile.hpp"

namespace vantrel {

// --- Typed reads ------------------------------------------------------------

std::optional<std::string> Defaults::string(std::string_view key) const {
  auto v = value(key);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

std::optional<bool> Defaults::boolean(std::string_view key) const {
  auto v = value(key);
  if (!v || !v->is_boolean()) return std::nullopt;
  return v->get<bool>();
}

std::optional<long long> Defaults::integer(std::string_view key) const {
  auto v = value(key);
  if (!v || !v->is_number()) return std::nullopt;
  try {
    return Json::asInt64(*v, key);
  } catch (const DecodingError&) {
    return std::nullopt;  // a fraction or out of range: not an integer setting
  }
}

bool Defaults::contains(std::string_view key) const { return value(key).has_value(); }

bool Defaults::boolValue(std::string_view key) const {
  const std::optional<JsonValue> v = value(key);
  if (!v) return false;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number()) return v->get<double>() != 0;
  if (v->is_string()) {
    const std::string& text = v->get_ref<const std::string&>();
    return text == "true" || text == "YES" || text == "1";
  }
  return false;
}

// --- MemoryDefaults ---------------------------------------------------------

std::optional<JsonValue> MemoryDefaults::value(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void MemoryDefaults::set(std::string_view key, JsonValue value) {
  std::lock_guard lock(mutex_);
  setLocked(key, std::move(value));
}

void MemoryDefaults::setAll(std::map<std::string, JsonValue> values) {
  std::lock_guard lock(mutex_);
  for (auto& [key, value] : values) setLocked(key, std::move(value));
}

void MemoryDefaults::setLocked(std::string_view key, JsonValue value) {
  // A null value removes the key, as setting nil does on the platform.
  if (value.is_null()) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    return;
  }
  auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
}

void MemoryDefaults::remove(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

std::map<std::string, JsonValue> MemoryDefaults::all() const {
  std::lock_guard lock(mutex_);
  return {values_.begin(), values_.end()};
}

// --- FileDefaults -----------------------------------------------------------

struct FileDefaults::Shared {
  // The path every object's reads and saves go through, whatever spelling
  // opened it: one file, one hold of the store rule.
  std::filesystem::path file;
  MemoryDefaults memory;
  // Guarded by fileDefaultsMutex, as is all below.
  // The last read left the file where it stands, held: what `memory` holds
  // is no copy of it, so no change is saved before a read takes the file.
  bool unread = false;
  int error = 0;        // the errno of that read, 0 when it had none
  std::string problem;  // why it did not take the file
  // The file as this state last read or wrote it (nothing: none there). Any
  // other file there now (another process saved, the person removed it) is
  // read before the state is used again.
  std::optional<Files::Identity> seen;
};

namespace {

// Serialises the opening of every suite and the change-and-save of every
// file-backed instance, so two threads that change different keys never save
// an older snapshot over a newer one, and two opens of one file share a state.
std::mutex fileDefaultsMutex;

// The file's settings. Not an object, or one this process may not read: set
// aside (logged), and the suite starts empty. A read that failed for a
// passing reason leaves the file where it is, held (StoreFile).
JsonFileStore::Loaded<JsonValue> read(const std::filesystem::path& file) {
  return JsonFileStore::load(file, FileDefaults::fileCap,
                             [](const JsonValue& document) { return Json::requireObject(document, "defaults"); });
}

// The load left the file where it stands and the store rule holds it (a
// passing read error, or a file it may not read or that is corrupt and could
// not be set aside): nothing of it was taken. Anything else at the path that
// is not a file, a pipe or a link to a device, goes as the writer's rule says.
bool leftUnread(const std::filesystem::path& file, const JsonFileStore::Loaded<JsonValue>& loaded) {
  const bool untaken = loaded.found == JsonFileStore::Found::unreadable || loaded.found == JsonFileStore::Found::corrupt;
  return untaken && StoreFile::held(file).has_value();
}

// The settings of a document a load took.
std::map<std::string, JsonValue> settingsOf(const JsonValue& document) {
  std::map<std::string, JsonValue> settings;
  for (const auto& [key, value] : document.items()) settings.emplace(key, value);
  return settings;
}

// The path every spelling of one file comes to: its folder with links
// resolved (a save replaces a link at the name itself, so the name stays as
// given), taken once, at the first open.
std::filesystem::path resolved(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(file, error);
  const std::filesystem::path given = error ? file : absolute;
  // Not normalised first: "link/.." is the folder the link leads out of.
  const std::filesystem::path folder = std::filesystem::weakly_canonical(given.parent_path(), error);
  return error ? given.lexically_normal() : folder / given.filename();
}

}  // namespace

FileDefaults::FileDefaults(std::filesystem::path file) : file_(std::move(file)) {
  // The states that some object still holds; a file no object holds is read
  // anew at its next open.
  static std::map<std::filesystem::path, std::weak_ptr<Shared>> states;
  std::lock_guard lock(fileDefaultsMutex);
  std::erase_if(states, [](const auto& entry) { return entry.second.expired(); });
  const std::filesystem::path path = resolved(file_);
  std::weak_ptr<Shared>& state = states[path];
  shared_ = state.lock();
  if (shared_) {
    // An open is a load of the suite too: it reads a file the state has not.
    refresh();
    return;
  }
  shared_ = std::make_shared<Shared>();
  shared_->file = path;
  state = shared_;
  load();
}

void FileDefaults::load() {
  Shared& state = *shared_;
  // Taken before the read: a file put there meanwhile is read again next time.
  const std::optional<Files::Identity> before = Files::identityOf(state.file);
  const auto loaded = read(state.file);
  state.unread = leftUnread(state.file, loaded);
  state.error = loaded.error;
  state.problem = loaded.problem;
  // While the file stays untaken the state keeps what it held, and no change is saved.
  if (state.unread) return;
  // What a new object would read: the file's settings, or none when nothing
  // of it could be taken (missing, or set aside).
  std::map<std::string, JsonValue> settings = loaded.value ? settingsOf(*loaded.value) : std::map<std::string, JsonValue>{};
  for (const auto& [key, value] : state.memory.all()) settings.try_emplace(key, nullptr);
  state.memory.setAll(std::move(settings));
  // What stood there before the read, not a second look: a file another
  // process put there since (after a set-aside, say) is one the state has not read.
  state.seen = before;
}

void FileDefaults::refresh() {
  if (shared_->unread || Files::identityOf(shared_->file) != shared_->seen) load();
}

bool FileDefaults::taken() const {
  std::lock_guard lock(fileDefaultsMutex);
  return !shared_->unread;
}

std::optional<std::filesystem::path> FileDefaults::suiteFile(std::string_view name) {
  if (!Files::isPlainComponent(name) || name.front() == '.' || name.size() > 200) return std::nullopt;
  return Folders::stateFolder() / (std::string(name) + ".defaults.json");
}

std::unique_ptr<FileDefaults> FileDefaults::suite(std::string_view name) {
  const std::optional<std::filesystem::path> file = suiteFile(name);
  if (!file) return nullptr;
  return std::make_unique<FileDefaults>(*file);
}

std::unique_ptr<FileDefaults> FileDefaults::standard() { return suite(standardSuite); }

std::optional<JsonValue> FileDefaults::value(std::string_view key) const { return shared_->memory.value(key); }

void FileDefaults::set(std::string_view key, JsonValue value) {
  setAll({{std::string(key), std::move(value)}});
}

void FileDefaults::setAll(std::map<std::string, JsonValue> values) {
  change([&](MemoryDefaults& changed) { changed.setAll(std::move(values)); });
}

void FileDefaults::remove(std::string_view key) {
  change([&](MemoryDefaults& changed) { changed.remove(key); });
}

std::map<std::string, JsonValue> FileDefaults::all() const { return shared_->memory.all(); }

void FileDefaults::change(const std::function<void(MemoryDefaults&)>& apply) {
  std::lock_guard lock(fileDefaultsMutex);
  Shared& state = *shared_;
  // Saving what this state holds must not write over a file it has not read:
  // that file is read first, and the change applies to it.
  refresh();
  if (state.unread) {
    throwSystemError(state.error != 0 ? state.error : EIO,
                     "not saved: the settings in " + state.file.string() + " could not be taken (" + state.problem + ")");
  }
  // Saved before it is taken: a change the file cannot hold (past the cap)
  // is refused whole, and the suite goes on as stored.
  const std::map<std::string, JsonValue> before = state.memory.all();
  MemoryDefaults changed;
  changed.setAll(before);
  apply(changed);
  std::map<std::string, JsonValue> after = changed.all();
  JsonValue document = JsonValue::object();
  for (const auto& [key, value] : after) document[key] = value;
  JsonFileStore::save(state.file, document, fileCap,
                      {.json = {.pretty = true, .escapeSlashes = true}, .finalLineFeed = true});
  state.seen = Files::identityOf(state.file);
  // Taken in one step: a reader sees the suite before or after, never between.
  for (const auto& [key, value] : before) after.try_emplace(key, nullptr);
  state.memory.setAll(std::move(after));
}

}  // namespace vantrel
