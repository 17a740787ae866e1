/*
 * Serves merged policies from two tables under one mutex, one keyed by file path and the other by
 * project. merged() learns where a project's files lie, stats them and returns the stored result
 * when the identities are equal; otherwise it gets each file through file(), joins the rules and
 * compiles their globs. file() makes the same comparison for a single path before reading and
 * parsing. The mutex is held for table lookups and updates, not during disk work or parsing.
 * Results are shared and const, so replacing an entry leaves what earlier callers hold intact.
 */
#include "VantrelCore/Policy/PolicyFileCache.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <iterator>
#include <system_error>

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// Enough for every project a person works on at once; beyond it the tables
// start over rather than grow without end.
constexpr std::size_t kMaximumFiles = 256;
constexpr std::size_t kMaximumProjects = 64;

std::string problemText(const std::filesystem::path& path, const std::string& description) {
  return path.string() + ", " + description;
}

// A rule without a pattern still gets an empty slot. Skipping it would shift later globs, and rule
// i would be judged by the glob of another rule.
std::vector<std::optional<PolicyGlob>> compileAll(const std::vector<PolicyRule>& rules) {
  std::vector<std::optional<PolicyGlob>> globs;
  globs.reserve(rules.size());
  for (const PolicyRule& rule : rules) {
    if (rule.pattern) {
      globs.emplace_back(PolicyGlob(*rule.pattern));
    } else {
      globs.emplace_back(std::nullopt);
    }
  }
  return globs;
}

}  // namespace

// On failure only the error is set and the other fields stay zero, so two failures with the same
// errno compare equal and count as unchanged.
PolicyFileCache::Identity PolicyFileCache::identify(const std::filesystem::path& path) {
  Identity identity;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    // A missing folder on the way means a missing file.
    identity.error = (errno == ENOTDIR) ? ENOENT : errno;
    return identity;
  }
  identity.device = info.st_dev;
  identity.inode = info.st_ino;
  identity.size = info.st_size;
  identity.mode = info.st_mode;
  // Seconds and nanoseconds go into one number: 2 s and 5 ns become 2'000'000'005, so two edits
  // within the same second can still differ.
  identity.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  identity.changed = static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec;
  return identity;
}

PolicyFileCache::FileResult PolicyFileCache::read(const std::filesystem::path& path, const Identity& identity) {
  FileResult result;
  // A missing file is normal: it gives an empty policy and no problem, unlike the other stat
  // errors.
  if (identity.error == ENOENT) return result;
  if (identity.error != 0) {
    result.problem = problemText(path, std::generic_category().message(identity.error));
    return result;
  }
  if (!S_ISREG(identity.mode)) {
    result.problem = problemText(path, Localized::text("it isn't a regular file"));
    return result;
  }
  // Opened without blocking and only as a regular file: a repository's own
  // file is outside input.
  errno = 0;
  // One byte more than the limit is asked for so that a file that just fits can be told from a
  // longer one: 1,048,576 bytes pass, 1,048,577 are reported.
  const std::optional<std::string> bytes = Files::readOutside(path, maximumFileSize + 1);
  if (!bytes) {
    // errno was zeroed before the call, so a value here isn't left over from earlier work; if it
    // is still zero, the general text is used.
    result.problem = problemText(
        path, errno != 0 ? std::generic_category().message(errno) : Localized::text("it couldn't be read"));
    return result;
  }
  if (bytes->size() > maximumFileSize) {
    result.problem = problemText(
        path, Localized::format("it is larger than %lld bytes, the most Vantrel reads",
                                {static_cast<long long>(maximumFileSize)}));
    return result;
  }
  if (!Text::isValidUtf8(*bytes)) {
    result.problem = problemText(path, Localized::text("it isn't UTF-8 text"));
    return result;
  }
  try {
    result.policy = PolicyParser::parse(*bytes);
  } catch (const PolicyParser::ParseError& error) {
    // The assignment didn't happen, so the policy stays empty: one bad line drops every rule of
    // the file, not just its own.
    result.problem = problemText(path, error.description());
  }
  return result;
}

std::shared_ptr<const PolicyFileCache::FileResult> PolicyFileCache::file(const std::filesystem::path& path) {
  return file(path, identify(path));
}

std::shared_ptr<const PolicyFileCache::FileResult> PolicyFileCache::file(const std::filesystem::path& path,
                                                                         const Identity& identity) {
  const std::string& key = path.native();
  {
    std::lock_guard lock(mutex_);
    const auto found = files_.find(key);
    if (found != files_.end() && found->second.identity == identity) return found->second.result;
  }
  // Read with the lock released, so a slow disk doesn't hold up other threads. The price is that
  // two threads may read the same file at once, which the second lookup settles.
  auto result = std::make_shared<const FileResult>(read(path, identity));
  {
    std::lock_guard lock(mutex_);
    const auto found = files_.find(key);
    // Another thread read the same version first: keep its result, and its
    // log entry stays the only one.
    if (found != files_.end() && found->second.identity == identity) return found->second.result;
    // The whole table goes, not one entry. Results already handed out live on through their shared
    // pointers.
    if (files_.size() >= kMaximumFiles) files_.clear();
    files_[key] = FileEntry{identity, result};
  }
  if (result->problem) Log::error(LogCategory::policy, "%{private}s", {*result->problem});
  return result;
}

bool PolicyFileCache::toolHasSubject(std::string_view tool) {
  // The tools whose requests the hook decoder gives a target or a command.
  static constexpr std::string_view kTools[] = {"Bash",        "Edit", "Write",   "MultiEdit",
                                                "NotebookEdit", "Read", "WebFetch"};
  for (std::string_view known : kTools) {
    if (known == tool) return true;
  }
  return false;
}

std::vector<std::string> PolicyFileCache::problemsOf(const std::filesystem::path& path, const FileResult& file,
                                                     bool denyOnly) {
  // A failed file has an empty policy, so there are no rules to examine and its problem is the
  // only note.
  if (file.problem) return {*file.problem};
  std::vector<std::string> notes;
  const auto neverMatching = [&](const std::vector<PolicyRule>& rules) {
    for (const PolicyRule& rule : rules) {
      // A rule without a pattern is skipped because it needs no subject to match.
      if (!rule.pattern || toolHasSubject(rule.tool)) continue;
      notes.push_back(problemText(
          path, Localized::format("%@ never matches: a %@ request has no command, file path or web address for "
                                  "its pattern to match",
                                  {rule.text, rule.tool})));
    }
  };
  if (!denyOnly) neverMatching(file.policy.allow);
  neverMatching(file.policy.deny);
  return notes;
}

std::shared_ptr<const PolicyFileCache::Merged> PolicyFileCache::compile(Policy policy,
                                                                       std::vector<std::string> problems) {
  auto merged = std::make_shared<Merged>();
  merged->allowGlobs = compileAll(policy.allow);
  merged->denyGlobs = compileAll(policy.deny);
  merged->policy = std::move(policy);
  merged->problems = std::move(problems);
  return merged;
}

std::shared_ptr<const PolicyFileCache::Merged> PolicyFileCache::merged(const std::optional<std::string>& key,
                                                                       const std::function<Sources()>& sources) {
  // The prefix keeps "no project" apart from every root: a root named "-" is stored as "+-", and
  // an empty one as "+".
  const std::string mapKey = key ? "+" + *key : std::string("-");
  std::shared_ptr<const MergedEntry> entry;
  {
    std::lock_guard lock(mutex_);
    const auto found = merged_.find(mapKey);
    if (found != merged_.end()) entry = found->second;
  }
  // The entry is shared and const, so its sources can be read here without the lock.
  Sources where = entry ? entry->sources : sources();

  std::vector<Identity> identities;
  identities.reserve(3);
  identities.push_back(identify(where.global));
  if (where.project) identities.push_back(identify(*where.project));
  if (where.repository) identities.push_back(identify(*where.repository));
  // A hit costs up to three stat calls and reads no file. A file that appears or vanishes changes
  // the error field, so it also breaks the equality.
  if (entry && entry->identities == identities) return entry->merged;

  // Walks the identities in the order they were added above, and the two orders must stay the
  // same. Without a project file the repository is at index 1, with one at index 2.
  std::size_t next = 0;
  std::vector<std::string> problems;
  const auto report = [&](const std::filesystem::path& path, const FileResult& result, bool denyOnly) {
    std::vector<std::string> notes = problemsOf(path, result, denyOnly);
    problems.insert(problems.end(), std::make_move_iterator(notes.begin()), std::make_move_iterator(notes.end()));
  };
  // The identity was taken before the read. If the file changes in between, the newer content is
  // stored under the older identity, and the next call sees a difference and reads again.
  const auto global = file(where.global, identities[next++]);
  Policy policy = global->policy;
  report(where.global, *global, false);
  if (where.project) {
    const auto project = file(*where.project, identities[next++]);
    policy = policy.merging(project->policy);
    report(*where.project, *project, false);
  }
  if (where.repository) {
    // Nothing inside a project can allow anything: only its deny rules count.
    const auto repository = file(*where.repository, identities[next++]);
    // The repository's version and ask_timeout are left out as well, since only the deny list is
    // copied.
    policy.deny.insert(policy.deny.end(), repository->policy.deny.begin(), repository->policy.deny.end());
    report(*where.repository, *repository, true);
  }
  auto fresh = std::make_shared<MergedEntry>();
  fresh->sources = std::move(where);
  fresh->identities = std::move(identities);
  fresh->merged = compile(std::move(policy), std::move(problems));
  // Taken before fresh is moved into the table, after which it is null.
  std::shared_ptr<const Merged> result = fresh->merged;
  {
    std::lock_guard lock(mutex_);
    if (merged_.size() >= kMaximumProjects) merged_.clear();
    merged_[mapKey] = std::move(fresh);
  }
  return result;
}

}  // namespace vantrel
