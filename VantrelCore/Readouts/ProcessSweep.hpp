#pragma once
// One sweep of the Mac's processes as the host app takes it: for each process
// its identity, parent, group and cumulative CPU figures. Two sweeps give the
// CPU seconds per group between them (CPUAttribution).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>
#include <variant>
#include <vector>

#include "VantrelCore/Readouts/ProcessGroup.hpp"

namespace vantrel {

// Seconds of processor time, cumulative since the process started.
struct ProcessCPU {
  double own = 0;          // the process itself
  double reaped = 0;       // its ended children that it has collected, read during the sweep
  double reapedAtEnd = 0;  // the same figure read again at the end of the sweep
  double startedAt = 0;    // on the clock of ProcessSweep::takenAt

  ProcessCPU() = default;
  // Without a figure at the end, `reapedAtEnd` is `reaped`.
  ProcessCPU(double own, double reaped, std::optional<double> reapedAtEnd, double startedAt)
      : own(own), reaped(reaped), reapedAtEnd(reapedAtEnd.value_or(reaped)), startedAt(startedAt) {}
  bool operator==(const ProcessCPU&) const = default;
};

struct ProcessRecord {
  // A process id with its start stamp, so a later process reusing the id is
  // another process.
  struct Identity {
    std::int32_t pid = 0;
    std::uint64_t started = 0;
    bool operator==(const Identity&) const = default;
  };
  struct IdentityHash {
    std::size_t operator()(const Identity& identity) const noexcept {
      const std::size_t started = std::hash<std::uint64_t>{}(identity.started);
      return started ^ (std::hash<std::int32_t>{}(identity.pid) + 0x9e3779b97f4a7c15ULL + (started << 6) +
                        (started >> 2));
    }
  };

  // The figures were read.
  struct Read {
    ProcessCPU cpu;
    bool operator==(const Read&) const = default;
  };
  // Listed, but its figures cannot be read.
  struct Unreadable {
    bool operator==(const Unreadable&) const = default;
  };
  // Listed, but gone when the sweep came to read it.
  struct Vanished {
    bool operator==(const Vanished&) const = default;
  };
  using Reading = std::variant<Read, Unreadable, Vanished>;

  Identity identity;
  std::int32_t parent = 0;            // the parent's id at the time of the sweep
  std::optional<ProcessGroup> group;  // nothing: never charged, still walked through
  Reading reading = Unreadable{};
  // The process ended during the sweep and its time is already inside a
  // re-read ancestor's `reapedAtEnd` (ProcessSweep::markFolded).
  bool foldedIntoParent = false;

  // The group compares by kind and name, as groups do.
  bool operator==(const ProcessRecord&) const = default;
};

using ProcessIdentities = std::unordered_set<ProcessRecord::Identity, ProcessRecord::IdentityHash>;

struct ProcessSweep {
  double takenAt = 0;  // seconds
  std::vector<ProcessRecord> records;
  bool operator==(const ProcessSweep&) const = default;

  // Positions (below the shorter list's length) in the order to read them:
  // every parent before its children, breadth first from the roots (parent
  // not listed, or its own parent), members of parent cycles last. Each
  // position once.
  static std::vector<std::size_t> readingOrder(const std::vector<std::int32_t>& pids,
                                               const std::vector<std::int32_t>& parents);

  // For each `read` record not in `alive`: whether an ancestor (through the
  // first record of each parent id, at most 64 steps, stopping at a living
  // ancestor) is in `reRead`, that is, whether its ended time is already in
  // that ancestor's `reapedAtEnd`. Other records are left as they are.
  static void markFolded(std::vector<ProcessRecord>& records, const ProcessIdentities& alive,
                         const std::unordered_set<std::int32_t>& reRead);
};

}  // namespace vantrel
