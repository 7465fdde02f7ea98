// The forge as the player uses it: cores brought home from a run become a weapon that makes the
// next run hit harder, and a piece left waiting for a decision is still there after a restart.
#include <cmath>

#include "GameFixture.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiQuery.h"
#include "gear/EquipmentController.h"
#include "gear/StatDefSO.h"
#include "gear/ui/CoreSlotUIReferences.h"
#include "gear/ui/ForgeWindowUI.h"
#include "gear/ui/GearSlotUIReferences.h"
#include "actors/hero/HeroStatSystem.h"
#include "world/resources/ResourceManager.h"
#include "world/stats/GameplayStatTracker.h"

using namespace app_test;
using Dunmarrow::Gear::EquipmentController;
using Dunmarrow::Gear::UI::ForgeWindowUI;
using Dunmarrow::Upgrades::ResourceManager;
using engine::ui::UiQuery;

namespace {

class ForgeScenario : public GameFixture {
 protected:
  ForgeWindowUI* Forge() { return engine::Runtime::Current().FindObjectOfType<ForgeWindowUI>(true); }
  void SetOut() {
    // The same map every time, whatever ran before.
    engine::Random::InitState(7);
    ASSERT_TRUE(UiQuery::ClickButton("Greenway Meadows"));
    ASSERT_TRUE(RunUntil([&] { return gm()->RunActive(); }, 5));
    Seconds(2);
  }
  void GoHome() {
    ASSERT_TRUE(gm()->RunActive());
    // The button answers once the hero is out of a fight.
    ASSERT_TRUE(RunUntil([&] { return UiQuery::ClickButton("Return To Town"); }, 30));
    ASSERT_TRUE(RunUntil([&] { return !gm()->CurrentMap() && !gm()->ReturnInProgress(); }, 10));
    Frames(2);
  }
  // Opens the forge from the town's button row, picks the lowest core and the weapon slot.
  ForgeWindowUI* OpenForgeAtTheWeapon() {
    EXPECT_TRUE(UiQuery::ClickButton("Forge"));
    Frames(1);
    ForgeWindowUI* forge = Forge();
    EXPECT_TRUE(forge && forge->gameObject()->activeInHierarchy());
    if (!forge) return nullptr;
    engine::ui::EventSystem::Click(forge->coreSlots.front()->selectSlotButton->gameObject());
    engine::ui::EventSystem::Click(forge->gearSlots.front()->selectSlotButton->gameObject());
    return forge;
  }
};

TEST_F(ForgeScenario, CoresFromARunBecomeAWeaponThatHitsHarderAndAWaitingPieceSurvivesARestart) {
  Boot();
  auto* inventory = ResourceManager::Instance();
  ASSERT_NE(inventory, nullptr);
  // A save that has earned a long reach, so the reaper leaves the short outings alone.
  Dunmarrow::Stats::GameplayStatTracker::Instance()->SetMaxRunDistance(5000);
  SetOut();
  Seconds(10);
  const float damageBefore = Dunmarrow::Hero::HeroStatSystem::GetSnapshot().damage;
  // A chest of this run gives cores and ingots, as the wooden chests do.
  inventory->Add(ResourceManager::Find("Eznorb Core"), 3, false, true, false);
  inventory->Add(ResourceManager::Find("Eznorb Ingot"), 3, false, true, false);
  GoHome();

  ForgeWindowUI* forge = OpenForgeAtTheWeapon();
  ASSERT_NE(forge, nullptr);
  const double cores = inventory->GetAmount(ResourceManager::Find("Eznorb Core"));
  ASSERT_TRUE(UiQuery::ClickButton("Craft"));
  auto weapon = EquipmentController::Instance()->GetEquipped("Weapon");
  ASSERT_TRUE(weapon);  // the empty slot took it at once
  ASSERT_FALSE(weapon->affixes.empty());
  ASSERT_EQ(weapon->affixes.front().stat->heroMapping, Dunmarrow::Hero::HeroStatMapping::Damage);
  const float gain = weapon->affixes.front().value;
  EXPECT_DOUBLE_EQ(inventory->GetAmount(ResourceManager::Find("Eznorb Core")), cores - 1);
  ASSERT_TRUE(UiQuery::ClickButton("Forge"));  // closes it again

  SetOut();
  EXPECT_NEAR(Dunmarrow::Hero::HeroStatSystem::GetSnapshot().damage, damageBefore + gain, 1e-3f);
  GoHome();

  // The second weapon waits for a decision; the game is closed before the player makes it.
  forge = OpenForgeAtTheWeapon();
  ASSERT_NE(forge, nullptr);
  ASSERT_TRUE(UiQuery::ClickButton("Craft"));
  ASSERT_TRUE(forge->lastCrafted);
  const float waitingValue = forge->lastCrafted->affixes.front().value;
  EXPECT_EQ(EquipmentController::Instance()->GetEquipped("Weapon"), weapon);

  Restart();
  ASSERT_TRUE(UiQuery::ClickButton("Forge"));
  Frames(1);
  forge = Forge();
  ASSERT_TRUE(forge && forge->lastCrafted);
  EXPECT_NEAR(forge->lastCrafted->affixes.front().value, waitingValue, 1e-4f);
  EXPECT_NEAR(EquipmentController::Instance()->GetTotalForMapping(Dunmarrow::Hero::HeroStatMapping::Damage), gain, 1e-4f);
  ASSERT_TRUE(UiQuery::ClickButton("Replace"));
  EXPECT_NEAR(EquipmentController::Instance()->GetTotalForMapping(Dunmarrow::Hero::HeroStatMapping::Damage), waitingValue,
              1e-4f);
  EXPECT_FALSE(forge->lastCrafted);
}

}  // namespace
