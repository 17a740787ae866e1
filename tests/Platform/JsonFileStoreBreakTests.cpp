#include <gtest/gtest.h>

#include <sys/stat.h>

#include <new>
#include <system_error>

#include "VantrelCore/Platform/Defaults.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/JsonFileStore.hpp"
#include "support/FileHelpers.hpp"
#include "support/InChild.hpp"
#include "support/LeasedFile.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// What the save of a store that started empty does to `file`: "; saved" or
// "; refused".
std::string emptySave(const fs::path& file, LogCategory category) {
  try {
    JsonFileStore::save(file, JsonValue::object(), 1 << 20, {}, category);
    return "; saved";
  } catch (const std::system_error&) {
    return "; refused";
  }
}

// Running out of memory is a passing failure like EMFILE: a read that meets
// it leaves the file (readText answers ENOMEM). The same failure met while
// the good text is parsed or decoded (a decoder builds strings and lists)
// must not set the person's good file aside as corrupt, and no save of this
// run may replace it.
TEST(JsonFileStoreBreak, OutOfMemoryWhileDecodingAGoodFileLeavesItWhereItIs) {
  TempFolder temp;
  const fs::path file = temp / "defaults.json";
  const std::string good = R"({"n": 7})";
  writeFile(file, good);
  Log::Capture capture;

  const auto loaded = JsonFileStore::load(
      file, 1024, [](const JsonValue&) -> long long { throw std::bad_alloc(); },
      JsonFileStore::CorruptLog{LogCategory::app, "corrupt %{private}s: %{private}s"});

  EXPECT_NE(loaded.found, JsonFileStore::Found::corrupt);
  EXPECT_FALSE(Files::exists(temp / "defaults.json.corrupt")) << "a good file was set aside for a passing failure";
  ASSERT_TRUE(Files::exists(file));
  EXPECT_EQ(readFile(file), good);
  // No save of this run replaces it while it could not be taken.
  EXPECT_THROW(JsonFileStore::save(file, JsonValue::object(), 1024, {}, LogCategory::app), std::system_error);
  EXPECT_EQ(readFile(file), good);
}

// A store file kept behind a link (people keep settings in a folder of
// dotfiles) whose load meets a passing read error (here a lease: the read
// would block): the load holds the file the link leads to, but the save's
// check looks at the link itself, lets the write replace the link with a
// plain file of what this run holds (nothing of the person's), and the next
// start loads that empty store; the person's link is gone.
TEST(JsonFileStoreBreak, APassingReadErrorBehindALinkLetsNoSaveReplaceTheStore) {
  TempFolder temp;
  const fs::path kept = temp / "dotfiles" / "gates.json";
  const fs::path file = temp / "state" / "gates.json";
  fs::create_directories(kept.parent_path());
  fs::create_directories(file.parent_path());
  writeFile(kept, R"({"n":7})");
  fs::create_symlink(kept, file);
  const JsonFileStore::CorruptLog log{LogCategory::policy, "corrupt %{private}s: %{private}s"};
  std::optional<testing::ChildAnswer> answer;
  {
    testing::LeasedFile lease(kept);
    answer = testing::inChild([&] {
      const auto loaded = JsonFileStore::load(file, 1 << 20, [](const JsonValue& d) { return d; }, log);
      std::string seen = loaded.found == JsonFileStore::Found::unreadable ? "unreadable" : "other";
      return seen + emptySave(file, LogCategory::policy);
    });
  }
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->text, "unreadable; refused");
  EXPECT_TRUE(fs::is_symlink(file)) << "the person's link was replaced by a plain file";
  EXPECT_EQ(readFile(file), R"({"n":7})") << "what the app loads at the next start";
  EXPECT_EQ(readFile(kept), R"({"n":7})");
}

// A load that met a passing read error holds the file by its identity, the
// change time among it. Anything that only touches the file's metadata
// moves that time: a hard-link backup (rsnapshot, cp -al), a chmod to the
// same mode, an extended attribute. The file is then taken for "a new file",
// though this run has still read none of it, and the save of the store that
// started empty replaces the person's good file.
TEST(JsonFileStoreBreak, AHeldFileWhoseMetadataWasTouchedIsStillNotReplaced) {
  TempFolder temp;
  const fs::path file = temp / "sessions.json";
  fs::create_directories(temp / "backup");
  const JsonFileStore::CorruptLog log{LogCategory::session, "corrupt %{private}s: %{private}s"};
  for (const bool hardLink : {false, true}) {
    SCOPED_TRACE(hardLink ? "a hard-link backup" : "a chmod to the same mode");
    writeFile(file, R"({"n":7})");
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    std::optional<testing::ChildAnswer> answer;
    {
      testing::LeasedFile lease(file);
      answer = testing::inChild([&] {
        const auto loaded = JsonFileStore::load(file, 1 << 20, [](const JsonValue& d) { return d; }, log);
        std::string seen = loaded.found == JsonFileStore::Found::unreadable ? "unreadable" : "other";
        if (hardLink) {
          if (::link(file.c_str(), (temp / "backup" / "sessions.json").c_str()) != 0) return std::string("no link");
        } else if (::chmod(file.c_str(), 0600) != 0) {
          return std::string("no chmod");
        }
        return seen + emptySave(file, LogCategory::session);
      });
    }
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->text, "unreadable; refused");
    EXPECT_EQ(readFile(file), R"({"n":7})");
    fs::remove(temp / "backup" / "sessions.json");
  }
}

}  // namespace
}  // namespace vantrel
