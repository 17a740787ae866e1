// The call snapshot given hostile files in the place of its file.
#include <gtest/gtest.h>

#include "VantrelCore/Calls/Records/CallSnapshot.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "support/HostileStore.hpp"

namespace vantrel {
namespace {

// Both dates are millisecond counts, the style that load and save pass below, and the call is seen
// 60 s after it began.
constexpr const char* kGood =
    R"({"call":{"bundleID":"us.zoom.xos","appName":"zoom.us","startedAt":1767323045000,"site":"zoom",)"
    R"("byHand":true},"seenAt":1767323105000})";

TEST(CallSnapshotHostileFiles, TheSnapshotNeverWaitsNorLosesWhatThePersonHad) {
  testing::checkHostileInputs({
      .fileName = "call.json",
      .cap = CallSnapshot::fileCap,
      .wrongTypes = R"({"call":"us.zoom.xos","seenAt":"2026-01-02T03:05:05Z"})",
      .good = kGood,
      .goodLoaded = "snapshot",
      .emptyLoaded = "none",
      .load = [](const std::filesystem::path& file) {
        // The optional becomes one of two words, so a file that doesn't decode reads as
        // emptyLoaded and a good one as goodLoaded.
        return CallSnapshot::load(file, Json::DateStyle::milliseconds) ? std::string("snapshot") : std::string("none");
      },
      .save = [](const std::filesystem::path& file) {
        // The snapshot to save is decoded from kGood, so it holds the same call as the good file.
        CallSnapshot::fromJson(Json::parse(kGood), {.dates = Json::DateStyle::milliseconds})
            .save(file, Json::DateStyle::milliseconds);
      },
  });
}

}  // namespace
}  // namespace vantrel
