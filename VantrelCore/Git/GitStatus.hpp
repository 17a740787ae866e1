#pragma once
// The state of a project's git repository as the host app shows it: the
// branch or the operation in progress, and a short line of counts.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vantrel {

// An operation in progress in a repository (a rebase, merge, ...).
enum class GitOperation { rebase, merge, cherryPick, revert };

namespace GitOperations {
// The marker names the caller looks for in the git directory, in this order.
const std::vector<std::string>& markers();
// The operation that the present markers show, first hit in the order
// rebase, merge, cherry-pick, revert.
std::optional<GitOperation> inProgress(const std::set<std::string>& presentMarkers);
// "rebasing", "merging", ... (localised).
std::string label(GitOperation operation);
}  // namespace GitOperations

struct GitStatus {
  // One fact of the counts line; each case carries its count.
  struct Conflicts {
    std::int64_t count = 0;
    bool operator==(const Conflicts&) const = default;
  };
  struct Changed {
    std::int64_t count = 0;
    bool operator==(const Changed&) const = default;
  };
  struct New {
    std::int64_t count = 0;
    bool operator==(const New&) const = default;
  };
  using Fact = std::variant<Conflicts, Changed, New>;
  static std::string text(const Fact& fact);

  std::optional<std::string> branch;  // absent when detached or unnamed
  std::int64_t ahead = 0;
  std::int64_t behind = 0;
  std::int64_t changed = 0;           // tracked entries with changes, conflicts included
  std::int64_t untracked = 0;
  std::int64_t conflicted = 0;        // never more than `changed`
  std::optional<GitOperation> operation;
  bool hasUpstream = false;

  GitStatus() = default;
  // Stores `conflicted` as the smaller of `conflicted` and `changed`.
  GitStatus(std::optional<std::string> branch, std::int64_t ahead, std::int64_t behind,
            std::int64_t changed, std::int64_t untracked, std::int64_t conflicted,
            std::optional<GitOperation> operation, bool hasUpstream);

  bool isClean() const;
  bool isDetached() const;
  // conflicts, changed (without the conflicts), new; only counts above zero.
  std::vector<Fact> facts() const;
  // "clean", or the facts joined by " · ".
  std::string factsLine() const;
  // The operation's label, else the branch, else "No branch".
  std::string headLabel() const;

  bool operator==(const GitStatus&) const = default;
};

}  // namespace vantrel
