#pragma once
// One table over a store's file: each hostile thing put in its place (a
// corrupt file, a document of the wrong types, a file over the store's cap, a
// pipe, a link to a device, a link to a file elsewhere) gives the store's
// documented result, within a generous deadline (each load runs in a child
// that is killed past it; the time is never asserted on), and nothing of the
// person's is lost: a file set aside keeps every byte, and what a link leads
// to never changes.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VantrelCore/Platform/Files.hpp"
#include "support/FileHelpers.hpp"
#include "support/InChild.hpp"
#include "support/TempFolder.hpp"

namespace vantrel::testing {

struct HostileStore {
  std::string fileName;  // the store's file in its folder
  std::size_t cap = 0;   // the store's cap, as its header says
  // A document that is JSON but not of the store's types, which the store
  // sets aside whole.
  std::string wrongTypes;
  // A good document and how the store tells it loaded it.
  std::string good;
  std::string goodLoaded;
  // How the store tells that it read nothing.
  std::string emptyLoaded = "empty";
  // Loads the store at the path and tells what it found (runs in a child).
  std::function<std::string(const std::filesystem::path&)> load;
  // Saves something small at the path, the way the store does (reading first
  // when it does); a throw is the store's refusal.
  std::function<void(const std::filesystem::path&)> save;
  // The person's own file: whatever is not a good document is refused (the
  // load throws; its answer is then "refused") and left untouched, never set
  // aside.
  bool personsOwn = false;
  // The store writes through a symbolic link into the file it leads to.
  bool followsLinks = false;
};

enum class Hostile { corrupt, wrongTypes, overCap, fifo, linkToDevice, linkToFile };

inline const char* hostileName(Hostile input) {
  switch (input) {
    case Hostile::corrupt: return "corrupt";
    case Hostile::wrongTypes: return "wrong types";
    case Hostile::overCap: return "over the cap";
    case Hostile::fifo: return "fifo";
    case Hostile::linkToDevice: return "link to a device";
    case Hostile::linkToFile: return "link to a file elsewhere";
  }
  return "?";
}

// The whole file, fast also for a file of tens of MB; empty when it cannot
// be read.
inline std::string wholeFile(const std::filesystem::path& path) {
  try {
    return Files::read(path, std::size_t(1) << 30).value_or("");
  } catch (const std::exception&) {
    return "";
  }
}

// Runs the whole table over `store`; every failure names the input.
inline void checkHostileInputs(const HostileStore& store) {
  namespace fs = std::filesystem;
  const std::string refused = "refused";
  for (Hostile input : {Hostile::corrupt, Hostile::wrongTypes, Hostile::overCap, Hostile::fifo, Hostile::linkToDevice,
                        Hostile::linkToFile}) {
    SCOPED_TRACE(std::string(hostileName(input)) + " in place of " + store.fileName);
    TempFolder temp;
    const fs::path file = temp / store.fileName;
    const fs::path elsewhere = temp / "elsewhere" / "kept.json";
    writeFile(elsewhere, store.good);
    std::string bytes;  // what the person had at the path
    switch (input) {
      case Hostile::corrupt: bytes = "{\"not json"; break;
      case Hostile::wrongTypes: bytes = store.wrongTypes; break;
      case Hostile::overCap: bytes = store.good + std::string(store.cap + 1 - std::min(store.cap, store.good.size()), ' '); break;
      default: break;
    }
    if (!bytes.empty()) writeFile(file, bytes);
    if (input == Hostile::fifo) {
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    }
    if (input == Hostile::linkToDevice) fs::create_symlink("/dev/zero", file);
    if (input == Hostile::linkToFile) fs::create_symlink(elsewhere, file);

    const auto answer = inChild([&] {
      try {
        return store.load(file);
      } catch (const std::exception&) {
        return refused;
      }
    });
    ASSERT_TRUE(answer) << "the load did not end";
    const bool setAside = !store.personsOwn && !bytes.empty();
    if (input == Hostile::linkToFile) {
      EXPECT_EQ(answer->text, store.goodLoaded);
    } else if (store.personsOwn) {
      EXPECT_EQ(answer->text, refused);
    } else {
      EXPECT_EQ(answer->text, store.emptyLoaded);
    }
    // A file that was read and not taken is set aside whole; anything else
    // stays where it is.
    fs::path aside = file;
    aside += ".corrupt";
    if (setAside) {
      EXPECT_FALSE(Files::itemAt(file)) << "left in place";
      EXPECT_TRUE(wholeFile(aside) == bytes) << "aside changed";
    } else {
      EXPECT_FALSE(Files::itemAt(aside)) << "set aside";
      const auto item = Files::itemAt(file);
      ASSERT_TRUE(item) << "gone";
      if (!bytes.empty()) {
        EXPECT_TRUE(wholeFile(file) == bytes) << "file changed";
      }
    }

    // The next save after such a load never destroys what the person had.
    const auto saved = inChild([&] {
      try {
        store.save(file);
        return std::string("saved");
      } catch (const std::exception&) {
        return refused;
      }
    });
    ASSERT_TRUE(saved) << "the save did not end";
    EXPECT_EQ(wholeFile(elsewhere) == store.good, !(input == Hostile::linkToFile && store.followsLinks))
        << "the file a link led to";
    EXPECT_EQ(fs::status("/dev/zero").type(), fs::file_type::character);
    if (input == Hostile::fifo) {
      EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::fifo) << "the pipe was replaced";
    }
    if (store.personsOwn && !bytes.empty()) {
      EXPECT_TRUE(wholeFile(file) == bytes) << "file changed";
    }
    if (setAside) {
      EXPECT_TRUE(wholeFile(aside) == bytes) << "aside changed";
    }
  }
}

}  // namespace vantrel::testing
