// fuzz-replay TARGET [INPUT...]: one fuzz target run as libFuzzer replays a
// corpus, without fuzzing: the empty input first, then every input named (a
// file, or every regular file under a folder, in path order; a folder that
// does not exist holds none). The test build runs it over the inputs kept in
// fuzz/corpus/TARGET, so a target whose checks no longer fit the library
// fails there and not only under `make fuzz`.
//
// A target fails by aborting or by a sanitizer's report; the last "Running:"
// line names the input. Exit status 0 when every input ran, 2 for an unknown
// target or an input that cannot be read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "VantrelCore/Platform/Files.hpp"
#include "replay/ReplayTargets.hpp"

namespace fs = std::filesystem;
using namespace vantrel;

namespace {

// Far above any kept input: libFuzzer's own inputs stay under a few KiB
// unless a target asks for more.
constexpr std::size_t kInputCap = std::size_t{64} << 20;

std::vector<fs::path> inputsUnder(const fs::path& named) {
  std::vector<fs::path> found;
  std::error_code error;
  if (!fs::is_directory(named, error)) {
    if (fs::exists(named, error)) found.push_back(named);
    return found;
  }
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(named)) {
    if (entry.is_regular_file()) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// A buffer of exactly the input's size, as libFuzzer passes it, so that a
// read past the end is a sanitizer's report rather than a quiet success.
void runOnce(const FuzzReplay::Target& target, std::string_view bytes) {
  const std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes.size()]);
  std::copy(bytes.begin(), bytes.end(), copy.get());
  target.run(copy.get(), bytes.size());
}

const FuzzReplay::Target* targetNamed(std::string_view name) {
  for (const FuzzReplay::Target& target : FuzzReplay::targets()) {
    if (target.name == name) return &target;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fuzz-replay TARGET [INPUT...]\n");
    return 2;
  }
  const FuzzReplay::Target* target = targetNamed(argv[1]);
  if (target == nullptr) {
    std::fprintf(stderr, "fuzz-replay: no target \"%s\"; the targets are:\n", argv[1]);
    for (const FuzzReplay::Target& known : FuzzReplay::targets()) {
      std::fprintf(stderr, "  %.*s\n", static_cast<int>(known.name.size()), known.name.data());
    }
    return 2;
  }
  // The inputs are read before any runs, so that a target's own exception
  // (a failure, as under libFuzzer) is never taken for an unreadable input.
  std::vector<std::pair<std::string, std::string>> inputs{{"(empty input)", ""}};
  try {
    for (int index = 2; index < argc; ++index) {
      for (const fs::path& input : inputsUnder(argv[index])) {
        std::optional<std::string> bytes = Files::read(input, kInputCap);
        if (!bytes) throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory), input.string());
        inputs.emplace_back(input.string(), std::move(*bytes));
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "fuzz-replay: %s\n", error.what());
    return 2;
  }
  for (const auto& [name, bytes] : inputs) {
    std::fprintf(stderr, "Running: %s\n", name.c_str());
    runOnce(*target, bytes);
  }
  std::fprintf(stderr, "fuzz-replay: %s: %zu inputs ran\n", argv[1], inputs.size());
  return 0;
}
