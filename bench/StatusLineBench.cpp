// The status-line mode runs several times a second per session: the work
// without a chained command (parse, write "usage.json", record the name).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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

void StatusLineBridgeProcessWithoutChain(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "vantrel-statusline-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const fs::path folder = pattern;
  const fs::path cache = folder / "usage.json";
  const fs::path names = folder / "session-names.json";
  for (auto _ : state) {
    benchmark::DoNotOptimize(vantrel::StatusLineBridge::process(kInput, cache, names, std::nullopt, 5));
  }
  fs::remove_all(folder);
}
BENCHMARK(StatusLineBridgeProcessWithoutChain)->Unit(benchmark::kMicrosecond);

}  // namespace
