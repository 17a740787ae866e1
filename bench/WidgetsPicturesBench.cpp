// The widget pictures: all 70 boards drawn and written (each board built,
// drawn and released before the next, so the peak stays that of one board),
// and the next-call timeline of a busy day.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>

#include "BenchText.hpp"
#include "VantrelWidgets/DeskShots.hpp"
#include "VantrelWidgets/NextCallWidget.hpp"

namespace {

using namespace vantrel;

const Calendar kPicturesBenchCalendar{.locale = "en_US", .timeZone = "Europe/Madrid"};
constexpr Date kPicturesBenchNow = 1748849400;  // 2025-06-02T09:30:00+02:00

// The process's peak resident size so far, in MiB.
double peakMiB() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_DeskShotsRenderAll(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vantrel-bench-desk-shots";
  std::size_t written = 0;
  for (auto _ : state) {
    written = DeskShots::render(folder, kPicturesBenchNow, kPicturesBenchCalendar).written.size();
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  state.counters["pictures"] = static_cast<double>(written);
  state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_DeskShotsRenderAll)->Unit(benchmark::kMillisecond)->Iterations(2);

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
