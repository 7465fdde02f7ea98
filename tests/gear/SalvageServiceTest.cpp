#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "gear/GearFixture.h"

namespace gear_test {
namespace {

class Salvage : public GearFixture {};

TEST_F(Salvage, NothingToRollLeavesEverythingUntouched) {
  CoreSO empty;
  GearItem withEmptyTable;
  withEmptyTable.core = &empty;
  GearItem fromSave;  // a piece rebuilt from the save has no core
  EXPECT_EQ(salvage->Salvage(&withEmptyTable, false), 0);
  EXPECT_EQ(salvage->Salvage(&fromSave, true), 0);
  EXPECT_EQ(salvage->Salvage(nullptr, true), 0);
  EXPECT_EQ(forge().TotalSalvaged, 0);
  EXPECT_TRUE(forge().SalvagesByCore->empty());
}

TEST_F(Salvage, DropsReachTheInventoryAndTheStatistics) {
  GearItem piece;
  piece.slot = "Boots";
  piece.core = Core("Eznorb");
  piece.rarity = Rarity("Nori");
  piece.affixes.push_back({Stat("MoveSpeed"), 1.0f});
  int notices = 0;
  rm->OnInventoryChanged.Subscribe([&] { ++notices; });
  // Entries: Chunk 6, Crystal 3, Core 1 of 10. First the chunk (pick 0, count low), then the
  // first extra chance (0.5) passes and picks the core, the second (0.2) fails.
  engine::Random::Script({0.0f, 0.0f, 0.4f, 0.99f, 0.0f, 0.9f});
  const int entries = salvage->Salvage(&piece, false);
  EXPECT_EQ(entries, 2);
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(Held("Eznorb Chunk"), 1);
  EXPECT_EQ(Held("Eznorb Core"), 1);
  auto& f = forge();
  EXPECT_EQ(f.TotalSalvaged, 1);
  EXPECT_EQ(f.SalvageItems, 1);
  EXPECT_EQ(f.SalvageEntries, 2);
  EXPECT_EQ(f.SalvagesByRarity->at("Nori"), 1);
  EXPECT_EQ(f.SalvagesBySlot->at("Boots"), 1);
  EXPECT_EQ(f.ResourcesGainedFromSalvage->at("Eznorb Chunk"), 1);
  EXPECT_EQ(f.SalvageYieldPerResource->at("Eznorb Core")->count, 1);
  EXPECT_GT(f.BestAbsolutePieceScoreBySlot->at("Boots"), 0);

  // A blank slot counts under "(null)" in the score maps but not per slot.
  piece.slot = "";
  engine::Random::Script({0.0f, 0.0f, 0.9f});
  EXPECT_EQ(salvage->Salvage(&piece, true), 1);
  EXPECT_EQ(f.SalvagesBySlot->size(), 1u);
  EXPECT_EQ(f.BestPieceScoreBySlot->count("(null)"), 1u);
}

}  // namespace
}  // namespace gear_test
