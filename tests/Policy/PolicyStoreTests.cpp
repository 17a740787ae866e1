/*
 * Tests PolicyStore on real files in a temporary folder: where each policy file lives, how the
 * global, project and repository files are merged on load, and how broken or unusual files are
 * reported. Edits are followed from the template through the inserted line to the file on disk,
 * and often checked by loading it again. Several tests rely on POSIX file modes, links and a FIFO.
 * The last two cover which folders may serve as a rule's scope and which state a rules list is in.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PolicyTestSupport.hpp"
#include "VantrelCore/Platform/Crypto.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "VantrelCore/Policy/PolicyStore.hpp"

namespace vantrel {
namespace {

using testing::modeOf;
using testing::readFile;
using testing::ScopedEnv;
using testing::TempFolder;
using testing::writeFile;

class PolicyStoreTest : public ::testing::Test {
 protected:
  TempFolder home;
  std::filesystem::path policyFolder = home / "policy-home";
  std::filesystem::path globalFile = policyFolder / "policy.yaml";
  std::filesystem::path projectRoot = home / "src" / "app";
  PolicyStore store{globalFile};

  // Makes just the project root. The policy folder stays missing, so that tests can see whether
  // the store creates it and with what mode.
  void SetUp() override { std::filesystem::create_directories(projectRoot); }
  std::string root() const { return projectRoot.string(); }
};

TEST_F(PolicyStoreTest, Locations) {
  {
    ScopedEnv policyHome("VANTREL_POLICY_HOME", "/etc/x");
    EXPECT_EQ(PolicyStore::defaultGlobalFileURL(), "/etc/x/policy.yaml");
    // The project file sits in a folder of its own below `projects`, hence the two steps up.
    EXPECT_EQ(PolicyStore(PolicyStore::defaultGlobalFileURL()).projectFileURL("/a/b").parent_path().parent_path(),
              "/etc/x/projects");
  }
  {
    // With the variable unset, the location falls back to `.vantrel` under HOME.
    ScopedEnv policyHome("VANTREL_POLICY_HOME", std::nullopt);
    ScopedEnv userHome("HOME", home.path().string());
    EXPECT_EQ(PolicyStore::defaultGlobalFileURL(), home / ".vantrel" / "policy.yaml");
  }
  EXPECT_EQ(PolicyStore::repositoryFileURL("/w/app/"), std::filesystem::path("/w/app/.vantrel/policy.yaml"));
}

TEST_F(PolicyStoreTest, ProjectFolderNames) {
  // The expected suffix is the first 12 hex digits of the SHA-256 of the normalised path. It keeps
  // two projects that are both called `app` in separate folders.
  const auto digest = [](const std::string& path) { return Sha256::hex(path).substr(0, 12); };
  EXPECT_EQ(PolicyStore::projectFolderName("/Users/me/src/app"), "app-" + digest("/Users/me/src/app"));
  EXPECT_EQ(PolicyStore::projectFolderName("/Users/me/src/app/"), "app-" + digest("/Users/me/src/app"));
  // The `.` and `..` parts are resolved before hashing, so different spellings of one path lead to
  // one folder and one set of rules.
  EXPECT_EQ(PolicyStore::projectFolderName("/Users/me/./src/x/../app"), "app-" + digest("/Users/me/src/app"));
  // The colon becomes a dash in the readable part, but the digest is taken from the path with its
  // colon.
  EXPECT_EQ(PolicyStore::projectFolderName("/Volumes/Work/site:beta"), "site-beta-" + digest("/Volumes/Work/site:beta"));
  // The root folder has no last part to use, and a last part that begins with a dot is not used
  // either; both fall back to `project`.
  EXPECT_EQ(PolicyStore::projectFolderName("/"), "project-" + digest("/"));
  EXPECT_EQ(PolicyStore::projectFolderName("/home/me/.config"), "project-" + digest("/home/me/.config"));
  EXPECT_EQ(store.projectFileURL("/Users/me/src/app"),
            policyFolder / "projects" / ("app-" + digest("/Users/me/src/app")) / "policy.yaml");
}

TEST_F(PolicyStoreTest, TemplatesByteForByte) {
  // The sizes are in bytes and pin the templates: a change of wording has to be matched here.
  EXPECT_EQ(PolicyStore::globalTemplate.size(), 797u);
  EXPECT_EQ(PolicyStore::projectTemplate.size(), 305u);
  EXPECT_EQ(PolicyStore::globalTemplate.substr(0, 18), "# brumello policy\n");
  const Policy global = PolicyParser::parse(PolicyStore::globalTemplate);
  EXPECT_EQ(global.version, 1);
  EXPECT_EQ(global.askTimeout, 300.0);
  EXPECT_EQ(global.allow.size(), 7u);
  EXPECT_TRUE(global.deny.empty());
  const Policy project = PolicyParser::parse(PolicyStore::projectTemplate);
  // The project template sets the version and nothing else, so a fresh project file leaves the
  // global timeout and rules as they are.
  EXPECT_EQ(project, (Policy{1, std::nullopt, {}, {}}));

  ASSERT_TRUE(store.writeGlobalTemplateIfMissing());
  EXPECT_EQ(readFile(globalFile), PolicyStore::globalTemplate);
  EXPECT_EQ(modeOf(policyFolder), 0700u);
  // A second call finds the file and reports that it wrote nothing.
  EXPECT_FALSE(store.writeGlobalTemplateIfMissing());
}

TEST_F(PolicyStoreTest, MergesGlobalProjectAndRepositoryDenyRules) {
  writeFile(globalFile, "ask_timeout: 300\nallow:\n  - Read\ndeny:\n  - Bash(rm *)\n");
  writeFile(store.projectFileURL(root()), "ask_timeout: 60\nallow:\n  - Edit\ndeny:\n  - Write\n");
  // This file tries to set everything. Its version, its timeout of 1 and its `Bash` allow rule
  // must be missing from the merged result, where just its deny rule counts.
  writeFile(PolicyStore::repositoryFileURL(root()),
            "version: 9\nask_timeout: 1\nallow:\n  - Bash\ndeny:\n  - Bash(curl *)\n");
  const PolicyStore::LoadResult loaded = store.load(root());
  EXPECT_TRUE(loaded.problems.empty());
  EXPECT_EQ(loaded.policy.askTimeout, 60.0);
  EXPECT_EQ(loaded.policy.version, std::nullopt);
  ASSERT_EQ(loaded.policy.allow.size(), 2u);
  EXPECT_EQ(loaded.policy.allow[1].text, "Edit");
  ASSERT_EQ(loaded.policy.deny.size(), 3u);
  // The joined deny list runs from the global file through the project file to the repository
  // file.
  EXPECT_EQ(loaded.policy.deny[0].text, "Bash(rm *)");
  EXPECT_EQ(loaded.policy.deny[1].text, "Write");
  EXPECT_EQ(loaded.policy.deny[2].text, "Bash(curl *)");

  // Without a root the project's Edit rule and its timeout of 60 drop out, leaving the global
  // values.
  const PolicyStore::LoadResult globalOnly = store.load(std::nullopt);
  EXPECT_EQ(globalOnly.policy.allow.size(), 1u);
  EXPECT_EQ(globalOnly.policy.askTimeout, 300.0);
}

TEST_F(PolicyStoreTest, ABrokenFileContributesNothingAndIsReportedOnce) {
  writeFile(globalFile, "allow:\n  - Read\n\n\tdeny:\n");
  writeFile(store.projectFileURL(root()), "allow:\n  - Grep\n");
  Log::Capture capture;
  // The problem is returned by all three loads, while the log gets a single entry for them.
  for (int i = 0; i < 3; ++i) {
    const PolicyStore::LoadResult loaded = store.load(root());
    EXPECT_EQ(loaded.policy.allow, std::vector<PolicyRule>{PolicyRule::parse("Grep")});
    EXPECT_EQ(loaded.problems, std::vector<std::string>{
                                   globalFile.string() + ", line 4: tabs aren't allowed here. Indent with spaces instead."});
  }
  std::vector<LogEntry> entries = capture.entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].category, LogCategory::policy);
  EXPECT_EQ(entries[0].level, LogLevel::error);
  EXPECT_EQ(entries[0].message,
            globalFile.string() + ", line 4: tabs aren't allowed here. Indent with spaces instead.");
  // The redacted form of the entry must leave out the file's path, which would reveal folder
  // names.
  EXPECT_EQ(entries[0].redacted.find(globalFile.string()), std::string::npos);

  // A new version of the file is read (and, still broken, logged) again.
  writeFile(globalFile, "allow:\n  - Read\n\n\tdeny: \n");
  // The new text differs by one trailing space, which is enough to count as another version and be
  // logged a second time.
  store.load(root());
  EXPECT_EQ(capture.entries().size(), 2u);
  EXPECT_EQ(readFile(globalFile), "allow:\n  - Read\n\n\tdeny: \n");  // a read rewrites nothing
}

TEST_F(PolicyStoreTest, ChangedFilesApplyToTheNextLoad) {
  writeFile(globalFile, "allow:\n  - Read\n");
  EXPECT_EQ(store.load(std::nullopt).policy.allow.front().text, "Read");
  writeFile(globalFile, "allow:\n  - Grep\n");  // same size, same second
  // Size and whole seconds cannot tell the two texts apart, so a cache that compared nothing finer
  // would still answer Read.
  EXPECT_EQ(store.load(std::nullopt).policy.allow.front().text, "Grep");
  std::filesystem::remove(globalFile);
  // A deleted file takes its rules with it; the last ones read must not stay in force.
  EXPECT_TRUE(store.load(std::nullopt).policy.allow.empty());
}

TEST_F(PolicyStoreTest, RepositoryFileIsOutsideInput) {
  const auto repository = PolicyStore::repositoryFileURL(root());
  std::filesystem::create_directories(repository.parent_path());
  ASSERT_EQ(::mkfifo(repository.c_str(), 0600), 0);  // would block a plain open
  PolicyStore::LoadResult loaded = store.load(root());
  ASSERT_EQ(loaded.problems.size(), 1u);
  // Searching backwards from position 0 can match at the start alone, so this checks that the
  // problem begins with the file's path.
  EXPECT_EQ(loaded.problems[0].rfind(repository.string() + ", ", 0), 0u);
  // The FIFO has to go first: opening it for writing would wait for a reader instead of making a
  // regular file.
  std::filesystem::remove(repository);

  // The rule at the top is valid and lies well inside the limit; the padding behind it takes the
  // file past.
  writeFile(repository, "deny:\n  - Bash(rm *)\n" + std::string(PolicyFileCache::maximumFileSize, '#'));
  loaded = store.load(root());
  ASSERT_EQ(loaded.problems.size(), 1u);
  EXPECT_TRUE(loaded.policy.deny.empty());  // never a part of a file

  // The byte 0xFF cannot occur in UTF-8, so the file is refused although its structure is fine.
  writeFile(repository, "deny:\n  - Bash(\xff)\n");
  loaded = store.load(root());
  ASSERT_EQ(loaded.problems.size(), 1u);
  EXPECT_TRUE(loaded.policy.deny.empty());
}

TEST_F(PolicyStoreTest, RepositoryFileIsSkippedWhenItIsTheGlobalFile) {
  // With the home folder as root, the repository file is this very file. Read in both roles, its
  // one deny rule would be listed twice.
  const PolicyStore homeStore(home / ".vantrel" / "policy.yaml");
  writeFile(home / ".vantrel" / "policy.yaml", "deny:\n  - Write\n");
  // The trailing slash gives the root another spelling, which must not hide that the two files are
  // the same.
  EXPECT_EQ(homeStore.load(home.path().string() + "/").policy.deny.size(), 1u);
}

TEST_F(PolicyStoreTest, RepositoryTopIsTheNearestFolderHoldingGit) {
  const auto repo = home / "repo";
  // An ordinary checkout has `.git` as a folder, a worktree has it as a file; either marks a top.
  std::filesystem::create_directories(repo / ".git");
  std::filesystem::create_directories(repo / "a" / "b");
  std::filesystem::create_directories(repo / "worktree" / "src");
  writeFile(repo / "worktree" / ".git", "gitdir: /elsewhere/.git/worktrees/w\n");  // a worktree's file
  std::filesystem::create_directories(home / "plain" / "folder");
  struct Case {
    std::string folder;
    std::optional<std::string> top;
  };
  const std::string r = repo.string();
  // The search climbs from the given folder and stops at the first `.git`, so `worktree/src` gives
  // `worktree` and not `repo`. The folder itself need not exist, as `not/made/yet` shows. Relative
  // and empty paths have no top. The row for `plain/folder` expects none either, which holds as
  // long as the temporary folder does not itself lie inside a repository.
  for (const Case& c : std::vector<Case>{{r, r},
                                         {r + "/", r},
                                         {r + "/a/b", r},
                                         {r + "/a/../a/./b", r},
                                         {r + "/worktree/src", r + "/worktree"},
                                         {r + "/not/made/yet", r},
                                         {(home / "plain" / "folder").string(), std::nullopt},
                                         {"relative/repo", std::nullopt},
                                         {"", std::nullopt}}) {
    EXPECT_EQ(PolicyStore::repositoryTop(c.folder), c.top) << c.folder;
  }
}

TEST_F(PolicyStoreTest, TheRepositoryFileIsTheOneAtTheTopOfTheRepositoryHoldingTheRoot) {
  std::filesystem::create_directories(projectRoot / ".git");
  const auto sub = projectRoot / "packages" / "web";
  std::filesystem::create_directories(sub);
  writeFile(PolicyStore::repositoryFileURL(root()), "deny:\n  - Bash(curl *)\n");
  writeFile(PolicyStore::repositoryFileURL(sub.string()), "deny:\n  - Write\n");  // not the repository's own
  // The root is the subfolder, and the store climbs from there to the folder holding `.git` to
  // find the repository file.
  const PolicyStore::LoadResult loaded = store.load(sub.string());
  ASSERT_EQ(loaded.policy.deny.size(), 1u);
  EXPECT_EQ(loaded.policy.deny[0].text, "Bash(curl *)");

  // Outside any repository the root's own file is the one.
  const auto loose = home / "loose";
  writeFile(PolicyStore::repositoryFileURL(loose.string()), "deny:\n  - Write\n");
  ASSERT_EQ(store.load(loose.string()).policy.deny.size(), 1u);
  EXPECT_EQ(store.load(loose.string()).policy.deny[0].text, "Write");
}

TEST_F(PolicyStoreTest, PatternRulesThatCanNeverMatchAreReportedAndStillLoaded) {
  // Glob, Grep, WebSearch, Task and MCP tools give their requests no command,
  // path or address: a pattern for them never matches. Their bare names do.
  writeFile(globalFile, "allow:\n  - Glob(*.md)\n  - Glob\n  - Read(*.md)\n  - mcp__x__y(a*)\ndeny:\n  - Grep(secret)\n");
  writeFile(store.projectFileURL(root()), "deny:\n  - WebFetch(*evil*)\n  - WebSearch(x)\n");
  writeFile(PolicyStore::repositoryFileURL(root()), "allow:\n  - Task(x)\ndeny:\n  - NotebookEdit(*.ipynb)\n  - TodoWrite(y)\n");
  // Builds the expected message from the file, the rule as written and the tool's name.
  const auto never = [](const std::filesystem::path& file, const std::string& rule, const std::string& tool) {
    return file.string() + ", " + rule + " never matches: a " + tool +
           " request has no command, file path or web address for its pattern to match";
  };
  const PolicyStore::LoadResult loaded = store.load(root());
  // Problems come in merge order, global, project, repository, and within the global file allow
  // rules precede deny rules. The patterns for Read, WebFetch and NotebookEdit are not listed,
  // since those tools do name a path or an address.
  EXPECT_EQ(loaded.problems, (std::vector<std::string>{
                                 never(globalFile, "Glob(*.md)", "Glob"),
                                 never(globalFile, "mcp__x__y(a*)", "mcp__x__y"),
                                 never(globalFile, "Grep(secret)", "Grep"),
                                 never(store.projectFileURL(root()), "WebSearch(x)", "WebSearch"),
                                 // The repository's allow rules do not count, so none is reported.
                                 never(PolicyStore::repositoryFileURL(root()), "TodoWrite(y)", "TodoWrite"),
                             }));
  EXPECT_EQ(loaded.policy.allow.size(), 4u);
  // One deny rule from the global file and two each from the project and repository files. The
  // ones reported as unable to match are counted too.
  EXPECT_EQ(loaded.policy.deny.size(), 5u);

  // Loading one file by itself reports that file's problems and none from the others.
  EXPECT_EQ(store.loadFile(globalFile).problems,
            (std::vector<std::string>{never(globalFile, "Glob(*.md)", "Glob"),
                                      never(globalFile, "mcp__x__y(a*)", "mcp__x__y"),
                                      never(globalFile, "Grep(secret)", "Grep")}));
}

TEST_F(PolicyStoreTest, AddCreatesTheProjectFileAndInsertsBelowAllow) {
  ASSERT_TRUE(store.add("Read", PolicyRuleKind::allow, root()));
  const auto file = store.projectFileURL(root());
  // The template ends with its `allow:` line, so a rule inserted below that key lands at the very
  // end of the file.
  EXPECT_EQ(readFile(file), std::string(PolicyStore::projectTemplate) + "  - Read\n");
  EXPECT_EQ(modeOf(file.parent_path()), 0700u);
  // The `projects` folder, made along the way, has to be as private as the project's own folder.
  EXPECT_EQ(modeOf(file.parent_path().parent_path()), 0700u);
  // False means nothing was added, here because the rule is already there; the next call gets the
  // same answer for a text that is no valid rule.
  EXPECT_FALSE(store.add("Read", PolicyRuleKind::allow, root()));
  EXPECT_FALSE(store.add("Bash()", PolicyRuleKind::allow, root()));
  EXPECT_TRUE(store.appendAllowRule("Grep", root()));
  EXPECT_EQ(store.load(root()).policy.allow.size(), 2u);

  EXPECT_TRUE(store.remove("Read", PolicyRuleKind::allow, root()));
  // The rule is gone after the first removal, so the second finds nothing and says so.
  EXPECT_FALSE(store.remove("Read", PolicyRuleKind::allow, root()));
  EXPECT_EQ(store.load(root()).policy.allow, std::vector<PolicyRule>{PolicyRule::parse("Grep")});
}

TEST_F(PolicyStoreTest, AddToTheGlobalFileWritesTheGlobalTemplateFirst) {
  ASSERT_TRUE(store.add("Bash(npm test)", PolicyRuleKind::deny, std::nullopt));
  const std::string text = readFile(globalFile);
  // The new rule goes directly below `deny:`, ahead of the comment that the template has there.
  EXPECT_NE(text.find("deny:\n  - Bash(npm test)\n  # Hard bans"), std::string::npos);
  // The file grows by exactly the one new line, so the rest of the template has kept its length.
  EXPECT_EQ(text.size(), PolicyStore::globalTemplate.size() + std::string("  - Bash(npm test)\n").size());
}

TEST_F(PolicyStoreTest, RemoveFromAMissingFileCreatesNothing) {
  EXPECT_FALSE(store.remove("Read", PolicyRuleKind::allow, root()));
  // Not even the folder may appear: a removal must not write a template just to find no rule in
  // it.
  EXPECT_FALSE(std::filesystem::exists(policyFolder));
  EXPECT_TRUE(store.writeTemplateIfMissing(root()));
  EXPECT_EQ(readFile(store.projectFileURL(root())), PolicyStore::projectTemplate);
  EXPECT_FALSE(store.writeTemplateIfMissing(root()));
}

// People keep their policy files with the mode they chose, often as links
// into a repository of dotfiles: an edit changes the file, not its mode,
// and never turns a link into a plain file. A new file is private.
TEST_F(PolicyStoreTest, EditsKeepTheModeAndWriteThroughLinks) {
  namespace fs = std::filesystem;
  const std::string own = "version: 1\nallow:\n  - Read\n";
  // One way to change a file. Each edit runs in the global and in the project scope, through the
  // same checks.
  struct Edit {
    const char* name;
    std::function<bool(const PolicyStore&, const std::optional<std::string>&)> run;
  };
  const std::vector<Edit> edits = {
      {"add", [](const PolicyStore& s, const auto& r) { return s.add("Grep", PolicyRuleKind::allow, r); }},
      {"remove", [](const PolicyStore& s, const auto& r) { return s.remove("Read", PolicyRuleKind::allow, r); }},
  };
  int n = 0;
  for (const bool global : {true, false}) {
    for (const Edit& edit : edits) {
      SCOPED_TRACE(std::string(global ? "global " : "project ") + edit.name);
      // The counter gives each case a folder of its own, so no file, mode or link is carried over
      // from the one before.
      const PolicyStore at(home / ("case-" + std::to_string(++n)) / "policy.yaml");
      const std::optional<std::string> scope = global ? std::nullopt : std::optional(root());
      const fs::path file = global ? at.globalFileURL : at.projectFileURL(root());

      // A plain file of mode 0644.
      writeFile(file, own);
      fs::permissions(file, fs::perms(0644));
      ASSERT_TRUE(edit.run(at, scope));
      EXPECT_NE(readFile(file), own);
      // The edit must leave 0644 in place and not apply the 0600 that a new file gets.
      EXPECT_EQ(modeOf(file), 0644u);
      EXPECT_FALSE(testing::isLink(file));

      // A relative link into a dotfiles folder: the link stays, its file gets the edit.
      const fs::path real = home / ("dotfiles-" + std::to_string(n)) / "policy.yaml";
      writeFile(real, own);
      // 0640 differs from the 0644 used above and from the 0600 of a new file, so a mode taken
      // from the wrong place would show.
      fs::permissions(real, fs::perms(0640));
      // A link cannot be created where a file already exists, so the plain file from the first
      // half is removed.
      fs::remove(file);
      fs::create_symlink(fs::relative(real, file.parent_path()), file);
      ASSERT_TRUE(edit.run(at, scope));
      EXPECT_TRUE(testing::isLink(file));
      // The link must still hold the same relative path, not a resolved one.
      EXPECT_EQ(fs::read_symlink(file), fs::relative(real, file.parent_path()));
      EXPECT_NE(readFile(real), own);
      EXPECT_EQ(modeOf(real), 0640u);
      // The folder may hold nothing else after the edit, such as a temporary file left beside the
      // link.
      EXPECT_EQ(testing::namesIn(file.parent_path()), std::vector<std::string>{"policy.yaml"});
    }
  }

  // None before: the template, private, also at the end of a link to a file not yet made.
  for (const bool global : {true, false}) {
    SCOPED_TRACE(global ? "new global" : "new project");
    const PolicyStore fresh(home / (global ? "new-global" : "new-project") / "policy.yaml");
    const std::optional<std::string> scope = global ? std::nullopt : std::optional(root());
    const fs::path file = global ? fresh.globalFileURL : fresh.projectFileURL(root());
    ASSERT_TRUE(fresh.add("Bash(make)", PolicyRuleKind::allow, scope));
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_FALSE(testing::isLink(file));

    // Neither this file nor its folder exists yet, so writing through the link has to create both.
    const fs::path real = home / (global ? "later-global" : "later-project") / "policy.yaml";
    fs::remove(file);
    fs::create_symlink(real, file);
    // A link whose target is missing counts as no file: the template is written to the target, and
    // the link stays.
    ASSERT_TRUE(fresh.writeTemplateIfMissing(scope));
    EXPECT_TRUE(testing::isLink(file));
    EXPECT_EQ(readFile(real), global ? PolicyStore::globalTemplate : PolicyStore::projectTemplate);
    EXPECT_EQ(modeOf(real), 0600u);
  }
}

// A load reads at most so much of a policy file and refuses a longer one
// whole: an added rule that took the file past it would switch off every
// rule in it, deny rules too.
TEST_F(PolicyStoreTest, AnAddThatWouldTakeTheFilePastWhatALoadReadsWritesNothing) {
  const std::string head = "version: 1\ndeny:\n  - Bash(rm *)\nallow:\n";
  // Fills the file to exactly `size` bytes with one comment line: the head, a `#`, as many letters
  // as are left over, and a newline. The 2 stands for the `#` and the newline.
  const auto padded = [&](std::size_t size) { return head + "#" + std::string(size - head.size() - 2, 'x') + "\n"; };
  // A trial insertion measures how many bytes the rule adds, so the sizes below follow from the
  // code's own formatting.
  PolicyDocument probe{padded(4096)};
  ASSERT_TRUE(probe.insert("Grep", PolicyRuleKind::allow));
  const std::size_t added = probe.text.size() - 4096;
  const std::size_t cap = PolicyFileCache::maximumFileSize;

  // After the add, the first size ends exactly at the limit and the second would end one byte past
  // it.
  for (const std::size_t size : {cap - added, cap - added + 1}) {
    const bool fits = size + added <= cap;
    SCOPED_TRACE(fits ? "fits" : "one byte too many");
    writeFile(globalFile, padded(size));
    if (fits) {
      EXPECT_TRUE(store.add("Grep", PolicyRuleKind::allow, std::nullopt));
      EXPECT_EQ(readFile(globalFile).size(), cap);
    } else {
      try {
        store.add("Grep", PolicyRuleKind::allow, std::nullopt);
        ADD_FAILURE() << "wrote " << readFile(globalFile).size() << " bytes";
      } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), EFBIG);
      }
      // The refused add must leave the file byte for byte as it was.
      EXPECT_TRUE(readFile(globalFile) == padded(size));
    }
    const PolicyStore::LoadResult loaded = store.load(std::nullopt);
    // The streamed part is evaluated when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(loaded.problems.empty()) << loaded.problems.front();
    // The deny rule stays in force whether the add went through or was refused.
    EXPECT_EQ(loaded.policy.deny, std::vector<PolicyRule>{PolicyRule::parse("Bash(rm *)")});
  }
}

TEST_F(PolicyStoreTest, EditingAFolderThatCannotBeMadeThrows) {
  // A plain file stands where the store needs a folder, so the folder cannot be made whatever
  // rights the user has.
  writeFile(home / "blocker", "x");
  const PolicyStore blocked(home / "blocker" / "policy.yaml");
  EXPECT_THROW(blocked.add("Read", PolicyRuleKind::allow, std::nullopt), std::system_error);
}

TEST_F(PolicyStoreTest, Scopes) {
  writeFile(home / "file.txt", "x");
  // The folder has to exist, or the check on it below would pass merely because it is missing.
  std::filesystem::create_directories(policyFolder);
  EXPECT_EQ(PolicyScope::project("relative/path", globalFile), std::nullopt);
  EXPECT_EQ(PolicyScope::project("", globalFile), std::nullopt);
  EXPECT_EQ(PolicyScope::project((home / "file.txt").string(), globalFile), std::nullopt);
  EXPECT_EQ(PolicyScope::project((home / "missing").string(), globalFile), std::nullopt);
  // The folder that holds the global policy file is refused as a project, also when written with a
  // trailing slash.
  EXPECT_EQ(PolicyScope::project(policyFolder.string() + "/", globalFile), std::nullopt);
  // Outer white space and the trailing slash are dropped, so the scope's root equals the plain
  // path.
  const auto scope = PolicyScope::project("  " + root() + "/\n", globalFile);
  ASSERT_TRUE(scope);
  EXPECT_EQ(scope->projectRoot(), root());
  EXPECT_EQ(scope->label(), "app");
  EXPECT_EQ(PolicyScope(PolicyScope::Everywhere{}).label(), "Everywhere");
  EXPECT_EQ(PolicyScope(PolicyScope::Everywhere{}).projectRoot(), std::nullopt);

  const std::string a = (home / "a").string();
  const std::string b = (home / "b").string();
  std::filesystem::create_directories(a);
  std::filesystem::create_directories(b);
  // `a` is passed three times and offered once, in its first place; `nope` is a relative path and
  // is left out.
  const auto candidates = PolicyScope::candidates(a, a, {b, a, "nope"}, globalFile);
  EXPECT_EQ(candidates, (std::vector<PolicyScope>{PolicyScope::Project{a}, PolicyScope::Project{b}}));
}

TEST(RulesListState, States) {
  // The second argument outranks the others: both rows where it is true give unreadable. With it
  // false, a false first argument gives missing even though the third is true; otherwise the third
  // chooses between empty and listing.
  EXPECT_EQ(RulesListStates::of(false, true, false), RulesListState::unreadable);
  EXPECT_EQ(RulesListStates::of(true, true, true), RulesListState::unreadable);
  EXPECT_EQ(RulesListStates::of(true, false, true), RulesListState::empty);
  EXPECT_EQ(RulesListStates::of(true, false, false), RulesListState::listing);
  EXPECT_EQ(RulesListStates::of(false, false, true), RulesListState::missing);
}

}  // namespace
}  // namespace vantrel
