// What a store's load costs when a 50 MB file stands in its place: the time
// and the peak memory that the load adds, each load in a child of its own
// (its peak counted from the child's start). "WholeParse" is what every store
// paid for such a file while it read any file whole and parsed it: the file
// read in full, then parsed.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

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

// `load` run in a child on a fresh name for the large file (a load may move
// it aside): its time and the memory it added at its peak.
Cost measure(const std::function<void(const fs::path&)>& load) {
  const fs::path place = largeFile().parent_path() / ("store-" + std::to_string(::getpid()) + ".json");
  ::unlink(place.c_str());
  if (::link(largeFile().c_str(), place.c_str()) != 0) return {};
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
  fs::path aside = place;
  aside += ".corrupt";
  ::unlink(aside.c_str());
  return cost;
}

void run(benchmark::State& state, const std::function<void(const fs::path&)>& load) {
  double peak = 0;
  for (auto _ : state) {
    const Cost cost = measure(load);
    state.SetIterationTime(cost.seconds);
    peak = std::max(peak, cost.peakMiB);
  }
  state.counters["peak_MiB"] = peak;
}

void BM_StoreLoad50MB_WholeParse(benchmark::State& state) {
  run(state, [](const fs::path& file) {
    const auto text = Files::readOutside(file, std::numeric_limits<std::size_t>::max());
    benchmark::DoNotOptimize(Json::parse(*text));
  });
}

#define STORE_BENCH(NAME, ...)                                          \
  void BM_StoreLoad50MB_##NAME(benchmark::State& state) {              \
    run(state, [](const fs::path& file) { __VA_ARGS__; });             \
  }                                                                     \
  BENCHMARK(BM_StoreLoad50MB_##NAME)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond)

BENCHMARK(BM_StoreLoad50MB_WholeParse)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
STORE_BENCH(GateLog, benchmark::DoNotOptimize(GateLogStore(file).load()));
STORE_BENCH(Sessions, benchmark::DoNotOptimize(SessionRegistry(file).load()));
STORE_BENCH(SessionNames, benchmark::DoNotOptimize(SessionNameCache::load(file)));
STORE_BENCH(DefaultsSuite, FileDefaults defaults(file); benchmark::DoNotOptimize(defaults.all()));
STORE_BENCH(UsageCache, benchmark::DoNotOptimize(UsageSnapshot::load(file)));
STORE_BENCH(ClaudeSettings, benchmark::DoNotOptimize(ClaudeSettingsFile::read(file)));
STORE_BENCH(WordMemory, benchmark::DoNotOptimize(MeetingWordMemory::load(file)));
STORE_BENCH(CallSnapshot, benchmark::DoNotOptimize(CallSnapshot::load(file, Json::DateStyle::milliseconds)));
STORE_BENCH(SavedTexts, benchmark::DoNotOptimize(SavedText::load(file)));
STORE_BENCH(DictationHistory,
            benchmark::DoNotOptimize(DictationHistory::load(file, Json::DateStyle::milliseconds)));
STORE_BENCH(Replacements, benchmark::DoNotOptimize(DictationWords::loadReplacements(file)));
STORE_BENCH(Clipboard, benchmark::DoNotOptimize(ClipboardStore(file).load()));

}  // namespace
}  // namespace vantrel
