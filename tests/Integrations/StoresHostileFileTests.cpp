// The usage cache and Claude Code's settings file given hostile files in
// their place. The settings are the person's own: whatever is not a good
// document is refused and left untouched, never set aside.
#include <gtest/gtest.h>

#include "VantrelCore/Integrations/ClaudeSettingsFile.hpp"
#include "VantrelCore/Integrations/UsageSnapshot.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "support/HostileStore.hpp"

namespace vantrel {
namespace {

std::string keys(const JsonValue& object) {
  std::string text;
  for (const auto& [key, value] : object.items()) text += (text.empty() ? "" : ",") + key;
  return text.empty() ? "empty" : text;
}

TEST(StoresHostileFiles, TheUsageCacheNeverWaitsNorLosesWhatThePersonHad) {
  testing::checkHostileInputs({
      .fileName = "usage.json",
      .cap = UsageSnapshot::fileCap,
      .wrongTypes = R"({"capturedAt": "today"})",
      .good = R"({"capturedAt":1700000000500,"fiveHour":{"resetsAt":1800000000000,"usedPercentage":42.5}})",
      .goodLoaded = "snapshot",
      .emptyLoaded = "none",
      .load = [](const std::filesystem::path& file) {
        return UsageSnapshot::load(file) ? std::string("snapshot") : std::string("none");
      },
      .save = [](const std::filesystem::path& file) { UsageSnapshot().save(file); },
  });
}

TEST(StoresHostileFiles, ClaudeSettingsAreNeverWaitedForNorReplaced) {
  testing::checkHostileInputs({
      .fileName = "settings.json",
      .cap = ClaudeSettingsFile::fileCap,
      .wrongTypes = R"(["model", "opus"])",
      .good = "{\n  \"model\" : \"opus\"\n}\n",
      .goodLoaded = "model",
      .load = [](const std::filesystem::path& file) { return keys(ClaudeSettingsFile::read(file)); },
      // An edit, as the installers make one: read, change, write.
      .save =
          [](const std::filesystem::path& file) {
            JsonValue settings = ClaudeSettingsFile::read(file);
            settings["statusLine"] = {{"type", "command"}};
            ClaudeSettingsFile::write(file, settings);
          },
      .personsOwn = true,
      .followsLinks = true,
  });
}

}  // namespace
}  // namespace vantrel
