// What a store's load costs when a hostile item stands in its place (a 50 MB
// file, a pipe, a link to /dev/zero, a corrupt file): the time and the peak
// memory that the load adds, each load in a child of its own (its peak
// counted from the child's start). "WholeParse" is what every store paid for
// the 50 MB file while it read any file whole and parsed it.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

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
#include "VantrelCore/Policy/GateLogStore.hpp"
#include "VantrelCore/Sessions/SessionNames.hpp"
#include "VantrelCore/Sessions/SessionRegistry.hpp"
#include "VantrelCore/Voices/MeetingWordMemory.hpp"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

// 50 MB of small records under one key: many small values, the dearest kind
// of document to parse.
const fs::path& largeFile() {
  static const fs::path file = [] {
    const fs::path path = fs::temp_directory_path() / ("vantrel-store-bench-" + std::to_string(::getpid()) + ".json");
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

long kilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return 0;
}

struct Cost {
  double seconds = 0;
  double peakMiB = 0;
};

enum class Input { large, fifo, device, corrupt };

// Puts `input` at `place`; false when it could not.
bool put(Input input, const fs::path& place) {
  switch (input) {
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
// aside): its time and the memory it added at its peak.
Cost measure(Input input, const std::function<void(const fs::path&)>& load) {
  const fs::path place = largeFile().parent_path() / ("store-" + std::to_string(::getpid()) + ".json");
  fs::path aside = place;
  aside += ".corrupt";
  ::unlink(place.c_str());
  ::unlink(aside.c_str());
  if (!put(input, place)) return {};
  int channel[2];
  if (::pipe(channel) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    {
      std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    }
    const long before = kilobytes("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    try {
      load(place);
    } catch (const std::exception&) {
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Cost cost{seconds, static_cast<double>(kilobytes("VmHWM") - before) / 1024.0};
    const bool sent = ::write(channel[1], &cost, sizeof cost) == sizeof cost;
    ::_exit(sent ? 0 : 1);
  }
  ::close(channel[1]);
  Cost cost;
  if (::read(channel[0], &cost, sizeof cost) != sizeof cost) cost = {};
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::unlink(place.c_str());
  ::unlink(aside.c_str());
  return cost;
}

void run(benchmark::State& state, Input input, const std::function<void(const fs::path&)>& load) {
  double peak = 0;
  for (auto _ : state) {
    const Cost cost = measure(input, load);
    state.SetIterationTime(cost.seconds);
    peak = std::max(peak, cost.peakMiB);
  }
  state.counters["peak_MiB"] = peak;
}

using Load = std::function<void(const fs::path&)>;

const std::vector<std::pair<std::string, Load>>& stores() {
  static const std::vector<std::pair<std::string, Load>> all = {
      // What every store did before: read the file whole, then parse it (a
      // pipe blocked this for ever, a link to /dev/zero read until memory
      // ran out; neither is measured here).
      {"WholeParse",
       [](const fs::path& file) {
         if (auto text = Files::readOutside(file, std::numeric_limits<std::size_t>::max())) {
           benchmark::DoNotOptimize(Json::parse(*text));
         }
       }},
      {"GateLog", [](const fs::path& file) { benchmark::DoNotOptimize(GateLogStore(file).load()); }},
      {"Sessions", [](const fs::path& file) { benchmark::DoNotOptimize(SessionRegistry(file).load()); }},
      {"SessionNames", [](const fs::path& file) { benchmark::DoNotOptimize(SessionNameCache::load(file)); }},
      {"DefaultsSuite", [](const fs::path& file) { benchmark::DoNotOptimize(FileDefaults(file).all()); }},
      {"UsageCache", [](const fs::path& file) { benchmark::DoNotOptimize(UsageSnapshot::load(file)); }},
      {"ClaudeSettings", [](const fs::path& file) { benchmark::DoNotOptimize(ClaudeSettingsFile::read(file)); }},
      {"WordMemory", [](const fs::path& file) { benchmark::DoNotOptimize(MeetingWordMemory::load(file)); }},
      {"CallSnapshot",
       [](const fs::path& file) { benchmark::DoNotOptimize(CallSnapshot::load(file, Json::DateStyle::milliseconds)); }},
      {"SavedTexts", [](const fs::path& file) { benchmark::DoNotOptimize(SavedText::load(file)); }},
      {"DictationHistory",
       [](const fs::path& file) {
         benchmark::DoNotOptimize(DictationHistory::load(file, Json::DateStyle::milliseconds));
       }},
      {"Replacements", [](const fs::path& file) { benchmark::DoNotOptimize(DictationWords::loadReplacements(file)); }},
      {"Clipboard", [](const fs::path& file) { benchmark::DoNotOptimize(ClipboardStore(file).load()); }},
  };
  return all;
}

const bool registered = [] {
  const std::pair<const char*, Input> inputs[] = {
      {"50MB", Input::large}, {"Fifo", Input::fifo}, {"LinkToDevice", Input::device}, {"Corrupt", Input::corrupt}};
  for (const auto& [inputName, input] : inputs) {
    for (const auto& [storeName, load] : stores()) {
      if (storeName == "WholeParse" && input != Input::large) continue;
      benchmark::RegisterBenchmark(("BM_StoreLoad_" + std::string(inputName) + "_" + storeName).c_str(),
                                   [input = input, load = load](benchmark::State& state) { run(state, input, load); })
          ->UseManualTime()
          ->Iterations(3)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
}  // namespace vantrel
