// The processor readout refreshes every 3 to 6 seconds: reading the process
// listing, grouping and attributing two sweeps of a busy Mac must stay within
// a few milliseconds, and ranking within well under one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "VantrelCore/Readouts/CPUAttribution.hpp"
#include "VantrelCore/Readouts/CPUBreakdown.hpp"
#include "VantrelCore/Readouts/ProcessGroup.hpp"
#include "VantrelCore/Readouts/ProcessSnapshot.hpp"

namespace vantrel {
namespace {

constexpr int processCount = 2000;

// A process of a busy Mac: apps with helpers, versioned tools, daemons.
struct FakeProcess {
  std::string path;
  std::string name;
};

FakeProcess fakeProcess(int i) {
  const std::string n = std::to_string(i % 97);
  switch (i % 5) {
    case 0: return {"/Applications/App" + n + ".app/Contents/MacOS/App" + n, "App" + n};
    case 1:
      return {"/Applications/App" + n + ".app/Contents/Frameworks/App" + n + " Helper (Renderer).app/Contents/MacOS/App" +
                  n + " Helper (Renderer)",
              "App" + n + " Helper"};
    case 2: return {"/Users/someone/.local/share/tool" + n + "/versions/1." + n + ".0", "1." + n + ".0"};
    case 3: return {"/usr/libexec/daemon" + n, "daemon" + n};
    default: return {"/System/Library/Frameworks/CoreServices.framework/Frameworks/Metadata.framework/mdworker" + n,
                     "mdworker"};
  }
}

std::string listing(int lines) {
  std::string text = "  PID  PPID TT       ARGS\n";
  for (int i = 0; i < lines; ++i) {
    const FakeProcess process = fakeProcess(i);
    text += std::string(i < 1000 ? 3 : 1, ' ') + std::to_string(100 + i) + " " + std::to_string(i < 10 ? 1 : 100 + i / 3) +
            (i % 7 == 0 ? " ttys00" + std::to_string(i % 9) : " ??") + "      " + process.path + " --flag=" +
            std::to_string(i) + "  \n";
  }
  return text;
}

void BM_ProcessSnapshotParse(benchmark::State& state) {
  const std::string text = listing(processCount);
  for (auto _ : state) benchmark::DoNotOptimize(ProcessSnapshot::parse(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ProcessSnapshotParse)->Unit(benchmark::kMicrosecond);

// Every group once, uncached: the first sweep after launch.
void BM_ProcessGroupOwnerCold(benchmark::State& state) {
  std::vector<FakeProcess> processes;
  for (int i = 0; i < processCount; ++i) processes.push_back(fakeProcess(i));
  for (auto _ : state)
    for (const auto& process : processes) benchmark::DoNotOptimize(ProcessGroup::owner(process.path, process.name));
}
BENCHMARK(BM_ProcessGroupOwnerCold)->Unit(benchmark::kMicrosecond);

// The host's refresh: groups taken from a cache by path, then two sweeps of
// 2,000 processes attributed (some ended, some new, children collected).
void BM_AttributeTwoSweeps(benchmark::State& state) {
  std::vector<FakeProcess> processes;
  for (int i = 0; i < processCount + 100; ++i) processes.push_back(fakeProcess(i));
  std::unordered_map<std::string, ProcessGroup> ownerCache;
  const auto groupOf = [&](const FakeProcess& process) -> const ProcessGroup& {
    auto found = ownerCache.find(process.path);
    if (found == ownerCache.end())
      found = ownerCache.emplace(process.path, ProcessGroup::owner(process.path, process.name)).first;
    return found->second;
  };
  const auto sweep = [&](double takenAt, int first, double scale) {
    ProcessSweep out{takenAt, {}};
    out.records.reserve(processCount);
    for (int i = first; i < first + processCount; ++i) {
      const auto pid = static_cast<std::int32_t>(100 + i);
      const double own = scale * (i % 13);
      out.records.push_back({{pid, static_cast<std::uint64_t>(pid) * 7}, i < 10 ? 1 : 100 + i / 3,
                             groupOf(processes[static_cast<std::size_t>(i)]),
                             ProcessRecord::Read{ProcessCPU(own, own / 4, std::nullopt, i >= processCount ? 101 : 0)},
                             false});
    }
    return out;
  };
  for (auto _ : state) {
    const ProcessSweep from = sweep(100, 0, 1.0);
    const ProcessSweep to = sweep(103, 100, 1.1);
    benchmark::DoNotOptimize(CPUAttribution::attribute(from, to));
  }
}
BENCHMARK(BM_AttributeTwoSweeps)->Unit(benchmark::kMicrosecond);

// 300 groups, the worst case for the order: as many lines as can reach the
// threshold (about 95), all within a point of each other, and the rest tiny.
void BM_CPUBreakdownRank(benchmark::State& state) {
  std::vector<ProcessGroupMap<double>> refreshes(4);
  for (std::size_t r = 0; r < refreshes.size(); ++r) {
    for (int i = 0; i < 300; ++i) {
      const double share = i < 95 ? 1.0 + static_cast<double>((i + static_cast<int>(r)) % 5) * 0.01 : 0.01;
      refreshes[r][ProcessGroup{ProcessGroup::Kind::app, "App " + std::to_string(i), std::nullopt}] = share;
    }
  }
  CPUBreakdownRanker ranker;
  std::size_t refresh = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ranker.rank(refreshes[refresh++ % refreshes.size()], 100));
}
BENCHMARK(BM_CPUBreakdownRank)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantrel
