// A defaults suite given hostile files in its place: a suite is read when the
// first object on its file is made (the crash-report allowance makes one per
// take), and each save here is made by an object of its own.
#include <gtest/gtest.h>

#include "VantrelCore/Platform/Defaults.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "support/HostileStore.hpp"

namespace vantrel {
namespace {

std::string keys(const Defaults& defaults) {
  std::string text;
  for (const auto& [key, value] : defaults.all()) text += (text.empty() ? "" : ",") + key;
  return text.empty() ? "empty" : text;
}

TEST(DefaultsHostileFiles, ASuiteNeverWaitsNorLosesWhatThePersonHad) {
  testing::checkHostileInputs({
      .fileName = "com.vantrel.app.defaults.json",
      .cap = FileDefaults::fileCap,
      .wrongTypes = R"(["app.language", "en"])",
      .good = R"({"app.language": "en"})",
      .goodLoaded = "app.language",
      .load = [](const std::filesystem::path& file) { return keys(FileDefaults(file)); },
      .save = [](const std::filesystem::path& file) { FileDefaults(file).set("meetings.locale", "en-GB"); },
  });
}

}  // namespace
}  // namespace vantrel
