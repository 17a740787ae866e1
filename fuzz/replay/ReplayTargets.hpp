#pragma once
// The fuzz targets that fuzz-replay holds, each by its file's name
// (fuzz/desk_links.cpp is "desk_links"). fuzz/CMakeLists.txt generates the
// table: it compiles each file with its entry point renamed, since every
// file names its own LLVMFuzzerTestOneInput.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vantrel::FuzzReplay {

struct Target {
  std::string_view name;
  int (*run)(const std::uint8_t* data, std::size_t size);  // the file's LLVMFuzzerTestOneInput
};

// In file name order.
const std::vector<Target>& targets();

}  // namespace vantrel::FuzzReplay
