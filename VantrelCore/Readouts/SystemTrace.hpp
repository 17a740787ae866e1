#pragma once
// The processor readout's cadence and its two-minute history: one column per
// six seconds, the newest twenty kept, with a sentence for speech.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

namespace SystemSampling {

inline constexpr double attentive = 3;  // seconds, while the panel is open
inline constexpr double dormant = 6;    // seconds, while it is closed

// Seconds between samples; nothing when the readout is off.
std::optional<double> interval(bool panelVisible, bool widgetEnabled);
// Whether each sample also sweeps the processes: only with the panel open
// and the readout on.
bool sweepsProcesses(bool panelVisible, bool widgetEnabled);

}  // namespace SystemSampling

class SystemTrace {
 public:
  static constexpr std::size_t capacity = 20;  // columns
  static constexpr double column = 6;          // seconds per column
  static constexpr double window = 120;        // capacity × column
  static constexpr std::size_t minimumColumns = 3;

  SystemTrace() = default;
  // Each value clamped to 0 to 100 (undefined 0); the newest `capacity` kept.
  explicit SystemTrace(const std::vector<double>& samples);

  bool operator==(const SystemTrace&) const = default;

  // Clamped like the constructor's; the oldest drops out beyond `capacity`.
  void append(double value);

  const std::vector<double>& samples() const { return samples_; }  // oldest first
  bool isEmpty() const { return samples_.empty(); }
  std::optional<double> latest() const;
  std::optional<double> peak() const;
  bool isReadable() const { return samples_.size() >= minimumColumns; }
  // This trace when readable, else nothing.
  std::optional<SystemTrace> readable() const;
  // Each sample ÷ 100: bar heights from 0 to 1.
  std::vector<double> heights() const;
  // "<label> over the last 2 minutes, now 42%, peak 87%", or "<label> over the
  // last 2 minutes, no history yet" without samples; localised.
  std::string spoken(std::string_view label) const;

 private:
  std::vector<double> samples_;
};

// Turns headline samples into the trace's columns: each column is the
// time-weighted mean of six seconds of samples. A value owned by the caller.
class SystemTraceRecorder {
 public:
  static constexpr double maximumSpacing = 12;  // seconds; a longer gap starts afresh

  bool operator==(const SystemTraceRecorder&) const = default;

  // `value` in percent, `spacing` the seconds since the previous sample. No
  // spacing, or one that is negative, undefined or above `maximumSpacing`,
  // empties the history; 0 changes nothing. Time past a full column is not
  // carried into the next.
  void record(double value, std::optional<double> spacing);
  void forget();

  const SystemTrace& trace() const { return trace_; }
  double pendingWeighted() const { return pendingWeighted_; }  // value × seconds not yet a column
  double pendingSeconds() const { return pendingSeconds_; }

 private:
  SystemTrace trace_;
  double pendingWeighted_ = 0;
  double pendingSeconds_ = 0;
};

}  // namespace vantrel
