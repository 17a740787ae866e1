// Activity spans from per-frame scores, and the audio's loudness per step.
#include "VantrelCore/Voices/CallVoices.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "VantrelCore/Platform/Numbers.hpp"

namespace vantrel::CallVoices {

bool earlier(double a, double b) {
  if (std::isnan(a)) return !std::isnan(b);
  if (std::isnan(b)) return false;
  return a < b;
}

Span::Span(int voice, double start, double end) : voice(voice), start(start), end(std::max(start, end)) {}

// --- Loudness ---------------------------------------------------------------------

Loudness::Loudness(double origin, double step, double sampleRate)
    : origin(origin), step(step), sampleRate(sampleRate) {}

std::int64_t Loudness::samplesPerStep() const {
  return std::max<std::int64_t>(1, Numbers::saturating<std::int64_t>(std::round(step * sampleRate)));
}

void Loudness::add(std::span<const float> samples) {
  const std::int64_t perStep = samplesPerStep();
  const float divisor = static_cast<float>(perStep);
  const float* next = samples.data();
  std::int64_t left = static_cast<std::int64_t>(samples.size());
  // A step in progress that the fields say is already full (a step changed
  // between calls) is completed first, so every round below takes a sample.
  count = std::max<std::int64_t>(count, 0);
  if (left > 0 && count >= perStep) {
    power.push_back(sum / divisor);
    sum = 0;
    count = 0;
  }
  while (left > 0) {
    // The samples up to the end of the step in progress, summed in order.
    const std::int64_t take = std::min(left, perStep - count);
    float running = sum;
    for (std::int64_t i = 0; i < take; ++i) {
      const float sample = next[i];
      running += std::isfinite(sample) ? sample * sample : 0.0f;
    }
    next += take;
    left -= take;
    count += take;
    sum = running;
    if (count >= perStep) {
      power.push_back(sum / divisor);
      sum = 0;
      count = 0;
    }
  }
}

std::optional<float> Loudness::level(double from, double to) const {
  const auto steps = static_cast<std::int64_t>(power.size());
  const std::int64_t first = std::max<std::int64_t>(0, Numbers::saturating<std::int64_t>(std::floor((from - origin) / step)));
  const std::int64_t end = std::min(steps, Numbers::saturating<std::int64_t>(std::ceil((to - origin) / step)));
  if (end <= first) return std::nullopt;
  std::vector<float> taken(power.begin() + first, power.begin() + end);
  const std::size_t kept = std::max<std::size_t>(1, taken.size() / 2);
  // Infinite powers sort as loud; the sum stays a number or infinity.
  std::partial_sort(taken.begin(), taken.begin() + static_cast<std::ptrdiff_t>(kept), taken.end(), std::greater<>());
  float total = 0;
  for (std::size_t i = 0; i < kept; ++i) total += taken[i];
  return 10.0f * std::log10(total / static_cast<float>(kept) + 1e-12f);
}

// --- Tracker -------------------------------------------------------------------------

Tracker::Tracker(double origin, double frameSeconds, float threshold, double shortest)
    : origin(origin), frameSeconds(frameSeconds), threshold(threshold), shortest(shortest) {}

namespace {

double frameTime(const Tracker& tracker, std::int64_t frame) {
  return tracker.origin + tracker.frameSeconds * static_cast<double>(frame);
}

// Closes the run of `voice` begun at `began` at frame `at` when it is long enough.
void close(Tracker& tracker, int voice, std::int64_t began, std::int64_t at) {
  if (tracker.shortest <= tracker.frameSeconds * static_cast<double>(at - began)) {
    tracker.spans.emplace_back(voice, frameTime(tracker, began), frameTime(tracker, at));
  }
}

}  // namespace

void Tracker::add(std::span<const float> values, std::int64_t count, int voices) {
  if (voices < 1 || count < 0) return;
  std::int64_t needed = 0;
  if (__builtin_mul_overflow(count, static_cast<std::int64_t>(voices), &needed)) return;
  if (static_cast<std::uint64_t>(values.size()) < static_cast<std::uint64_t>(needed)) return;
  for (std::int64_t a = 0; a < count; ++a) {
    const std::int64_t f = frames + a;
    const float* scores = values.data() + a * voices;
    for (int i = 0; i < voices; ++i) {
      if (scores[i] > threshold) {
        open.try_emplace(i, f);
      } else if (const auto run = open.find(i); run != open.end()) {
        const std::int64_t began = run->second;
        open.erase(run);
        close(*this, i, began, f);
      }
    }
  }
  frames += count;
}

void Tracker::finish() {
  for (const auto& [voice, began] : open) close(*this, voice, began, frames);  // the map runs by voice
  open.clear();
  std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return earlier(a.start, b.start); });
}

std::pair<std::vector<Span>, double> Tracker::soFar() const {
  Tracker copy = *this;
  copy.finish();
  return {std::move(copy.spans), frameTime(*this, frames)};
}

}  // namespace vantrel::CallVoices
