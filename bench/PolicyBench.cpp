// The policy engine runs on every tool call of every agent: a warm plan must
// stay within microseconds, and no request text may make it slow.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "BenchFolder.hpp"
#include "BenchText.hpp"
#include "VantrelCore/Policy/PolicyEngine.hpp"
#include "VantrelCore/Policy/PolicyGlob.hpp"
#include "VantrelCore/Agents/RiskAssessor.hpp"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

void writeText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string rules(const std::string& kind, int count, const std::string& tag, int stars) {
  std::string text = kind + ":\n";
  for (int i = 0; i < count; ++i) {
    switch (i % 4) {
      case 0: text += "  - Bash(" + tag + "tool" + std::to_string(i) + " *)\n"; break;
      case 1: text += "  - Edit(/work/" + tag + std::to_string(i) + "/*)\n"; break;
      case 2: text += "  - Bash(*" + tag + std::to_string(i) + "*.log)\n"; break;
      case 3: text += "  - mcp__" + tag + "__tool" + std::to_string(i) + "\n"; break;
    }
  }
  // Patterns that would take a backtracking matcher a very long time.
  // Half of them end in a literal, which the suffix check rejects at once;
  // the others end in "?" or a bracket and reach fnmatch.
  for (int i = 0; i < stars; ++i) {
    const std::string tail = i % 2 ? vantrel::bench::numbered("b", i) : (i % 4 ? "?b" : "[b]");
    text += "  - Bash(*a*a*a*a*a*a*a*a*a*a*" + tail + ")\n";
  }
  return text;
}

// 500 rules over the three scopes: 200 global, 200 per project, 100
// repository deny rules (10 of them with many stars).
struct Setup {
  bench::TemporaryFolder folder{"vantrel-policy-bench"};
  fs::path root;
  PolicyEngine engine{PolicyStore(fs::path())};

  Setup() {
    root = folder / "project";
    engine = PolicyEngine(PolicyStore(folder / "policy" / "policy.yaml"));
    writeText(engine.store.globalFileURL, "version: 1\nask_timeout: 300\n" + rules("allow", 100, "g", 0) + rules("deny", 100, "gd", 0));
    writeProject(0);
    writeText(PolicyStore::repositoryFileURL(root.string()), rules("deny", 90, "r", 10));
  }
  void writeProject(int version) {
    writeText(engine.store.projectFileURL(root.string()),
              "ask_timeout: " + std::to_string(60 + version % 2) + "\n" + rules("allow", 100, "p", 0) +
                  rules("deny", 100, "pd", 0));
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

PermissionRequest bashRequest(std::string command) {
  PermissionRequest request;
  request.id = "bench";
  request.toolName = "Bash";
  request.summary = "bench";
  request.command = command;
  request.target = std::move(command);
  return request;
}

// No rule matches: every deny and allow rule and the risk floor are tried.
void BM_PlanWarm(benchmark::State& state) {
  Setup& s = setup();
  const PermissionRequest request = bashRequest("git status --short");
  const std::string root = s.root.string();
  for (auto _ : state) benchmark::DoNotOptimize(s.engine.plan(request, root));
}
BENCHMARK(BM_PlanWarm);

// An allow rule decides early (deny rules and the risk floor still run).
void BM_PlanWarmAllowed(benchmark::State& state) {
  Setup& s = setup();
  const PermissionRequest request = bashRequest("gtool0 build");
  const std::string root = s.root.string();
  for (auto _ : state) benchmark::DoNotOptimize(s.engine.plan(request, root));
}
BENCHMARK(BM_PlanWarmAllowed);

// The risk floor alone, to tell its share of a warm plan.
void BM_RiskFloorOnly(benchmark::State& state) {
  const PermissionRequest request = bashRequest("git status --short");
  for (auto _ : state) benchmark::DoNotOptimize(RiskAssessor::assess(request.target, request.command));
}
BENCHMARK(BM_RiskFloorOnly);

// The per-project file changes before every plan: it alone is read again.
void BM_PlanAfterOneFileChanges(benchmark::State& state) {
  Setup& s = setup();
  const PermissionRequest request = bashRequest("git status --short");
  const std::string root = s.root.string();
  int version = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.writeProject(++version);
    state.ResumeTiming();
    benchmark::DoNotOptimize(s.engine.plan(request, root));
  }
}
BENCHMARK(BM_PlanAfterOneFileChanges);

void BM_Plan1MBCommand(benchmark::State& state) {
  Setup& s = setup();
  std::string command = "echo ";
  while (command.size() < (1 << 20)) command += "abcdefgh ";
  const PermissionRequest request = bashRequest(command);
  const std::string root = s.root.string();
  for (auto _ : state) benchmark::DoNotOptimize(s.engine.plan(request, root));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(command.size()));
}
BENCHMARK(BM_Plan1MBCommand)->Unit(benchmark::kMillisecond);

// A 100 KB subject of "a"s against the patterns with many stars.
void BM_Plan100KBAgainstManyStars(benchmark::State& state) {
  Setup& s = setup();
  const PermissionRequest request = bashRequest(std::string(100 * 1024, 'a'));
  const std::string root = s.root.string();
  for (auto _ : state) benchmark::DoNotOptimize(s.engine.plan(request, root));
}
BENCHMARK(BM_Plan100KBAgainstManyStars)->Unit(benchmark::kMillisecond);

// The glob alone, without pre-checks to help: fnmatch on 100 KB.
void BM_Glob100KBManyStars(benchmark::State& state) {
  const PolicyGlob glob("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*[b]");
  const std::string subject(100 * 1024, 'a');
  for (auto _ : state) benchmark::DoNotOptimize(glob.matches(subject));
}
BENCHMARK(BM_Glob100KBManyStars)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrel
