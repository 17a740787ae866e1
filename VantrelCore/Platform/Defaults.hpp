#pragma once
// User defaults under dotted keys ("meetings.locale", "app.language", ...),
// kept in named suites: one private JSON file each in the state folder.
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

class Defaults {
 public:
  virtual ~Defaults() = default;
  virtual std::optional<JsonValue> value(std::string_view key) const = 0;
  virtual void set(std::string_view key, JsonValue value) = 0;
  // Every key set in one change: a reader, or a file after a crash, sees all
  // of them or none (a null value removes its key, as `set` does).
  virtual void setAll(std::map<std::string, JsonValue> values) = 0;
  virtual void remove(std::string_view key) = 0;
  virtual std::map<std::string, JsonValue> all() const = 0;

  // A value of that type under the key; nothing for another type.
  std::optional<std::string> string(std::string_view key) const;
  std::optional<bool> boolean(std::string_view key) const;
  std::optional<long long> integer(std::string_view key) const;

  // Any value is stored under the key (a stored false counts).
  bool contains(std::string_view key) const;
  // The platform's bool read: true for true, a number other than zero, and
  // the texts "true", "YES" and "1" exactly; false for everything else and
  // for a missing key.
  bool boolValue(std::string_view key) const;
};

class MemoryDefaults : public Defaults {
 public:
  std::optional<JsonValue> value(std::string_view key) const override;
  void set(std::string_view key, JsonValue value) override;
  void setAll(std::map<std::string, JsonValue> values) override;
  void remove(std::string_view key) override;
  std::map<std::string, JsonValue> all() const override;

 private:
  void setLocked(std::string_view key, JsonValue value);
  mutable std::mutex mutex_;
  std::map<std::string, JsonValue, std::less<>> values_;
};

// Backed by a JSON object file (pretty, keys sorted, slashes escaped, a final
// line feed; compact when the indented suite would pass the cap), rewritten
// whole and atomically (0600) on every change. A file that is not a JSON
// object is moved aside and read as empty; one this process may not read is
// moved aside (NAME.unreadable) and reads as empty; one whose read failed for
// a passing reason (out of descriptors) stays, reads as empty, and every
// change of this object throws std::system_error while it stays. A move
// never replaces an earlier copy (JsonFileStore). Two objects on one
// file do not see each other's changes: keep one per file. A suite holds at
// most `fileCap` bytes (a few settings) and JsonFileStore::valueCap values; a
// larger file is set aside like one that is not an object, and a change that
// would make the file larger throws std::system_error (EFBIG) and changes
// nothing, neither the file nor what this object holds. Any failed save
// throws and leaves both as they were. A load of a suite at the cap holds
// about 25 MiB at its peak.
class FileDefaults : public Defaults {
 public:
  // The suite of the app itself, its standard user defaults.
  static constexpr std::string_view standardSuite = "com.vantrel.app";
  static constexpr std::size_t fileCap = 4 * 1024 * 1024;

  explicit FileDefaults(std::filesystem::path file);

  // "NAME.defaults.json" in the state folder; nothing for a name that cannot
  // name a file there (empty, hidden, "/", NUL, longer than 200 bytes).
  static std::optional<std::filesystem::path> suiteFile(std::string_view name);
  // The named suite, read now; nullptr when the name cannot name a file.
  static std::unique_ptr<FileDefaults> suite(std::string_view name);
  // The suite `standardSuite`.
  static std::unique_ptr<FileDefaults> standard();

  std::optional<JsonValue> value(std::string_view key) const override;
  void set(std::string_view key, JsonValue value) override;
  void setAll(std::map<std::string, JsonValue> values) override;
  void remove(std::string_view key) override;
  std::map<std::string, JsonValue> all() const override;
  const std::filesystem::path& file() const { return file_; }

 private:
  // Writes `values` as the suite's file; throws when it cannot.
  void save(const MemoryDefaults& values) const;
  std::filesystem::path file_;
  MemoryDefaults memory_;
};

}  // namespace vantrel
