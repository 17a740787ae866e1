// The crash-report allowance reads its suite before every count it stores: a
// pipe or a link to a device in the suite's place must not make a take wait.
#include <gtest/gtest.h>

#include <filesystem>

#include "VantrelCore/CrashReports/CrashReportAllowance.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "support/InChild.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

TEST(CrashReportAllowanceHostileFiles, ATakeNeverWaitsOnWhatStandsInTheSuitesPlace) {
  struct Case {
    std::string name;
    std::string taken;      // whether the report may leave
    fs::file_type after;    // what stands at the suite's path after the take
  };
  // A count that cannot be stored keeps every report home; a link to a
  // device is replaced by the suite's own file, the device untouched.
  const std::vector<Case> cases = {{"fifo", "kept home", fs::file_type::fifo},
                                   {"link to a device", "taken", fs::file_type::regular}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder temp;
    const fs::path suite = temp / "crashes.defaults.json";
    if (c.name == "fifo") ASSERT_EQ(::mkfifo(suite.c_str(), 0600), 0);
    else fs::create_symlink("/dev/zero", suite);
    const auto answer = testing::inChild([&] {
      ::setenv("VANTREL_STATE_HOME", temp.path().c_str(), 1);  // the child's own environment
      CrashReportAllowance allowance("crashes", 5, "UTC");
      return std::string(allowance.take(1700000000) ? "taken" : "kept home");
    });
    ASSERT_TRUE(answer) << "the take did not end";
    EXPECT_EQ(answer->text, c.taken);
    EXPECT_EQ(fs::symlink_status(suite).type(), c.after);
    EXPECT_EQ(fs::status("/dev/zero").type(), fs::file_type::character);
  }
}

}  // namespace
}  // namespace vantrel
