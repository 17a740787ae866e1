#include "VantrelCore/Platform/Defaults.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <thread>

#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

using testing::modeOf;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

TEST(MemoryDefaults, TypedReads) {
  MemoryDefaults d;
  d.set("app.language", "es");
  d.set("addOns.seeded", true);
  d.set("crashReports.sentCount", 3);
  d.set("whole", 4.0);
  d.set("fraction", 4.5);
  EXPECT_EQ(d.string("app.language"), "es");
  EXPECT_EQ(d.boolean("addOns.seeded"), true);
  EXPECT_EQ(d.integer("crashReports.sentCount"), 3);
  EXPECT_EQ(d.integer("whole"), 4);
  EXPECT_FALSE(d.integer("fraction"));
  // A value of another type is no value of the asked type.
  EXPECT_FALSE(d.string("addOns.seeded"));
  EXPECT_FALSE(d.boolean("crashReports.sentCount"));
  EXPECT_FALSE(d.integer("app.language"));
  EXPECT_FALSE(d.string("missing"));
}

TEST(MemoryDefaults, RemoveAndNullClearTheKey) {
  MemoryDefaults d;
  d.set("a", 1);
  d.set("b", 2);
  d.remove("a");
  d.set("b", nullptr);
  d.remove("never set");
  EXPECT_FALSE(d.value("a"));
  EXPECT_FALSE(d.value("b"));
  EXPECT_TRUE(d.all().empty());
}

TEST(FileDefaults, PersistsAsAPrivateJsonObject) {
  TempFolder tmp;
  const fs::path file = tmp.path() / "state" / "defaults.json";
  {
    FileDefaults d(file);
    EXPECT_TRUE(d.all().empty());
    EXPECT_FALSE(fs::exists(file));  // nothing written before the first change
    d.set("meetings.locale", "es-ES");
    d.set("path", "/tmp/x");
    d.set("gone", 1);
    d.remove("gone");
  }
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_EQ(readFile(file), "{\n  \"meetings.locale\" : \"es-ES\",\n  \"path\" : \"\\/tmp\\/x\"\n}\n");
  FileDefaults again(file);
  EXPECT_EQ(again.string("meetings.locale"), "es-ES");
  EXPECT_EQ(again.string("path"), "/tmp/x");
  EXPECT_FALSE(again.value("gone"));
}

TEST(FileDefaults, CorruptFileIsMovedAsideAndReadAsEmpty) {
  for (const char* corrupt : {"{\"a\":", "[1,2]", "\"text\"", "\xFF\xFE"}) {
    TempFolder tmp;
    const fs::path file = tmp.path() / "defaults.json";
    writeFile(file, corrupt);
    FileDefaults d(file);
    EXPECT_TRUE(d.all().empty()) << corrupt;
    const fs::path aside = tmp.path() / "defaults.json.corrupt";
    ASSERT_TRUE(fs::exists(aside)) << corrupt;
    EXPECT_EQ(readFile(aside), corrupt);
    d.set("k", true);
    EXPECT_EQ(readFile(aside), corrupt);  // the save keeps the old copy
    EXPECT_EQ(FileDefaults(file).boolean("k"), true);
  }
}

TEST(FileDefaults, ConcurrentChangesAllReachTheFile) {
  TempFolder tmp;
  const fs::path file = tmp.path() / "defaults.json";
  FileDefaults d(file);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&d, t] {
      for (int i = 0; i < 10; ++i) d.set("k" + std::to_string(t) + "." + std::to_string(i), i);
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(FileDefaults(file).all().size(), 40u);
}

}  // namespace
}  // namespace vantrel
