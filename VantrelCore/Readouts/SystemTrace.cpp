/*
 * Decides how often to sample and turns the samples into a short history of percentages. The
 * recorder gathers weighted samples until they span a column, then appends their mean to its
 * trace, which drops the oldest beyond its capacity. Values are clamped on the way in, so the
 * peak, the heights and the spoken sentence can use them as they are.
 */
#include "VantrelCore/Readouts/SystemTrace.hpp"

#include <algorithm>
#include <cmath>

#include "VantrelCore/Readouts/Percent.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {

namespace SystemSampling {

std::optional<double> interval(bool panelVisible, bool widgetEnabled) {
  if (!widgetEnabled) return std::nullopt;
  return panelVisible ? attentive : dormant;
}

bool sweepsProcesses(bool panelVisible, bool widgetEnabled) { return panelVisible && widgetEnabled; }

}  // namespace SystemSampling

SystemTrace::SystemTrace(const std::vector<double>& samples) {
  // Leading values to pass over: 25 samples skip 5 and keep the last 20.
  const std::size_t skipped = samples.size() > capacity ? samples.size() - capacity : 0;
  samples_.reserve(samples.size() - skipped);
  for (std::size_t i = skipped; i < samples.size(); ++i) samples_.push_back(Percent::clamped(samples[i]));
}

void SystemTrace::append(double value) {
  samples_.push_back(Percent::clamped(value));
  if (samples_.size() > capacity) samples_.erase(samples_.begin(), samples_.end() - capacity);
}

std::optional<double> SystemTrace::latest() const {
  if (samples_.empty()) return std::nullopt;
  return samples_.back();
}

std::optional<double> SystemTrace::peak() const {
  if (samples_.empty()) return std::nullopt;
  return *std::max_element(samples_.begin(), samples_.end());
}

std::optional<SystemTrace> SystemTrace::readable() const {
  if (!isReadable()) return std::nullopt;
  return *this;
}

std::vector<double> SystemTrace::heights() const {
  std::vector<double> out;
  out.reserve(samples_.size());
  for (double sample : samples_) out.push_back(sample / 100);
  return out;
}

std::string SystemTrace::spoken(std::string_view label) const {
  // 120 seconds give the 2 spoken in both sentences.
  const long long minutes = static_cast<long long>(window / 60);
  if (samples_.empty())
    return Localized::format("%@ over the last %lld minutes, no history yet", {std::string(label), minutes});
  return Localized::format("%@ over the last %lld minutes, now %lld%%, peak %lld%%",
                           {std::string(label), minutes, Percent::rounded(*latest()), Percent::rounded(*peak())});
}

void SystemTraceRecorder::record(double value, std::optional<double> spacing) {
  // The negated comparison also catches an undefined spacing, which would fail a plain test for
  // below zero and then spoil the sums.
  if (!spacing || !(*spacing >= 0) || *spacing > maximumSpacing) {
    forget();
    return;
  }
  const double seconds = *spacing;
  if (seconds == 0) return;
  // Weighting by time lets uneven samples share a column: 40 for 3 seconds and then 60 for 4 make
  // 360 over 7, a column of about 51.4.
  pendingWeighted_ += Percent::clamped(value) * seconds;
  pendingSeconds_ += seconds;
  if (pendingSeconds_ >= SystemTrace::column) {
    trace_.append(pendingWeighted_ / pendingSeconds_);
    pendingWeighted_ = 0;
    pendingSeconds_ = 0;
  }
}

// The unfinished column goes too, so samples from before a gap never mix with those after it.
void SystemTraceRecorder::forget() {
  trace_ = SystemTrace();
  pendingWeighted_ = 0;
  pendingSeconds_ = 0;
}

}  // namespace vantrel
