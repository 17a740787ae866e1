// Carrying the earlier identity's folders and settings over, once, without
// overwriting or deleting anything.
#include "VantrelCore/Integrations/IdentityMigration.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>

#include "Integrations/AgentSettingsSupport.hpp"
#include "VantrelCore/Platform/Log.hpp"

namespace vantrel {
namespace {

using namespace vantrel::testing;
using IdentityMigration::Move;
using IdentityMigration::Plan;

// Each test builds earlier and current folders or settings, runs one step of the migration and
// checks both what arrived and what was left alone. For folders, the plan first picks the moves
// and perform then merges files, returning just the moves that copied something. Settings take a
// separate path: migrateDefaults reads the earlier domain through an opener and leaves a sentinel
// key in the current store, which stops later runs. The folder tests share a temporary home, while
// the settings tests work on in-memory stores.
class IdentityMigrationTest : public TempHome {
 protected:
  fs::path support() const { return home / ".local" / "share"; }
};

// The vectors are compared element by element, so order counts. The plan test below also picks
// candidates by index.
TEST_F(IdentityMigrationTest, TheStandardMovesInOrder) {
  EXPECT_EQ(IdentityMigration::standardCandidates(home, support()),
            (std::vector<Move>{{home / ".brumello", home / ".vantrel"},
                               {support() / "Brumello", support() / "Vantrel"},
                               {home / "brumello", home / "Vantrel"}}));
}

TEST_F(IdentityMigrationTest, ThePlanKeepsTheCandidatesThatExistAskingOnlyAboutTheirSource) {
  const auto candidates = IdentityMigration::standardCandidates(home, support());
  std::vector<fs::path> asked;
  // Refuses just the first candidate's source: "Brumello" and "brumello" differ from ".brumello",
  // so candidates 1 and 2 survive.
  auto exists = [&](const fs::path& path) {
    asked.push_back(path);
    return path.filename() != ".brumello";
  };
  const Plan plan = IdentityMigration::plan(candidates, false, exists);
  EXPECT_EQ(plan.copies, (std::vector<Move>{candidates[1], candidates[2]}));
  EXPECT_FALSE(plan.reinstallsHooks);
  EXPECT_FALSE(plan.isEmpty());
  // The exact list proves one question per source, in order, and none about a destination. An
  // existing destination therefore doesn't drop a move from the plan; merging is left to perform.
  EXPECT_EQ(asked, (std::vector<fs::path>{candidates[0].from, candidates[1].from, candidates[2].from}));

  const Plan none = IdentityMigration::plan(candidates, false, [](const fs::path&) { return false; });
  EXPECT_TRUE(none.isEmpty());
  // With no folder to copy, the flag alone still makes the plan non-empty.
  EXPECT_FALSE(IdentityMigration::plan(candidates, true, [](const fs::path&) { return false; }).isEmpty());
}

TEST_F(IdentityMigrationTest, FoldersAreMergedHiddenFilesIncludedAndCurrentFilesWin) {
  writeFile(home / ".brumello" / "policy.yaml", "allow:\n  - Read\n");
  writeFile(home / ".brumello" / ".hidden", "h");
  writeFile(home / ".brumello" / "projects" / "abc" / "policy.yaml", "deny: []\n");
  writeFile(home / ".brumello" / "bin" / "brumello-hook", "old program");
  fs::permissions(home / ".brumello" / "bin" / "brumello-hook", fs::perms(0755));
  // A link pointing out of the tree, to show that it is neither followed nor recreated.
  fs::create_symlink("/etc/passwd", home / ".brumello" / "a-link");
  writeFile(home / ".vantrel" / "policy.yaml", "current\n");

  const Plan plan{{{home / ".brumello", home / ".vantrel"}}, false};
  // The move is reported although policy.yaml was kept back, because other files in the folder
  // were copied.
  EXPECT_EQ(IdentityMigration::perform(plan), plan.copies);

  EXPECT_EQ(readFile(home / ".vantrel" / "policy.yaml"), "current\n");
  EXPECT_EQ(readFile(home / ".vantrel" / ".hidden"), "h");
  EXPECT_EQ(readFile(home / ".vantrel" / "projects" / "abc" / "policy.yaml"), "deny: []\n");
  EXPECT_EQ(modeOf(home / ".vantrel" / "bin" / "brumello-hook"), 0755u);
  // exists follows links and would miss a dangling one, so the link itself is checked as well.
  EXPECT_FALSE(fs::exists(home / ".vantrel" / "a-link") || isLink(home / ".vantrel" / "a-link"));
  // New folders are private; the earlier side is untouched.
  EXPECT_EQ(modeOf(home / ".vantrel" / "projects"), 0700u);
  EXPECT_EQ(modeOf(home / ".vantrel" / "projects" / "abc"), 0700u);
  EXPECT_EQ(readFile(home / ".brumello" / "policy.yaml"), "allow:\n  - Read\n");

  // Everything is there now: a second run copies nothing and reports no move.
  EXPECT_TRUE(IdentityMigration::perform(plan).empty());
}

TEST_F(IdentityMigrationTest, TheDestinationsParentIsCreatedPrivate) {
  writeFile(support() / "Brumello" / "sessions.json", "[]");
  // Neither "data" nor "share" exists yet, so perform has to create two levels above the
  // destination.
  const fs::path current = temp / "data" / "share" / "Vantrel";
  const Plan plan{{{support() / "Brumello", current}}, false};
  EXPECT_EQ(IdentityMigration::perform(plan).size(), 1u);
  EXPECT_EQ(modeOf(temp / "data"), 0700u);
  EXPECT_EQ(modeOf(temp / "data" / "share"), 0700u);
  EXPECT_EQ(modeOf(current), 0700u);
  EXPECT_EQ(readFile(current / "sessions.json"), "[]");
}

TEST_F(IdentityMigrationTest, AFailedMoveIsLoggedAndTheNextStillRuns) {
  writeFile(home / ".brumello" / "bin" / "x", "x");
  // The source has a folder named "bin" where the destination has a file, so the first move can't
  // create its folder and fails.
  writeFile(home / ".vantrel" / "bin", "a file where a folder must go");
  writeFile(home / "brumello" / "Meetings" / "note.md", "# Note");
  Log::Capture log;

  const Plan plan{{{home / ".brumello", home / ".vantrel"}, {home / "brumello", home / "Vantrel"}}, false};
  // A failure doesn't escape as an exception: the failed move is simply absent from the result.
  EXPECT_EQ(IdentityMigration::perform(plan), (std::vector<Move>{plan.copies[1]}));
  EXPECT_EQ(readFile(home / "Vantrel" / "Meetings" / "note.md"), "# Note");

  const auto entries = log.entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].category, LogCategory::migration);
  EXPECT_EQ(entries[0].level, LogLevel::error);
  // The escaped bytes are a UTF-8 em dash. Only the prefix is compared, since the reason after it
  // can vary.
  EXPECT_TRUE(entries[0].message.starts_with("could not migrate " + (home / ".brumello").string() + " \xE2\x80\x94 "))
      << entries[0].message;
  // The redacted form hides the reason as well as the path.
  EXPECT_EQ(entries[0].redacted, "could not migrate <private> \xE2\x80\x94 <private>");
}

TEST_F(IdentityMigrationTest, SocketsAndOtherOddItemsAreSkipped) {
  fs::create_directories(home / ".brumello");
  const fs::path socketPath = home / ".brumello" / "bridge.sock";
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, because strcpy also writes the terminating zero into the fixed-size sun_path.
  ASSERT_LT(socketPath.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  // Binding creates the socket's file in the folder, and it stays there for perform to meet.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const Plan plan{{{home / ".brumello", home / ".vantrel"}}, false};
  // A skipped item doesn't count as copied, so a folder holding nothing else yields no reported
  // move.
  EXPECT_TRUE(IdentityMigration::perform(plan).empty());
  EXPECT_FALSE(fs::exists(home / ".vantrel" / "bridge.sock"));
  ::close(fd);
}

// The earlier domain as a read-only store, and how often it was opened.
struct EarlierDomain {
  std::map<std::string, JsonValue> values;
  bool opens = true;
  int openCount = 0;
  // The returned function captures this object, so it must not outlive it. Each opening fills a
  // new store from the values of that moment, and a null result stands for a domain that can't be
  // opened.
  IdentityMigration::DefaultsOpener opener() {
    return [this](std::string_view domain) -> std::unique_ptr<const Defaults> {
      // Counted before the null return, so failed openings count too.
      ++openCount;
      EXPECT_EQ(domain, IdentityMigration::Legacy::bundleIdentifier);
      if (!opens) return nullptr;
      auto store = std::make_unique<MemoryDefaults>();
      for (const auto& [key, value] : values) store->set(key, value);
      return store;
    };
  }
};

TEST(IdentityMigrationDefaults, CopiesWhatIsMissingOnceAndKeepsCurrentValues) {
  EarlierDomain earlier{{{"app.language", "es"}, {"meetings.locale", "es-ES"}, {"callNotes.otherSide", true}}};
  MemoryDefaults current;
  current.set("app.language", "en");

  // Of three earlier keys, "app.language" is already set, leaving two to copy. The sentinel isn't
  // included in the count.
  EXPECT_EQ(IdentityMigration::migrateDefaults(IdentityMigration::Legacy::bundleIdentifier, earlier.opener(), current,
                                               "identity.migrated"),
            2u);
  EXPECT_EQ(current.string("app.language"), "en");
  EXPECT_EQ(current.string("meetings.locale"), "es-ES");
  EXPECT_EQ(current.boolean("callNotes.otherSide"), true);
  EXPECT_EQ(current.boolean("identity.migrated"), true);

  // The earlier domain changed meanwhile: the sentinel keeps the copy from running again.
  earlier.values["app.shortcut"] = "F5";
  EXPECT_EQ(IdentityMigration::migrateDefaults(IdentityMigration::Legacy::bundleIdentifier, earlier.opener(), current,
                                               "identity.migrated"),
            0u);
  EXPECT_FALSE(current.value("app.shortcut"));
  // Still one opening after two runs: the sentinel is checked before the earlier domain is opened.
  EXPECT_EQ(earlier.openCount, 1);
}

TEST(IdentityMigrationDefaults, ADomainThatCannotBeOpenedOrIsEmptyStillSetsTheSentinel) {
  // The first pass gets a null store, the second an empty one.
  for (bool opens : {false, true}) {
    EarlierDomain earlier;
    earlier.opens = opens;
    MemoryDefaults current;
    EXPECT_EQ(IdentityMigration::migrateDefaults("com.brumello.app", earlier.opener(), current, "done"), 0u);
    // Comparing the whole store shows that the sentinel is the sole entry. A failed opening thus
    // isn't retried on a later run.
    EXPECT_EQ(current.all(), (std::map<std::string, JsonValue>{{"done", true}}));
  }
}

TEST(IdentityMigrationDefaults, ThePermissionReviewFlag) {
  MemoryDefaults defaults;
  EXPECT_FALSE(IdentityMigration::needsPermissionReview(defaults));
  IdentityMigration::flagPermissionReview(defaults);
  EXPECT_TRUE(IdentityMigration::needsPermissionReview(defaults));
  // Pins the key under which the flag is stored.
  EXPECT_EQ(defaults.boolean("identity.permissionsNeedReview"), true);
  IdentityMigration::clearPermissionReview(defaults);
  EXPECT_FALSE(IdentityMigration::needsPermissionReview(defaults));
  // Clearing removes the key instead of storing false.
  EXPECT_FALSE(defaults.value("identity.permissionsNeedReview"));

  // Read as the platform reads a Boolean setting, whoever wrote it.
  const std::vector<std::pair<JsonValue, bool>> stored = {{1, true}, {"YES", true}, {0, false}, {"no", false}};
  // Each pass overwrites the same key, so numbers and words are read in turn: 1 and "YES" as true,
  // 0 and "no" as false.
  for (const auto& [value, needed] : stored) {
    defaults.set("identity.permissionsNeedReview", value);
    EXPECT_EQ(IdentityMigration::needsPermissionReview(defaults), needed) << value;
  }
}

}  // namespace
}  // namespace vantrel
