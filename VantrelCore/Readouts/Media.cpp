/*
 * Judges sound levels and position reports against times passed in. hear keeps the start of the
 * silent run that silentSince and quietFor read, while both seek verdicts share one deadline.
 */
#include "VantrelCore/Readouts/Media.hpp"

#include <algorithm>
#include <cmath>

namespace vantrel {

MediaQuiet::MediaQuiet(Date startedAt, std::optional<Date> quietSince)
    : since(quietSince ? std::min(startedAt, *quietSince) : startedAt), openedAt(startedAt) {}

void MediaQuiet::hear(std::span<const double> levels, Date at) {
  if (std::any_of(levels.begin(), levels.end(), [](double level) { return level > 0; })) {
    since.reset();
  } else if (!since) {
    since = at;
  }
}

std::optional<Date> MediaQuiet::silentSince(Date at) const {
  if (since && at - *since >= after) return since;
  return std::nullopt;
}

std::optional<double> MediaQuiet::quietFor(Date at) const {
  if (!since) return std::nullopt;
  // The silence may predate the watch: opened at 100 with silence from 90, time 103 gives 3 here,
  // while silentSince already returns 90.
  return at - std::max(openedAt, *since);
}

MediaSeek::Verdict MediaSeek::verdict(double reported, Date reportedAt, bool isPlaying, bool sameTrack) const {
  if (!sameTrack) return Verdict::abandoned;
  // Such a report holds even past the deadline; giving up then falls to verdictWithoutReport.
  if (reportedAt < requestedAt) return Verdict::hold;
  // With target 60 while playing, a report 2 s later is expected at 62, so 60.5 to 63.5 confirms.
  if (std::fabs(reported - expectedPosition(reportedAt, isPlaying)) <= tolerance) return Verdict::confirmed;
  return reportedAt < deadline() ? Verdict::hold : Verdict::abandoned;
}

MediaSeek::Verdict MediaSeek::verdictWithoutReport(Date at) const {
  return at >= deadline() ? Verdict::abandoned : Verdict::hold;
}

double MediaSeek::expectedPosition(Date at, bool isPlaying) const {
  if (!isPlaying) return target;
  return std::max(0.0, target + (at - requestedAt));
}

double MediaSeek::patienceRemaining(Date at) const { return std::max(0.0, deadline() - at); }

}  // namespace vantrel
