/*
 * Turns elapsed seconds into a stage and raw band levels into smoothed bar heights. WaitPace keeps
 * no state between calls, while WaveEnvelope carries its peaks and levels from one ingest to the
 * next, so the results depend on the order of calls.
 */
#include "VantrelCore/Island/WaitPace.hpp"

#include <algorithm>
#include <cmath>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

std::optional<WaitPace::Stage> WaitPace::stageFromRawValue(long long raw) {
  if (raw < 0 || raw >= static_cast<long long>(stages.size())) return std::nullopt;
  return stages[static_cast<std::size_t>(raw)];
}

WaitPace::Stage WaitPace::stage(double after) const {
  if (after >= stuck) return Stage::stuck;
  if (after >= explained) return Stage::explained;
  if (after >= alive) return Stage::alive;
  return Stage::quiet;
}

std::string WaitPace::still(std::string_view activity) {
  if (activity.empty()) return {};
  const std::string first = Text::characterPrefix(activity, 1);
  const std::string lowered = Text::lowercased(first) + std::string(activity.substr(first.size()));
  return Localized::format("Still %@", {lowered});
}

const WaveEnvelope::Bands& WaveEnvelope::ingest(std::span<const double> raw) {
  for (std::size_t band = 0; band < bandCount; ++band) {
    double input = band < raw.size() ? raw[band] : 0;
    if (!std::isfinite(input) || input < 0) input = 0;

    double& peak = peaks[band];
    // Decaying before taking the maximum keeps the peak at or above the input, and the floor keeps
    // the division below away from zero.
    peak = std::max(std::max(peak * peakDecay, peakFloor), input);

    double target = input / peak;
    if (target >= 1) target = 1;
    if (!(target >= minimumLevel)) target = minimumLevel;

    double& level = levels[band];
    const double weight = level < target ? attack : release;
    // From 0.12, a target of 1 gives 0.12 * 0.35 + 0.65 = 0.692; silence then lowers that only to
    // about 0.589.
    level = std::clamp(level * weight + target * (1 - weight), minimumLevel, 1.0);
  }
  return levels;
}

const WaveEnvelope::Bands& WaveEnvelope::idle() { return ingest({}); }

bool WaveEnvelope::isSettled() const {
  return std::all_of(levels.begin(), levels.end(), [](double level) { return level <= settledLevel; });
}

}  // namespace vantrel
