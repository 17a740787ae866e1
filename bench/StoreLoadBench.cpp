// What a store's load costs when a hostile item stands in its place (a 50 MB
// file, a pipe, a link to /dev/zero, a corrupt file): the time and the peak
// memory that the load adds, each load in a child of its own (its peak
// counted from the child's start). "WholeParse" is what every store paid for
// the 50 MB file while it read any file whole and parsed it.
// "TinyValuesUnderCap" is a file of empty objects (the dearest value a parse
// keeps, about 80 bytes each) one byte under the store's own cap, and
// "MostValuesUnderCap" one a store's parse still takes: JsonFileStore::valueCap
// values, the last a text that fills the file to its cap. Neither may cost a
// load more than about 200 MiB.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BenchFolder.hpp"
#include "BenchMemory.hpp"
#include "BenchOnce.hpp"
#include "VantrelCore/Calls/Records/CallSnapshot.hpp"
#include "VantrelCore/Clipboard/ClipboardStore.hpp"
#include "VantrelCore/Dictation/DictationHistory.hpp"
#include "VantrelCore/Dictation/DictationWords.hpp"
#include "VantrelCore/Dictation/SpokenCommands.hpp"
#include "VantrelCore/Integrations/ClaudeSettingsFile.hpp"
#include "VantrelCore/Integrations/UsageSnapshot.hpp"
#include "VantrelCore/Platform/Defaults.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Platform/JsonFileStore.hpp"
#include "VantrelCore/Policy/GateLogStore.hpp"
#include "VantrelCore/Sessions/SessionNames.hpp"
#include "VantrelCore/Sessions/SessionRegistry.hpp"
#include "VantrelCore/Voices/MeetingWordMemory.hpp"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

// The folder of every file these benchmarks write, removed when the program
// ends.
const bench::TemporaryFolder& storeFolder() {
  static const bench::TemporaryFolder folder("vantrel-store-bench");
  return folder;
}

// 50 MB of small records under one key: many small values, the dearest kind
// of document to parse.
const fs::path& largeFile() {
  static const fs::path file = [] {
    const fs::path path = storeFolder() / "large.json";
    std::ofstream out(path, std::ios::binary);
    out << "{\"items\":[";
    std::size_t written = 10;
    for (long i = 0; written < 50'000'000; ++i) {
      const std::string item = std::string(i == 0 ? "" : ",") + "{\"id\":" + std::to_string(i) +
                               ",\"text\":\"line " + std::to_string(i) + "\",\"at\":1700000000.5}";
      out << item;
      written += item.size();
    }
    out << "]}";
    return path;
  }();
  return file;
}

struct Cost {
  double seconds = 0;
  double peakMiB = 0;
};

enum class Input { large, fifo, device, corrupt, tinyValuesUnderCap, mostValuesUnderCap };

// A list of `values` values in `size` bytes: empty objects, then one text
// that takes the bytes left.
std::string valuesIn(std::size_t size, std::size_t values) {
  std::string text = "[";
  text.reserve(size);
  for (std::size_t i = 1; i + 1 < values && text.size() + 6 < size; ++i) text += "{},";
  const std::size_t left = size - 1 - text.size();  // the bytes before the closing "]"
  text += '"';
  text.append(left - 2, 'a');
  text += "\"]";
  return text;
}

// Puts `input` at `place`, sized for a store of `cap` bytes; false when it
// could not.
bool put(Input input, const fs::path& place, std::size_t cap) {
  switch (input) {
    case Input::tinyValuesUnderCap:
    case Input::mostValuesUnderCap: {
      const std::size_t values =
          input == Input::tinyValuesUnderCap ? std::numeric_limits<std::size_t>::max() : JsonFileStore::valueCap;
      std::ofstream(place, std::ios::binary) << valuesIn(cap - 1, values);
      return true;
    }
    case Input::large: return ::link(largeFile().c_str(), place.c_str()) == 0;
    case Input::fifo: return ::mkfifo(place.c_str(), 0600) == 0;
    case Input::device: return ::symlink("/dev/zero", place.c_str()) == 0;
    case Input::corrupt: {
      std::ofstream(place) << "{\"not json";
      return true;
    }
  }
  return false;
}

// `load` run in a child on `input` at a fresh name (a load may move it
// aside): its time and the memory it added at its peak; nothing when the
// input could not be made or the child did not report.
std::optional<Cost> measure(Input input, std::size_t cap, const std::function<void(const fs::path&)>& load) {
  const fs::path place = storeFolder() / "store.json";
  fs::path aside = place;
  aside += ".corrupt";
  ::unlink(place.c_str());
  ::unlink(aside.c_str());
  if (!put(input, place, cap)) return std::nullopt;
  int channel[2];
  if (::pipe(channel) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    {
      std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    }
    const long before = bench::statusKilobytes("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    try {
      load(place);
    } catch (const std::exception&) {
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Cost cost{seconds, static_cast<double>(bench::statusKilobytes("VmHWM") - before) / 1024.0};
    const bool sent = ::write(channel[1], &cost, sizeof cost) == sizeof cost;
    ::_exit(sent ? 0 : 1);
  }
  ::close(channel[1]);
  std::optional<Cost> cost = Cost{};
  if (::read(channel[0], &*cost, sizeof *cost) != sizeof *cost) cost = std::nullopt;
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::unlink(place.c_str());
  ::unlink(aside.c_str());
  return cost;
}

void run(benchmark::State& state, Input input, std::size_t cap, const std::function<void(const fs::path&)>& load) {
  double peak = 0;
  for (auto _ : state) {
    const std::optional<Cost> cost = measure(input, cap, load);
    if (!cost) {
      state.SkipWithError("the input could not be made, or the loading child did not report");
      break;
    }
    state.SetIterationTime(cost->seconds);
    peak = std::max(peak, cost->peakMiB);
  }
  state.counters["peak_MiB"] = peak;
}

using Load = std::function<void(const fs::path&)>;

struct Store {
  std::string name;
  std::size_t cap = 0;  // none for what is no store
  Load load;
};

const std::vector<Store>& stores() {
  static const std::vector<Store> all = {
      // What every store did before: read the file whole, then parse it (a
      // pipe blocked this for ever, a link to /dev/zero read until memory
      // ran out; neither is measured here).
      {"WholeParse", 0,
       [](const fs::path& file) {
         if (auto text = Files::readOutside(file, std::numeric_limits<std::size_t>::max())) {
           benchmark::DoNotOptimize(Json::parse(*text));
         }
       }},
      {"GateLog", GateLogStore::fileCap, [](const fs::path& file) { benchmark::DoNotOptimize(GateLogStore(file).load()); }},
      {"Sessions", SessionRegistry::fileCap, [](const fs::path& file) { benchmark::DoNotOptimize(SessionRegistry(file).load()); }},
      {"SessionNames", SessionNameCache::fileCap, [](const fs::path& file) { benchmark::DoNotOptimize(SessionNameCache::load(file)); }},
      {"DefaultsSuite", FileDefaults::fileCap, [](const fs::path& file) { benchmark::DoNotOptimize(FileDefaults(file).all()); }},
      {"UsageCache", UsageSnapshot::fileCap, [](const fs::path& file) { benchmark::DoNotOptimize(UsageSnapshot::load(file)); }},
      {"ClaudeSettings", ClaudeSettingsFile::fileCap, [](const fs::path& file) { benchmark::DoNotOptimize(ClaudeSettingsFile::read(file)); }},
      {"WordMemory", MeetingWordMemory::fileCap, [](const fs::path& file) { benchmark::DoNotOptimize(MeetingWordMemory::load(file)); }},
      {"CallSnapshot", CallSnapshot::fileCap,
       [](const fs::path& file) { benchmark::DoNotOptimize(CallSnapshot::load(file, Json::DateStyle::milliseconds)); }},
      {"SavedTexts", SavedText::fileCap, [](const fs::path& file) { benchmark::DoNotOptimize(SavedText::load(file)); }},
      {"DictationHistory", DictationHistory::fileCap,
       [](const fs::path& file) {
         benchmark::DoNotOptimize(DictationHistory::load(file, Json::DateStyle::milliseconds));
       }},
      {"Replacements", DictationWords::replacementsCap, [](const fs::path& file) { benchmark::DoNotOptimize(DictationWords::loadReplacements(file)); }},
      {"Clipboard", ClipboardStore::fileCap, [](const fs::path& file) { benchmark::DoNotOptimize(ClipboardStore(file).load()); }},
  };
  return all;
}

const bool registered = [] {
  const std::pair<const char*, Input> inputs[] = {
      {"50MB", Input::large},           {"Fifo", Input::fifo},
      {"LinkToDevice", Input::device},  {"Corrupt", Input::corrupt},
      {"TinyValuesUnderCap", Input::tinyValuesUnderCap}, {"MostValuesUnderCap", Input::mostValuesUnderCap}};
  for (const auto& [inputName, input] : inputs) {
    for (const Store& store : stores()) {
      const bool underCap = input == Input::tinyValuesUnderCap || input == Input::mostValuesUnderCap;
      if (store.cap == 0 && input != Input::large) continue;
      if (underCap && store.cap <= 2) continue;
      benchmark::RegisterBenchmark(("BM_StoreLoad_" + std::string(inputName) + "_" + store.name).c_str(),
                                   [input = input, store = store](benchmark::State& state) {
                                     run(state, input, store.cap, store.load);
                                   })
          ->UseManualTime()
          ->Iterations(bench::iterations(3))
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
}  // namespace vantrel
