/*
 * Reduces a list of graphics readings to the highest usable one in a single pass.
 */
#include "VantrelCore/Readouts/GPULoad.hpp"

#include <cmath>

#include "VantrelCore/Readouts/Percent.hpp"

namespace vantrel::GPULoad {

std::optional<double> busiest(const std::vector<double>& of) {
  std::optional<double> best;
  for (double reading : of) {
    // Skipped before clamping, which would turn NaN into 0 and infinity into 100.
    if (!std::isfinite(reading)) continue;
    const double clamped = Percent::clamped(reading);
    if (!best || clamped > *best) best = clamped;
  }
  return best;
}

}  // namespace vantrel::GPULoad
