// Ticks recorded by a widget killed at any moment: every tick file has a new
// name, so a temporary that a killed writer left is never written over; the
// next write in the folder removes it.
#include <gtest/gtest.h>

#include <random>

#include "VantrelCore/Desk/DeskShelf.hpp"
#include "VantrelCore/Desk/DeskTick.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "support/FileHelpers.hpp"
#include "support/StepKiller.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace {

TEST(DeskTickKills, AKilledTickLeavesWholeTicksAndNoTemporaryAfterTheNextTick) {
  const std::uint32_t seed = std::random_device()();
  SCOPED_TRACE(::testing::Message() << "seed " << seed);
  testing::StepKiller killer(seed);
  testing::TempFolder temp;
  const std::filesystem::path ticks = temp / "ticks";
  Files::createFolders(ticks);
  auto tick = [](long step) {
    return DeskTick("2026-01-02 Standup", step % 7, std::string(4096, 'x') + std::to_string(step), step % 2 == 0,
                    1700000000 + static_cast<double>(step));
  };
  auto record = [&](long step) { DeskShelf::save(ticks / DeskShelf::tickName(tick(step)), tick(step)); };
  auto whole = [](const std::filesystem::path& file) { return DeskShelf::read<DeskTick>(file).has_value(); };
  EXPECT_GT(testing::killNewNameWriter(killer, ticks, 40, record, whole), 0);
}

}  // namespace
}  // namespace vantrel
