// The word answer memory given hostile files in the place of its file.
#include <gtest/gtest.h>

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Voices/MeetingWordMemory.hpp"
#include "support/HostileStore.hpp"

namespace vantrel {
namespace {

// Saves a memory with one answer and hands its bytes to checkHostileInputs as the good file,
// together with the size cap, JSON of a wrong type, and the load and save calls to try.
TEST(MeetingWordMemoryHostileFiles, TheMemoryNeverWaitsNorLosesWhatThePersonHad) {
  testing::TempFolder scratch;
  MeetingWordMemory().remembering("DataHub", {"data hub"}, true, std::nullopt).save(scratch / "memory.json");
  testing::checkHostileInputs({
      .fileName = "word-memory.json",
      .cap = MeetingWordMemory::fileCap,
      .wrongTypes = R"({"answers": [{"listed": 7}]})",
      .good = testing::readFile(scratch / "memory.json"),
      .goodLoaded = "1 answers",
      .emptyLoaded = "0 answers",
      .load = [](const std::filesystem::path& file) {
        // The answer count stands for the whole load, to match goodLoaded and emptyLoaded.
        return std::to_string(MeetingWordMemory::load(file).answers.size()) + " answers";
      },
      .save = [](const std::filesystem::path& file) { MeetingWordMemory().save(file); },
  });
}

}  // namespace
}  // namespace vantrel
