#include "VantrelCore/Readouts/GPULoad.hpp"

#include <algorithm>
#include <cmath>

namespace vantrel::GPULoad {

std::optional<double> busiest(const std::vector<double>& of) {
  std::optional<double> best;
  for (double reading : of) {
    if (!std::isfinite(reading)) continue;
    const double clamped = std::clamp(reading, 0.0, 100.0);
    if (!best || clamped > *best) best = clamped;
  }
  return best;
}

}  // namespace vantrel::GPULoad
