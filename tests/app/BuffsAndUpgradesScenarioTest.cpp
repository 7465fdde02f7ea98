// The player buys a stat upgrade in town, puts a buff in a slot, casts it in a run and feels
// it in the hero's stats and the reaper's line, and the save keeps the slots, the auto-cast
// switch and the level.
#include <optional>
#include <string>

#include "GameFixture.h"
#include "engine/storage/Paths.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "foundation/core/EventHandler.h"
#include "foundation/save/SaveManager.h"
#include "foundation/ui/references/BuffRecipeUIReferences.h"
#include "foundation/ui/references/BuffSlotUIReferences.h"
#include "foundation/ui/references/StatUIReferences.h"
#include "actors/hero/HeroStatSystem.h"
#include "actors/wisps/WispController.h"
#include "progression/buffs/BuffManager.h"
#include "progression/buffs/BuffRecipe.h"
#include "progression/buffs/BuffUIManager.h"
#include "progression/upgrades/StatUpgradeController.h"
#include "progression/upgrades/StatUpgradeUIManager.h"
#include "world/map/ReapLineSystem.h"
#include "world/resources/ResourceManager.h"
#include "world/services/StatUpgrade.h"
#include "world/services/UpgradeFeatureToggle.h"
#include "world/stats/GameplayStatTracker.h"

using namespace app_test;
using Dunmarrow::Buffs::BuffManager;
using Dunmarrow::Buffs::BuffUIManager;
using Dunmarrow::Upgrades::ResourceManager;
using Dunmarrow::Upgrades::StatUpgradeController;
using Dunmarrow::Upgrades::StatUpgradeUIManager;
using engine::ui::EventSystem;
using engine::ui::UiQuery;

namespace {

class BuffsAndUpgrades : public GameFixture {
 protected:
  void TearDown() override {
    Dunmarrow::Services::UpgradeFeatureToggle::DisableStatUpgrades = true;
    GameFixture::TearDown();
  }
  static void Click(engine::ui::Button* b) {
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->IsInteractable()) << b->gameObject()->name();
    EventSystem::Click(b->gameObject());
  }
  static float Reach() {
    return Dunmarrow::MapGeneration::ReapLineSystem::ReapDistance(Dunmarrow::Stats::GameplayStatTracker::Instance(),
                                                                  Dunmarrow::Services::IBuffManager::Get());
  }
  static float HeroDamage() {
    Dunmarrow::Hero::HeroStatSystem::MarkDirty(Dunmarrow::Hero::DirtyMask::All);
    return Dunmarrow::Hero::HeroStatSystem::GetSnapshot().damage;
  }
};

TEST_F(BuffsAndUpgrades, BuyInTownCastInARunAndTheSaveKeepsIt) {
  // Purchases are switched off in the game; this scenario switches them on.
  Dunmarrow::Services::UpgradeFeatureToggle::DisableStatUpgrades = false;
  Boot();
  auto* buffs = BuffManager::Instance();
  auto* upgrades = StatUpgradeController::Instance();
  auto* inventory = ResourceManager::Instance();
  auto* stats = Dunmarrow::Stats::GameplayStatTracker::Instance();
  ASSERT_TRUE(buffs && upgrades && inventory && stats);
  stats->SetMaxRunDistance(5000);
  EXPECT_EQ(buffs->GetAssigned(0)->name, "Wisp Tasks");

  // Quest rewards: a second slot and the first auto-cast switch, which starts on; the quest that
  // opens the reaper's buff is done.
  buffs->UnlockSlots(1);
  buffs->UnlockAutoSlots(1);
  auto& quests = Harrowick::Oracle::oracle->saveData.Quests;
  (*quests)["Long Way Round"].emplace().Completed = true;
  Harrowick::EventHandler::LoadData();
  Frames(3);

  // The Upgrades window: one Damage level for slime and logs.
  inventory->Add(ResourceManager::Find("Slime"), 10, false, false, false);
  inventory->Add(ResourceManager::Find("Oak Log"), 15, false, false, false);
  ASSERT_TRUE(UiQuery::ClickButton("Upgrades"));
  auto* window = engine::Runtime::Current().FindObjectOfType<StatUpgradeUIManager>();
  ASSERT_NE(window, nullptr);
  Frames(1);
  auto* damageRow = window->statReferences[0].get();
  EXPECT_EQ(damageRow->nameText->text(), "Damage");
  EXPECT_EQ(damageRow->statDisplayText->text(), "4 -> 4.5");
  Click(damageRow->upgradeButton.get());
  EXPECT_EQ(upgrades->GetLevel(upgrades->FindUpgrade("Damage")), 1);
  EXPECT_EQ(damageRow->countText->text(), "Lvl 1");
  EXPECT_DOUBLE_EQ(inventory->GetAmount(ResourceManager::Find("Slime")), 0);

  // The Buffs window: the reaper's buff into the second slot.
  ASSERT_TRUE(UiQuery::ClickButton("Buffs"));
  auto* buffWindow = engine::Runtime::Current().FindObjectOfType<BuffUIManager>(true);
  ASSERT_NE(buffWindow, nullptr);
  const auto* reprieve = engine::ContentDatabase::FindByName<Dunmarrow::Buffs::BuffRecipe>("Reaper's Reprieve");
  ASSERT_NE(reprieve, nullptr);
  ASSERT_TRUE(buffWindow->recipeEntries.count(reprieve)) << "its quest is done, so it is listed";
  Click(buffWindow->recipeEntries.at(reprieve)->purchaseButton.get());
  Click(buffWindow->assignSlotButtons[1]->activateButton.get());
  EXPECT_EQ(buffs->GetAssigned(1), reprieve);
  EXPECT_TRUE(buffs->IsSlotAutoCasting(0));

  // Out on the meadow: Wisp Tasks casts itself, the reaper's buff is cast by hand.
  ASSERT_TRUE(UiQuery::ClickButton("Greenway Meadows"));
  ASSERT_TRUE(RunUntil([&] { return gm()->RunActive(); }, 5));
  Frames(2);
  EXPECT_GT(buffs->GetRemaining(buffs->GetAssigned(0)), 0) << "auto-cast from the first slot";
  EXPECT_GE(Dunmarrow::Hero::WispController::AllWisps().size(), 2u) << "its Wisps join the hero";
  const int castsBefore = stats->BuffsCast;
  const float reachBefore = Reach();
  Frames(10);  // the run slots refresh every 0.1 s
  Click(buffWindow->runSlotButtons[1]->activateButton.get());
  EXPECT_EQ(stats->BuffsCast, castsBefore + 1);
  EXPECT_FLOAT_EQ(Reach(), reachBefore * 1.1f + 25);

  // The purchased level reaches the hero: without it he hits as hard as 4 in 4.5.
  const float withLevel = HeroDamage();
  Dunmarrow::Services::UpgradeFeatureToggle::DisableStatUpgrades = true;
  const float without = HeroDamage();
  Dunmarrow::Services::UpgradeFeatureToggle::DisableStatUpgrades = false;
  EXPECT_GT(withLevel, without);
  EXPECT_NEAR(withLevel / without, 4.5f / 4.0f, 0.02f);

  ASSERT_TRUE(UiQuery::ClickButton("Return To Town"));
  ASSERT_TRUE(RunUntil([&] { return !gm()->CurrentMap() && !gm()->ReturnInProgress(); }, 20));
  Quit();

  std::optional<Harrowick::SaveData::GameData> saved;
  const auto snapshot = engine::Paths::DataDir() / "Saves" / "Save1" / Harrowick::SaveData::SaveManager::kSnapshot;
  ASSERT_TRUE(Harrowick::SaveData::SaveManager::Instance().TryReadSnapshot(snapshot, saved)) << snapshot;
  ASSERT_TRUE(saved && saved->BuffSlots && saved->AutoBuffSlots && saved->UpgradeLevels);
  EXPECT_EQ((*saved->BuffSlots)[0], std::optional<std::string>("Wisp Tasks"));
  EXPECT_EQ((*saved->BuffSlots)[1], std::optional<std::string>("Reaper's Reprieve"));
  EXPECT_TRUE((*saved->AutoBuffSlots)[0]);
  EXPECT_EQ(saved->UnlockedBuffSlots, 2);
  EXPECT_EQ(saved->UnlockedAutoBuffSlots, 1);
  EXPECT_EQ(saved->UpgradeLevels->at("Damage"), 1);
}

}  // namespace
