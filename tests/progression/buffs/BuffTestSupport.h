#pragma once
// A world with a small content folder of buff recipes and quests, a persistent root whose save
// the test fills, a quest manager and a cauldron the test sets, and a stat tracker.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "foundation/core/Oracle.h"
#include "foundation/utilities/AssetCache.h"
#include "actors/hero/HeroStatSystem.h"
#include "progression/ProgressionContent.h"
#include "progression/buffs/BuffManager.h"
#include "progression/buffs/BuffRecipe.h"
#include "support/ContentWorld.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/quests/QuestData.h"
#include "world/services/ICauldronManager.h"
#include "world/stats/GameplayStatTracker.h"
#include "world/services/IQuestService.h"

namespace buff_test {

using Dunmarrow::Buffs::BuffEffect;
using Dunmarrow::Buffs::BuffEffectType;
using Dunmarrow::Buffs::BuffManager;
using Dunmarrow::Buffs::BuffRecipe;
using Dunmarrow::Stats::GameplayStatTracker;
using Harrowick::SaveData::GameData;

// Quests completed by name of their asset.
class FakeQuests : public engine::Component, public Dunmarrow::Services::IQuestService {
 public:
  std::set<std::string> completed;
  bool IsQuestCompleted(const Dunmarrow::Quests::QuestData* quest) const override {
    return quest && completed.count(quest->name) > 0;
  }
  void Awake() override { SetInstance(this); }
  void OnDestroy() override { ClearInstance(this); }
};

// Buff power and cooldown reduction per recipe name, the same for every recipe when set.
class FakeCauldron : public Dunmarrow::Services::ICauldronManager {
 public:
  float power = 0, reduction = 0;
  float GetBuffPowerPercent(const std::string&) const override { return power; }
  float GetBuffCooldownReductionPercent(const std::string&) const override { return reduction; }
};

class BuffWorld : public testing_support::ContentWorld {
 protected:
  void SetUp() override {
    ContentWorld::SetUp();
    WriteAsset("Quests/Witch1", {{"type", "QuestData"}, {"questId", "witch_1"}});
    WriteAsset("Quests/Witch2", {{"type", "QuestData"}, {"questId", "witch_2"}});
    engine::ContentDatabase::SetRoot(contentDir_);
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
    Dunmarrow::Progression::RegisterContentTypes();
    Harrowick::Utilities::AssetCache::Clear();
    Dunmarrow::Hero::HeroStatSystem::ResetForTests();
  }
  void TearDown() override {
    Dunmarrow::Services::ICauldronManager::ClearInstance(&cauldron);
    Harrowick::Oracle::oracle = nullptr;
    ContentWorld::TearDown();
    Harrowick::Utilities::AssetCache::Clear();
  }

  // Writes the recipe under "Buffs/<name>" and loads it. The content is scanned afresh, so
  // recipes loaded before are retired: write every recipe a case needs first (WriteRecipe),
  // then load them.
  BuffRecipe* Recipe(const std::string& name, nlohmann::json j) {
    WriteRecipe(name, std::move(j));
    Rescan();
    return Load(name);
  }
  void WriteRecipe(const std::string& name, nlohmann::json j) {
    j["type"] = "BuffRecipe";
    WriteAsset("Buffs/" + name, j);
  }
  static void Rescan() {
    engine::ContentDatabase::Reset();
    Harrowick::Utilities::AssetCache::Clear();
  }
  static BuffRecipe* Load(const std::string& name) { return engine::ContentDatabase::LoadOne<BuffRecipe>("Buffs/" + name); }
  static nlohmann::json Effect(const char* type, float value) { return {{"type", type}, {"value", value}}; }

  FakeQuests* MakeQuests() { return engine::GameObject::Create("Quests")->AddComponent<FakeQuests>(); }
  void UseCauldron(float power, float reduction) {
    cauldron.power = power;
    cauldron.reduction = reduction;
    Dunmarrow::Services::ICauldronManager::SetInstance(&cauldron);
  }
  // The persistent root without its start-up load, made the live one: the test owns saveData.
  Harrowick::Oracle* MakeRoot() {
    Harrowick::Oracle* root = ContentWorld::MakeRoot();
    Harrowick::Oracle::oracle = root;
    return root;
  }
  GameData& Save() { return Harrowick::Oracle::oracle->saveData; }
  GameplayStatTracker* MakeTracker() {
    return engine::GameObject::Create("GameplayStatTracker")->AddComponent<GameplayStatTracker>();
  }
  BuffManager* MakeManager() { return engine::GameObject::Create("BuffManager")->AddComponent<BuffManager>(); }

  FakeCauldron cauldron;
};

}  // namespace buff_test
