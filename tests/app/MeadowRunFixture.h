#pragma once
// The game for scenarios that follow the hero's outings on the meadow: no enemies there (fights
// have their own tests), and a steady quickening buff for the whole outing (through the neutral
// buff service), so a few minutes always carry the hero well past two segment shifts whatever
// the map's layout.
#include "GameFixture.h"
#include "world/map/MapGenerationConfig.h"
#include "world/services/IBuffManager.h"

namespace app_test {

class QuickBoots : public Dunmarrow::Services::IBuffManager {
 public:
  QuickBoots() { SetInstance(this); }
  ~QuickBoots() override { ClearInstance(this); }
  float MoveSpeedMultiplier() const override { return 1.25f; }
  float TaskSpeedMultiplier() const override { return 1.5f; }
};

// Takes the enemies off the meadow for one test; Restore (before the game fixture's tear-down,
// which drops the content) puts them back.
class QuietMeadow {
 public:
  Dunmarrow::MapGeneration::MapGenerationConfig* Quiet() {
    meadow_ = engine::ContentDatabase::FindByName<Dunmarrow::MapGeneration::MapGenerationConfig>("Meadow");
    if (meadow_) {
      savedDensity_ = meadow_->taskGeneratorSettings.enemyDensity;
      meadow_->taskGeneratorSettings.enemyDensity = 0;
    }
    return meadow_;
  }
  void Restore() {
    if (meadow_) meadow_->taskGeneratorSettings.enemyDensity = savedDensity_;
    meadow_ = nullptr;
  }

 private:
  Dunmarrow::MapGeneration::MapGenerationConfig* meadow_ = nullptr;
  float savedDensity_ = 0;
};

class MeadowRunFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    meadow_ = quietMeadow_.Quiet();
    ASSERT_NE(meadow_, nullptr);
  }
  void TearDown() override {
    quietMeadow_.Restore();
    GameFixture::TearDown();
  }

  Dunmarrow::MapGeneration::MapGenerationConfig* meadow_ = nullptr;
  QuietMeadow quietMeadow_;
  QuickBoots boots_;
};

}  // namespace app_test
