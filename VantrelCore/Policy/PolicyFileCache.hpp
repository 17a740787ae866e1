#pragma once
// Parsed policy files, kept so that judging a request reads no file that has
// not changed. A file is read again only when its identity (device, inode,
// size, modification and change times, or its absence) differs from the one
// it was read with. Shared by copies of one policy store and safe to use from
// any thread: the bridge judges requests on its executor while the host app
// edits and lists rules.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "VantrelCore/Policy/PolicyGlob.hpp"
#include "VantrelCore/Policy/PolicyParser.hpp"

namespace vantrel {

class PolicyFileCache {
 public:
  // The most bytes read of one policy file; a longer file is reported, not
  // read in part (a cut rule could mean something else).
  static constexpr std::size_t maximumFileSize = 1 << 20;

  // One file: its policy (empty when missing or failing) and its problem text
  // ("<path>, <description>") when it could not be read or parsed.
  struct FileResult {
    Policy policy;
    std::optional<std::string> problem;
  };

  // Where the policy of one project (or of no project) comes from.
  struct Sources {
    std::filesystem::path global;
    std::optional<std::filesystem::path> project;
    std::optional<std::filesystem::path> repository;  // deny rules only
  };

  // The merged policy with every rule's glob compiled, and the problems of
  // its files in reading order (global, per project, repository).
  struct Merged {
    Policy policy;
    std::vector<std::string> problems;
    std::vector<std::optional<PolicyGlob>> allowGlobs;  // parallel to policy.allow
    std::vector<std::optional<PolicyGlob>> denyGlobs;   // parallel to policy.deny
  };

  // One file, read when it is new or changed. A file that fails is logged
  // (policy category) once per version of the file.
  std::shared_ptr<const FileResult> file(const std::filesystem::path& path);

  // The merged policy for `key` (a project root, or none); `sources` is asked
  // only the first time a key is seen.
  std::shared_ptr<const Merged> merged(const std::optional<std::string>& key,
                                       const std::function<Sources()>& sources);

  // Compiles the globs of a policy (for a policy that did not come from files).
  static std::shared_ptr<const Merged> compile(Policy policy, std::vector<std::string> problems = {});

  // Whether a request of `tool` can carry a subject (a shell command, a file
  // path or a web address) for a rule's pattern to match.
  static bool toolHasSubject(std::string_view tool);
  // What to tell about one file read from `path`: its problem when it failed,
  // else "<path>, <rule> never matches: …" for each pattern rule that counts
  // (allow rules, unless `denyOnly`, then deny rules, each in order) whose
  // tool never has a subject.
  static std::vector<std::string> problemsOf(const std::filesystem::path& path, const FileResult& file,
                                             bool denyOnly = false);

 private:
  struct Identity {
    int error = 0;  // errno of stat; ENOENT for a missing file
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    mode_t mode = 0;
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t changed = 0;   // nanoseconds
    bool operator==(const Identity&) const = default;
  };
  struct FileEntry {
    Identity identity;
    std::shared_ptr<const FileResult> result;
  };
  struct MergedEntry {
    Sources sources;
    std::vector<Identity> identities;  // global, project, repository (when present)
    std::shared_ptr<const Merged> merged;
  };

  static Identity identify(const std::filesystem::path& path);
  static FileResult read(const std::filesystem::path& path, const Identity& identity);
  std::shared_ptr<const FileResult> file(const std::filesystem::path& path, const Identity& identity);

  std::mutex mutex_;
  std::unordered_map<std::string, FileEntry> files_;
  std::unordered_map<std::string, std::shared_ptr<const MergedEntry>> merged_;
};

}  // namespace vantrel
