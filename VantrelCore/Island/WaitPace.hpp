#pragma once
// Two small pieces of the island's live feedback. The wait pace turns the
// time something has been running into a stage: first nothing, then a sign
// of life, then an explanation, then "Still " and the activity. The wave
// envelope turns raw audio band levels into the heights of the five bars of
// a live wave: a quick rise, a slow fall, and a slowly decaying peak per band
// that gives each band its own gain. Pure; the envelope is a small value the
// caller keeps and feeds.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vantrel {

// The stage boundaries in seconds.
struct WaitPace {
  enum class Stage { quiet = 0, alive = 1, explained = 2, stuck = 3 };  // ordered by raw value

  double alive = 0;      // from here on, a sign of life
  double explained = 0;  // from here on, an explanation
  double stuck = 0;      // from here on, "still going"

  bool operator==(const WaitPace&) const = default;

  static constexpr std::array<Stage, 4> stages = {Stage::quiet, Stage::alive, Stage::explained, Stage::stuck};
  // The stage whose raw value is `raw`; nothing for any other number.
  static std::optional<Stage> stageFromRawValue(long long raw);

  // 1, 5 and 20 seconds.
  static constexpr WaitPace standard() { return {1, 5, 20}; }

  // The last boundary reached by `after` seconds; quiet before the first and
  // for a time that is not a number.
  Stage stage(double after) const;
  std::array<double, 3> boundaries() const { return {alive, explained, stuck}; }

  // "Still " and the activity with its first character lower-cased, looked
  // up in the current table ("Writing notes" gives "Still writing notes");
  // an empty text stays empty.
  static std::string still(std::string_view activity);
};

struct WaveEnvelope {
  static constexpr std::size_t bandCount = 5;
  static constexpr double attack = 0.35;         // weight of the previous level when a bar rises
  static constexpr double release = 0.82;        // weight of the previous level when it falls or holds
  static constexpr double peakDecay = 0.97;      // applied to each peak on every ingest
  static constexpr double peakFloor = 0.005;     // the lowest peak
  static constexpr double minimumLevel = 0.12;   // the lowest bar
  static constexpr double settledLevel = 0.121;  // a hair above the lowest bar

  using Bands = std::array<double, bandCount>;

  Bands peaks = {peakFloor, peakFloor, peakFloor, peakFloor, peakFloor};
  Bands levels = {minimumLevel, minimumLevel, minimumLevel, minimumLevel, minimumLevel};  // 0.12 to 1

  bool operator==(const WaveEnvelope&) const = default;

  // Takes the first five raw levels (missing ones, negative ones and those
  // that are not finite count as 0), decays each peak and raises it to its
  // input, and moves each bar toward its input over its peak (0.12 to 1):
  // quickly up, slowly down. Returns the new levels.
  const Bands& ingest(std::span<const double> raw);
  // Ingests silence: the bars sink toward 0.12, the peaks toward 0.005.
  const Bands& idle();
  // Every bar is at most 0.121, a hair above the lowest level.
  bool isSettled() const;
};

}  // namespace vantrel
