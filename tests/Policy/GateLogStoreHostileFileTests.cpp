// The gate log given hostile files in the place of "gates.json".
#include <gtest/gtest.h>

#include "PolicyTestSupport.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Policy/GateLogStore.hpp"
#include "support/HostileStore.hpp"
#include "support/StoreBadFiles.hpp"

namespace vantrel {
namespace {

// The good file is written by the store itself, so the shared checks start from real bytes. The
// wrong-typed file is valid JSON, but its "records" is an object where an array is expected.
TEST(GateLogStoreHostileFiles, TheLogNeverWaitsNorLosesWhatThePersonHad) {
  testing::TempFolder scratch;
  GateLog one;
  one.append(GateRecord::make(testing::bash("ls /tmp"), GateOutcome::allowedOnce, "claude-code", "/w", 1700000000.001));
  GateLogStore(scratch / "gates.json").save(one);
  // Reduces a loaded log to its record count as text, so the good file ("1 records") and an empty
  // log ("0 records") can be told apart.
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

TEST(GateLogStoreHostileFiles, EveryBadFileKeepsThePersonsBytesAndNoSavePassesTheCap) {
  // `length` bytes more than a log of one record with an empty subject: the
  // subjects take them, each up to what a record keeps whole, in as many
  // records as that needs.
  const auto sized = [](std::size_t length) {
    // The fixed id and date give each record the same written size, which the arithmetic below
    // relies on.
    GateRecord record;
    record.id = "6BA7B810-9DAD-41D1-80B4-00C04FD430C8";
    record.toolName = "Bash";
    record.subject = "";
    record.ruleText = "Bash(ls)";
    record.outcome = GateOutcome::denied;
    record.decidedAt = 1700000000;
    const std::size_t recordBytes = Json::write(record.toJson()).size() + 1;  // with its comma
    constexpr std::size_t kept = GateRecord::keptTextBytes;
    std::size_t more = 0;
    while (length > (more + 1) * kept + more * recordBytes) ++more;
    // For length = kept + 1 one record is too small, so `more` becomes 1 and the second record's
    // own recordBytes come off the subjects. An empty record has to be smaller than kept, or this
    // unsigned subtraction could wrap.
    std::size_t subjects = length - more * recordBytes;
    std::vector<GateRecord> records(more + 1, record);
    for (GateRecord& each : records) {
      // Filled front to back. An 'a' is not escaped, so one subject byte is one file byte.
      each.subject = std::string(std::min(subjects, kept), 'a');
      subjects -= each.subject->size();
    }
    return GateLog(std::move(records));
  };
  testing::TempFolder scratch;
  // Four bytes fit in one record, whose subject is "aaaa".
  GateLogStore(scratch / "gates.json").save(sized(4));
  testing::checkBadFiles({
      .fileName = "gates.json",
      .cap = GateLogStore::fileCap,
      .good = testing::readFile(scratch / "gates.json"),
      .load = [](const std::filesystem::path& file) {
        return std::to_string(GateLogStore(file).load().records().size()) + " records";
      },
      .emptyLoaded = "0 records",
      .save = [](const std::filesystem::path& file) { GateLogStore(file).save(GateLog()); },
      .saveSized = [&](const std::filesystem::path& file, std::size_t length) { GateLogStore(file).save(sized(length)); },
  });
}

}  // namespace
}  // namespace vantrel
