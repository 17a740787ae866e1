#include "VantrelCore/Readouts/ProcessSnapshot.hpp"

#include <algorithm>
#include <limits>

#include "VantrelCore/Platform/Subprocess.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// An optional "+" or "-", then ASCII digits, within 32 bits.
std::optional<std::int32_t> int32Column(std::string_view piece) {
  bool negative = false;
  if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
    negative = piece.front() == '-';
    piece.remove_prefix(1);
  }
  if (piece.empty()) return std::nullopt;
  const std::int64_t limit = negative ? -std::int64_t(std::numeric_limits<std::int32_t>::min())
                                      : std::int64_t(std::numeric_limits<std::int32_t>::max());
  std::int64_t value = 0;
  for (char c : piece) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

// The next space-free word at or after `at`; `at` moves to just past the
// space that ends it (or to the end).
std::optional<std::string_view> nextWord(std::string_view line, std::size_t& at) {
  while (at < line.size() && line[at] == ' ') ++at;
  if (at >= line.size()) return std::nullopt;
  std::size_t end = line.find(' ', at);
  if (end == std::string_view::npos) {
    std::string_view word = line.substr(at);
    at = line.size();
    return word;
  }
  std::string_view word = line.substr(at, end - at);
  at = end + 1;
  return word;
}

std::optional<ProcessSnapshot::Entry> parseLine(std::string_view line) {
  std::size_t at = 0;
  const auto first = nextWord(line, at);
  const auto second = first ? nextWord(line, at) : std::nullopt;
  const auto third = second ? nextWord(line, at) : std::nullopt;
  // The fourth piece is what follows the space after the third, even if it is
  // only spaces; with nothing there the line has three columns.
  if (!third || at >= line.size()) return std::nullopt;
  const auto pid = int32Column(*first);
  if (!pid) return std::nullopt;
  const auto ppid = int32Column(*second);
  if (!ppid) return std::nullopt;
  ProcessSnapshot::Entry entry;
  entry.pid = *pid;
  entry.ppid = *ppid;
  // macOS prints "??" for a process without a terminal, Linux "?".
  if (*third != "??" && *third != "?") entry.tty = "/dev/" + std::string(*third);
  std::string_view command = line.substr(at);
  command.remove_prefix(std::min(command.find_first_not_of(' '), command.size()));
  entry.command = std::string(command);
  return entry;
}

}  // namespace

ProcessSnapshot::ProcessSnapshot(const std::vector<Entry>& entries) {
  byPID.reserve(entries.size());
  for (const Entry& entry : entries) byPID.insert_or_assign(entry.pid, entry);
}

std::optional<ProcessSnapshot> ProcessSnapshot::capture(double timeout, const std::string& executable,
                                                        const std::vector<std::string>& arguments) {
  SubprocessRequest request;
  request.executable = executable;
  request.arguments = arguments;
  request.timeout = timeout;
  const auto output = Subprocess::outputOnSuccess(request);
  // Output that filled the runner's limit may be cut short, and a cut listing
  // would silently lose processes.
  if (!output || output->size() >= request.outputLimit) return std::nullopt;
  return parse(*output);
}

ProcessSnapshot ProcessSnapshot::parse(std::string_view text) {
  std::string repaired;
  text = Text::wellFormed(text, repaired);
  ProcessSnapshot snapshot;
  for (const std::string& line : Text::splitLines(text)) {
    if (auto entry = parseLine(line)) snapshot.byPID.insert_or_assign(entry->pid, std::move(*entry));
  }
  return snapshot;
}

std::optional<ProcessSnapshot::Entry> ProcessSnapshot::entry(std::int32_t pid) const {
  const auto found = byPID.find(pid);
  if (found == byPID.end()) return std::nullopt;
  return found->second;
}

std::optional<ProcessSnapshot::Entry> ProcessSnapshot::ancestor(std::int32_t of, int maxHops,
                                                                const std::function<bool(const Entry&)>& where) const {
  const auto self = byPID.find(of);
  if (self == byPID.end()) return std::nullopt;
  std::int32_t current = self->second.ppid;
  for (int hop = 0; hop < maxHops; ++hop) {
    // Back at the start (a parent cycle): nothing above is new.
    if (current <= 1 || current == of) return std::nullopt;
    const auto found = byPID.find(current);
    if (found == byPID.end()) return std::nullopt;
    if (where(found->second)) return found->second;
    current = found->second.ppid;
  }
  return std::nullopt;
}

}  // namespace vantrel
