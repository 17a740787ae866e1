#pragma once
// A benchmark's own folder for the files it writes, removed with all it holds
// when the value goes. A benchmark that ends the program with an uncaught
// exception unwinds nothing, so every folder still held is also known to
// `removeHeld`, which the program's terminate handler calls (bench/main.cpp).
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::bench {

class TemporaryFolder {
 public:
  // Makes a new private folder `base`/`name`-XXXXXX (a socket's folder passes
  // "/tmp", which keeps its path short). Throws std::runtime_error when it
  // cannot.
  explicit TemporaryFolder(std::string_view name,
                           const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
    std::string pattern = (base / name).string() + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder at " + pattern);
    path_ = pattern;
    const std::lock_guard lock(held().mutex);
    held().folders.push_back({path_, owner_});
  }
  // Removes the folder and everything in it; in a forked child, which did
  // not make it, leaves it to the parent.
  ~TemporaryFolder() {
    {
      const std::lock_guard lock(held().mutex);
      auto& folders = held().folders;
      folders.erase(std::remove_if(folders.begin(), folders.end(),
                                   [&](const Held& h) { return h.path == path_ && h.owner == owner_; }),
                    folders.end());
    }
    if (owner_ == ::getpid()) {
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
    }
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

  // Removes every folder this process made and still holds. For the
  // terminate handler: no destructor runs after an uncaught exception.
  static void removeHeld() noexcept {
    const std::lock_guard lock(held().mutex);
    for (const Held& h : held().folders) {
      if (h.owner != ::getpid()) continue;
      std::error_code ignored;
      std::filesystem::remove_all(h.path, ignored);
    }
    held().folders.clear();
  }

 private:
  struct Held {
    std::filesystem::path path;
    pid_t owner;
  };
  struct Registry {
    std::mutex mutex;
    std::vector<Held> folders;
  };
  static Registry& held() {
    static Registry registry;
    return registry;
  }

  std::filesystem::path path_;
  pid_t owner_ = ::getpid();
};

}  // namespace vantrel::bench
