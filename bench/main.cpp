// The benchmarks' program: Google Benchmark's own main with two differences.
// It exits 1 when a benchmark reported an error (SkipWithError), so that a
// benchmark that no longer runs to its end fails whoever runs the program
// (CI runs each once: the test Bench.EachOnce); and a benchmark that throws
// past its own code, which ends the program without unwinding, still leaves
// no folder behind.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "BenchFolder.hpp"

namespace {

// The console table, and the names of the benchmarks that reported an error.
class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) failed.push_back(run.benchmark_name() + ": " + run.error_message);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::vector<std::string> failed;
};

}  // namespace

int main(int argc, char** argv) {
  std::set_terminate([] {
    vantrel::bench::TemporaryFolder::removeHeld();
    std::cerr << "vantrel-bench: a benchmark ended the program";
    if (const std::exception_ptr thrown = std::current_exception()) {
      try {
        std::rethrow_exception(thrown);
      } catch (const std::exception& error) {
        std::cerr << " with an uncaught exception: " << error.what();
      } catch (...) {
        std::cerr << " with an uncaught exception";
      }
    }
    std::cerr << std::endl;
    std::abort();
  });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.failed.empty()) return 0;
  std::cerr << "vantrel-bench: " << reporter.failed.size() << " benchmark(s) did not run to their end:\n";
  for (const std::string& line : reporter.failed) std::cerr << "  " << line << "\n";
  return 1;
}
