#pragma once
// Where policy files lie, how they merge for a project, and single-rule edits
// of the global and per-project files. The per-project files live in the
// user's policy folder, not in the project, so nothing inside a project can
// add allow rules; a repository's own ".vantrel/policy.yaml" is read, but
// only its deny rules count.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "VantrelCore/Policy/PolicyDocument.hpp"
#include "VantrelCore/Policy/PolicyFileCache.hpp"
#include "VantrelCore/Policy/PolicyParser.hpp"

namespace vantrel {

struct PolicyStore {
  std::filesystem::path globalFileURL;

  explicit PolicyStore(std::filesystem::path globalFile);

  // Two stores are the same when they name the same global file.
  bool operator==(const PolicyStore& other) const { return globalFileURL == other.globalFileURL; }

  // "policy.yaml" in VANTREL_POLICY_HOME, else in ~/.vantrel; read from the
  // environment at each call.
  static std::filesystem::path defaultGlobalFileURL();

  struct LoadResult {
    Policy policy;
    std::vector<std::string> problems;  // "<path>, <description>", in reading order
    bool operator==(const LoadResult&) const = default;
  };

  // <policy folder>/projects/<name>-<12 hex digits>/policy.yaml
  std::filesystem::path projectFileURL(std::string_view projectRoot) const;
  // <root>/.vantrel/policy.yaml, not standardised.
  static std::filesystem::path repositoryFileURL(std::string_view projectRoot);
  // The nearest folder at or above `folder` that holds ".git" (a folder, or
  // the file of a worktree or submodule): the top of its repository. Nothing
  // for a relative path or outside any repository.
  static std::optional<std::string> repositoryTop(std::string_view folder);

  // The policy that applies to the project (global, then per project, then
  // the deny rules of the repository's own file, at the top of the repository
  // that holds the root, else in the root), or the global policy alone.
  // Never throws; a file that fails contributes no rules and is listed in
  // `problems`, as is every pattern rule that can never match. Files are read
  // again only when they changed.
  LoadResult load(const std::optional<std::string>& projectRoot) const;
  LoadResult loadFile(const std::filesystem::path& file) const;

  // The merged policy with compiled globs, as the engine uses it.
  std::shared_ptr<const PolicyFileCache::Merged> compiled(const std::optional<std::string>& projectRoot) const;

  // Edits of the per-project file (or the global file without a root). `add`
  // creates a missing file from its template first. They return whether the
  // file changed, and throw file-system errors (std::system_error) and
  // PolicyDocument::UnwritableRule. A write replaces the file that symbolic
  // links at the path lead to and keeps its permission bits; a new file is
  // 0600. An `add` that would take the file past what a load reads
  // (PolicyFileCache::maximumFileSize) throws EFBIG and writes nothing.
  bool add(std::string_view rule, PolicyRuleKind kind, const std::optional<std::string>& projectRoot) const;
  bool appendAllowRule(std::string_view rule, const std::optional<std::string>& projectRoot) const;
  bool remove(std::string_view rule, PolicyRuleKind kind, const std::optional<std::string>& projectRoot) const;
  bool writeTemplateIfMissing(const std::optional<std::string>& projectRoot) const;
  bool writeGlobalTemplateIfMissing() const;

  static const std::string_view globalTemplate;
  static const std::string_view projectTemplate;

  // The absolute path without "." and ".." components or a trailing slash
  // (symbolic links are not resolved).
  static std::string standardizedPath(std::string_view path);
  // "<last component with ':' as '-'>-<first 6 bytes of SHA-256, hex>", the
  // name "project" when the component is empty, "/" or starts with ".".
  static std::string projectFolderName(std::string_view projectRoot);

 private:
  std::filesystem::path editedFile(const std::optional<std::string>& projectRoot) const;
  std::shared_ptr<PolicyFileCache> cache_;
};

// Where a new rule should apply.
struct PolicyScope {
  struct Project {
    std::string root;
    bool operator==(const Project&) const = default;
  };
  struct Everywhere {
    bool operator==(const Everywhere&) const = default;
  };
  std::variant<Project, Everywhere> value;

  PolicyScope(Project v) : value(std::move(v)) {}
  PolicyScope(Everywhere v) : value(v) {}
  bool operator==(const PolicyScope&) const = default;

  std::optional<std::string> projectRoot() const;
  // The root's last component, or "Everywhere" (localised).
  std::string label() const;

  // A project scope for an existing absolute folder, standardised; none for
  // anything else and for the policy folder itself.
  static std::optional<PolicyScope> project(std::string_view path, const std::filesystem::path& globalFile);
  // The selected path, the remembered one, then the sessions' folders, each
  // as a project scope, without repeats; never `everywhere`.
  static std::vector<PolicyScope> candidates(const std::optional<std::string>& selected,
                                             const std::optional<std::string>& remembered,
                                             const std::vector<std::string>& sessions,
                                             const std::filesystem::path& globalFile);
};

enum class RulesListState { missing, unreadable, empty, listing };

namespace RulesListStates {
RulesListState of(bool exists, bool parseFailed, bool isEmpty);
}

}  // namespace vantrel
