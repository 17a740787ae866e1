#pragma once
// Two judges of the media readout, kept by the host app with the time passed
// in: `MediaQuiet` notices when the media's sound has stayed at zero for
// 4 seconds, `MediaSeek` follows a jump the person asked for until the
// player's reports confirm it or the wait runs out.
#include <optional>
#include <span>

#include "VantrelCore/Platform/Date.hpp"

namespace vantrel {

struct MediaQuiet {
  static constexpr double after = 4;  // seconds of zero levels before the media counts as silent

  std::optional<Date> since{};  // the start of the current run of silence; nothing while sound is heard
  Date openedAt = 0;            // when the watch began

  // Quiet from the start, or from an earlier silence the caller knew of.
  MediaQuiet(Date startedAt, std::optional<Date> quietSince);
  bool operator==(const MediaQuiet&) const = default;

  // A level above 0 ends the silence; otherwise (no levels too) a run starts
  // at `at` unless one is already running.
  void hear(std::span<const double> levels, Date at);
  // The start of a silence that has lasted at least 4 s at `at`.
  std::optional<Date> silentSince(Date at) const;
  // Seconds since the later of the watch's start and the silence's start
  // (negative before it); nothing while sound is heard.
  std::optional<double> quietFor(Date at) const;
};

struct MediaSeek {
  enum class Verdict { hold, confirmed, abandoned };

  static constexpr double tolerance = 1.5;  // seconds a report may be off
  static constexpr double patience = 4;     // seconds to wait for a report that matches

  double target = 0;     // the position asked for, seconds from the track's start
  Date requestedAt = 0;  // when the seek was sent

  bool operator==(const MediaSeek&) const = default;

  Date deadline() const { return requestedAt + patience; }
  // Another track gives up; a report from before the seek waits; a position
  // within the tolerance of where the playhead should be confirms; otherwise
  // wait until the deadline, then give up.
  Verdict verdict(double reported, Date reportedAt, bool isPlaying, bool sameTrack) const;
  // Give up from the deadline on, else wait.
  Verdict verdictWithoutReport(Date at) const;
  // The target, moved on by the time since the request while playing (never
  // below 0).
  double expectedPosition(Date at, bool isPlaying) const;
  // Seconds until the deadline, never below 0.
  double patienceRemaining(Date at) const;
};

}  // namespace vantrel
