/*
 * Counts failed checks in a row per session and reports those that reach the limit: with 3, two
 * misses are stored and the third is returned.
 */
#include "VantrelCore/Sessions/LivenessTracker.hpp"

#include <algorithm>

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

std::vector<std::string> LivenessTracker::update(const std::map<std::string, bool>& observations) {
  std::map<std::string, int> fresh;
  std::vector<std::string> dead;
  for (const auto& [id, alive] : observations) {
    if (alive) continue;
    auto known = misses.find(id);
    const int count = (known == misses.end() ? 0 : known->second) + 1;
    if (count >= strikesToDeath) {
      dead.push_back(id);
    } else {
      fresh[id] = count;
    }
  }
  // Replacing the whole map drops the counts of live, dead and unobserved sessions alike.
  misses = std::move(fresh);
  std::sort(dead.begin(), dead.end(),
            [](const std::string& a, const std::string& b) { return Text::plainCompare(a, b) < 0; });
  return dead;
}

}  // namespace vantrel
