/*
 * Turns marker names and counts into the short texts shown for a repository. `inProgress` picks
 * the operation from the markers the caller found, and `headLabel` puts that operation ahead of
 * the branch. For the counts, `facts` selects what is worth showing, `text` words each fact and
 * `factsLine` joins them. The constructor's cap on `conflicted` is what lets `facts` subtract it
 * from `changed`.
 */
#include "VantrelCore/Git/GitStatus.hpp"

#include <algorithm>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace GitOperations {

const std::vector<std::string>& markers() {
  static const std::vector<std::string> names = {"rebase-merge", "rebase-apply", "MERGE_HEAD",
                                                 "CHERRY_PICK_HEAD", "REVERT_HEAD"};
  return names;
}

std::optional<GitOperation> inProgress(const std::set<std::string>& presentMarkers) {
  auto has = [&](const char* name) { return presentMarkers.count(name) > 0; };
  // Either directory means a rebase. They are tested first, so a rebase wins when another marker,
  // such as CHERRY_PICK_HEAD, is present as well.
  if (has("rebase-merge") || has("rebase-apply")) return GitOperation::rebase;
  if (has("MERGE_HEAD")) return GitOperation::merge;
  if (has("CHERRY_PICK_HEAD")) return GitOperation::cherryPick;
  if (has("REVERT_HEAD")) return GitOperation::revert;
  return std::nullopt;
}

std::string label(GitOperation operation) {
  switch (operation) {
    case GitOperation::rebase: return Localized::text("rebasing");
    case GitOperation::merge: return Localized::text("merging");
    case GitOperation::cherryPick: return Localized::text("cherry-picking");
    case GitOperation::revert: return Localized::text("reverting");
  }
  // Reached only by a value outside the enum, since the switch returns for its four cases.
  return {};
}

}  // namespace GitOperations

std::string GitStatus::text(const Fact& fact) {
  struct Words {
    std::string operator()(const Conflicts& f) const {
      if (f.count == 1) return Localized::text("1 conflict");
      return Localized::format("%lld conflicts", {static_cast<long long>(f.count)});
    }
    std::string operator()(const Changed& f) const {
      return Localized::format("%lld changed", {static_cast<long long>(f.count)});
    }
    std::string operator()(const New& f) const {
      return Localized::format("%lld new", {static_cast<long long>(f.count)});
    }
  };
  // The visitor needs an overload for each case of `Fact`, so a new case without one does not
  // compile.
  return std::visit(Words{}, fact);
}

GitStatus::GitStatus(std::optional<std::string> branch, std::int64_t ahead, std::int64_t behind,
                     std::int64_t changed, std::int64_t untracked, std::int64_t conflicted,
                     std::optional<GitOperation> operation, bool hasUpstream)
    : branch(std::move(branch)),
      ahead(ahead),
      behind(behind),
      changed(changed),
      untracked(untracked),
      conflicted(std::min(conflicted, changed)),
      operation(operation),
      hasUpstream(hasUpstream) {}

// Conflicts need no test of their own: they are part of `changed`, so a conflict makes that count
// nonzero.
bool GitStatus::isClean() const { return changed == 0 && untracked == 0; }

bool GitStatus::isDetached() const { return !branch.has_value(); }

std::vector<GitStatus::Fact> GitStatus::facts() const {
  std::vector<Fact> out;
  if (conflicted > 0) out.push_back(Conflicts{conflicted});
  // Conflicts are taken out so that no entry shows twice: 5 changed with 2 conflicted gives "2
  // conflicts · 3 changed".
  if (changed - conflicted > 0) out.push_back(Changed{changed - conflicted});
  if (untracked > 0) out.push_back(New{untracked});
  return out;
}

std::string GitStatus::factsLine() const {
  if (isClean()) return Localized::text("clean");
  std::vector<std::string> texts;
  for (const Fact& fact : facts()) texts.push_back(text(fact));
  return Text::join(texts, " \u00B7 ");
}

std::string GitStatus::headLabel() const {
  // Git detaches HEAD during a rebase, so the branch may well be absent while the operation still
  // says something useful.
  if (operation) return GitOperations::label(*operation);
  if (branch) return *branch;
  return Localized::text("No branch");
}

}  // namespace vantrel
