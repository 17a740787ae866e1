#pragma once
// Small helpers shared by the policy tests: a temporary folder, a scoped
// environment variable and request builders.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "VantrelCore/PermissionRequest.hpp"

namespace vantrel::testing {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-policy-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    if (!made) throw std::runtime_error("mkdtemp failed");
    path_ = made;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline PermissionRequest bash(const std::string& command) {
  PermissionRequest request;
  request.id = "r-" + command;
  request.toolName = "Bash";
  request.summary = command;
  request.command = command;
  request.target = command;
  return request;
}

inline PermissionRequest onFile(const std::string& tool, const std::string& path) {
  PermissionRequest request;
  request.id = "r-" + path;
  request.toolName = tool;
  request.summary = tool + " " + path;
  request.target = path;
  return request;
}

inline PermissionRequest bare(const std::string& tool) {
  PermissionRequest request;
  request.id = "r-" + tool;
  request.toolName = tool;
  request.summary = tool;
  return request;
}

}  // namespace vantrel::testing
