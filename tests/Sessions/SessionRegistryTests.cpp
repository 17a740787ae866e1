/*
 * Checks how a SessionRegistry turns a SessionState into a JSON file and back, working with real
 * files under a TempFolder. The usual path builds a state from events, saves it, then examines the
 * file's text, its permission bits or what load gives back. The failure tests put something unfit
 * where the file or its folder belongs and look at the result and at what is left on disk. Where
 * logging matters, a Log::Capture is created before load is called, so that it is in place when an
 * entry is written.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "VantrelCore/Sessions/SessionRegistry.hpp"
#include "support/FileHelpers.hpp"
#include "support/SessionEvents.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace {

using namespace vantrel::testing;
namespace fs = std::filesystem;

// Three sessions in different conditions: "one" has a request pending, "two" is working on a typed
// prompt and "three" has ended. The half second in the first stamp stays in the startedAt of
// "one", so a round trip that cut times to whole seconds would not compare equal.
SessionState sampleState() {
  SessionState state;
  state.apply(event("one", 1, 1700000000.5, started("proj", std::string("/w/proj"))));
  state.apply(event("one", 2, 1700000001, requested(request("r1", "Run ls"))));
  state.apply(event("two", 1, 1700000002, typed("hello")));
  state.apply(event("three", 1, 1700000003, AgentEvent::SessionEnded{}));
  return state;
}

TEST(SessionRegistry, DefaultFileFollowsStateHome) {
  TempFolder temp;
  {
    ScopedEnv state("VANTREL_STATE_HOME", (temp / "state").string());
    EXPECT_EQ(SessionRegistry::defaultFileURL(), temp / "state" / "sessions.json");
  }
  {
    // Unset for this block, because a value from the environment the tests run in would win over
    // XDG_DATA_HOME.
    ScopedEnv state("VANTREL_STATE_HOME", std::nullopt);
    ScopedEnv data("XDG_DATA_HOME", (temp / "data").string());
    EXPECT_EQ(SessionRegistry::defaultFileURL(), temp / "data" / "Vantrel" / "sessions.json");
  }
  {
    ScopedEnv state("VANTREL_STATE_HOME", std::string());  // empty counts as unset
    ScopedEnv data("XDG_DATA_HOME", (temp / "data").string());
    EXPECT_EQ(SessionRegistry::defaultFileURL(), temp / "data" / "Vantrel" / "sessions.json");
  }
  // Working out the default path touches nothing on disk.
  EXPECT_FALSE(fs::exists(temp / "state"));
  EXPECT_FALSE(fs::exists(temp / "data"));
}

TEST(SessionRegistry, SaveCreatesPrivateFolderAndFileThenLoadsBack) {
  TempFolder temp;
  // Two missing levels, so that save has to create a folder inside another new one; both must end
  // up with mode 0700.
  const fs::path file = temp / "a" / "b" / "sessions.json";
  const SessionRegistry registry(file);
  const SessionState state = sampleState();
  registry.save(state, {});
  EXPECT_EQ(modeOf(temp / "a"), 0700u);
  EXPECT_EQ(modeOf(temp / "a" / "b"), 0700u);
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_EQ(registry.load(), state);
}

TEST(SessionRegistry, ExistingFolderKeepsItsMode) {
  TempFolder temp;
  // The mode a new folder gets depends on the umask, so the chmod that follows fixes it at exactly
  // 0755.
  fs::create_directory(temp / "shared");
  ::chmod((temp / "shared").c_str(), 0755);
  SessionRegistry(temp / "shared" / "sessions.json").save(sampleState(), {});
  EXPECT_EQ(modeOf(temp / "shared"), 0755u);
  EXPECT_EQ(modeOf(temp / "shared" / "sessions.json"), 0600u);
}

TEST(SessionRegistry, FileIsPrettySortedWithMillisecondsAndEscapedSlashes) {
  TempFolder temp;
  const SessionRegistry registry(temp / "sessions.json");
  SessionState state;
  // Times are written as whole milliseconds: 1700000000.5 becomes 1700000000500. This one event
  // sets both startedAt and lastActivity, so they agree.
  state.apply(event("id", 7, 1700000000.5, started("proj", std::string("/w/proj"))));
  registry.save(state, {});
  const std::string text = readFile(temp / "sessions.json");
  // Compared as text to pin the layout: sorted keys, two-space steps, a space on both sides of the
  // colon and no newline at the end. Fields without a value, such as the title, have no key.
  EXPECT_EQ(text,
            "{\n"
            "  \"sessions\" : {\n"
            "    \"id\" : {\n"
            "      \"agent\" : \"claude-code\",\n"
            "      \"cwd\" : \"\\/w\\/proj\",\n"
            "      \"id\" : \"id\",\n"
            "      \"lastActivity\" : 1700000000500,\n"
            "      \"lastSequence\" : 7,\n"
            "      \"lastSummary\" : \"\",\n"
            "      \"projectName\" : \"proj\",\n"
            "      \"startedAt\" : 1700000000500,\n"
            "      \"status\" : \"idle\",\n"
            "      \"turns\" : 0\n"
            "    }\n"
            "  }\n"
            "}");
}

TEST(SessionRegistry, SaveExcludingIds) {
  TempFolder temp;
  const SessionRegistry registry(temp / "sessions.json");
  const SessionState state = sampleState();
  // An id that names no session is ignored, so "one" and "three" remain.
  registry.save(state, {"two", "missing"});
  const auto loaded = registry.load();
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->sessions().size(), 2u);
  EXPECT_EQ(loaded->sessions().count("two"), 0u);
  EXPECT_EQ(loaded->sessions().at("one"), state.sessions().at("one"));
  EXPECT_EQ(state.sessions().size(), 3u);  // the state passed in is unchanged

  registry.save(state, {"one", "two", "three"});
  // With every session excluded the file still has its "sessions" key, and so loads as an empty
  // state, not as a corrupt file.
  EXPECT_EQ(Json::parse(readFile(temp / "sessions.json")), Json::parse(R"({"sessions":{}})"));
  EXPECT_TRUE(registry.load()->sessions().empty());
}

TEST(SessionRegistry, MissingFileGivesNothingSilently) {
  TempFolder temp;
  Log::Capture log;
  EXPECT_EQ(SessionRegistry(temp / "none" / "sessions.json").load(), std::nullopt);
  EXPECT_TRUE(log.entries().empty());
  EXPECT_FALSE(fs::exists(temp / "none"));
}

TEST(SessionRegistry, UnreadableFileGivesNothingLoggedAndLeft) {
  TempFolder temp;
  fs::create_directory(temp / "sessions.json");  // a folder where the file should be
  Log::Capture log;
  EXPECT_EQ(SessionRegistry(temp / "sessions.json").load(), std::nullopt);
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].category, LogCategory::session);
  EXPECT_TRUE(fs::is_directory(temp / "sessions.json"));
}

TEST(SessionRegistry, CorruptFileIsLoggedAndMovedAside) {
  struct Corrupt {
    const char* name;
    std::string text;
  };
  TempFolder temp;
  const fs::path file = temp / "sessions.json";
  SessionRegistry(file).save(sampleState(), {});
  JsonValue good = Json::parse(readFile(file));
  // Each variant changes one thing in a copy of a valid file, so that change alone must make load
  // refuse it. One bad session costs the whole file, even though the others could be read.
  JsonValue badStatus = good;
  badStatus["sessions"]["two"]["status"] = "Running";
  JsonValue missingTurns = good;
  missingTurns["sessions"]["one"].erase("turns");

  const std::vector<Corrupt> cases = {
      {"NotJson", "{\"sessions\": "},
      {"NoSessionsKey", "{}"},
      {"UnknownStatusInOneSession", Json::write(badStatus)},
      {"MissingRequiredKey", Json::write(missingTurns)},
      {"Empty", ""},
  };
  for (const Corrupt& c : cases) {
    Files::remove(temp / "sessions.json.corrupt");  // each case one first episode
    writeFile(file, c.text);
    Log::Capture log;
    EXPECT_EQ(SessionRegistry(file).load(), std::nullopt) << c.name;
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u) << c.name;
    EXPECT_EQ(entries[0].category, LogCategory::session);
    EXPECT_EQ(entries[0].level, LogLevel::error);
    EXPECT_TRUE(entries[0].message.rfind("ignoring corrupt session cache at " + file.string() + ": ", 0) == 0)
        << entries[0].message;
    // The message names the file's path; its redacted form must not.
    EXPECT_EQ(entries[0].redacted.find(file.string()), std::string::npos);
    // The only copy is kept aside; the next save cannot destroy it.
    EXPECT_FALSE(fs::exists(file)) << c.name;
    EXPECT_EQ(readFile(temp / "sessions.json.corrupt"), c.text) << c.name;
  }
  // With the corrupt file out of the way, the same path can be saved to and loaded again.
  SessionRegistry(file).save(sampleState(), {});
  EXPECT_EQ(SessionRegistry(file).load(), sampleState());
}

TEST(SessionRegistry, FailedSaveThrowsAndKeepsTheOldFile) {
  TempFolder temp;
  // A plain file stands where the parent folder should be, so the folder cannot be created and
  // save has to throw.
  writeFile(temp / "blocker", "not a folder");
  EXPECT_THROW(SessionRegistry(temp / "blocker" / "sessions.json").save(sampleState(), {}), std::exception);
  EXPECT_EQ(readFile(temp / "blocker"), "not a folder");
}

}  // namespace
}  // namespace vantrel
