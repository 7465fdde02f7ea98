/*
 * Base fixture for the inventory and drop tests. Its set-up writes four resources and one quest as
 * asset files, then points the content database at that folder and registers the asset types.
 * Derived fixtures call MakeRoot afterwards, and need it before they touch the save.
 */
#pragma once
// A world with a small content folder (a few resources and one quest), a persistent root whose
// save the test fills by hand, and helpers to count events.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/ContentDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "foundation/core/Oracle.h"
#include "foundation/utilities/AssetCache.h"
#include "support/ContentWorld.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "world/stats/GameplayStatTracker.h"

namespace inventory_test {

using Dunmarrow::Stats::GameplayStatTracker;
using Dunmarrow::Upgrades::Resource;
using Dunmarrow::Upgrades::ResourceManager;
using Harrowick::SaveData::GameData;

class InventoryWorld : public testing_support::ContentWorld {
 protected:
  void SetUp() override {
    ContentWorld::SetUp();
    WriteResource("Oak Log", 1, "Woodcutting");
    WriteResource("Copper Ore", 8, "Mining");
    WriteResource("Slime", 26, "Combat");
    // The one resource with the wisp flag set; the tests use it as the crafted material that has
    // no tiers and no disciples.
    WriteResource("Eznorb Ingot", 39, "Auto", true);
    // File name and quest id differ on purpose of the lookup: a quest is found by its asset name,
    // its record by its id.
    WriteAsset("Quests/Witch1", {{"type", "QuestData"}, {"questId", "witch_1"}});
    engine::ContentDatabase::SetRoot(contentDir_);
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
  }
  void WriteResource(const std::string& name, int id, const std::string& category, bool noWisp = false) {
    WriteAsset("Resource Items/" + name, {{"type", "Resource"},
                                          {"resourceID", id},
                                          {"cauldronCategory", category},
                                          {"DisableAlterWisp", noWisp}});
  }

  // Reads through the root's global pointer, so it may be called only while a root exists.
  GameData& Save() { return Harrowick::Oracle::oracle->saveData; }

  ResourceManager* MakeInventory() {
    return engine::GameObject::Create("ResourceManager")->AddComponent<ResourceManager>();
  }
  GameplayStatTracker* MakeTracker() {
    return engine::GameObject::Create("GameplayStatTracker")->AddComponent<GameplayStatTracker>();
  }

  static Resource* R(const std::string& name) {
    Resource* r = ResourceManager::Find(name);
    // A missing asset marks the test as failed but still returns null, which the caller would then
    // pass on.
    EXPECT_NE(r, nullptr) << name;
    return r;
  }
};

}  // namespace inventory_test
