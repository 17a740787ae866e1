// fuzz-replay TARGET [INPUT...]: one fuzz target run as libFuzzer replays a
// corpus, without fuzzing: the empty input first, then every input named (a
// file, or every regular file under a folder, in path order; a folder that
// does not exist holds none), then inputs derived from those, all in one
// process. The test build runs it over the inputs kept in fuzz/corpus/TARGET,
// so a target whose checks no longer fit the library fails there and not
// only under `make fuzz`.
//
// The derived inputs (cut, changed, grown and spliced copies of the others,
// the same on every run) are what a few seconds of fuzzing gives: many
// inputs in one process, most of them damaged. A target that keeps state
// from one input to the next (a folder that fills, a hold that stays) fails
// on them as it fails under libFuzzer, where one process runs every input.
//
// fuzz-replay --derived N [INPUT...] writes to standard output the input
// that a "Running: derived input N" line names, given the same inputs as that
// run, to keep it in fuzz/corpus/TARGET.
//
// The target sees a temporary folder of the replay's own (TMPDIR), which
// must be empty again after every input: a file or folder an input leaves
// there is state the next input meets, or a leftover of the run.
//
// A target fails by aborting or by a sanitizer's report; the last "Running:"
// line names the input. Exit status 0 when every input ran, 1 when an input
// left something in the temporary folder, 2 for an unknown target or an
// input that cannot be read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "FuzzFolder.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "replay/ReplayTargets.hpp"

namespace fs = std::filesystem;
using namespace vantrel;

namespace {

// Far above any kept input: libFuzzer's own inputs stay under a few KiB
// unless a target asks for more.
constexpr std::size_t kInputCap = std::size_t{64} << 20;

// Twice the 99 names a store has for the copies it sets aside, as most
// derived inputs are damaged: a target that fills them across inputs fails
// here. Each input of a store target costs a few file syncs.
constexpr int kDerivedInputs = 200;
// A derived input never grows past this.
constexpr std::size_t kDerivedCap = std::size_t{64} << 10;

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

// splitmix64: the same numbers on every run and every machine.
class Numbers {
 public:
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // In [0, bound); 0 when `bound` is 0.
  std::size_t below(std::size_t bound) { return bound == 0 ? 0 : static_cast<std::size_t>(next() % bound); }

 private:
  std::uint64_t state_ = 0x76616E7472656Cull;
};

// A byte as a mutator picks one: any byte, or one that text and JSON inputs
// split on.
char someByte(Numbers& numbers) {
  static constexpr std::string_view kMarks = "{}[]\":,.-+0123456789eE \n\t\\/truefalsn";
  if (numbers.below(2) == 0) return static_cast<char>(numbers.next() & 0xFF);
  return kMarks[numbers.below(kMarks.size())];
}

// The inputs derived from `pool` (the empty input and the named ones), in
// order: each a copy of one of them, cut at either end, with bytes changed,
// put in, taken out or repeated, or spliced to another.
std::vector<std::string> derivedFrom(const std::vector<std::string>& pool) {
  Numbers numbers;
  std::vector<std::string> derived;
  derived.reserve(kDerivedInputs);
  for (int index = 0; index < kDerivedInputs; ++index) {
    std::string bytes = pool[numbers.below(pool.size())];
    const std::size_t at = numbers.below(bytes.size() + 1);
    switch (bytes.empty() ? 2 : numbers.below(7)) {
      case 0:  // the front only, as a write cut short leaves it
        bytes.resize(at);
        break;
      case 1:  // the back only
        bytes.erase(0, at);
        break;
      case 2:  // a few bytes put in
        bytes.insert(at, [&] {
          std::string added(1 + numbers.below(8), '\0');
          for (char& byte : added) byte = someByte(numbers);
          return added;
        }());
        break;
      case 3:  // a few bytes changed
        for (std::size_t n = 1 + numbers.below(4); n > 0; --n) bytes[numbers.below(bytes.size())] = someByte(numbers);
        break;
      case 4:  // a piece taken out
        bytes.erase(at, 1 + numbers.below(bytes.size() - at + 1));
        break;
      case 5: {  // a piece repeated
        const std::string piece = bytes.substr(at, 1 + numbers.below(64));
        bytes.insert(numbers.below(bytes.size() + 1), piece);
        break;
      }
      default: {  // the front of this one, the back of another
        const std::string& other = pool[numbers.below(pool.size())];
        bytes = bytes.substr(0, at) + other.substr(numbers.below(other.size() + 1));
        break;
      }
    }
    if (bytes.size() > kDerivedCap) bytes.resize(kDerivedCap);
    derived.push_back(std::move(bytes));
  }
  return derived;
}

// The first item in `folder`, if any.
std::optional<fs::path> anythingIn(const fs::path& folder) {
  std::error_code error;
  const fs::directory_iterator first(folder, error);
  if (error || first == fs::directory_iterator()) return std::nullopt;
  return first->path();
}

const FuzzReplay::Target* targetNamed(std::string_view name) {
  for (const FuzzReplay::Target& target : FuzzReplay::targets()) {
    if (target.name == name) return &target;
  }
  return nullptr;
}

// Every input named by `arguments` (as the usage says), after the empty one,
// each with the name its "Running:" line gives. Throws when one cannot be
// read.
std::vector<std::pair<std::string, std::string>> inputsNamed(const std::vector<std::string>& arguments) {
  std::vector<std::pair<std::string, std::string>> inputs{{"(empty input)", ""}};
  for (const std::string& argument : arguments) {
    for (const fs::path& input : inputsUnder(argument)) {
      std::optional<std::string> bytes = Files::read(input, kInputCap);
      if (!bytes) throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory), input.string());
      inputs.emplace_back(input.string(), std::move(*bytes));
    }
  }
  return inputs;
}

std::vector<std::string> bytesOf(const std::vector<std::pair<std::string, std::string>>& inputs) {
  std::vector<std::string> pool;
  for (const auto& input : inputs) pool.push_back(input.second);
  return pool;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fuzz-replay TARGET [INPUT...]\n       fuzz-replay --derived N [INPUT...]\n");
    return 2;
  }
  if (std::string_view(argv[1]) == "--derived") {
    int wanted = -1;
    if (argc >= 3) std::sscanf(argv[2], "%d", &wanted);
    if (wanted < 0 || wanted >= kDerivedInputs) {
      std::fprintf(stderr, "fuzz-replay: --derived takes 0 to %d\n", kDerivedInputs - 1);
      return 2;
    }
    try {
      const std::string bytes = derivedFrom(bytesOf(inputsNamed({argv + 3, argv + argc})))[wanted];
      std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "fuzz-replay: %s\n", error.what());
      return 2;
    }
    return 0;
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
  std::vector<std::pair<std::string, std::string>> inputs;
  try {
    inputs = inputsNamed({argv + 2, argv + argc});
  } catch (const std::exception& error) {
    std::fprintf(stderr, "fuzz-replay: %s\n", error.what());
    return 2;
  }
  const std::vector<std::string> derived = derivedFrom(bytesOf(inputs));
  std::optional<fuzz::TemporaryFolder> temporary;
  try {
    temporary.emplace("vantrel-fuzz-replay");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "fuzz-replay: %s\n", error.what());
    return 2;
  }
  ::setenv("TMPDIR", temporary->path().c_str(), 1);
  const auto run = [&](const std::string& name, const std::string& bytes) {
    std::fprintf(stderr, "Running: %s\n", name.c_str());
    runOnce(*target, bytes);
    if (const std::optional<fs::path> left = anythingIn(temporary->path())) {
      std::fprintf(stderr, "fuzz-replay: %s: the input left %s in the temporary folder\n", argv[1],
                   left->filename().c_str());
      return false;
    }
    return true;
  };
  for (const auto& [name, bytes] : inputs) {
    if (!run(name, bytes)) return 1;
  }
  for (std::size_t index = 0; index < derived.size(); ++index) {
    if (!run("derived input " + std::to_string(index), derived[index])) return 1;
  }
  std::fprintf(stderr, "fuzz-replay: %s: %zu inputs ran, %zu of them derived\n", argv[1],
               inputs.size() + derived.size(), derived.size());
  return 0;
}
