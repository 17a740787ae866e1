#pragma once
// User defaults under dotted keys ("meetings.locale", "app.language", ...),
// kept in named suites: one private JSON file each in the state folder.
#include <cstddef>
#include <filesystem>
#include <functional>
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
// whole and atomically (0600) on every change. Every object on one file in a
// process shares one state, as the platform's suites do: a change made
// through one is seen through all, and no save writes a copy older than one
// another object wrote. The file is read when the first object on it opens,
// and again at an open or a change whenever the file there is not the one
// the state last read or wrote (another process saved it, the person removed
// it); reads in between give what the state holds. A file that is not a JSON
// object is moved aside and read as empty; one this process may not read is
// moved aside (NAME.unreadable) and read as empty. One whose read failed for
// a passing reason (out of descriptors), or a corrupt one that could not be
// set aside, stays; the state keeps what it held (nothing, at the first open)
// and each open and each change reads the file again: while it stays
// untaken a change throws std::system_error and changes nothing; once a read
// takes the file, the objects hold what it read and the change applies to
// that. A move never replaces an earlier copy (JsonFileStore). A suite holds
// at most `fileCap` bytes (a few settings) and JsonFileStore::valueCap
// values; a larger file is set aside like one that is not an object, and a
// change that would make the file larger throws std::system_error (EFBIG)
// and changes nothing, neither the file nor what the objects hold. Any failed
// save throws and leaves both as they were. A load of a suite at the cap
// holds about 25 MiB at its peak.
class FileDefaults : public Defaults {
 public:
  // The suite of the app itself, its standard user defaults.
  static constexpr std::string_view standardSuite = "com.vantrel.app";
  static constexpr std::size_t fileCap = 4 * 1024 * 1024;

  explicit FileDefaults(std::filesystem::path file);

  // "NAME.defaults.json" in the state folder; nothing for a name that cannot
  // name a file there (empty, hidden, "/", NUL, longer than 200 bytes).
  static std::optional<std::filesystem::path> suiteFile(std::string_view name);
  // The named suite (read as an open reads it, above); nullptr when the
  // name cannot name a file.
  static std::unique_ptr<FileDefaults> suite(std::string_view name);
  // The suite `standardSuite`.
  static std::unique_ptr<FileDefaults> standard();

  std::optional<JsonValue> value(std::string_view key) const override;
  void set(std::string_view key, JsonValue value) override;
  void setAll(std::map<std::string, JsonValue> values) override;
  void remove(std::string_view key) override;
  std::map<std::string, JsonValue> all() const override;
  const std::filesystem::path& file() const { return file_; }
  // What the objects hold came from the file as it stood (read, or none there
  // to read); false while the last read left it untaken, when every change
  // throws. A value read then is no copy of the file.
  bool taken() const;

  // One state, shared by every object on the file: an object is never copied
  // nor moved, so that none is left without it.
  FileDefaults(const FileDefaults&) = delete;
  FileDefaults& operator=(const FileDefaults&) = delete;

 private:
  struct Shared;
  // Reads the file into the state, which then holds what it took (nothing
  // when none could be taken), or keeps what it held and stays unread when
  // the store rule holds the file. Under the suites' lock.
  void load();
  // Loads when the state is unread or the file there is not the one it last
  // read or wrote. Under the suites' lock.
  void refresh();
  // Applies `apply` to a copy of the suite, saves the copy, then takes it;
  // throws, changing nothing, when the file cannot be read or written.
  void change(const std::function<void(MemoryDefaults&)>& apply);
  std::filesystem::path file_;
  std::shared_ptr<Shared> shared_;  // never null
};

}  // namespace vantrel
