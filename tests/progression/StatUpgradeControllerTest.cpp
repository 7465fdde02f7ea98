/*
 * Runs the stat upgrade controller first on an upgrade built in memory without bands, then on one
 * loaded from a content file and paid for from an inventory. Both fixtures write the saved level
 * before the controller's object is switched on, so the controller starts with its upgrade list
 * and the save in place. Levels then go from the save to the controller, through GetLevel and
 * ApplyUpgrade, and back to the save on the save event. The DisableStatUpgrades switch is static
 * and outlives a test, so both teardowns set it back to true, the state the first test expects.
 */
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
    // The name is the key into UpgradeLevels, so it has to match the "Damage" entry written below.
    damage.name = "Damage";
    damage.baseValue = 10;
    damage.statIncreasePerLevel = 2;
    auto* root = engine::GameObject::Create("Oracle");
    root->SetActive(false);
    oracle = root->AddComponent<Harrowick::Oracle>();
    Harrowick::Oracle::oracle = oracle;
    // UpgradeLevels may hold no map yet, and the two dereferences that follow need one.
    oracle->saveData.UpgradeLevels.emplace();
    (*oracle->saveData.UpgradeLevels)["Damage"] = 5;
    (*oracle->saveData.UpgradeLevels)["Retired Stat"] = 3;
    auto* go = engine::GameObject::Create("Upgrades");
    // The component is added while its object is inactive, so its upgrade list can be filled
    // before it starts.
    go->SetActive(false);
    ctrl = go->AddComponent<StatUpgradeController>();
    ctrl->upgrades = {&damage};
    go->SetActive(true);
  }
  void TearDown() override {
    // Drops the static pointer first, so this test's Oracle is not carried into the next one.
    Harrowick::Oracle::oracle = nullptr;
    Dunmarrow::Services::UpgradeFeatureToggle::DisableStatUpgrades = true;
    TestWorld::TearDown();
  }
};
}  // namespace

// The saved 5 is hidden, not erased: the total is 10 + 0 x 2 = 10.
TEST_F(StatUpgrades, PurchasesOffCountEveryLevelAsZeroButKeepTheSavedLevel) {
  EXPECT_TRUE(Dunmarrow::Services::UpgradeFeatureToggle::DisableStatUpgrades);
  EXPECT_EQ(ctrl->GetLevel(&damage), 0);
  EXPECT_FLOAT_EQ(ctrl->GetIncrease(&damage), 0);
  EXPECT_FLOAT_EQ(ctrl->GetTotalValue(&damage), 10);
  EXPECT_FALSE(ctrl->ApplyUpgrade(&damage));
  // A controller that wrote back the level it reports would store 0 here and wipe out the saved 5.
  Harrowick::EventHandler::OnSaveData.Raise();
  EXPECT_EQ(oracle->saveData.UpgradeLevels->at("Damage"), 5);
  // Levels of upgrades the content no longer has stay in the save.
  EXPECT_EQ(oracle->saveData.UpgradeLevels->at("Retired Stat"), 3);
}

TEST_F(StatUpgrades, WithPurchasesOnTheStoredLevelCounts) {
  // The switch is flipped after the controller has started and counts at the next call, without a
  // reload: 10 + 5 x 2 = 20.
  Dunmarrow::Services::UpgradeFeatureToggle::DisableStatUpgrades = false;
  EXPECT_EQ(ctrl->GetLevel(&damage), 5);
  EXPECT_FLOAT_EQ(ctrl->GetTotalValue(&damage), 20);
  EXPECT_FLOAT_EQ(ctrl->GetTotalValue(nullptr), 0);
  EXPECT_EQ(&Dunmarrow::Services::IStatUpgradeController::Get(), ctrl);
}

// ---- Level bands and buying, with purchases switched on ----

#include "world/resources/InventoryTestSupport.h"

namespace {

class StatUpgradePurchases : public inventory_test::InventoryWorld {
 protected:
  void SetUp() override {
    InventoryWorld::SetUp();
    // A band holds levels from minLevel up to but not including maxLevel: level 5 belongs to the
    // second band and level 10 to none.
    WriteAsset("Upgrades/Damage", {{"type", "StatUpgrade"},
                                   {"baseValue", 10},
                                   {"statIncreasePerLevel", 2},
                                   {"description", "How hard Caleb hits."},
                                   {"thresholds",
                                    {{{"minLevel", 0}, {"maxLevel", 5}, {"requirements", {{{"resource", "Oak Log"}, {"amount", 10}}}}},
                                     {{"minLevel", 5},
                                      {"maxLevel", 10},
                                      {"requirements",
                                       {{{"resource", "Oak Log"}, {"amount", 100}, {"amountIncreasePerLevel", 20}},
                                        {{"resource", "Copper Ore"}, {"amount", 3}}}}}}}});
    // The asset is written before the reset, so the load below can find it.
    engine::ContentDatabase::Reset();
    MakeRoot();
    inventory = MakeInventory();
    damage = engine::ContentDatabase::LoadOne<StatUpgrade>("Upgrades/Damage");
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
    // upgrade.
    ASSERT_NE(damage, nullptr);
    Save().UpgradeLevels.emplace();
    (*Save().UpgradeLevels)["Damage"] = 5;
    auto* go = engine::GameObject::Create("Upgrades");
    go->SetActive(false);
    ctrl = go->AddComponent<StatUpgradeController>();
    ctrl->upgrades = {damage};
    go->SetActive(true);
    Dunmarrow::Services::UpgradeFeatureToggle::DisableStatUpgrades = false;
  }
  void TearDown() override {
    Dunmarrow::Services::UpgradeFeatureToggle::DisableStatUpgrades = true;
    InventoryWorld::TearDown();
  }
  double Held(const char* name) { return inventory->GetAmount(R(name)); }

  Dunmarrow::Upgrades::ResourceManager* inventory = nullptr;
  const StatUpgrade* damage = nullptr;
  StatUpgradeController* ctrl = nullptr;
};

TEST_F(StatUpgradePurchases, TheBandOfTheLevelSetsTheCostAndTheLastBandEndsBuying) {
  EXPECT_FLOAT_EQ(ctrl->GetTotalValue(damage), 20);
  const auto* band = ctrl->GetThreshold(damage);
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->minLevel, 5);
  // The increase counts from the start of the band, not from level 0: 100 + 20 x (5 - 5) = 100,
  // and 100 + 20 x (9 - 5) = 180.
  EXPECT_DOUBLE_EQ(StatUpgrade::Threshold::Cost(*band, band->requirements[0], 5), 100);
  EXPECT_DOUBLE_EQ(StatUpgrade::Threshold::Cost(*band, band->requirements[0], 9), 180);

  // The ore is plentiful, so the one missing log alone decides the refusal, and a refused purchase
  // must take nothing.
  inventory->Add(R("Oak Log"), 99, false, false, false);
  inventory->Add(R("Copper Ore"), 30, false, false, false);
  EXPECT_FALSE(ctrl->CanUpgrade(damage));  // one log short
  EXPECT_FALSE(ctrl->ApplyUpgrade(damage));
  EXPECT_DOUBLE_EQ(Held("Oak Log"), 99);

  inventory->Add(R("Oak Log"), 10000, false, false, false);
  ASSERT_TRUE(ctrl->ApplyUpgrade(damage));
  EXPECT_EQ(ctrl->GetLevel(damage), 6);
  // The price is that of the level before the purchase: level 5 costs 100 logs, and the next
  // purchase, from level 6, costs 120.
  EXPECT_DOUBLE_EQ(Held("Oak Log"), 10099 - 100);
  EXPECT_DOUBLE_EQ(Held("Copper Ore"), 27);
  EXPECT_FLOAT_EQ(ctrl->GetTotalValue(damage), 22);
  ASSERT_TRUE(ctrl->ApplyUpgrade(damage));
  EXPECT_DOUBLE_EQ(Held("Oak Log"), 9999 - 120);
  // From level 7 this buys three more levels. The five purchases cost 700 logs and 15 ore in
  // total, well within the stock, so it is the missing band at level 10 that ends the loop.
  while (ctrl->ApplyUpgrade(damage)) {
  }
  EXPECT_EQ(ctrl->GetLevel(damage), 10);
  EXPECT_EQ(ctrl->GetThreshold(damage), nullptr);
  EXPECT_FALSE(ctrl->CanUpgrade(damage));

  Harrowick::EventHandler::SaveData();
  EXPECT_EQ(Save().UpgradeLevels->at("Damage"), 10);
}

TEST_F(StatUpgradePurchases, SwitchedOffNothingIsBoughtWhateverIsHeld) {
  inventory->Add(R("Oak Log"), 1e6, false, false, false);
  inventory->Add(R("Copper Ore"), 1e6, false, false, false);
  Dunmarrow::Services::UpgradeFeatureToggle::DisableStatUpgrades = true;
  EXPECT_FALSE(ctrl->CanUpgrade(damage));
  EXPECT_FALSE(ctrl->ApplyUpgrade(damage));
  EXPECT_DOUBLE_EQ(Held("Oak Log"), 1e6);
  // The band of level 0 is what a fresh panel shows.
  ASSERT_NE(ctrl->GetThreshold(damage), nullptr);
  // The save holds level 5, which would give the band starting at 5, but with the switch set the
  // level counts as 0.
  EXPECT_EQ(ctrl->GetThreshold(damage)->minLevel, 0);
}

TEST_F(StatUpgradePurchases, BrokenBandsAreRefused) {
  // The cases are a list of the wrong type, list entries that are not objects, a negative amount
  // and a number given as text.
  const nlohmann::json broken[] = {
      {{"thresholds", "many"}},
      {{"thresholds", {1, 2}}},
      {{"thresholds", {{{"minLevel", 0}, {"maxLevel", 3}, {"requirements", {{{"resource", "Oak Log"}, {"amount", -5}}}}}}}},
      {{"baseValue", "ten"}},
  };
  for (const auto& j : broken) {
    // A new object for each case keeps values from an earlier load out of the result.
    StatUpgrade u;
    std::string error;
    EXPECT_FALSE(u.Load(j, error)) << j.dump();
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
