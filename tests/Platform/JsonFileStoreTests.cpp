// The one JSON store: what a load finds, where a corrupt file goes, and how a
// document is written.
#include "VantrelCore/Platform/JsonFileStore.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <limits>
#include <system_error>

#include "VantrelCore/Platform/Files.hpp"
#include "support/FileHelpers.hpp"
#include "support/InChild.hpp"
#include "support/ProcessState.hpp"
#include "support/TempFolder.hpp"
#include "support/WithoutOverride.hpp"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using testing::modeOf;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// A record that wants an object with an integer "n".
long long decodeCount(const JsonValue& document) {
  return Json::int64(Json::requireObject(document, "Count"), "n");
}

constexpr std::size_t kCap = 1024;
constexpr JsonFileStore::CorruptLog kLog{LogCategory::session, "ignoring corrupt count at %{private}s: %{private}s"};

TEST(JsonFileStore, LoadTellsWhatItFound) {
  TempFolder temp;
  writeFile(temp / "good.json", R"({"n": 7, "other": true})");  // unknown keys are the decoder's business
  fs::create_directory(temp / "folder.json");
  Log::Capture capture;

  const auto good = JsonFileStore::load(temp / "good.json", kCap, decodeCount, kLog);
  EXPECT_EQ(good.found, JsonFileStore::Found::loaded);
  EXPECT_EQ(good.value, 7);
  const auto missing = JsonFileStore::load(temp / "missing.json", kCap, decodeCount, kLog);
  EXPECT_EQ(missing.found, JsonFileStore::Found::missing);
  EXPECT_EQ(missing.value, std::nullopt);
  const auto unreadable = JsonFileStore::load(temp / "folder.json", kCap, decodeCount, kLog);
  EXPECT_EQ(unreadable.found, JsonFileStore::Found::unreadable);
  EXPECT_EQ(unreadable.value, std::nullopt);

  // Neither is moved; only what is there but cannot be read is logged.
  const std::vector<LogEntry> entries = capture.entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].category, LogCategory::session);
  EXPECT_EQ(entries[0].redacted, "cannot read the store <private>: Invalid argument");
  EXPECT_TRUE(Files::isFolder(temp / "folder.json"));
  EXPECT_FALSE(Files::exists(temp / "folder.json.corrupt"));
}

TEST(JsonFileStore, WhatIsNotAFileOfTheStoreIsNeverWaitedForNorReplaced) {
  // Each load runs in a child: before, a pipe blocked the open for ever and
  // a link to a device was read until memory ran out.
  TempFolder temp;
  writeFile(temp / "elsewhere.json", R"({"n": 3})");
  writeFile(temp / "huge-elsewhere.json", R"({"n": 3, "pad": ")" + std::string(kCap, ' ') + "\"}");
  struct Case {
    std::string name;
    std::function<void(const fs::path&)> make;
    std::string found;   // what the load tells
    std::string after;   // what stands at the path after the load and a save
  };
  const std::vector<Case> cases = {
      {"fifo", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, "unreadable 0", "fifo"},
      {"link to a device", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }, "unreadable 0", "file"},
      {"link to a pipe",
       [&](const fs::path& at) {
         ASSERT_EQ(::mkfifo((temp / "pipe").c_str(), 0600), 0);
         fs::create_symlink(temp / "pipe", at);
       },
       "unreadable 0", "file"},
      {"link to a file", [&](const fs::path& at) { fs::create_symlink(temp / "elsewhere.json", at); }, "loaded 3",
       "file"},
      {"over the cap", [](const fs::path& at) { writeFile(at, std::string("[").append(kCap, ' ').append("]")); }, "corrupt 0",
       "file"},
      {"link to a file over the cap",
       [&](const fs::path& at) { fs::create_symlink(temp / "huge-elsewhere.json", at); }, "corrupt 0", "file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = temp / (c.name + ".json");
    c.make(file);
    const auto answer = testing::inChild([&] {
      const auto loaded = JsonFileStore::load(file, kCap, decodeCount, kLog);
      const char* found[] = {"missing", "unreadable", "corrupt", "loaded"};
      return std::string(found[static_cast<int>(loaded.found)]) + " " + std::to_string(loaded.value.value_or(0));
    });
    ASSERT_TRUE(answer) << "the load did not end";
    EXPECT_EQ(answer->text, c.found);
    try {
      JsonFileStore::save(file, JsonValue{{"n", 9}}, kCap);
    } catch (const std::system_error& error) {
      EXPECT_EQ(error.code().value(), EINVAL);
    }
    const auto item = Files::itemAt(file);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->kind == Files::ItemKind::regularFile ? "file" : "fifo", c.after);
  }
  // Nothing that a link led to changed; what went over the cap was set aside.
  EXPECT_EQ(readFile(temp / "elsewhere.json"), R"({"n": 3})");
  EXPECT_GT(Files::itemAt(temp / "huge-elsewhere.json")->size, kCap);
  EXPECT_EQ(fs::status("/dev/zero").type(), fs::file_type::character);
  EXPECT_EQ(fs::status(temp / "pipe").type(), fs::file_type::fifo);
  EXPECT_EQ(Files::itemAt(temp / "over the cap.json.corrupt")->size, kCap + 2);
  EXPECT_TRUE(Files::isSymbolicLink(temp / "link to a file over the cap.json.corrupt"));
}

TEST(JsonFileStore, ACorruptFileIsMovedAsideBeforeItIsLogged) {
  const std::vector<std::string> corrupt = {"not json", "", R"({"n": "7"})", R"({"m": 7})", "[7]",
                                            R"({"n": 7} trailing)"};
  for (const std::string& text : corrupt) {
    SCOPED_TRACE(text);
    TempFolder temp;
    const fs::path file = temp / "count.json";
    writeFile(file, text);
    writeFile(temp / "count.json.corrupt", "an older bad copy");
    bool asideWhenLogged = false;
    std::vector<LogEntry> entries;
    Log::setSink([&](const LogEntry& entry) {
      asideWhenLogged = !Files::exists(file) && readFile(temp / "count.json.corrupt-2") == text;
      entries.push_back(entry);
    });
    const auto loaded = JsonFileStore::load(file, kCap, decodeCount, kLog);
    Log::setSink(nullptr);

    EXPECT_EQ(loaded.found, JsonFileStore::Found::corrupt);
    EXPECT_EQ(loaded.value, std::nullopt);
    EXPECT_FALSE(Files::exists(file));
    // An earlier copy is never replaced (before, this episode's took its place).
    EXPECT_EQ(readFile(temp / "count.json.corrupt"), "an older bad copy");
    EXPECT_EQ(readFile(temp / "count.json.corrupt-2"), text);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(asideWhenLogged);
    EXPECT_EQ(entries[1].category, LogCategory::session);
    EXPECT_EQ(entries[1].message.rfind("set aside the store " + file.string() + " as " + file.string() + ".corrupt-2", 0),
              0u)
        << entries[1].message;
    EXPECT_EQ(entries[0].category, LogCategory::session);
    EXPECT_EQ(entries[0].message.rfind("ignoring corrupt count at " + file.string() + ": ", 0), 0u)
        << entries[0].message;
    EXPECT_EQ(entries[0].redacted, "ignoring corrupt count at <private>: <private>");
  }
}

TEST(JsonFileStore, AStoreWithoutALogLineOfItsOwnStillLogsWhereTheFileWent) {
  TempFolder temp;
  writeFile(temp / "count.json", "{");
  Log::Capture capture;
  EXPECT_EQ(JsonFileStore::load(temp / "count.json", kCap, decodeCount).found, JsonFileStore::Found::corrupt);
  EXPECT_EQ(readFile(temp / "count.json.corrupt"), "{");
  const std::vector<LogEntry> entries = capture.entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].category, LogCategory::app);
  EXPECT_EQ(entries[0].message.rfind("set aside the store " + (temp / "count.json").string() + " as " +
                                         (temp / "count.json.corrupt").string() + ": ",
                                     0),
            0u)
      << entries[0].message;
}

TEST(JsonFileStore, AFileTheProcessCannotReadIsSetAsideNeverReplaced) {
  // Before, the load read it as empty and the next save renamed over it.
  TempFolder temp;
  const fs::path file = temp / "count.json";
  struct Case {
    std::string name;
    std::function<bool()> make;  // false when this runner cannot make it
  };
  const std::vector<Case> cases = {
      {"mode 000", [&] { return ::chmod(file.c_str(), 0) == 0; }},
      {"another owner's 0600",
       [&] { return ::geteuid() == 0 && ::chown(file.c_str(), 65534, 65534) == 0 && ::chmod(file.c_str(), 0600) == 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Files::remove(file);
    Files::remove(temp / "count.json.unreadable");
    writeFile(file, R"({"n": 7})");
    if (!c.make()) continue;
    Log::Capture capture;
    const std::string answer = testing::withoutOverride([&] {
      const auto loaded = JsonFileStore::load(file, kCap, decodeCount, kLog);
      JsonFileStore::save(file, JsonValue{{"n", 9}}, kCap);
      return std::to_string(static_cast<int>(loaded.found)) + " " + std::to_string(loaded.value.value_or(0));
    });
    EXPECT_EQ(answer, std::to_string(static_cast<int>(JsonFileStore::Found::unreadable)) + " 0");
    EXPECT_EQ(readFile(temp / "count.json.unreadable"), R"({"n": 7})");
    EXPECT_EQ(readFile(file), R"({"n":9})");
    const std::vector<LogEntry> entries = capture.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].category, LogCategory::session);
    EXPECT_EQ(entries[0].redacted, "cannot read the store <private>: Permission denied; set aside as <private>");
  }
}

TEST(JsonFileStore, AFileMadeUnreadableAfterTheLoadIsSetAsideBySave) {
  TempFolder temp;
  const fs::path file = temp / "count.json";
  writeFile(file, R"({"n": 7})");
  ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  testing::withoutOverride([&] {
    JsonFileStore::save(file, JsonValue{{"n", 9}}, kCap);
    return std::string();
  });
  EXPECT_EQ(readFile(temp / "count.json.unreadable"), R"({"n": 7})");
  EXPECT_EQ(readFile(file), R"({"n":9})");
}

TEST(JsonFileStore, WhatASaveWritesTheNextLoadTakes) {
  // Before, a save past the cap wrote a file the next load set aside.
  TempFolder temp;
  const fs::path file = temp / "text.json";
  const auto document = [](std::size_t length) { return JsonValue{{"text", std::string(length, 'a')}}; };
  const std::size_t frame = JsonFileStore::encode(document(0), {}).size();
  JsonFileStore::save(file, document(kCap - frame), kCap);
  EXPECT_EQ(Files::itemAt(file)->size, kCap);
  const auto loaded = JsonFileStore::load(file, kCap, [](const JsonValue& json) { return json; });
  EXPECT_EQ(loaded.value, document(kCap - frame));

  try {
    JsonFileStore::save(file, document(kCap - frame + 1), kCap);
    ADD_FAILURE() << "saved past the cap";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), EFBIG);
    EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
  }
  EXPECT_EQ(JsonFileStore::load(file, kCap, [](const JsonValue& json) { return json; }).value,
            document(kCap - frame));
  EXPECT_EQ(testing::namesIn(temp.path()), std::vector<std::string>{"text.json"});
}

TEST(JsonFileStore, AFileOfMoreValuesThanAStoreHoldsIsSetAsideAndNeverSaved) {
  TempFolder temp;
  const fs::path file = temp / "values.json";
  const std::size_t roomy = 16 * JsonFileStore::valueCap;
  const auto list = [](std::size_t values) {
    JsonValue document = JsonValue::array();
    for (std::size_t i = 1; i < values; ++i) document.push_back(0);
    return document;
  };
  JsonFileStore::save(file, list(JsonFileStore::valueCap), roomy);
  EXPECT_EQ(JsonFileStore::load(file, roomy, [](const JsonValue& json) { return json.size(); }).value,
            JsonFileStore::valueCap - 1);
  EXPECT_THROW(JsonFileStore::save(file, list(JsonFileStore::valueCap + 1), roomy), std::system_error);
  EXPECT_EQ(Files::itemAt(file)->size, 2 * JsonFileStore::valueCap - 1);

  std::string tooMany = "[0";  // the list and valueCap numbers
  for (std::size_t i = 1; i < JsonFileStore::valueCap; ++i) tooMany += ",0";
  tooMany += "]";
  writeFile(file, tooMany);
  const auto loaded = JsonFileStore::load(file, roomy, [](const JsonValue& json) { return json.size(); });
  EXPECT_EQ(loaded.found, JsonFileStore::Found::corrupt);
  EXPECT_TRUE(readFile(temp / "values.json.corrupt") == tooMany);
}

TEST(JsonFileStore, SaveWritesTheStyleAskedForPrivately) {
  const JsonValue document = {{"path", "/a/b"}, {"list", {1, 2}}, {"b", true}};
  struct Case {
    const char* name;
    JsonFileStore::Style style;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"compact", {}, R"({"b":true,"list":[1,2],"path":"\/a\/b"})"},
      {"compact, plain slashes", {.json = {.escapeSlashes = false}}, R"({"b":true,"list":[1,2],"path":"/a/b"})"},
      {"pretty with a line feed",
       {.json = {.pretty = true}, .finalLineFeed = true},
       "{\n  \"b\" : true,\n  \"list\" : [\n    1,\n    2\n  ],\n  \"path\" : \"\\/a\\/b\"\n}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    const fs::path file = temp / "new" / "deeper" / "store.json";
    {
      const testing::ScopedUmask openToAll(0);
      JsonFileStore::save(file, document, kCap, c.style);
    }
    EXPECT_EQ(readFile(file), c.bytes);
    EXPECT_EQ(JsonFileStore::encode(document, c.style), c.bytes);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(temp / "new"), 0700u);
    EXPECT_EQ(modeOf(temp / "new" / "deeper"), 0700u);
  }
}

TEST(JsonFileStore, ADocumentThatCannotBeWrittenLeavesTheOldFile) {
  TempFolder temp;
  const fs::path file = temp / "store.json";
  JsonFileStore::save(file, JsonValue{{"n", 1}}, kCap);
  EXPECT_THROW(JsonFileStore::save(file, JsonValue{{"n", std::numeric_limits<double>::infinity()}}, kCap), DecodingError);
  EXPECT_EQ(readFile(file), R"({"n":1})");
  writeFile(temp / "blocker", "a file");
  EXPECT_THROW(JsonFileStore::save(temp / "blocker" / "store.json", JsonValue{{"n", 1}}, kCap), std::system_error);
  EXPECT_EQ(readFile(temp / "blocker"), "a file");
}

}  // namespace
}  // namespace vantrel
