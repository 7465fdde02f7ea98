/*
 * Sets up the world the gear tests share: content types, a save marked as loaded, the inventory,
 * the equipment and the crafting and salvage services. The order of SetUp matters, since later
 * objects rely on the content and the save prepared before them. Tests reach the save, the content
 * and the stock through the small helpers, which work on the live objects and not on copies.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/content/ContentDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/draw/Sprites.h"
#include "foundation/core/Oracle.h"
#include "gear/CoreSO.h"
#include "gear/CraftingConfigSO.h"
#include "gear/CraftingService.h"
#include "gear/EquipmentController.h"
#include "gear/GearContent.h"
#include "gear/RaritySO.h"
#include "gear/SalvageService.h"
#include "gear/StatDefSO.h"
#include "support/TestWorld.h"
#include "progression/ProgressionContent.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"

namespace gear_test {

using namespace Dunmarrow::Gear;
using Dunmarrow::Upgrades::Resource;
using Dunmarrow::Upgrades::ResourceManager;

// The shipped gear content with a loaded save, the inventory and the forge's services.
class GearFixture : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    // Content types are registered before anything looks up an asset by name, such as the crafting
    // config further down.
    engine::Sprites::RegisterContentTypes();
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
    Dunmarrow::Progression::RegisterContentTypes();
    GearContent::RegisterContentTypes();
    engine::ContentDatabase::SetRoot({});
    auto* root = engine::GameObject::Create("Oracle");
    // The object is made inactive before the component is added, so that the save holder exists
    // without being started as in the real game. The test then sets the static pointer and the
    // loaded flag by hand.
    root->SetActive(false);
    oracle = root->AddComponent<Harrowick::Oracle>();
    Harrowick::Oracle::oracle = oracle;
    oracle->loaded = true;
    rm = engine::GameObject::Create("ResourceManager")->AddComponent<ResourceManager>();
    equipment = engine::GameObject::Create("EquipmentController")->AddComponent<EquipmentController>();
    auto* go = engine::GameObject::Create("CraftingService");
    // Kept inactive until the config is assigned, so that the service never becomes active without
    // one.
    go->SetActive(false);
    crafting = go->AddComponent<CraftingService>();
    crafting->config = GearContent::Config();
    go->SetActive(true);
    salvage = engine::GameObject::Create("SalvageService")->AddComponent<SalvageService>();
    // The equipment counts as loaded, as after the game's first load.
    equipment->LoadState();
  }
  // The static pointer is cleared first, because the object it refers to goes away with the test
  // world.
  void TearDown() override {
    Harrowick::Oracle::oracle = nullptr;
    TestWorld::TearDown();
  }

  // Returns the live save by reference, so a change made through it is at once what the
  // controllers see.
  Harrowick::SaveData::GameData& data() { return oracle->saveData; }
  // Requires the save to have its forge record, since the optional part is dereferenced without a
  // check.
  Harrowick::SaveData::GameData::ForgeStats& forge() { return *oracle->saveData.Forge; }
  static const CoreSO* Core(const std::string& name) { return engine::ContentDatabase::FindByName<CoreSO>(name); }
  static const RaritySO* Rarity(const std::string& name) { return engine::ContentDatabase::FindByName<RaritySO>(name); }
  static const StatDefSO* Stat(const std::string& name) { return engine::ContentDatabase::FindByName<StatDefSO>(name); }
  static Resource* Res(const std::string& name) { return ResourceManager::Find(name); }
  // Adds through the manager, as the game does, to whatever is already held. Tests that give the
  // same resource twice must count both amounts.
  void Give(const std::string& name, double amount) { rm->Add(Res(name), amount, false, false, false); }
  double Held(const std::string& name) const { return rm->GetAmount(Res(name)); }

  // These are plain pointers that the fixture never deletes. A test that destroys one of the
  // objects must stop using its pointer.
  Harrowick::Oracle* oracle = nullptr;
  ResourceManager* rm = nullptr;
  EquipmentController* equipment = nullptr;
  CraftingService* crafting = nullptr;
  SalvageService* salvage = nullptr;
};

}  // namespace gear_test
