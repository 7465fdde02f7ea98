#include <gtest/gtest.h>

#include "engine/content/ContentDatabase.h"
#include "foundation/core/Oracle.h"
#include "foundation/core/EventHandler.h"
#include "progression/upgrades/StatUpgradeController.h"
#include "support/TestWorld.h"
#include "world/services/StatUpgrade.h"
#include "world/services/UpgradeFeatureToggle.h"

using namespace Dunmarrow::Upgrades;

namespace {
class StatUpgrades : public testing_support::TestWorld {
 protected:
  StatUpgrade damage;
  StatUpgradeController* ctrl = nullptr;
  Harrowick::Oracle* oracle = nullptr;
  void SetUp() override {
    TestWorld::SetUp();
    damage.name = "Damage";
    damage.baseValue = 10;
    damage.statIncreasePerLevel = 2;
    auto* root = engine::GameObject::Create("Oracle");
    root->SetActive(false);
    oracle = root->AddComponent<Harrowick::Oracle>();
    Harrowick::Oracle::oracle = oracle;
    oracle->saveData.UpgradeLevels.emplace();
    (*oracle->saveData.UpgradeLevels)["Damage"] = 5;
    (*oracle->saveData.UpgradeLevels)["Retired Stat"] = 3;
    auto* go = engine::GameObject::Create("Upgrades");
    go->SetActive(false);
    ctrl = go->AddComponent<StatUpgradeController>();
    ctrl->upgrades = {&damage};
    go->SetActive(true);
  }
  void TearDown() override {
    Harrowick::Oracle::oracle = nullptr;
    Dunmarrow::Services::UpgradeFeatureToggle::DisableStatUpgrades = true;
    TestWorld::TearDown();
  }
};
}  // namespace

TEST_F(StatUpgrades, PurchasesOffCountEveryLevelAsZeroButKeepTheSavedLevel) {
  EXPECT_TRUE(Dunmarrow::Services::UpgradeFeatureToggle::DisableStatUpgrades);
  EXPECT_EQ(ctrl->GetLevel(&damage), 0);
  EXPECT_FLOAT_EQ(ctrl->GetIncrease(&damage), 0);
  EXPECT_FLOAT_EQ(ctrl->GetTotalValue(&damage), 10);
  EXPECT_FALSE(ctrl->ApplyUpgrade(&damage));
  Harrowick::EventHandler::OnSaveData.Raise();
  EXPECT_EQ(oracle->saveData.UpgradeLevels->at("Damage"), 5);
  // Levels of upgrades the content no longer has stay in the save.
  EXPECT_EQ(oracle->saveData.UpgradeLevels->at("Retired Stat"), 3);
}

TEST_F(StatUpgrades, WithPurchasesOnTheStoredLevelCounts) {
  Dunmarrow::Services::UpgradeFeatureToggle::DisableStatUpgrades = false;
  EXPECT_EQ(ctrl->GetLevel(&damage), 5);
  EXPECT_FLOAT_EQ(ctrl->GetTotalValue(&damage), 20);
  EXPECT_FLOAT_EQ(ctrl->GetTotalValue(nullptr), 0);
  EXPECT_EQ(Dunmarrow::Services::IStatUpgradeController::Instance(), ctrl);
}
