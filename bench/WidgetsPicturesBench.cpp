// The widget pictures: all 70 boards drawn and written (each board built,
// drawn and released before the next, so the peak stays that of one board),
// the peak memory of drawing them in a process of their own, and the
// next-call timeline of a busy day.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "BenchText.hpp"
#include "VantrelWidgets/DeskShots.hpp"
#include "VantrelWidgets/NextCallWidget.hpp"

namespace {

using namespace vantrel;

const Calendar kPicturesBenchCalendar{.locale = "en_US", .timeZone = "Europe/Madrid"};
constexpr Date kPicturesBenchNow = 1748849400;  // 2025-06-02T09:30:00+02:00

// Runs the widget program with `arguments` (its output dropped) and returns
// the peak resident size of that process alone, in MiB; nothing when it could
// not be started or did not exit 0.
std::optional<double> programPeakMiB(const std::vector<std::string>& arguments) {
  std::string program = VANTREL_WIDGETS_PROGRAM;
  std::vector<std::string> kept = arguments;
  std::vector<char*> argv{program.data()};
  for (std::string& argument : kept) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int error = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return std::nullopt;
  int status = 0;
  struct rusage usage {};
  if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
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
}
BENCHMARK(BM_DeskShotsRenderAll)->Unit(benchmark::kMillisecond)->Iterations(2);

// The memory the pictures take: this process has held every other benchmark,
// so its own peak says nothing of them. `vantrel-widgets --desk-shots` draws
// the 70 pictures in a process of its own (peak_MiB); the same program only
// listing its widgets (start_MiB) is what any run of it costs.
void BM_DeskShotsPeakMemory(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vantrel-bench-desk-shots-peak";
  std::optional<double> pictures, start;
  for (auto _ : state) {
    pictures = programPeakMiB({"--desk-shots", folder.string()});
    start = programPeakMiB({});
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  if (!pictures || !start) {
    state.SkipWithError("vantrel-widgets did not run");
    return;
  }
  state.counters["peak_MiB"] = *pictures;
  state.counters["start_MiB"] = *start;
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
