/*
 * Walks git's status output once, line by line, and tells the lines apart by their first
 * characters. Header lines set the branch, the upstream flag and the ahead and behind numbers,
 * while entry lines only raise counters; the totals go into one `GitStatus` at the end. Malformed
 * numbers become 0 rather than an error.
 */
#include "VantrelCore/Git/GitStatusParser.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

namespace vantrel::GitStatusParser {

namespace {

// Lines end at a line feed; a carriage return right before the line feed
// forms one character with it, which does not end a line.
std::vector<std::string_view> lines(std::string_view text) {
  // The pieces are views into `text`, so they must not outlive it; empty lines are left out.
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    if (i > 0 && text[i - 1] == '\r') continue;
    if (i > start) out.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

// A decimal integer with an optional sign; 0 for anything else (overflow too).
std::int64_t decimal(std::string_view text) {
  if (text.empty()) return 0;
  std::string_view digits = text;
  bool negative = false;
  if (digits.front() == '+' || digits.front() == '-') {
    negative = digits.front() == '-';
    // The sign is removed here because `from_chars` does not accept a leading plus.
    digits.remove_prefix(1);
  }
  if (digits.empty()) return 0;
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole text must be used up, so "12x" gives 0 and not 12.
  if (error != std::errc() || end != digits.data() + digits.size()) return 0;
  return negative ? -value : value;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

GitStatus parse(std::string_view output) {
  std::optional<std::string> branch;
  std::int64_t ahead = 0, behind = 0, changed = 0, untracked = 0, conflicts = 0;
  bool hasUpstream = false;

  for (std::string_view line : lines(output)) {
    if (startsWith(line, "# branch.head ")) {
      std::string_view rest = line.substr(14);
      if (rest == "(detached)") {
        branch.reset();
      } else {
        branch = std::string(rest);
      }
    } else if (startsWith(line, "# branch.upstream ")) {
      // Kept apart from the counts, since a branch level with its upstream has 0 ahead and 0
      // behind too.
      hasUpstream = true;
    } else if (startsWith(line, "# branch.ab ")) {
      std::string_view rest = line.substr(12);
      std::size_t pos = 0;
      while (pos < rest.size()) {
        std::size_t space = rest.find(' ', pos);
        if (space == std::string_view::npos) space = rest.size();
        std::string_view piece = rest.substr(pos, space - pos);
        pos = space + 1;
        if (piece.empty()) continue;
        // "+2 -1" gives ahead 2 and behind 1: the sign only says which number it is and is cut
        // off, so `behind` is stored as a positive count.
        if (piece.front() == '+') ahead = decimal(piece.substr(1));
        else if (piece.front() == '-') behind = decimal(piece.substr(1));
      }
    } else if (startsWith(line, "1 ") || startsWith(line, "2 ")) {
      ++changed;
    } else if (startsWith(line, "u ")) {
      // An unmerged entry raises both counters, because `changed` includes the conflicts and
      // `GitStatus` caps `conflicted` by it.
      ++changed;
      ++conflicts;
    } else if (startsWith(line, "? ")) {
      ++untracked;
    }
  }
  return GitStatus(branch, ahead, behind, changed, untracked, std::min(conflicts, changed), std::nullopt,
                   hasUpstream);
}

}  // namespace vantrel::GitStatusParser
