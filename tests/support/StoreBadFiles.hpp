#pragma once
// One table over every store of the person's data: each bad file in a
// store's place (one the process cannot read, a corrupt one, one past the
// store's cap, one whose set-aside name is taken, one that cannot be set aside
// at all) leaves the person's bytes somewhere, byte for byte, and is told by
// a log line or a clear error; and a save past the store's cap never writes,
// while a save just at the cap loads back.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"
#include "support/WithoutOverride.hpp"

namespace vantrel::testing {

struct BadFileStore {
  std::string fileName;  // the store's file in its folder
  std::size_t cap = 0;   // the store's cap, as its header says
  std::string good;      // a small good file of the person's
  // Loads the store at the path and tells what it holds; `emptyLoaded` when
  // it holds nothing.
  std::function<std::string(const std::filesystem::path&)> load;
  std::string emptyLoaded;
  // Saves something small at the path, the way the store does after a load.
  std::function<void(const std::filesystem::path&)> save;
  // Saves a document with a text of `length` letters, each one byte of the
  // file; none when the store's own saves cannot grow (the row says why).
  std::function<void(const std::filesystem::path&, std::size_t length)> saveSized{};
  // A failed save is logged and dropped rather than thrown.
  bool savesQuietly = false;
  // The path may have any name (else the store names its file itself).
  bool anyName = true;
};

enum class BadFile { unreadable, othersFile, corrupt, overCap, asideNameTaken, cannotSetAside };

inline const char* badFileName(BadFile kind) {
  switch (kind) {
    case BadFile::unreadable: return "unreadable (mode 000)";
    case BadFile::othersFile: return "another owner's 0600";
    case BadFile::corrupt: return "corrupt";
    case BadFile::overCap: return "past the cap";
    case BadFile::asideNameTaken: return "set-aside name taken by a folder";
    case BadFile::cannotSetAside: return "cannot be set aside";
  }
  return "?";
}

// The whole file, or nothing.
inline std::optional<std::string> bytesOf(const std::filesystem::path& path) {
  try {
    return Files::read(path, std::size_t(1) << 30);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Runs every bad file over `store`; every failure names the store and the kind.
inline void checkBadFiles(const BadFileStore& store) {
  namespace fs = std::filesystem;
  for (BadFile kind : {BadFile::unreadable, BadFile::othersFile, BadFile::corrupt, BadFile::overCap,
                       BadFile::asideNameTaken, BadFile::cannotSetAside}) {
    SCOPED_TRACE(std::string(badFileName(kind)) + " in place of " + store.fileName);
    if (kind == BadFile::othersFile && ::geteuid() != 0) continue;  // only root can give a file away
    if (kind == BadFile::cannotSetAside && !store.anyName) continue;
    TempFolder temp;
    // NAME.corrupt of a name this long is longer than a name may be.
    const fs::path file = temp / (kind == BadFile::cannotSetAside ? std::string(250, 'n') : store.fileName);
    std::string bytes = store.good;
    if (kind == BadFile::corrupt || kind == BadFile::asideNameTaken || kind == BadFile::cannotSetAside) {
      bytes = "{\"not json";
    }
    if (kind == BadFile::overCap) bytes += std::string(store.cap + 1 - bytes.size(), ' ');
    writeFile(file, bytes);
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    if (kind == BadFile::unreadable) {
      ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    }
    if (kind == BadFile::othersFile) {
      ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    }
    const std::string reason = kind == BadFile::unreadable || kind == BadFile::othersFile ? "unreadable" : "corrupt";
    fs::path aside = file;
    aside += "." + reason;
    if (kind == BadFile::asideNameTaken) {
      fs::create_directory(aside);
      writeFile(aside / "inside", "kept");
      aside += "-2";
    }

    Log::Capture capture;
    std::string loaded;
    std::string saved;
    withoutOverride([&] {
      loaded = store.load(file);
      try {
        store.save(file);
        saved = "saved";
      } catch (const std::system_error& error) {
        saved = error.what();
      }
      return std::string();
    });
    EXPECT_EQ(loaded, store.emptyLoaded);
    EXPECT_FALSE(capture.entries().empty()) << "nothing logged";
    if (kind == BadFile::cannotSetAside) {
      // It stays where it was, and no save replaces it.
      EXPECT_TRUE(bytesOf(file) == bytes) << "the file changed";
      if (!store.savesQuietly) {
        EXPECT_NE(saved, "saved");
      }
    } else {
      EXPECT_EQ(saved, "saved");
      EXPECT_TRUE(bytesOf(aside) == bytes) << "not kept at " << aside.filename();
    }
    if (kind == BadFile::asideNameTaken) {
      EXPECT_EQ(bytesOf(file.string() + ".corrupt/inside"), "kept");
    }
  }

  if (!store.saveSized) return;
  SCOPED_TRACE("a save at and past the cap of " + store.fileName);
  TempFolder temp;
  const fs::path file = temp / store.fileName;
  store.saveSized(temp / "frame.json", 0);
  const std::size_t frame = Files::itemAt(temp / "frame.json")->size;
  store.saveSized(file, store.cap - frame);
  ASSERT_EQ(Files::itemAt(file)->size, store.cap);
  const std::string atCap = store.load(file);
  EXPECT_NE(atCap, store.emptyLoaded);
  EXPECT_FALSE(Files::itemAt(file.string() + ".corrupt")) << "what was saved was set aside";
  // One byte more: an indented store writes it compact, which its load takes.
  {
    testing::TempFolder other;
    const fs::path more = other / store.fileName;
    bool saved = true;
    try {
      store.saveSized(more, store.cap - frame + 1);
    } catch (const std::system_error& error) {
      EXPECT_EQ(error.code().value(), EFBIG);
      saved = false;
    }
    if (saved && Files::exists(more)) {
      EXPECT_LE(Files::itemAt(more)->size, store.cap);
      EXPECT_NE(store.load(more), store.emptyLoaded) << "what was saved was not taken back";
      EXPECT_FALSE(Files::itemAt(more.string() + ".corrupt")) << "what was saved was set aside";
    }
  }
  // Past the cap however it is written: refused.
  const std::optional<std::string> before = bytesOf(file);
  Log::Capture capture;
  bool refused = false;
  try {
    store.saveSized(file, store.cap + 1);
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), EFBIG);
    refused = true;
  }
  EXPECT_TRUE(refused || (store.savesQuietly && !capture.entries().empty())) << "saved past the cap unseen";
  EXPECT_TRUE(bytesOf(file) == before) << "the file changed";
  EXPECT_EQ(store.load(file), atCap);
}

}  // namespace vantrel::testing
