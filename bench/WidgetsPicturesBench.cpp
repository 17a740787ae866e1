// The widget pictures: all 70 boards drawn and written (each board built,
// drawn and released before the next, so the peak stays that of one board),
// how far drawing them raises the process's peak memory, and the
// next-call timeline of a busy day.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "BenchFolder.hpp"
#include "BenchOnce.hpp"
#include "BenchText.hpp"
#include "VantrelWidgets/DeskShots.hpp"
#include "VantrelWidgets/NextCallWidget.hpp"

namespace {

using namespace vantrel;

const Calendar kPicturesBenchCalendar{.locale = "en_US", .timeZone = "Europe/Madrid"};
constexpr Date kPicturesBenchNow = 1748849400;  // 2025-06-02T09:30:00+02:00

// One of this process's memory figures from /proc/self/status ("VmRSS", the
// resident size now; "VmHWM", its peak), in MiB; nothing when unreadable.
std::optional<double> statusMiB(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(name + ":", 0) == 0) return std::stod(line.substr(name.size() + 1)) / 1024.0;
  }
  return std::nullopt;
}

void BM_DeskShotsRenderAll(benchmark::State& state) {
  const vantrel::bench::TemporaryFolder folder("vantrel-bench-desk-shots");
  std::size_t written = 0;
  for (auto _ : state) {
    written = DeskShots::render(folder.path(), kPicturesBenchNow, kPicturesBenchCalendar).written.size();
  }
  state.counters["pictures"] = static_cast<double>(written);
}
BENCHMARK(BM_DeskShotsRenderAll)->Unit(benchmark::kMillisecond)->Iterations(vantrel::bench::iterations(2));

// The memory the pictures take. This process has held every other benchmark,
// so its own peak says nothing of them: the freed memory is handed back, the
// peak is reset to the resident size of now ("5" to /proc/self/clear_refs),
// and peak_MiB is how far the 70 pictures raise it (held_MiB: what the process
// held before them).
void BM_DeskShotsPeakMemory(benchmark::State& state) {
  const vantrel::bench::TemporaryFolder folder("vantrel-bench-desk-shots-peak");
  std::optional<double> held, peak;
  for (auto _ : state) {
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    held = statusMiB("VmRSS");
    benchmark::DoNotOptimize(DeskShots::render(folder.path(), kPicturesBenchNow, kPicturesBenchCalendar).written.size());
    peak = statusMiB("VmHWM");
  }
  if (!held || !peak) {
    state.SkipWithError("no memory figures in /proc/self/status");
    return;
  }
  state.counters["peak_MiB"] = *peak - *held;
  state.counters["held_MiB"] = *held;
}
BENCHMARK(BM_DeskShotsPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Fifty half-hour calls, one every 45 minutes from now on: a minute mark
// before each, the midnights between them.
void BM_NextCallTimelineOfFiftyEvents(benchmark::State& state) {
  DeskNextCall next;
  for (int i = 0; i < 50; ++i) {
    const Date start = kPicturesBenchNow + 600 + i * 2700.0;
    next.events.push_back({vantrel::bench::numbered("e", i), vantrel::bench::numbered("Call ", i), start, start + 1800, "Join"});
  }
  std::size_t entries = 0;
  for (auto _ : state) {
    entries = NextCallProvider::timelineOf(next, kPicturesBenchNow, kPicturesBenchCalendar).entries.size();
    benchmark::DoNotOptimize(entries);
  }
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_NextCallTimelineOfFiftyEvents)->Unit(benchmark::kMicrosecond);

}  // namespace
