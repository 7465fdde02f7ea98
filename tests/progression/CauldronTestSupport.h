/*
 * Builds the small game world that the cauldron tests run in. SetUp writes content files to a
 * folder, registers the content types and points the database at that folder; Build then makes the
 * root with its save, the inventory and the cauldron, in that order. The cauldron reads its tuning
 * and its random draws from members of the fixture, so a test can steer both while it runs.
 * Helpers that write to the save directly bypass the manager, which then has to be told when its
 * card pools are stale.
 */
#pragma once
// A world with a small content folder (resources of every group, a few tasks and enemies, two
// boons), a persistent root whose save the test fills by hand, the inventory and the cauldron
// with a tuning the test sets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "foundation/core/Oracle.h"
#include "progression/cauldron/CauldronConfig.h"
#include "progression/ProgressionContent.h"
#include "progression/cauldron/CauldronManager.h"
#include "support/ContentWorld.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"

namespace cauldron_test {

using Dunmarrow::Upgrades::CauldronConfig;
using Dunmarrow::Upgrades::CauldronManager;
using Dunmarrow::Upgrades::Resource;
using Dunmarrow::Upgrades::ResourceManager;
using Harrowick::SaveData::GameData;

class CauldronWorld : public testing_support::ContentWorld {
 protected:
  void SetUp() override {
    ContentWorld::SetUp();
    // Wheat is the one resource with a base value other than 1, which lets a test tell stew value
    // from units mixed.
    WriteResource("Wheat", 1, "Farming", 2);
    WriteResource("Carrot", 2, "Farming");
    WriteResource("Carp", 3, "Fishing");
    WriteResource("Copper Ore", 4, "Auto");  // dropped by the mine's task
    WriteResource("Old Coin", 5, "Looting");
    WriteResource("Slime", 6, "Combat");
    WriteResource("Eznorb Ingot", 7, "Auto", 1, true);
    WriteAsset("Skills/Mining", {{"type", "Skill"}, {"skillName", "Mining"}});
    // Copper Ore has no category of its own. Its group is found through this chain: the task drops
    // the ore, and the task's skill is Mining.
    WriteAsset("Tasks/Copper Rock", {{"type", "TaskData"},
                                     {"taskName", "Copper Rock"},
                                     {"associatedSkill", "Mining"},
                                     {"resourceDrops", {{{"resource", "Copper Ore"}}}}});
    WriteBoon("Eternal Might", "Damage", 1.5f, false);
    WriteBoon("Eternal Luck", "CritChance", 1.0f, true);
    // Has to stay ahead of SetRoot, so that a derived fixture's files are in the folder by then.
    ExtraContent();
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
    Dunmarrow::Progression::RegisterContentTypes();
    engine::ContentDatabase::SetRoot(contentDir_);
  }
  void TearDown() override {
    // The pointer is static and would outlive this world, so it is cleared before the base takes
    // the world down.
    Harrowick::Oracle::oracle = nullptr;
    ContentWorld::TearDown();
  }

  // More content files of a test's own, written before the content is scanned.
  virtual void ExtraContent() {}

  void WriteResource(const std::string& name, int id, const std::string& category, double baseValue = 1,
                     bool noWisp = false) {
    WriteAsset("Resource Items/" + name, {{"type", "Resource"},
                                          {"resourceID", id},
                                          {"baseValue", baseValue},
                                          {"cauldronCategory", category},
                                          {"DisableAlterWisp", noWisp}});
  }
  void WriteBoon(const std::string& name, const std::string& stat, float exponent, bool percent) {
    WriteAsset("Infinity/" + name, {{"type", "InfinityCauldronStatSO"},
                                    {"stat", stat},
                                    {"exponent", exponent},
                                    {"isPercent", percent}});
  }

  // The root, the inventory and the cauldron, awake, with the tuning in `config`.
  void Build() {
    root = MakeRoot();
    Harrowick::Oracle::oracle = root;
    inventory = engine::GameObject::Create("ResourceManager")->AddComponent<ResourceManager>();
    auto* go = engine::GameObject::Create("CauldronManager");
    // The object stays inactive while config and random are filled in, so the manager wakes with
    // both in place.
    go->SetActive(false);
    cauldron = go->AddComponent<CauldronManager>();
    cauldron->config = &config;
    // Hands out the scripted draws from the front, one for each call, and 0.5 once they are used
    // up, so a test without a script is still repeatable.
    cauldron->random = [this] {
      if (draws.empty()) return 0.5f;
      float u = draws.front();
      draws.erase(draws.begin());
      return u;
    };
    go->SetActive(true);
  }

  GameData& Save() { return root->saveData; }
  static Resource* R(const std::string& name) { return ResourceManager::Find(name); }
  void Give(const std::string& name, double amount) { inventory->Add(R(name), amount, false, false, false); }
  int Count(const std::string& id) const { return cauldron->GetCountForId(id); }
  // Raises no event, counts no statistic and leaves the card pools as they are. A test that moves
  // a card to its last tier this way also needs MarkCardPoolsDirty and some time to pass.
  void SetCount(const std::string& id, int n) { (*root->saveData.CauldronCardCounts)[id] = n; }
  // Lets the pools rebuild at the next use.
  void Later(double seconds = 0.6) { Frames(static_cast<int>(seconds * 60.0) + 1); }

  CauldronConfig config;
  std::vector<float> draws;
  Harrowick::Oracle* root = nullptr;
  ResourceManager* inventory = nullptr;
  CauldronManager* cauldron = nullptr;
};

}  // namespace cauldron_test
