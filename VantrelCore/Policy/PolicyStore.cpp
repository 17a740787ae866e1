/*
 * Maps a project root to its policy files, loads their merged policy through a cache and edits
 * them one rule at a time. Loads go through compiled() or loadFile() to the PolicyFileCache; edits
 * read the file afresh, change a PolicyDocument in memory and write the whole text back. In both,
 * an absent project root stands for the global file. PolicyScope holds that choice as a value, and
 * its projectRoot() gives the argument the store's methods take. Path comparisons rest on
 * standardizedPath(), so spellings that differ by dots or a trailing slash count as one folder.
 */
#include "VantrelCore/Policy/PolicyStore.hpp"

#include <cerrno>
#include <string>
#include <system_error>

#include "VantrelCore/Platform/Crypto.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace fs = std::filesystem;

// The sample deny rules are commented out, so a freshly written file denies nothing until someone
// edits it. The ask_timeout here equals Policy::defaultAskTimeout; change the two together.
const std::string_view PolicyStore::globalTemplate =
    "# brumello policy\n"
    "#\n"
    "# The notch consults this file before interrupting you:\n"
    "#   deny rules   \u2192 auto-denied (the agent is told which rule)\n"
    "#   risk floor   \u2192 always asks, even if allowed (rm -rf, sudo, force push, \u2026)\n"
    "#   allow rules  \u2192 auto-approved silently\n"
    "#   no match     \u2192 the notch asks you\n"
    "#\n"
    "# Rule syntax:  Tool            any use of the tool\n"
    "#               Tool(pattern)   glob on the command (Bash) or file path\n"
    "version: 1\n"
    "\n"
    "# Auto-defer to the agent's own prompt after this many seconds (0 = never).\n"
    "ask_timeout: 300\n"
    "\n"
    "allow:\n"
    "  # Read-only tools.\n"
    "  - Read\n"
    "  - Glob\n"
    "  - Grep\n"
    "  # Git introspection.\n"
    "  - Bash(git status)\n"
    "  - Bash(git diff)\n"
    "  - Bash(git diff *)\n"
    "  - Bash(git log *)\n"
    "\n"
    "deny:\n"
    "  # Hard bans \u2014 uncomment or add your own.\n"
    "  # - Bash(*rm -rf /*)\n"
    "  # - Bash(*production*)\n";

// Sets no ask_timeout, so that the global file's value stays in force after the merge.
const std::string_view PolicyStore::projectTemplate =
    "# Your Vantrel rules for one project, merged over ~/.vantrel/policy.yaml.\n"
    "# Kept in your home folder, not in the project, so nothing you download\n"
    "# can add to them. A project's own .vantrel/policy.yaml is still read,\n"
    "# but only its deny rules count. Deny rules always beat allow rules.\n"
    "version: 1\n"
    "\n"
    "allow:\n";

// The cache is held by shared_ptr, so copies of a store share one cache, and the const load
// methods can still fill it.
PolicyStore::PolicyStore(fs::path globalFile)
    : globalFileURL(std::move(globalFile)), cache_(std::make_shared<PolicyFileCache>()) {}

fs::path PolicyStore::defaultGlobalFileURL() { return Folders::policyHome() / "policy.yaml"; }

// Works on the text of the path, which need not exist: "/a/./b/../c/" becomes "/a/c" and "/" stays
// "/". An empty path gives the current folder. If the current folder cannot be read, a relative
// path stays relative.
std::string PolicyStore::standardizedPath(std::string_view path) {
  fs::path p{std::string(path)};
  if (p.is_relative()) {
    std::error_code error;
    const fs::path current = fs::current_path(error);
    if (!error) p = current / p;
  }
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string PolicyStore::projectFolderName(std::string_view projectRoot) {
  const std::string standardized = standardizedPath(projectRoot);
  std::string name = fs::path(standardized).filename().string();
  name = Text::replaceAll(name, ":", "-");
  if (name.empty() || name == "/" || name.front() == '.') name = "project";
  // The hash covers the whole standardised path, so "/a/app" and "/b/app" get different folders
  // although both names begin with "app-". Changing the hash input or its length would cut
  // existing projects off from their files.
  return name + "-" + Sha256::hex(standardized).substr(0, 12);
}

fs::path PolicyStore::projectFileURL(std::string_view projectRoot) const {
  return globalFileURL.parent_path() / "projects" / projectFolderName(projectRoot) / "policy.yaml";
}

fs::path PolicyStore::repositoryFileURL(std::string_view projectRoot) {
  return fs::path(std::string(projectRoot)) / ".vantrel" / "policy.yaml";
}

std::optional<std::string> PolicyStore::repositoryTop(std::string_view folder) {
  if (folder.empty() || folder.front() != '/') return std::nullopt;
  // The root folder is tested for ".git" before the loop gives up. The parent of the root is the
  // root itself, so without that stop the loop would not end; the check for a leading slash above
  // makes sure the root is reached.
  for (fs::path at = standardizedPath(folder);; at = at.parent_path()) {
    if (Files::exists(at / ".git")) return at.string();
    if (at == at.root_path()) return std::nullopt;
  }
}

std::shared_ptr<const PolicyFileCache::Merged> PolicyStore::compiled(
    const std::optional<std::string>& projectRoot) const {
  return cache_->merged(projectRoot, [&] {
    PolicyFileCache::Sources sources;
    sources.global = globalFileURL;
    if (projectRoot) {
      // Keyed by the root as given, unlike the repository file below: two subfolders of one
      // repository have separate per-project files but share the repository's.
      sources.project = projectFileURL(*projectRoot);
      // The repository's file lies at its top, wherever in it the agent works.
      const fs::path repository = repositoryFileURL(repositoryTop(*projectRoot).value_or(*projectRoot));
      // A project rooted where the global file lies has no file of its own.
      if (standardizedPath(repository.string()) != standardizedPath(globalFileURL.string())) {
        sources.repository = repository;
      }
    }
    return sources;
  });
}

PolicyStore::LoadResult PolicyStore::load(const std::optional<std::string>& projectRoot) const {
  const auto merged = compiled(projectRoot);
  // Copies the policy and problems out of the shared merged object, so the caller may change the
  // result freely.
  return LoadResult{merged->policy, merged->problems};
}

PolicyStore::LoadResult PolicyStore::loadFile(const fs::path& fileAt) const {
  const auto result = cache_->file(fileAt);
  return LoadResult{result->policy, PolicyFileCache::problemsOf(fileAt, *result)};
}

// The one place that picks the file to edit. It never yields a repository's own file, so add() and
// remove() leave that one alone.
fs::path PolicyStore::editedFile(const std::optional<std::string>& projectRoot) const {
  return projectRoot ? projectFileURL(*projectRoot) : globalFileURL;
}

namespace {

// People keep their policy files as links into a repository of dotfiles and
// give them the mode they like: a write replaces the file the links lead to
// and keeps its mode; a new file is private.
void writePolicyFile(const fs::path& file, std::string_view text) {
  AtomicFile::Options options;
  options.followLinks = true;
  options.keepMode = true;
  options.storeCheck = LogCategory::policy;
  AtomicFile::write(file, text, options);
}

void writeTemplate(const fs::path& file, bool global) {
  // The folder has to exist before the file can be written; folders created here are open to their
  // owner only.
  Files::createFolders(file.parent_path(), 0700);
  writePolicyFile(file, global ? PolicyStore::globalTemplate : PolicyStore::projectTemplate);
}

std::string readText(const fs::path& file) {
  // An edit reads no more than a load would (a longer file is refused whole).
  std::optional<std::string> bytes = Files::read(file, PolicyFileCache::maximumFileSize);
  if (!bytes) throw std::system_error(ENOENT, std::generic_category(), file.string());
  // An edit writes the whole text back, so a file that is not valid UTF-8 is refused here, before
  // anything in it is changed.
  if (!Text::isValidUtf8(*bytes)) {
    throw std::system_error(EILSEQ, std::generic_category(), file.string() + " is not UTF-8 text");
  }
  return std::move(*bytes);
}

}  // namespace

bool PolicyStore::add(std::string_view rule, PolicyRuleKind kind, const std::optional<std::string>& projectRoot) const {
  const fs::path file = editedFile(projectRoot);
  // A missing root selects the global template, a given one the project template. The file is then
  // read back like an existing one, so both cases share the steps below.
  if (!Files::exists(file)) writeTemplate(file, !projectRoot);
  PolicyDocument document{readText(file)};
  if (!document.insert(rule, kind)) return false;
  // Checks the text with the rule already in it, and must come before the write, as the old file
  // is replaced whole.
  if (document.text.size() > PolicyFileCache::maximumFileSize) {
    // A load refuses such a file whole: every rule in it, deny rules too, would stop counting.
    throw std::system_error(EFBIG, std::generic_category(),
                            file.string() + " would be larger than " +
                                std::to_string(PolicyFileCache::maximumFileSize) +
                                " bytes, the most Vantrel reads, with the rule added; it was left unchanged");
  }
  writePolicyFile(file, document.text);
  return true;
}

bool PolicyStore::appendAllowRule(std::string_view rule, const std::optional<std::string>& projectRoot) const {
  return add(rule, PolicyRuleKind::allow, projectRoot);
}

// Unlike add(), creates nothing: a missing file has no rule to remove, so the answer is false.
bool PolicyStore::remove(std::string_view rule, PolicyRuleKind kind,
                         const std::optional<std::string>& projectRoot) const {
  const fs::path file = editedFile(projectRoot);
  if (!Files::exists(file)) return false;
  PolicyDocument document{readText(file)};
  if (!document.remove(rule, kind)) return false;
  writePolicyFile(file, document.text);
  return true;
}

// An existing file is left as it is, even when it is empty.
bool PolicyStore::writeTemplateIfMissing(const std::optional<std::string>& projectRoot) const {
  const fs::path file = editedFile(projectRoot);
  if (Files::exists(file)) return false;
  writeTemplate(file, !projectRoot);
  return true;
}

bool PolicyStore::writeGlobalTemplateIfMissing() const { return writeTemplateIfMissing(std::nullopt); }

// Everywhere becomes nullopt, which the store's methods take as the global file.
std::optional<std::string> PolicyScope::projectRoot() const {
  if (const auto* project = std::get_if<Project>(&value)) return project->root;
  return std::nullopt;
}

std::string PolicyScope::label() const {
  if (const auto* project = std::get_if<Project>(&value)) {
    const std::string last = fs::path(project->root).filename().string();
    // The path "/" has no last component, so the slash itself serves as its label.
    return last.empty() ? std::string("/") : last;
  }
  return Localized::text("Everywhere");
}

std::optional<PolicyScope> PolicyScope::project(std::string_view path, const fs::path& globalFile) {
  const std::string trimmed = Text::trimWhitespaceAndNewlines(path);
  if (trimmed.empty() || trimmed.front() != '/' || !Files::isFolder(trimmed)) return std::nullopt;
  std::string root = PolicyStore::standardizedPath(trimmed);
  // The folder of the global file is no project. Both sides are standardised first, so a trailing
  // slash does not get it past this test.
  if (root == PolicyStore::standardizedPath(globalFile.parent_path().string())) return std::nullopt;
  return PolicyScope(Project{std::move(root)});
}

std::vector<PolicyScope> PolicyScope::candidates(const std::optional<std::string>& selected,
                                                 const std::optional<std::string>& remembered,
                                                 const std::vector<std::string>& sessions,
                                                 const fs::path& globalFile) {
  std::vector<PolicyScope> scopes;
  // Paths that make no scope are dropped silently. Comparing finished scopes rather than the given
  // texts makes "/w/app" and "/w/app/" one entry, and the first one offered keeps its place.
  const auto offer = [&](const std::string& path) {
    std::optional<PolicyScope> scope = project(path, globalFile);
    if (!scope) return;
    for (const PolicyScope& offered : scopes) {
      if (offered == *scope) return;
    }
    scopes.push_back(std::move(*scope));
  };
  if (selected) offer(*selected);
  if (remembered) offer(*remembered);
  for (const std::string& path : sessions) offer(path);
  return scopes;
}

namespace RulesListStates {
// A failed parse outranks the other two flags, and isEmpty counts only when the file exists.
RulesListState of(bool exists, bool parseFailed, bool isEmpty) {
  if (parseFailed) return RulesListState::unreadable;
  if (exists) return isEmpty ? RulesListState::empty : RulesListState::listing;
  return RulesListState::missing;
}
}  // namespace RulesListStates

}  // namespace vantrel
