#include "VantrelCore/Platform/Defaults.hpp"

#include <cmath>
#include <limits>

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/JsonFileStore.hpp"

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

namespace {
// Serialises change-and-save of every file-backed instance, so two threads
// that change different keys never save an older snapshot over a newer one.
std::mutex fileDefaultsMutex;
}  // namespace

FileDefaults::FileDefaults(std::filesystem::path file) : file_(std::move(file)) {
  // Not an object, or one this process may not read: set aside (logged), and
  // the suite starts empty. A read that failed for a passing reason leaves
  // the file where it is and refuses every change of this object, so that
  // the suite is never written over unseen (StoreFile).
  const auto loaded = JsonFileStore::load(file_, fileCap, [](const JsonValue& document) {
    return Json::requireObject(document, "defaults");
  });
  if (!loaded.value) return;
  for (auto& [key, value] : loaded.value->items()) memory_.set(key, value);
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

std::optional<JsonValue> FileDefaults::value(std::string_view key) const { return memory_.value(key); }

void FileDefaults::set(std::string_view key, JsonValue value) {
  setAll({{std::string(key), std::move(value)}});
}

void FileDefaults::setAll(std::map<std::string, JsonValue> values) {
  std::lock_guard lock(fileDefaultsMutex);
  // Saved before it is taken: a change the file cannot hold (past the cap)
  // is refused whole, and the suite goes on as stored.
  MemoryDefaults changed;
  changed.setAll(memory_.all());
  changed.setAll(values);
  save(changed);
  memory_.setAll(std::move(values));
}

void FileDefaults::remove(std::string_view key) {
  std::lock_guard lock(fileDefaultsMutex);
  MemoryDefaults changed;
  changed.setAll(memory_.all());
  changed.remove(key);
  save(changed);
  memory_.remove(key);
}

std::map<std::string, JsonValue> FileDefaults::all() const { return memory_.all(); }

void FileDefaults::save(const MemoryDefaults& values) const {
  JsonValue document = JsonValue::object();
  for (auto& [key, value] : values.all()) document[key] = std::move(value);
  JsonFileStore::save(file_, document, fileCap,
                      {.json = {.pretty = true, .escapeSlashes = true}, .finalLineFeed = true});
}

}  // namespace vantrel
