#pragma once
// A folder of its own for the files a fuzz target writes, made as the
// benchmarks make theirs (bench/BenchFolder.hpp): a new private folder under
// the temporary folder, removed with all it holds when the value goes. A
// target makes one for each input, so that nothing an input leaves (a file a
// store set aside, a copy, a temporary) meets the next one, however many
// inputs one process runs, and nothing stays when the run ends. A target
// that aborts leaves the folder of the input that failed.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace vantrel::fuzz {

class TemporaryFolder {
 public:
  // Makes a new folder `name`-XXXXXX under the temporary folder. Throws
  // std::runtime_error when it cannot.
  explicit TemporaryFolder(std::string_view name) {
    std::string pattern = (std::filesystem::temp_directory_path() / name).string() + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder at " + pattern);
    path_ = pattern;
  }
  // Removes the folder and everything in it.
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace vantrel::fuzz
