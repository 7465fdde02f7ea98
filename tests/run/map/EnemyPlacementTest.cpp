/*
 * Checks that a map's horizontal offset moves an enemy type's spawn window as a whole and that
 * both ends belong to it.
 */
#include <gtest/gtest.h>

#include "engine/content/ContentDatabase.h"
#include "actors/enemies/EnemyData.h"
#include "tests/support/TestWorld.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "run/map/EnemyPlacement.h"
#include "world/map/MapGenerationConfig.h"

namespace {

using Dunmarrow::MapGeneration::EnemyPlacement;
using Dunmarrow::MapGeneration::MapGenerationConfig;

class EnemyPlacementWindow : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    engine::ContentDatabase::SetRoot({});
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
  }
};

TEST_F(EnemyPlacementWindow, OffsetShiftsTheWindowBothEndsIncluded) {
  auto* map = engine::ContentDatabase::FindByName<MapGenerationConfig>("Meadow");
  ASSERT_NE(map, nullptr);
  auto* slime = engine::ContentDatabase::FindByName<Dunmarrow::Enemies::EnemyData>("Slime");
  ASSERT_NE(slime, nullptr);
  // Type and map are shared content objects, so their values are saved here and put back right
  // after the entries are built. Doing so before the first assertion matters, because a fatal one
  // would leave the test early.
  const float oldMin = slime->minX, oldMax = slime->maxX, oldOffset = map->taskGeneratorSettings.enemySpawnXOffset;
  slime->minX = 100;
  slime->maxX = 300;
  map->taskGeneratorSettings.enemySpawnXOffset = 20;
  const auto entries = EnemyPlacement::BuildEntries(map);
  slime->minX = oldMin;
  slime->maxX = oldMax;
  map->taskGeneratorSettings.enemySpawnXOffset = oldOffset;

  // The window 100 to 300 moved by 20 becomes 120 to 320, so 119.9 and 320.1 fall just outside.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].GetWeight(119.9f), 0);
  EXPECT_GT(entries[0].GetWeight(120), 0);
  EXPECT_GT(entries[0].GetWeight(320), 0);
  EXPECT_EQ(entries[0].GetWeight(320.1f), 0);
  EXPECT_EQ(EnemyPlacement::WeightedSpawn{}.GetWeight(200), 0) << "no type";
  EXPECT_TRUE(EnemyPlacement::BuildEntries(nullptr).empty());
}

}  // namespace
