/*
 * Puts a process list into an order where, parent cycles aside, parents come ahead of their
 * children, and marks ended processes whose time a re-read ancestor already holds. Both methods
 * map each id to its first position, so a repeated id resolves to its earliest entry. Neither
 * keeps state between calls; the second writes its result into the records it is given.
 */
#include "VantrelCore/Readouts/ProcessSweep.hpp"

#include <algorithm>
#include <unordered_map>

namespace vantrel {

std::vector<std::size_t> ProcessSweep::readingOrder(const std::vector<std::int32_t>& pids,
                                                    const std::vector<std::int32_t>& parents) {
  const std::size_t n = std::min(pids.size(), parents.size());
  std::unordered_map<std::int32_t, std::size_t> positionOf;
  positionOf.reserve(n);
  for (std::size_t i = 0; i < n; ++i) positionOf.try_emplace(pids[i], i);

  std::vector<std::vector<std::size_t>> children(n);
  std::vector<bool> isRoot(n, false);
  for (std::size_t i = n; i-- > 0;) {
    const auto parent = positionOf.find(parents[i]);
    // A process that is its own parent has to be a root, since as its own child no root would lead
    // to it.
    if (parent != positionOf.end() && parent->second != i) {
      children[parent->second].push_back(i);  // descending now, reversed below
    } else {
      isRoot[i] = true;
    }
  }
  for (auto& list : children) std::reverse(list.begin(), list.end());

  std::vector<std::size_t> order;
  order.reserve(n);
  std::vector<bool> placed(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    if (isRoot[i]) {
      order.push_back(i);
      placed[i] = true;
    }
  }
  // The order serves as its own queue, growing while it is walked: ids 5, 7, 9 with parents 7, 1,
  // 7 give positions 1, 0, 2.
  for (std::size_t next = 0; next < order.size(); ++next) {
    for (std::size_t child : children[order[next]]) {
      if (placed[child]) continue;
      order.push_back(child);
      placed[child] = true;
    }
  }
  for (std::size_t i = 0; i < n; ++i)
    if (!placed[i]) order.push_back(i);
  return order;
}

void ProcessSweep::markFolded(std::vector<ProcessRecord>& records, const ProcessIdentities& alive,
                              const std::unordered_set<std::int32_t>& reRead) {
  // Bounds the climb, which could otherwise circle in a parent cycle.
  constexpr int maximumSteps = 64;
  std::unordered_map<std::int32_t, std::size_t> positionOf;
  positionOf.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) positionOf.try_emplace(records[i].identity.pid, i);

  for (ProcessRecord& record : records) {
    if (!std::holds_alternative<ProcessRecord::Read>(record.reading) || alive.contains(record.identity)) continue;
    bool folded = false;
    const ProcessRecord* current = &record;
    for (int step = 0; step < maximumSteps; ++step) {
      // Tested before the table lookup, so a re-read parent counts even without a record of its
      // own.
      if (reRead.contains(current->parent)) {
        folded = true;
        break;
      }
      if (current->parent == current->identity.pid) break;
      const auto parent = positionOf.find(current->parent);
      if (parent == positionOf.end()) break;
      const ProcessRecord& parentRecord = records[parent->second];
      if (alive.contains(parentRecord.identity)) break;
      current = &parentRecord;
    }
    record.foldedIntoParent = folded;
  }
}

}  // namespace vantrel
