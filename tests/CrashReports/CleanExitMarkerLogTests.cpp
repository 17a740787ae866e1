// A marker that cannot be looked at, made or written leaves crash detection
// off for the next start: each failing step says so in the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VantrelCore/CrashReports/CleanExitMarker.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace {

std::vector<std::string> messages(const Log::Capture& capture) {
  std::vector<std::string> out;
  for (const LogEntry& entry : capture.entries()) {
    EXPECT_EQ(entry.level, LogLevel::error);
    EXPECT_EQ(entry.category, LogCategory::app);
    // The path is private: never in the clear in the system log.
    EXPECT_EQ(entry.redacted.find("running"), std::string::npos) << entry.redacted;
    out.push_back(entry.message);
  }
  return out;
}

bool startsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

TEST(CleanExitMarkerLog, EachFailingStepIsLogged) {
  testing::TempFolder folder;
  // A file where the marker's folder should be: the folder cannot be made
  // and the marker cannot be written; looking finds nothing.
  testing::writeFile(folder.path() / "file", "x");
  {
    Log::Capture capture;
    const CleanExitMarker blocked{folder.path() / "file" / "running"};
    EXPECT_FALSE(blocked.beginRun());
    const std::vector<std::string> logged = messages(capture);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_TRUE(startsWith(logged[0], "clean-exit marker: cannot create the folder of " + blocked.url.string()))
        << logged[0];
    EXPECT_TRUE(startsWith(logged[1], "clean-exit marker: cannot write " + blocked.url.string())) << logged[1];
  }
  {
    // A name longer than a file name may be: not even looking works.
    Log::Capture capture;
    const CleanExitMarker tooLong{folder.path() / std::string(300, 'r')};
    EXPECT_FALSE(tooLong.beginRun());
    const std::vector<std::string> logged = messages(capture);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_TRUE(startsWith(logged[0], "clean-exit marker: cannot look at ")) << logged[0];
    EXPECT_TRUE(startsWith(logged[1], "clean-exit marker: cannot write ")) << logged[1];
  }
  {
    // A marker that works logs nothing.
    Log::Capture capture;
    const CleanExitMarker marker{folder.path() / "Vantrel" / "running"};
    EXPECT_FALSE(marker.beginRun());
    EXPECT_TRUE(marker.beginRun());
    marker.endRun();
    EXPECT_TRUE(capture.entries().empty());
  }
}

}  // namespace
}  // namespace vantrel
