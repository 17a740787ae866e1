/*
 * Times one call, boundingBox(), on a closed path of 64 cubic curves that is built before the
 * loop.
 */
#include "VantrelCore/Platform/Geometry.hpp"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using vantrel::Path;
using vantrel::Point;

// 64 cubics around a wobbly ring, their control points far outside the curve.
Path ringOfCurves() {
  Path path;
  constexpr int count = 64;
  auto at = [](double turn, double radius) {
    return Point{radius * std::cos(turn * 2 * M_PI), radius * std::sin(turn * 2 * M_PI)};
  };
  path.move(at(0, 100));
  for (int i = 0; i < count; ++i) {
    const double a = static_cast<double>(i) / count, b = static_cast<double>(i + 1) / count;
    // Each curve starts where the last one ended. The final one (i = 63) ends at radius 105 while
    // the path began at 100, leaving close() a gap of 5.
    path.cubic(at(a + 0.3 / count, 180 + 20 * (i % 3)), at(b - 0.3 / count, 40), at(b, 100 + 5 * (i % 2)));
  }
  path.close();
  return path;
}

void BM_TightBoundsOf64Curves(benchmark::State& state) {
  const Path path = ringOfCurves();
  for (auto _ : state) benchmark::DoNotOptimize(path.boundingBox());
}
BENCHMARK(BM_TightBoundsOf64Curves);

}  // namespace
