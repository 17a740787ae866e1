// The status-line mode runs several times a second per session: the work
// without a chained command (parse, keep "usage.json" and the name). Most
// calls carry the figures already kept, which are read and not written; a
// call with new figures writes both files.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

#include "BenchFolder.hpp"
#include "VantrelCore/Integrations/StatusLineBridge.hpp"

namespace {

namespace fs = std::filesystem;

const std::string kInput =
    R"({"session_id":"0f6c1d2e-5b7a-4c3d-9e8f-1a2b3c4d5e6f","session_name":"Fix the parser",)"
    R"("transcript_path":"/home/u/.claude/projects/p/0f6c.jsonl","cwd":"/home/u/src/p",)"
    R"("model":{"id":"claude-opus","display_name":"Opus"},"workspace":{"current_dir":"/home/u/src/p",)"
    R"("project_dir":"/home/u/src/p"},"version":"2.0.0","cost":{"total_cost_usd":0.42,)"
    R"("total_duration_ms":123456},"rate_limits":{"five_hour":{"used_percentage":42.5,)"
    R"("resets_at":1800000000},"seven_day":{"used_percentage":17,"resets_at":1800400000}}})";

// A state folder of the run's own, removed at the end.
struct StateFolder {
  std::string process(const std::string& input) const {
    return vantrel::StatusLineBridge::process(input, path / "usage.json", path / "session-names.json", std::nullopt,
                                              5);
  }
  vantrel::bench::TemporaryFolder path{"vantrel-statusline-bench"};
};

// The same figures and name at every call, as between two answers of a session.
void StatusLineBridgeProcessWithoutChain(benchmark::State& state) {
  const StateFolder folder;
  for (auto _ : state) benchmark::DoNotOptimize(folder.process(kInput));
}
BENCHMARK(StatusLineBridgeProcessWithoutChain)->Unit(benchmark::kMicrosecond);

// Another figure and another name at every call: both files are written.
void StatusLineBridgeProcessNewFigures(benchmark::State& state) {
  const StateFolder folder;
  const std::string figure = "42.5";
  const std::string name = "Fix the parser";
  long call = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string input = kInput;
    input.replace(input.find(figure), figure.size(), std::to_string(call % 100));
    input.replace(input.find(name), name.size(), name + " " + std::to_string(call));
    ++call;
    state.ResumeTiming();
    benchmark::DoNotOptimize(folder.process(input));
  }
}
BENCHMARK(StatusLineBridgeProcessNewFigures)->Unit(benchmark::kMicrosecond);

}  // namespace
