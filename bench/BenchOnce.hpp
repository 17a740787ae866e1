#pragma once
// The run that only checks every benchmark runs to its end (the test
// Bench.EachOnce sets VANTREL_BENCH_ONCE): a benchmark that fixes its own
// count of iterations takes one there, as the others take one from
// --benchmark_min_time.
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace vantrel::bench {

inline benchmark::IterationCount iterations(benchmark::IterationCount usual) {
  const char* once = std::getenv("VANTREL_BENCH_ONCE");
  return once != nullptr && *once != '\0' ? 1 : usual;
}

}  // namespace vantrel::bench
