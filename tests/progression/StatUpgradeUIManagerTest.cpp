/*
 * Builds the upgrade window over real content files, an inventory and a controller, then reads
 * back its texts, buttons and cost icons. SetUp stops short of the window: each test calls Open
 * itself, so stock and the purchase switch can be set before the rows are first filled. The order
 * of the upgrades list fixes the row numbers, with Damage at 0, Defense at 1 and Wisp Lifetime at
 * 2, and the same number picks a row's cost cells. Purchases start switched off, and a test that
 * needs them turns them on.
 */
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/ui/references/CostResourceUIReferences.h"
#include "foundation/ui/references/StatUIReferences.h"
#include "progression/upgrades/StatUpgradeController.h"
#include "progression/upgrades/StatUpgradeUIManager.h"
#include "world/resources/InventoryTestSupport.h"
#include "world/services/StatUpgrade.h"
#include "world/services/UpgradeFeatureToggle.h"

using Dunmarrow::Upgrades::StatUpgrade;
using Dunmarrow::Upgrades::StatUpgradeController;
using Dunmarrow::Upgrades::StatUpgradeUIManager;
using References::UI::CostResourceUIReferences;
using References::UI::StatUIReferences;

namespace {

class StatUpgradeWindow : public inventory_test::InventoryWorld {
 protected:
  void SetUp() override {
    InventoryWorld::SetUp();
    // Shared by Damage and Defense: levels 0 to 2 cost 10 + 5 x level logs and a flat 2 ore, and
    // level 3 is past the band.
    const nlohmann::json band0 = {{"minLevel", 0},
                                  {"maxLevel", 3},
                                  {"requirements",
                                   {{{"resource", "Oak Log"}, {"amount", 10}, {"amountIncreasePerLevel", 5}},
                                    {{"resource", "Copper Ore"}, {"amount", 2}}}}};
    WriteAsset("Upgrades/Damage", {{"type", "StatUpgrade"}, {"baseValue", 4}, {"statIncreasePerLevel", 0.5},
                                   {"description", "How hard Caleb hits."}, {"thresholds", {band0}}});
    WriteAsset("Upgrades/Defense", {{"type", "StatUpgrade"}, {"baseValue", 25}, {"statIncreasePerLevel", 100},
                                    {"thresholds", {band0}}});
    // No band holds level 0.
    WriteAsset("Upgrades/Wisp Lifetime", {{"type", "StatUpgrade"}, {"baseValue", 2}, {"statIncreasePerLevel", 1},
                                          {"thresholds", {{{"minLevel", 5}, {"maxLevel", 9}}}}});
    engine::ContentDatabase::Reset();
    MakeRoot();
    inventory = MakeInventory();
    Frames(1);
    // Rows are looked up by position, so changing this order changes what the tests read.
    upgrades = {Load("Damage"), Load("Defense"), Load("Wisp Lifetime")};
    auto* go = engine::GameObject::Create("Upgrades");
    go->SetActive(false);
    ctrl = go->AddComponent<StatUpgradeController>();
    ctrl->upgrades = upgrades;
    go->SetActive(true);
  }
  void TearDown() override {
    Dunmarrow::Services::UpgradeFeatureToggle::DisableStatUpgrades = true;
    InventoryWorld::TearDown();
  }
  static const StatUpgrade* Load(const std::string& name) {
    return engine::ContentDatabase::LoadOne<StatUpgrade>("Upgrades/" + name);
  }
  void Open() {
    auto* canvas = engine::ui::UiFactory::CreateCanvas("UI");
    ui = StatUpgradeUIManager::Create(canvas->gameObject(), upgrades, true);
    Frames(1);
  }
  // The index is not checked, and ui is null until Open has run.
  StatUIReferences* Row(int i) { return ui->statReferences[static_cast<size_t>(i)].get(); }
  // The result is a snapshot of plain pointers that the window still owns. After a purchase the
  // tests ask again instead of keeping an old list.
  std::vector<CostResourceUIReferences*> Cells(int i) {
    std::vector<CostResourceUIReferences*> out;
    for (auto& c : ui->costSlots[static_cast<size_t>(i)]) out.push_back(c.get());
    return out;
  }

  Dunmarrow::Upgrades::ResourceManager* inventory = nullptr;
  std::vector<const StatUpgrade*> upgrades;
  StatUpgradeController* ctrl = nullptr;
  StatUpgradeUIManager* ui = nullptr;
};

TEST_F(StatUpgradeWindow, SwitchedOffEveryButtonReadsDisabledAndTheRowsShowValuesAndFirstCosts) {
  // Plenty for the first log cost, so the disabled buttons are not explained by a lack of logs.
  inventory->Add(R("Oak Log"), 1000, false, false, false);
  Open();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Row(i)->upgradeButtonText->text(), "Disabled");
    EXPECT_FALSE(Row(i)->upgradeButton->interactable());
    EXPECT_EQ(Row(i)->countText->text(), "Lvl 0");
  }
  EXPECT_EQ(Row(0)->nameText->text(), "Damage");
  EXPECT_EQ(Row(0)->descriptionText->text(), "How hard Caleb hits.");
  // Shows the value now and after one more level: 4 + 0 x 0.5, then 4 + 1 x 0.5.
  EXPECT_EQ(Row(0)->statDisplayText->text(), "4 -> 4.5");
  const auto cells = Cells(0);
  // Has to stop the test on failure, since the cells are indexed right after.
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0]->countText->text(), "10");
  EXPECT_EQ(cells[1]->countText->text(), "2");
  // Held and unlocked: full alpha; never seen: its unknown picture, full alpha.
  EXPECT_FLOAT_EQ(cells[0]->iconImage->color().a, 1);
  EXPECT_FLOAT_EQ(cells[1]->iconImage->color().a, 1);
  EXPECT_EQ(cells[1]->iconImage->sprite(), R("Copper Ore")->UnknownIconSprite());
  // A row without a band for its level: its value alone and no costs.
  EXPECT_EQ(Row(2)->statDisplayText->text(), "2");
  // Its only band starts at level 5, so level 0 has no price to show.
  EXPECT_TRUE(Cells(2).empty());
}

TEST_F(StatUpgradeWindow, TheDefenseRowTellsHowMuchDamageItTakesOff) {
  Open();
  // The percentages fit def / (def + 25): 25 / 50 = 50%, 50 / 75 = 66.7% and 125 / 150 = 83.3%.
  EXPECT_EQ(Row(1)->nameText->text(), "Defense | 50%");
  EXPECT_EQ(Row(1)->descriptionText->text(),
            "Reduces incoming damage with diminishing returns.\nKey breakpoints: 25 Def = 50% less, 50 = 66.7% less, "
            "125 = 83.3% less.");
  Dunmarrow::Services::UpgradeFeatureToggle::DisableStatUpgrades = false;
  (*Save().UpgradeLevels)["Defense"] = 1;  // 25 + 100
  // The save was edited directly, so the controller has to read it again before the title is
  // worked out from the new level.
  ctrl->LoadState();
  ui->UpdateDefenseInfoAndTitle();
  EXPECT_EQ(Row(1)->nameText->text(), "Defense | 83.3%");
}

TEST_F(StatUpgradeWindow, TurningTheLevelTextOffEmptiesIt) {
  Open();
  // The open window must follow the setting at once; no frame passes before the texts are read.
  Harrowick::SaveData::StaticReferences::SetShowLevelText(false);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Row(i)->countText->text(), "");
  // The setting is static, so it is turned on again here, as other tests in this fixture expect
  // "Lvl 0".
  Harrowick::SaveData::StaticReferences::SetShowLevelText(true);
  EXPECT_EQ(Row(0)->countText->text(), "Lvl 0");
}

TEST_F(StatUpgradeWindow, WithPurchasesOnTheButtonBuysAndTheRowMovesOn) {
  Dunmarrow::Services::UpgradeFeatureToggle::DisableStatUpgrades = false;
  // Just enough for one purchase at level 0, which takes 10 logs and both pieces of ore.
  inventory->Add(R("Oak Log"), 12, false, false, false);
  inventory->Add(R("Copper Ore"), 2, false, false, false);
  Open();
  EXPECT_EQ(Row(0)->upgradeButtonText->text(), "Upgrade");
  EXPECT_TRUE(Row(0)->upgradeButton->interactable());
  // Having no band for the current level reads as maxed, even at level 0.
  EXPECT_EQ(Row(2)->upgradeButtonText->text(), "Maxed");
  inventory->Add(R("Oak Log"), 0.5, false, false, false);  // an inventory change refreshes the cells
  EXPECT_FLOAT_EQ(Cells(0)[0]->iconImage->color().a, 1);

  Row(0)->upgradeButton->Press();
  EXPECT_EQ(ctrl->GetLevel(upgrades[0]), 1);
  EXPECT_EQ(Row(0)->countText->text(), "Lvl 1");
  EXPECT_EQ(Row(0)->statDisplayText->text(), "4.5 -> 5");
  // The cost at level 1 is 10 + 5 x 1 = 15, while 12 + 0.5 - 10 = 2.5 logs are left.
  EXPECT_EQ(Cells(0)[0]->countText->text(), "15");
  // Not enough for the next level: the icon fades and the button rests.
  EXPECT_FLOAT_EQ(Cells(0)[0]->iconImage->color().a, 0.4f);
  EXPECT_FALSE(Row(0)->upgradeButton->interactable());
}

}  // namespace
