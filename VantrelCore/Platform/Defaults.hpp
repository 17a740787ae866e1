#pragma once
// User defaults under dotted keys ("meetings.locale", "app.language", ...).
#include <filesystem>
#include <map>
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
  virtual void remove(std::string_view key) = 0;
  virtual std::map<std::string, JsonValue> all() const = 0;

  std::optional<std::string> string(std::string_view key) const;
  std::optional<bool> boolean(std::string_view key) const;
  std::optional<long long> integer(std::string_view key) const;
};

class MemoryDefaults : public Defaults {
 public:
  std::optional<JsonValue> value(std::string_view key) const override;
  void set(std::string_view key, JsonValue value) override;
  void remove(std::string_view key) override;
  std::map<std::string, JsonValue> all() const override;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, JsonValue, std::less<>> values_;
};

// Backed by a JSON object file (written atomically, 0600). A corrupt file is
// moved aside and read as empty.
class FileDefaults : public Defaults {
 public:
  explicit FileDefaults(std::filesystem::path file);
  std::optional<JsonValue> value(std::string_view key) const override;
  void set(std::string_view key, JsonValue value) override;
  void remove(std::string_view key) override;
  std::map<std::string, JsonValue> all() const override;
  const std::filesystem::path& file() const { return file_; }

 private:
  void save() const;
  std::filesystem::path file_;
  MemoryDefaults memory_;
};

}  // namespace vantrel
