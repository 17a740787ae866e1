// The clipboard history given hostile files in the place of "clipboard.json",
// and pictures written by a process killed at any moment.
#include <gtest/gtest.h>

#include <random>

#include "VantrelCore/Clipboard/ClipboardStore.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "support/HostileStore.hpp"
#include "support/StoreBadFiles.hpp"
#include "support/StepKiller.hpp"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

TEST(ClipboardStoreHostileFiles, TheHistoryNeverWaitsNorLosesWhatThePersonHad) {
  testing::checkHostileInputs({
      .fileName = "clipboard.json",
      .cap = ClipboardStore::fileCap,
      .wrongTypes = R"({"items": {"id": 7}})",
      .good = R"({"items":[{"copiedAt":1700000000250,"copyCount":1,"fingerprint":"t:x",)"
              R"("id":"6BA7B810-9DAD-41D1-80B4-00C04FD430C8","payload":{"text":{"_0":"kept"}},"pinned":false}]})",
      .goodLoaded = "1 items",
      .emptyLoaded = "0 items",
      .load = [](const fs::path& file) {
        return std::to_string(ClipboardStore(file).load().items().size()) + " items";
      },
      .save = [](const fs::path& file) { ClipboardStore(file).save(ClipboardHistory()); },
  });
}

TEST(ClipboardStoreHostileFiles, EveryBadFileKeepsThePersonsBytesAndNoSavePassesTheCap) {
  // Appended into one string: GCC 12 at -O3 misjudges the bounds of the
  // temporaries that literal + string + literal leaves.
  const auto history = [](std::size_t length) {
    std::string text;
    text.reserve(length + 160);
    text.append(R"({"items":[{"copiedAt":1700000000250,"copyCount":1,"fingerprint":"t:x",)"
                R"("id":"6BA7B810-9DAD-41D1-80B4-00C04FD430C8","payload":{"text":{"_0":")");
    text.append(length, 'a');
    text.append(R"("}},"pinned":false}]})");
    return text;
  };
  testing::checkBadFiles({
      .fileName = "clipboard.json",
      .cap = ClipboardStore::fileCap,
      .good = history(4),
      .load = [](const fs::path& file) { return std::to_string(ClipboardStore(file).load().items().size()) + " items"; },
      .emptyLoaded = "0 items",
      .save = [](const fs::path& file) { ClipboardStore(file).save(ClipboardHistory()); },
      .saveSized =
          [&](const fs::path& file, std::size_t length) {
            ClipboardStore(file).save(ClipboardHistory::fromJson(Json::parse(history(length))));
          },
  });
}

TEST(ClipboardStoreHostileFiles, APictureWriterKilledAtAnyMomentLeavesNoTemporaryAfterTheFolderNextWrite) {
  // Every picture has a new name, so only the next picture (or any write in
  // the folder) can take what a killed writer left.
  const std::uint32_t seed = std::random_device()();
  SCOPED_TRACE(::testing::Message() << "seed " << seed);
  testing::StepKiller killer(seed);
  testing::TempFolder temp;
  const ClipboardStore store(temp / "clipboard.json");
  const std::string picture = testing::versionText(1);
  store.writeImage(picture, "png");  // the folder exists before the first kill
  auto write = [&](long) { store.writeImage(picture, "png"); };
  auto whole = [&](const fs::path& file) { return testing::readFile(file) == picture; };
  EXPECT_GT(testing::killNewNameWriter(killer, store.imagesURL, 40, write, whole), 0);
}

}  // namespace
}  // namespace vantrel
