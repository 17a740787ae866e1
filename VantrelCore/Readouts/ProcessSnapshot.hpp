#pragma once
// The processes a listing command printed at one moment: id, parent id,
// terminal and command line of each. The host app names the command; it runs
// directly (no shell) under a time-out, and its standard output is the only
// input read.
//
// The listing: one process per line, four columns separated by runs of
// spaces: process id, parent process id, terminal name without "/dev/"
// ("??" or "?" for none), then the command line as the rest of the line.
// Lines whose first two columns are not numbers (a header) are skipped.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vantrel {

struct ProcessSnapshot {
  struct Entry {
    std::int32_t pid = 0;
    std::int32_t ppid = 0;
    std::optional<std::string> tty{};  // "/dev/" and the terminal column; nothing without a terminal
    std::string command{};           // the rest of the line, leading spaces removed, trailing ones kept
    bool operator==(const Entry&) const = default;
  };

  // One entry per id.
  std::unordered_map<std::int32_t, Entry> byPID;

  ProcessSnapshot() = default;
  // A later entry with the same id replaces an earlier one.
  explicit ProcessSnapshot(const std::vector<Entry>& entries);

  bool operator==(const ProcessSnapshot&) const = default;

  // Runs `executable` (a path, not looked up) with `arguments`; standard input
  // is the null device, standard error is discarded, and the command runs in a
  // process group of its own. At `timeout` seconds after the start the group is
  // ended and reading stops. The parse of its output when it exits with status
  // 0 in time; nothing when it cannot start, fails, runs out of time or prints
  // more than the runner keeps (16 MiB). Blocks the caller until then.
  static std::optional<ProcessSnapshot> capture(double timeout, const std::string& executable,
                                                const std::vector<std::string>& arguments);

  // The table of a listing. Ill-formed UTF-8 reads as U+FFFD. Lines split at
  // each of U+000A to U+000D, U+0085, U+2028 and U+2029; columns split at
  // U+0020 only (a tab belongs to its column). Never fails: lines that do not
  // parse are skipped.
  static ProcessSnapshot parse(std::string_view text);

  std::optional<Entry> entry(std::int32_t pid) const;
  // The first ancestor of `of` (never `of` itself) for which `where` holds,
  // climbing at most `maxHops` parents and stopping at an id of 1 or below, at
  // a parent missing from the table, or where the chain comes back to `of`.
  std::optional<Entry> ancestor(std::int32_t of, int maxHops, const std::function<bool(const Entry&)>& where) const;
};

}  // namespace vantrel
