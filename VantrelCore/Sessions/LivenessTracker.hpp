#pragma once
// Declares an agent session dead only after several failed liveness checks
// in a row, so that one missed check does not end a session.
#include <map>
#include <string>
#include <vector>

namespace vantrel {

struct LivenessTracker {
  // Consecutive failed checks after which a session counts as dead.
  int strikesToDeath = 3;
  // Failed checks in a row per session (at least 1, below strikesToDeath).
  std::map<std::string, int> misses;

  explicit LivenessTracker(int strikesToDeath) : strikesToDeath(strikesToDeath) {}

  // `observations`: session id -> seen alive at this check. Sessions not
  // observed lose their count. Returns the ids that are now dead, in plain
  // text order.
  std::vector<std::string> update(const std::map<std::string, bool>& observations);

  bool operator==(const LivenessTracker&) const = default;
};

}  // namespace vantrel
