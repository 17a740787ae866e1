// A store's file copied aside byte for byte under the first free name, with
// nothing that stands under a name ever replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "VantrelCore/Platform/Files.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using testing::modeOf;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

int copyAsideError(const fs::path& path, std::string_view why) {
  try {
    Files::copyAside(path, why);
  } catch (const std::system_error& error) {
    return error.code().value();
  }
  return 0;
}

TEST(FilesCopyAside, TakesTheFirstFreeNameAndReplacesNothing) {
  // What stands under a name before: nothing, an earlier copy, a folder, a
  // link (also one that leads nowhere). Only a free name is taken.
  TempFolder folder;
  const fs::path file = folder / "store.json";
  writeFile(file, "first");
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  EXPECT_EQ(Files::copyAside(file, "corrupt"), folder / "store.json.corrupt");
  EXPECT_EQ(readFile(folder / "store.json.corrupt"), "first");
  EXPECT_EQ(modeOf(folder / "store.json.corrupt"), 0600u);
  EXPECT_EQ(readFile(file), "first");
  EXPECT_EQ(modeOf(file), 0644u);

  writeFile(file, "second");
  fs::create_directories(folder / "store.json.corrupt-2");
  fs::create_symlink(folder / "elsewhere", folder / "store.json.corrupt-3");
  fs::create_symlink(file, folder / "store.json.corrupt-4");
  EXPECT_EQ(Files::copyAside(file, "corrupt"), folder / "store.json.corrupt-5");
  EXPECT_EQ(readFile(folder / "store.json.corrupt-5"), "second");
  EXPECT_EQ(readFile(folder / "store.json.corrupt"), "first");
  EXPECT_TRUE(fs::is_directory(folder / "store.json.corrupt-2"));
  EXPECT_FALSE(fs::exists(folder / "elsewhere"));
  EXPECT_TRUE(fs::is_symlink(folder / "store.json.corrupt-4"));
  // Another reason has names of its own.
  EXPECT_EQ(Files::copyAside(file, "unreadable"), folder / "store.json.unreadable");
}

TEST(FilesCopyAside, FailsWithoutTouchingAnythingWhenItCannot) {
  TempFolder folder;
  const fs::path file = folder / "store.json";
  writeFile(file, "kept");
  fs::create_directories(folder / "store.json.corrupt");
  for (int number = 2; number <= 99; ++number) writeFile(folder / ("store.json.corrupt-" + std::to_string(number)), "old");
  EXPECT_EQ(copyAsideError(file, "corrupt"), EEXIST);
  EXPECT_EQ(readFile(file), "kept");
  EXPECT_EQ(readFile(folder / "store.json.corrupt-99"), "old");
  EXPECT_FALSE(fs::exists(folder / "store.json.corrupt-100"));

  // A link is followed to the file it leads to; anything else is refused.
  fs::create_symlink(file, folder / "link.json");
  EXPECT_EQ(readFile(Files::copyAside(folder / "link.json", "corrupt").value()), "kept");
  fs::create_directories(folder / "folder.json");
  EXPECT_EQ(copyAsideError(folder / "folder.json", "corrupt"), EINVAL);
  EXPECT_EQ(Files::copyAside(folder / "missing.json", "corrupt"), std::nullopt);  // nothing to keep
  EXPECT_FALSE(fs::exists(folder / "folder.json.corrupt"));
  EXPECT_FALSE(fs::exists(folder / "missing.json.corrupt"));
}

}  // namespace
}  // namespace vantrel
