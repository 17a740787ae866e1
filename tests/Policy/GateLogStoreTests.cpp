#include <gtest/gtest.h>
#include <sys/stat.h>

#include "PolicyTestSupport.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "VantrelCore/Policy/GateLogStore.hpp"

namespace vantrel {
namespace {

using testing::modeOf;
using testing::readFile;
using testing::ScopedEnv;
using testing::TempFolder;
using testing::writeFile;

GateLog sampleLog() {
  GateLog log;
  log.append(GateRecord::make(testing::bash("ls /tmp"), GateOutcome::allowedOnce, "claude-code", "/w", 1700000000.001));
  log.append(GateRecord::make(testing::bare("Read"), GateOutcome::autoAllowed, std::nullopt, std::nullopt, 1700000001.25,
                              "Read"));
  return log;
}

TEST(GateLogStore, DefaultLocation) {
  TempFolder state;
  {
    ScopedEnv stateHome("VANTREL_STATE_HOME", state.path().string());
    EXPECT_EQ(GateLogStore::defaultFileURL(), state / "gates.json");
  }
  ScopedEnv stateHome("VANTREL_STATE_HOME", std::nullopt);
  ScopedEnv data("XDG_DATA_HOME", (state / "data").string());
  EXPECT_EQ(GateLogStore::defaultFileURL(), state / "data" / "Vantrel" / "gates.json");
  EXPECT_FALSE(std::filesystem::exists(state / "data"));
}

TEST(GateLogStore, SavesAndLoadsTheSameLog) {
  TempFolder folder;
  const GateLogStore store(folder / "new" / "state" / "gates.json");
  const GateLog log = sampleLog();
  store.save(log);
  EXPECT_EQ(store.load(), log);
  EXPECT_EQ(modeOf(folder / "new"), 0700u);
  EXPECT_EQ(modeOf(store.fileURL), 0600u);
  const std::string text = readFile(store.fileURL);
  // Compact, keys sorted, newest first, slashes escaped.
  EXPECT_EQ(text.rfind("{\"records\":[{\"decidedAt\":1700000001250,\"decidingRule\":\"Read\",\"id\":", 0), 0u) << text;
  EXPECT_NE(text.find("},{\"agent\":\"claude-code\",\"decidedAt\":1700000000001,\"id\":"), std::string::npos) << text;
  EXPECT_NE(text.find("\"subject\":\"ls \\/tmp\""), std::string::npos);

  ::chmod(store.fileURL.c_str(), 0644);
  store.save(GateLog());
  EXPECT_EQ(modeOf(store.fileURL), 0600u);
  EXPECT_EQ(readFile(store.fileURL), "{\"records\":[]}");
}

TEST(GateLogStore, MissingFilesAreEmptyAndSilentUnreadableOnesLoggedAndLeft) {
  TempFolder folder;
  Log::Capture capture;
  EXPECT_EQ(GateLogStore(folder / "gates.json").load(), GateLog());
  EXPECT_TRUE(capture.entries().empty());
  std::filesystem::create_directories(folder / "folder.json");  // cannot be read as a file
  EXPECT_EQ(GateLogStore(folder / "folder.json").load(), GateLog());
  ASSERT_EQ(capture.entries().size(), 1u);
  EXPECT_EQ(capture.entries()[0].category, LogCategory::policy);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "folder.json"));
}

TEST(GateLogStore, CorruptFilesAreLoggedAndKeptAside) {
  TempFolder folder;
  const GateLogStore store(folder / "gates.json");
  for (const std::string corrupt : {"{}", "not json", "{\"records\":[{\"id\":\"x\"}]}",
                                    "{\"records\":[{\"id\":\"6BA7B810-9DAD-11D1-80B4-00C04FD430C8\",\"toolName\":\"R\","
                                    "\"ruleText\":\"R\",\"outcome\":\"later\",\"decidedAt\":1}]}"}) {
    Files::remove(folder / "gates.json.corrupt");  // each case one first episode
    writeFile(store.fileURL, corrupt);
    Log::Capture capture;
    EXPECT_EQ(store.load(), GateLog());
    const auto entries = capture.entries();
    ASSERT_EQ(entries.size(), 1u) << corrupt;
    EXPECT_EQ(entries[0].category, LogCategory::policy);
    EXPECT_EQ(entries[0].message.rfind("ignoring corrupt gate log at " + store.fileURL.string() + ": ", 0), 0u);
    EXPECT_EQ(entries[0].redacted.find(store.fileURL.string()), std::string::npos);
    // The only copy survives the next save.
    EXPECT_EQ(readFile(folder / "gates.json.corrupt"), corrupt);
    store.save(sampleLog());
    EXPECT_EQ(readFile(folder / "gates.json.corrupt"), corrupt);
  }
}

TEST(GateLogStore, RemoveIgnoresEverything) {
  TempFolder folder;
  const GateLogStore store(folder / "gates.json");
  store.save(sampleLog());
  store.remove();
  EXPECT_FALSE(std::filesystem::exists(store.fileURL));
  store.remove();
  EXPECT_EQ(store.load(), GateLog());
}

}  // namespace
}  // namespace vantrel
