/*
 * Checks GateLogStore on real files in temporary folders: where the log lives by default, the
 * bytes and permissions a save leaves, and what a load makes of missing, unreadable, corrupt and
 * older files. The usual path is to build a GateLog, save it, load it and compare the two logs as
 * values. Tests of corrupt and older files write the text straight to fileURL instead, which gets
 * past what saving would do to it. Log::Capture has to exist before load() runs, since the
 * messages are read from it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "PolicyTestSupport.hpp"
#include "VantrelCore/Platform/Crypto.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "VantrelCore/Policy/GateLogStore.hpp"
#include "VantrelCore/Policy/RuleProvenance.hpp"

namespace vantrel {
namespace {

using testing::modeOf;
using testing::readFile;
using testing::ScopedEnv;
using testing::TempFolder;
using testing::writeFile;

// The second record is appended last, so it comes first in the file. It has a deciding rule but no
// agent or project root, so optional keys are seen both present and absent.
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
  // With VANTREL_STATE_HOME unset the XDG data folder decides, and "Vantrel" is added below it.
  // The first variable names the folder itself, without such a subfolder.
  ScopedEnv stateHome("VANTREL_STATE_HOME", std::nullopt);
  ScopedEnv data("XDG_DATA_HOME", (state / "data").string());
  EXPECT_EQ(GateLogStore::defaultFileURL(), state / "data" / "Vantrel" / "gates.json");
  // Working out the path must not create the folder.
  EXPECT_FALSE(std::filesystem::exists(state / "data"));
}

TEST(GateLogStore, SavesAndLoadsTheSameLog) {
  TempFolder folder;
  const GateLogStore store(folder / "new" / "state" / "gates.json");
  const GateLog log = sampleLog();
  store.save(log);
  EXPECT_EQ(store.load(), log);
  // Neither "new" nor "state" existed, so save() had to create them, and "new" is open to its
  // owner alone.
  EXPECT_EQ(modeOf(folder / "new"), 0700u);
  EXPECT_EQ(modeOf(store.fileURL), 0600u);
  const std::string text = readFile(store.fileURL);
  // Compact, keys sorted, newest first, slashes escaped.
  EXPECT_EQ(text.rfind("{\"records\":[{\"decidedAt\":1700000001250,\"decidingRule\":\"Read\",\"id\":", 0), 0u) << text;
  // Dates are written as whole milliseconds: 1700000000.001 seconds becomes 1700000000001.
  EXPECT_NE(text.find("},{\"agent\":\"claude-code\",\"decidedAt\":1700000000001,\"id\":"), std::string::npos) << text;
  EXPECT_NE(text.find("\"subject\":\"ls \\/tmp\""), std::string::npos);

  ::chmod(store.fileURL.c_str(), 0644);
  // The mode was just widened to 0644. Saving over the file has to bring it back to 0600, not keep
  // the mode it finds.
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
  // In turn: an object without "records", text that is no JSON, a record with required keys
  // missing, and a record complete but for its unknown outcome "later".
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
    // The full message names the path, but the redacted form must not.
    EXPECT_EQ(entries[0].redacted.find(store.fileURL.string()), std::string::npos);
    // The only copy survives the next save.
    EXPECT_EQ(readFile(folder / "gates.json.corrupt"), corrupt);
    store.save(sampleLog());
    EXPECT_EQ(readFile(folder / "gates.json.corrupt"), corrupt);
  }
}

// A heredoc that writes a file, as agents send them: long, many lines, quotes
// and slashes (each of which the file escapes).
std::string heredoc(std::size_t bytes) {
  std::string command = "cat > src/app/generated.ts <<'EOF'\n";
  while (command.size() < bytes) command += "export const path = \"/w/app/src/\"; // \"quoted\" \\ line\n";
  return command + "EOF";
}

// Copies one record `count` times under a fresh id and a rising date, so the copies differ and the
// last one appended is the newest.
GateLog fullLogOf(const GateRecord& made, std::size_t count = GateLog::defaultCapacity) {
  GateLog log;
  for (std::size_t i = 0; i < count; ++i) {
    GateRecord record = made;
    record.id = Uuid::make();
    record.decidedAt = static_cast<Date>(i);
    log.append(std::move(record));
  }
  return log;
}

TEST(GateLogStore, AFullLogOfLongRequestsSavesAndLoadsBack) {
  TempFolder folder;
  const GateLogStore store(folder / "gates.json");
  // A record whose every text is long and escapes to six bytes a byte.
  GateRecord escaped = GateRecord::make(testing::bash(std::string(5000, '\x01')), GateOutcome::autoAllowed,
                                        std::string(5000, '\x02'), std::string(5000, '\x03'), 1,
                                        std::string(5000, '\x04'));
  // Set after make() has returned, so its cutting has not touched these two. The comparison after
  // loading then needs the log in memory and the log read back to agree on the cut form.
  escaped.toolName = std::string(5000, '\x05');
  escaped.riskReason = std::string(5000, '\x06');
  const std::vector<std::pair<std::string, GateRecord>> cases = {
      {"20 KB", GateRecord::make(testing::bash(heredoc(20'000)), GateOutcome::allowedOnce, "claude-code", "/w/app", 1)},
      {"100 KB", GateRecord::make(testing::bash(heredoc(100'000)), GateOutcome::denied, "claude-code", "/w/app", 1)},
      {"700 KB", GateRecord::make(testing::bash(heredoc(700'000)), GateOutcome::alwaysAllowed, "codex", "/w/app", 1,
                                  "Bash(" + heredoc(700'000) + ")")},
      {"escapes", escaped},
  };
  for (const auto& [name, made] : cases) {
    GateLog log = fullLogOf(made);
    ASSERT_NO_THROW(store.save(log)) << name;
    EXPECT_LE(std::filesystem::file_size(store.fileURL), GateLogStore::fileCap) << name;
    // The next start loads it, appends and saves again.
    GateLog next = store.load();
    EXPECT_EQ(next, log) << name;
    // The log is already at capacity, so this pushes the oldest record out, and the result must
    // still be small enough to save.
    next.append(made);
    EXPECT_NO_THROW(store.save(next)) << name;
  }
}

TEST(GateLogStore, LongRecordsOfAnOlderFileAreCutOnLoad) {
  TempFolder folder;
  const GateLogStore store(folder / "gates.json");
  // Records written whole by an earlier version, each 200 KB.
  GateRecord whole;
  whole.toolName = "Bash";
  whole.subject = std::string(100'000, 'a');
  whole.ruleText = "Bash(" + *whole.subject + ")";
  whole.outcome = GateOutcome::allowedOnce;
  JsonValue records = JsonValue::array();
  for (int i = 0; i < 3; ++i) {
    whole.id = Uuid::make();
    whole.decidedAt = i;
    records.push_back(whole.toJson());
  }
  // Written past the store, from fields set without make(), so the file really holds the
  // 100,000-byte texts.
  writeFile(store.fileURL, Json::write(JsonValue{{"records", records}}));

  GateLog log = store.load();
  ASSERT_EQ(log.records().size(), 3u);
  // The mark U+2026 takes three bytes in UTF-8, so the kept text comes to exactly keptTextBytes.
  std::string kept(GateRecord::keptTextBytes - 3, 'a');
  kept += "\u2026";
  for (const GateRecord& record : log.records()) {
    EXPECT_TRUE(record.isCut());
    EXPECT_EQ(record.subject, kept);
  }
  // Filling the log to its capacity with more of them still saves.
  const GateLog more = fullLogOf(log.records().front(), GateLog::defaultCapacity - 3);
  // The 3 loaded records and these defaultCapacity - 3 fill the log exactly, so none is pushed
  // out.
  for (const GateRecord& record : more.records()) log.append(record);
  ASSERT_NO_THROW(store.save(log));
  EXPECT_EQ(store.load(), log);
}

// A file written before records kept the digest of a long rule: it loads as
// it was, and each cut record counts under the text it kept, as before. A
// digest that is no SHA-256 reads as absent, and the rest of the file loads.
TEST(GateLogStore, CutRecordsOfAnOlderFileLoadAsTheyWere) {
  TempFolder folder;
  const GateLogStore store(folder / "gates.json");
  const std::string rule = "Bash(" + std::string(3000, 'a') + ")";
  GateRecord allowed = GateRecord::make(testing::bash(std::string(3000, 'a')), GateOutcome::alwaysAllowed, "codex",
                                        "/w", 1, rule);
  GateRecord approved = GateRecord::make(testing::bash(std::string(3000, 'a')), GateOutcome::autoAllowed, "codex",
                                         "/w", 2, rule);
  // Both rules must be long enough to be cut, or there would be no digest to take away.
  ASSERT_TRUE(allowed.ruleDigest && approved.ruleDigest);
  allowed.ruleDigest.reset();
  approved.ruleDigest.reset();
  JsonValue older = GateLog().toJson();
  // Newest first, as the log keeps them: approved is dated 2, allowed 1.
  older["records"].push_back(approved.toJson());
  older["records"].push_back(allowed.toJson());
  writeFile(store.fileURL, Json::write(older));

  const GateLog loaded = store.load();
  ASSERT_EQ(loaded.records(), (std::vector<GateRecord>{approved, allowed}));
  const auto index = RuleProvenance::index(loaded);
  ASSERT_EQ(index.size(), 1u);
  // Both records were cut to the same text, hence one entry. Its 1.0 is the date of the
  // always-allow answer, not the 2 of the later auto-approval.
  EXPECT_EQ(index.at(*allowed.decidingRule), (RuleProvenance{1, 1.0}));
  EXPECT_EQ(RuleProvenance::of(index, *allowed.decidingRule), (RuleProvenance{1, 1.0}));
  // The whole rule, as the rules list asks for it, finds what they counted.
  EXPECT_EQ(RuleProvenance::of(index, rule), (RuleProvenance{1, 1.0}));

  // The 64 capital A's have the length of a digest but are not accepted as one, nor is a number.
  // Each must cost the record its digest and nothing else.
  for (const JsonValue& digest : {JsonValue("not a digest"), JsonValue(std::string(64, 'A')), JsonValue(5)}) {
    JsonValue odd = older;
    odd["records"][0]["ruleDigest"] = digest;
    writeFile(store.fileURL, Json::write(odd));
    EXPECT_EQ(store.load(), loaded) << Json::write(digest);
  }
}

TEST(GateLogStore, RemoveIgnoresEverything) {
  TempFolder folder;
  const GateLogStore store(folder / "gates.json");
  store.save(sampleLog());
  store.remove();
  EXPECT_FALSE(std::filesystem::exists(store.fileURL));
  // The file is already gone, and a second remove must pass quietly.
  store.remove();
  EXPECT_EQ(store.load(), GateLog());
}

}  // namespace
}  // namespace vantrel
