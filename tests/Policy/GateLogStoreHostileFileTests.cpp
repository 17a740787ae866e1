// The gate log given hostile files in the place of "gates.json".
#include <gtest/gtest.h>

#include "PolicyTestSupport.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Policy/GateLogStore.hpp"
#include "support/HostileStore.hpp"

namespace vantrel {
namespace {

TEST(GateLogStoreHostileFiles, TheLogNeverWaitsNorLosesWhatThePersonHad) {
  testing::TempFolder scratch;
  GateLog one;
  one.append(GateRecord::make(testing::bash("ls /tmp"), GateOutcome::allowedOnce, "claude-code", "/w", 1700000000.001));
  GateLogStore(scratch / "gates.json").save(one);
  auto records = [](const std::filesystem::path& file) {
    return std::to_string(GateLogStore(file).load().records().size()) + " records";
  };
  testing::checkHostileInputs({
      .fileName = "gates.json",
      .cap = GateLogStore::fileCap,
      .wrongTypes = R"({"records": {"id": 7}})",
      .good = testing::readFile(scratch / "gates.json"),
      .goodLoaded = "1 records",
      .emptyLoaded = "0 records",
      .load = records,
      .save = [](const std::filesystem::path& file) { GateLogStore(file).save(GateLog()); },
  });
}

}  // namespace
}  // namespace vantrel
