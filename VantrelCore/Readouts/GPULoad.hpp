#pragma once
// The graphics line of the processor readout.
#include <optional>
#include <vector>

namespace vantrel::GPULoad {

// The busiest graphics processor's percent, readings clamped to 0 to 100;
// undefined and infinite readings are skipped. Nothing when none is left.
std::optional<double> busiest(const std::vector<double>& of);

}  // namespace vantrel::GPULoad
