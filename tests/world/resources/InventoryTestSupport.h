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
#include "support/TestWorld.h"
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

class InventoryWorld : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    contentDir_ = dataDir() / "content";
    WriteResource("Oak Log", 1, "Woodcutting");
    WriteResource("Copper Ore", 8, "Mining");
    WriteResource("Slime", 26, "Combat");
    WriteResource("Eznorb Ingot", 39, "Auto", true);
    WriteAsset("Quests/Witch1", {{"type", "QuestData"}, {"questId", "witch_1"}});
    engine::ContentDatabase::SetRoot(contentDir_);
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
  }
  void TearDown() override {
    TestWorld::TearDown();
    engine::ContentDatabase::SetRoot({});
  }

  void WriteAsset(const std::string& path, const nlohmann::json& j) {
    auto file = contentDir_ / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << j.dump(2);
  }
  void WriteResource(const std::string& name, int id, const std::string& category, bool noWisp = false) {
    WriteAsset("Resource Items/" + name, {{"type", "Resource"},
                                          {"resourceID", id},
                                          {"cauldronCategory", category},
                                          {"DisableAlterWisp", noWisp}});
  }

  // The persistent root without its start-up load: the test owns saveData.
  Harrowick::Oracle* MakeRoot() {
    Harrowick::Oracle* root = nullptr;
    {
      engine::ActivationBatch batch;
      root = engine::GameObject::Create("Oracle")->AddComponent<Harrowick::Oracle>();
      root->setEnabled(false);
    }
    return root;
  }
  GameData& Save() { return Harrowick::Oracle::oracle->saveData; }

  ResourceManager* MakeInventory() {
    return engine::GameObject::Create("ResourceManager")->AddComponent<ResourceManager>();
  }
  GameplayStatTracker* MakeTracker() {
    return engine::GameObject::Create("GameplayStatTracker")->AddComponent<GameplayStatTracker>();
  }

  static Resource* R(const std::string& name) {
    Resource* r = ResourceManager::Find(name);
    EXPECT_NE(r, nullptr) << name;
    return r;
  }

 private:
  std::filesystem::path contentDir_;
};

}  // namespace inventory_test
