#pragma once
// Percent as the readouts take it: an undefined figure is 0, the rest is
// held to 0 to 100; shown whole, it is rounded half away from zero.
#include <algorithm>
#include <cmath>

namespace vantrel::Percent {

inline double clamped(double value) {
  if (std::isnan(value)) return 0;
  return std::clamp(value, 0.0, 100.0);
}

inline int rounded(double value) { return static_cast<int>(std::round(clamped(value))); }

}  // namespace vantrel::Percent
